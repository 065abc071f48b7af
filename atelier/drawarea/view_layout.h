// Placement of the Drawing Area window in its pane, and scrolling of what it shows.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Thickness of each ruler window in pixels.
extern int32_t g_RulerThickness;
// Thickness of the weaving dummy (c), drag (a) and pour (b) rulers, by the screen's scale.
extern int32_t g_WeaveDummyRulerSize;
extern int32_t g_WeaveDragRulerSize;
extern int32_t g_WeavePourRulerSize;

// Places the window (and the ruler windows given) in the pane g_DrawAreaClient and brings
// g_VisibleRect to the new size; paints the pane's margins on the parent.
void LayoutDrawArea(WindowHandle window, WindowHandle horizontalRuler, WindowHandle verticalRuler,
                    WindowHandle rulerUnit);
// The window size LayoutDrawArea would give the percentage view at `percent`; stores the fit
// size in g_FitViewWidth and g_FitViewHeight, moves nothing.
void ComputeImagePlacement(WindowHandle window, int32_t* width, int32_t* height, int32_t percent);
// Moves the window contents by (dx, dy) and paints each uncovered strip at once.
void ScrollDrawArea(WindowHandle window, int32_t dx, int32_t dy);
// Brings the window from showing oldRect to showing newRect.
void ScrollView(WindowHandle window, const Rect& oldRect, const Rect& newRect);
// The normal mode's scroll, which Knit S2 keeps for its fit and small percentage views.
void ScrollPlainView(WindowHandle window, const Rect& oldRect, const Rect& newRect);
