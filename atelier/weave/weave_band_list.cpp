/*
 * Resolves a side number to that direction's bands, counters, edit state and ruler windows, so
 * that callers can treat warp and weft with the same code. The WeaveBandList holds pointers into
 * g_WeaveDocument and the edit globals, so a write through it changes the live design.
 */
#include "weave/weave_band_list.h"

#include "weave/weave_windows.h"

double g_WarpYarnsBeforeEdit = 0;
double g_WeftYarnsBeforeEdit = 0;

WeaveBandList WeaveListOf(int side) {
    WeaveDocument& d = g_WeaveDocument;
    if (side == kWeftList)
        return {kWeftList,      d.weftBands,           &d.weftCount,          &d.selectedWeft,
                &d.weftDensity, &g_WeftBandEditActive, &g_WeftYarnsBeforeEdit};
    return {kWarpList,      d.warpBands,           &d.warpCount,          &d.selectedWarp,
            &d.warpDensity, &g_WarpBandEditActive, &g_WarpYarnsBeforeEdit};
}

WindowHandle WeaveDragRulerOf(int side) {
    return side == kWeftList ? g_hVerticalWeaveDragRuler : g_hHorizontalWeaveDragRuler;
}

WindowHandle WeavePourRulerOf(int side) {
    return side == kWeftList ? g_hVerticalWeavePourRuler : g_hHorizontalWeavePourRuler;
}

// A null band table or an empty list gives 0 whatever the selection says.
int HasCurrentBand(const WeaveBandList& list) {
    return list.bands && *list.selected >= 0 && *list.selected < *list.count;
}
