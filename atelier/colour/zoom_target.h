// The zoom target: a temporary tool that shows in the Drawing Area, as a dotted rectangle
// following the pointer, the image area the chosen display mode will show; a left click zooms
// there and the tool that ran before comes back.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The tool procedure kept while the target is current.
extern WindowProc g_ZoomTargetKeptProc;
// Image rectangle last drawn (inclusive); left -1 when none is drawn.
extern Rect g_ZoomTargetDrawn;

// Sets the target level (and percentage for -1), hands the current tool a right-button-down
// without position and makes the zoom target the current tool.
void InstallZoomTarget(int32_t level, int32_t percent);
int ZoomTargetShown();
LRESULT ZoomTargetToolProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Nothing when left or right is -1.
void DrawZoomTargetRect(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                        int32_t bottom);
void EraseZoomTargetRect(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                         int32_t bottom);
// The outline itself, with the view's own cells (Knit S2 clips its target to the image first).
void DrawZoomTargetOutline(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                           int32_t bottom);
void EraseZoomTargetOutline(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                            int32_t bottom);
