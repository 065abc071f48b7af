// The display-mode buttons' arithmetic: which level a button stands for, whether it shows
// pressed, what a click on it does, its help text, and the zoom target's image rectangle.
#pragma once

#include <string>

#include "platform/types.h"

enum ZoomAction { kZoomNothing, kZoomOut, kZoomTarget };

struct ZoomChoice {
    ZoomAction action;
    int32_t level;   // -1 percentage view, 0 fit, 1 .. 5
    int32_t percent; // for level -1
};

// The level the target click will set, chosen before the target is installed.
extern int32_t g_ZoomTargetLevel;
extern int32_t g_ZoomTargetPercent;

// Button n of the normal layout (0 fit, 1 .. 9 percentage views, 10 .. 14 levels 1 .. 5).
ZoomChoice ModeButtonChoice(int n, int targetShown);
// Button n (0 .. 5) of the Weaving layout.
ZoomChoice WeaveModeButtonChoice(int n, int targetShown);
int IsModeButtonPressed(int n);
int IsWeaveModeButtonPressed(int n);
// The help text with its first "%d" replaced by the button's number; the text is never used
// as a format, so any other '%' stays as it is.
std::string SubstituteButtonNumber(const std::string& text, int n);
// The image rectangle (inclusive) the target level shows around image point (x, y), kept
// inside the image; drawArea measures the percentage view.
Rect GetZoomTargetRect(WindowHandle drawArea, int32_t x, int32_t y);
Rect ZoomTargetRectOnNormalGeometry(WindowHandle drawArea, int32_t x, int32_t y);
