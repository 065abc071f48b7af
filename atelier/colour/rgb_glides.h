// RGB Glides: the Current Color edited with RGB or CMYK sliders in the lower fixed area; the
// two levers replace each other, OK keeps the colour, Cancel restores the one from before.
#pragma once

#include "colour/colour_entry.h"

#include "platform/types.h"

#include <cstdint>

// The Current Color as the command found it; OK and Cancel copy it back first.
extern ColourEntry g_SavedColourEntry;
// 1 when the RGB lever was opened from the CMYK lever, so the copy is not taken again.
extern int32_t g_RgbLeverFromCmyk;
extern WindowHandle g_hRgbLever;
extern WindowHandle g_hCmykLever;

// Control identifiers of the two levers.
constexpr int kRgbSliders[3] = {101, 102, 103};
constexpr int kRgbFields[3] = {104, 105, 106};
constexpr int kRgbOk = 107, kRgbCancel = 108, kRgbToCmyk = 109;
constexpr int kCmykSliders[4] = {101, 102, 103, 104};
constexpr int kCmykFields[4] = {105, 106, 107, 108};
constexpr int kCmykOk = 109, kCmykCancel = 110, kCmykToRgb = 111;
constexpr uintptr_t kLeverRepeatTimer = 110;

struct RgbLeverLayout {
    Rect sliders[3], fields[3], toCmyk, ok, cancel, sample, lighter, darker;
};
struct CmykLeverLayout {
    Rect sliders[4], fields[4], toRgb, ok, cancel, sample;
};
extern RgbLeverLayout g_RgbLeverLayout;
extern CmykLeverLayout g_CmykLeverLayout;

LRESULT RainbowProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT CMYKLeverProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
WindowHandle RegisterRGBLeverClass(WindowHandle ownerWindow);
WindowHandle RegisterCMYKLeverClass(WindowHandle ownerWindow);
LRESULT RGBLeverWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT CMYKLeverWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintRgbLever(WindowHandle window, DcHandle dc);
void PaintCmykLever(WindowHandle window, DcHandle dc);
void LayoutRgbLever();
void LayoutCmykLever();

// The entry the levers send as the Current Color: only the screen and printer colours set,
// the printer name given or empty.
ColourEntry LeverColourEntry(uint8_t red, uint8_t green, uint8_t blue, const char* printerName);
// Shared by both levers: a slider's new position for a scroll code, clamped to 0 .. top.
int LeverScrollPosition(WPARAM wParam, int position, int top);
// The switch buttons: one lever ends, the other starts as the running tool.
void SwitchRgbLeverToCmyk();
void SwitchCmykLeverToRgb();
// Helpers of both levers: a layout rectangle scaled from the 1024 x 768 design, a rectangle
// one pixel larger on each side, a field's text set only when it differs, a child control in
// the UI font, and the white fields with black text.
Rect LeverRect(int x, int y, int width, int height);
Rect OutsideRect(const Rect& r);
void SetLeverFieldText(WindowHandle field, int value);
WindowHandle CreateLeverControl(WindowHandle lever, const char* cls, uint32_t style, int id,
                                const char* text, const Rect& r);
LRESULT LeverFieldColours(DcHandle dc);
// OK and Cancel: the saved entry back as current, then `colour` sent as the Current Color.
void CloseLeverWith(const ColourEntry& colour);
