// One direction of the design as the rulers, WeaveStatus and the band commands see it: the
// warp list (columns, the horizontal rulers) or the weft list (rows, the vertical rulers).
#pragma once

#include "weave/weave_document.h"

#include "platform/types.h"

#include <cstdint>

constexpr int kWarpList = 0;
constexpr int kWeftList = 1;

struct WeaveBandList {
    int side; // kWarpList or kWeftList
    WeaveBand* bands;
    int32_t* count;
    int32_t* selected;
    double* density;
    int32_t* editActive; // a band edit on this list's drag ruler is between its two clicks
    double* yarnsBefore; // yarns of the bands before the edited one, set at the first click
};

// Yarns before the band being edited on each drag ruler.
extern double g_WarpYarnsBeforeEdit;
extern double g_WeftYarnsBeforeEdit;

WeaveBandList WeaveListOf(int side);
WindowHandle WeaveDragRulerOf(int side);
WindowHandle WeavePourRulerOf(int side);
// 1 when the list's selected band is one of its bands.
int HasCurrentBand(const WeaveBandList& list);
