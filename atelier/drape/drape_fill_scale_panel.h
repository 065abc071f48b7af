// The fill scale panel: one Overall tile percentage or separate Horz. and Vert. ones, with held
// spin arrows, the drop or shift amount of alternate tiles, and the Level of Transparency.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct DrapeFillScale {
    double horzPercent;
    double vertPercent;
    double overallPercent;
    int32_t mode; // 1 Overall for both directions, 2 Horz. and Vert. apart
};
extern DrapeFillScale g_DrapeFillScale;
// The held arrow: 1 Horz. up, 2 Horz. down, 3 Vert. up, 4 Vert. down, 5 Overall up,
// 6 Overall down; 0 none.
extern int32_t g_DrapeSpinButton;

// Control identifiers.
constexpr int kDrapeOverallRadio = 120, kDrapeApartRadio = 121;
constexpr int kDrapeOverallEdit = 122, kDrapeHorzEdit = 115, kDrapeVertEdit = 117;
constexpr int kDrapeDropEdit = 123, kDrapeShiftEdit = 124, kDrapeTransparencyBar = 125;

LRESULT DrapeFillScalePanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam);
void PaintDrapeFillScalePanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                              int bottom);
// The hit rectangle of arrow n (1 to 6) in panel coordinates.
Rect DrapeSpinArrowRect(int32_t n);
