// The knit planes beside the knit image: per pixel its stitch index and its cell inside the
// stitch, with their undo copies. Bottom-up, one entry per image pixel, no spare row.
#pragma once

#include <cstddef>
#include <cstdint>

struct KnitPlanes {
    uint8_t* stitch; // stitch index: 0 jersey, 1 reverse jersey, 2..255 library stitch
    uint8_t* stitchUndo;
    uint8_t* value; // two bytes a pixel: column, row inside the stitch
    uint8_t* valueUndo;
};

extern uint8_t* g_KnitStitchPlane;
extern uint8_t* g_KnitValuePlane;
extern uint8_t* g_KnitStitchPlaneUndo;
extern uint8_t* g_KnitValuePlaneUndo;
// Each knit mode's set while the other mode (or the normal one) runs.
extern KnitPlanes g_KnitMode1Planes;
extern KnitPlanes g_KnitMode2Planes;

// Frees the four knit planes of the globals.
void FreeKnitPlanes();
// Allocates the four knit planes, zeroed (all jersey), for the current image size.
void AllocKnitPlanes();
// Parks the globals' planes in `to`, or installs them from `from`.
void SaveKnitPlanes(KnitPlanes* to);
void RestoreKnitPlanes(const KnitPlanes& from);
void FreeParkedKnitPlanes(KnitPlanes* planes);
// Index of image point (x, y) in the planes.
size_t KnitPlaneIndex(int32_t x, int32_t y);
