// The display-mode buttons of the Colour Box Area's lower left: fifteen mode buttons (six in
// the Weaving mode) and Zoom Up and Zoom Down, painted, hinted, helped and clicked.
#pragma once

#include "platform/types.h"

#include <string>

// A button of the current layout: the mode buttons by number, then the two zoom buttons.
constexpr int kNoDisplayButton = -1;
constexpr int kZoomUpButton = 100;
constexpr int kZoomDownButton = 101;

void DrawDisplayModeButton(DcHandle dc, const Rect& rect, int n);
void DrawWeaveDisplayModeButton(DcHandle dc, const Rect& rect, int n);
// State 1 picks the "A" picture; neither is ever drawn pressed.
void DrawZoomUpButton(DcHandle dc, const Rect& rect, ModuleHandle module, int state);
void DrawZoomDownButton(DcHandle dc, const Rect& rect, ModuleHandle module, int state);

// The button's client rectangle in the layout of the current work mode.
Rect DisplayButtonRect(int button);
// The button of the current layout under a client point, or kNoDisplayButton.
int HitTestDisplayButton(Point p);
// Every mode and zoom button of the current layout.
void PaintDisplayButtons(DcHandle dc);
void RepaintDisplayModeButtons(WindowHandle colourBox);
// The hint texts of a button; an empty right hint is not sent.
void DisplayButtonHints(int button, std::string* left, std::string* right);
// The help text of a button, its "%d" replaced by the button's number.
std::string DisplayButtonHelp(int button);
void ClickDisplayButton(WindowHandle colourBox, int button);
// Mode buttons 1 .. 9 of the normal layout: the percentage view of n x 10 %.
void GoToPercentView(WindowHandle colourBox, int n);
