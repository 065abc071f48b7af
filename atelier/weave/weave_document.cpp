/*
 * Holds the live weave design and one undo copy as two records of the same type, each owning its
 * two band tables and its structure grid. The tables are allocated once at full size, so a
 * snapshot copies whole tables while undo and redo just exchange the records. AllocWeaveBandTables
 * must succeed before SaveWeaveUndo has any effect, and a snapshot must exist before SwapWeaveUndo
 * does. The rendered cloth stays with the live record throughout.
 */
#include "weave/weave_document.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "weave/weave_band_commands.h"
#include "weave/weave_structure_library.h"
#include "weave/weave_template_strip.h"

#include "platform/loop.h"

#include <cstring>
#include <utility>

namespace {

// A table is 1000 bands of 32 bytes, 32000 bytes, however many bands are in use.
constexpr size_t kBandTableBytes = sizeof(WeaveBand) * kMaxWeaveBands;

// Pointers and counts start at zero. selectedWarp 1 is not below a warpCount of 0, so no warp band
// is current yet.
WeaveDocument InitialWeaveDocument() {
    WeaveDocument d = {};
    d.unit = 3;
    d.totalWarpYarns = d.totalWeftYarns = 1000;
    d.warpDensity = d.weftDensity = 80;
    d.selectedWarp = 1;
    return d;
}

double SumBands(const WeaveBand* bands, int32_t count) {
    double sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += bands[i].yarns;
    return sum;
}

WeaveBand* AllocBandTable() {
    return static_cast<WeaveBand*>(AllocOrWarn(kBandTableBytes, 1));
}

} // namespace

WeaveDocument g_WeaveDocument = InitialWeaveDocument();
WeaveDocument g_WeaveUndoDocument = InitialWeaveDocument();
int32_t g_WeaveModeInitialised = 0;
int32_t g_WarpBandEditActive = 0;
int32_t g_WeftBandEditActive = 0;
int32_t g_WeaveInsertMode = 0;
WeaveBand* g_WeaveCopyBuffer = nullptr;
int32_t g_WeaveCopyCount = 0;

void SumWeaveYarns(double* warpTotal, double* weftTotal) {
    const WeaveDocument& d = g_WeaveDocument;
    *warpTotal = d.warpBands ? SumBands(d.warpBands, d.warpCount) : 0;
    *weftTotal = d.weftBands ? SumBands(d.weftBands, d.weftCount) : 0;
}

WeaveBand MakeWeaveBand(double yarns) {
    WeaveBand b = {};
    // g_CurrentColour is in Blue, Green, Red order while a band keeps red in the low byte: {10,
    // 20, 30} becomes 0x0A141E.
    b.colour = uint32_t(g_CurrentColour[2]) | uint32_t(g_CurrentColour[1]) << 8 |
               uint32_t(g_CurrentColour[0]) << 16;
    b.yarns = yarns;
    return b;
}

int SetDefaultWeaveStructure() {
    static const uint8_t kPlainWeave[4] = {1, 2, 2, 1};
    uint8_t* grid = static_cast<uint8_t*>(AllocOrWarn(sizeof kPlainWeave, 0));
    if (!grid) return 0;
    std::memcpy(grid, kPlainWeave, sizeof kPlainWeave);
    // The old grid is freed only after the new one exists, so a failed allocation leaves the
    // present structure in place.
    FreeBlock(g_WeaveDocument.structureGrid);
    g_WeaveDocument.structureGrid = grid;
    g_WeaveDocument.structureWidth = g_WeaveDocument.structureHeight = 2;
    return 1;
}

int AllocWeaveBandTables() {
    WeaveDocument& live = g_WeaveDocument;
    WeaveDocument& undo = g_WeaveUndoDocument;
    // Tables that already exist are kept, so a call after a partial failure allocates just the
    // missing ones.
    for (WeaveBand** table : {&live.weftBands, &live.warpBands, &undo.weftBands, &undo.warpBands})
        if (!*table && !(*table = AllocBandTable())) return 0;
    // This mark makes SwapWeaveUndo refuse until SaveWeaveUndo overwrites it with the live count.
    undo.warpCount = -1;
    return 1;
}

void SaveWeaveUndo() {
    WeaveDocument& live = g_WeaveDocument;
    WeaveDocument& undo = g_WeaveUndoDocument;
    if (!undo.weftBands || !undo.warpBands || !live.weftBands || !live.warpBands) return;
    FreeBlock(undo.structureGrid);
    // The record assignment below overwrites the undo's table pointers with the live ones. They
    // are held here and put back, or both records would share one pair of tables and the other
    // pair would leak.
    WeaveBand* weft = undo.weftBands;
    WeaveBand* warp = undo.warpBands;
    undo = live;
    undo.weftBands = weft, undo.warpBands = warp;
    undo.structureGrid = nullptr;
    // The cloth belongs to the live design alone.
    undo.clothPixels = nullptr;
    undo.clothWidth = undo.clothHeight = 0;
    std::memcpy(weft, live.weftBands, kBandTableBytes);
    std::memcpy(warp, live.warpBands, kBandTableBytes);
    // The grid has no fixed size, so each snapshot allocates its own copy.
    size_t cells = size_t(live.structureWidth) * size_t(live.structureHeight);
    if (!live.structureGrid || cells == 0) return;
    undo.structureGrid = static_cast<uint8_t*>(AllocOrWarn(cells, 0));
    if (undo.structureGrid) std::memcpy(undo.structureGrid, live.structureGrid, cells);
}

void ExchangeWeaveUndo() {
    WeaveDocument& live = g_WeaveDocument;
    WeaveDocument& undo = g_WeaveUndoDocument;
    // The swap carries the cloth along with everything else, so the three swaps after it bring the
    // cloth back. A second call restores the first state, which is how one function serves both
    // undo and redo.
    std::swap(live, undo);
    std::swap(live.clothPixels, undo.clothPixels);
    std::swap(live.clothWidth, undo.clothWidth);
    std::swap(live.clothHeight, undo.clothHeight);
}

void SwapWeaveUndo() {
    if (g_WeaveUndoDocument.warpCount == -1) return;
    ExchangeWeaveUndo();
    g_WeaveDocument.selectedWarp = 1;
    g_WeaveDocument.selectedWeft = 0;
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
    // The view's redraw does not reach the status, whose lengths are the design's.
    InvalidateWeaveStatus();
}

void FreeWeaveCopyBuffer() {
    FreeBlock(g_WeaveCopyBuffer);
    g_WeaveCopyBuffer = nullptr;
    g_WeaveCopyCount = 0;
}

void FreeWeaveDesign() {
    for (WeaveDocument* d : {&g_WeaveDocument, &g_WeaveUndoDocument}) {
        FreeBlock(d->weftBands);
        FreeBlock(d->warpBands);
        FreeBlock(d->structureGrid);
        FreeBlock(d->clothPixels);
        *d = InitialWeaveDocument();
    }
    FreeWeaveCopyBuffer();
    FreeWeaveStructureList();
    FreeWeaveTemplateStrips();
    // With the flag cleared, a later entry allocates the tables again, which also puts back the -1
    // in the undo record.
    g_WeaveModeInitialised = 0;
}
