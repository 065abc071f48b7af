// The numeric field of the Smooth and Remove Scattered Dots panels: an edit field with an up
// and a down arrow picture. A press steps the value by 1 within its limits (a beep at a limit)
// and holding repeats every 150 ms while the pointer stays on the arrow.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct SpinField {
    int fieldId;
    // Design units from the panel's client top-left; each arrow is 15 wide and 9 high.
    int arrowLeft;
    int upTop;
    int downTop;
    int32_t minimum;
    int32_t maximum;
    int32_t* value;
    uintptr_t timerId;
    // 1 when a press first takes the number typed into the field.
    int readsField;
    // The arrow held down: 1 up, 2 down, 0 none.
    int pressed;
};

// Where a panel's field and Go button sit, in design units: the field 20 x 14 at its point,
// the 40-wide Go button centred with its top `goAboveBottom` plus the font height above the
// client bottom.
struct SpinPanelLayout {
    int fieldLeft;
    int fieldTop;
    int textLimit;
    int goAboveBottom;
    int goId;
};

// UM_PANEL_OPEN: the field showing the value, and the Go button.
void OpenSpinPanel(WindowHandle panel, const SpinPanelLayout& layout, SpinField& spin);
// The label (a UI text) at (40, 30) in the UI font 12 units high, and the two arrows.
void PaintSpinPanel(DcHandle dc, int left, int top, int label, const SpinField& spin);
// 1 and *out set when the text is a whole number within the limits (spaces may follow).
int ParseSpinText(const char* text, int32_t minimum, int32_t maximum, int32_t* out);
void ShowSpinValue(WindowHandle panel, const SpinField& spin);
// A valid typed number becomes the value; the field shows the value either way. Answers 1
// when the typed number was taken.
int TakeSpinFieldText(WindowHandle panel, SpinField& spin);
void DrawSpinArrows(DcHandle dc, int left, int top, const SpinField& spin);
// WM_LBUTTONDOWN at a client point: 1 when it fell on an arrow (stepped, captured, timed).
int SpinArrowDown(WindowHandle panel, SpinField& spin, Point p);
void SpinArrowTimer(WindowHandle panel, SpinField& spin);
void SpinArrowUp(WindowHandle panel, SpinField& spin);
