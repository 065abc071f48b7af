/*
 * Keeps the stitch and value planes, each with an undo copy, as one set that is allocated, parked,
 * installed and freed together. Parking copies only the pointers, so a parked set and the globals
 * name the same memory until one of them is replaced.
 */
#include "knit/knit_planes.h"

#include "drawarea/image_buffers.h"
#include "shell/alloc.h"

uint8_t* g_KnitStitchPlane = nullptr;
uint8_t* g_KnitValuePlane = nullptr;
uint8_t* g_KnitStitchPlaneUndo = nullptr;
uint8_t* g_KnitValuePlaneUndo = nullptr;
KnitPlanes g_KnitMode1Planes = {};
KnitPlanes g_KnitMode2Planes = {};

void FreeKnitPlanes() {
    KnitPlanes planes;
    SaveKnitPlanes(&planes);
    FreeParkedKnitPlanes(&planes);
    RestoreKnitPlanes({});
}

// Overwrites the four pointers without freeing them, so the current set has to be freed or parked
// first.
void AllocKnitPlanes() {
    size_t pixels = size_t(g_ImageWidth) * size_t(g_ImageHeight);
    g_KnitStitchPlane = static_cast<uint8_t*>(AllocOrWarn(pixels, 1));
    g_KnitStitchPlaneUndo = static_cast<uint8_t*>(AllocOrWarn(pixels, 1));
    g_KnitValuePlane = static_cast<uint8_t*>(AllocOrWarn(pixels * 2, 1));
    g_KnitValuePlaneUndo = static_cast<uint8_t*>(AllocOrWarn(pixels * 2, 1));
}

void SaveKnitPlanes(KnitPlanes* to) {
    *to = {g_KnitStitchPlane, g_KnitStitchPlaneUndo, g_KnitValuePlane, g_KnitValuePlaneUndo};
}

void RestoreKnitPlanes(const KnitPlanes& from) {
    g_KnitStitchPlane = from.stitch;
    g_KnitStitchPlaneUndo = from.stitchUndo;
    g_KnitValuePlane = from.value;
    g_KnitValuePlaneUndo = from.valueUndo;
}

void FreeParkedKnitPlanes(KnitPlanes* planes) {
    FreeBlock(planes->stitch);
    FreeBlock(planes->stitchUndo);
    FreeBlock(planes->value);
    FreeBlock(planes->valueUndo);
    *planes = {};
}

// In a 10 x 4 image the top left point (0, 0) gives 3 * 10 + 0 = 30. The value plane needs twice
// the index.
size_t KnitPlaneIndex(int32_t x, int32_t y) {
    return size_t(g_ImageHeight - 1 - y) * size_t(g_ImageWidth) + size_t(x);
}
