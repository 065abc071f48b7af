// The weave design: the band lists, the densities, the structure and the rendered cloth, with
// Weaving mode's single undo copy.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kMaxWeaveBands = 1000;

// Written to and read from weave pattern files byte for byte.
struct WeaveBand {
    uint32_t colour; // colour reference: red in the low byte, byte 3 zero
    uint32_t reserved1;
    double yarns; // may be fractional; 0 is allowed
    uint8_t reserved2[16];
};
static_assert(sizeof(WeaveBand) == 32);
static_assert(offsetof(WeaveBand, colour) == 0);
static_assert(offsetof(WeaveBand, yarns) == 8);
static_assert(offsetof(WeaveBand, reserved2) == 16);

struct WeaveDocument {
    int32_t unit; // 1 cm, 2 inch, 3 yarns
    WeaveBand* weftBands;
    WeaveBand* warpBands;
    int32_t warpCount; // in the undo record -1 means no undo copy exists
    int32_t weftCount;
    int32_t spare1;
    double totalWarpYarns;
    double totalWeftYarns;
    double warpDensity; // yarns per inch
    double weftDensity;
    int32_t selectedWarp; // >= warpCount: none current
    int32_t selectedWeft;
    char structureName[32];
    uint8_t* structureGrid; // width x height, top row first; 1 = weft on top
    int32_t structureWidth;
    int32_t structureHeight;
    int32_t spare2;
    uint8_t* clothPixels; // Blue, Green, Red, rows bottom-up; null without cloth
    int32_t clothWidth;
    int32_t clothHeight;
    int32_t spare3;
};

extern WeaveDocument g_WeaveDocument;
extern WeaveDocument g_WeaveUndoDocument;
// 1 once the first entry has allocated the band tables.
extern int32_t g_WeaveModeInitialised;
// A band insert or edge drag on that drag ruler is between its two clicks.
extern int32_t g_WarpBandEditActive;
extern int32_t g_WeftBandEditActive;
// Insert Bands runs: a first click inserts a band instead of resizing one.
extern int32_t g_WeaveInsertMode;
// The bands of the last band Copy; null when nothing was copied.
extern WeaveBand* g_WeaveCopyBuffer;
extern int32_t g_WeaveCopyCount;

// Sums the yarns of the bands in use of each list, in band order.
void SumWeaveYarns(double* warpTotal, double* weftTotal);
// A band with the current colour of the Colour Box Area.
WeaveBand MakeWeaveBand(double yarns);
// Sets the default 2 x 2 plain weave; 1 on success.
int SetDefaultWeaveStructure();
// Allocates the four band tables and marks that no undo copy exists; 1 on success.
int AllocWeaveBandTables();
// Takes the undo snapshot before a change of the design.
void SaveWeaveUndo();
// Exchanges the live design with the undo copy; the cloth stays with the live design.
void ExchangeWeaveUndo();
// Undo and redo of Weaving mode: the exchange, the selection reset and a redraw.
void SwapWeaveUndo();
void FreeWeaveCopyBuffer();
// Shut-down: frees every table, grid and template strip and returns the design to its starting
// values.
void FreeWeaveDesign();
