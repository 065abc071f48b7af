// What the colour library windows share: their popup, their pictures, swatch labels and
// the colour entry a picked swatch sends.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr Colour kLibraryLabelBack = MakeColour(233, 233, 233);
constexpr Colour kLibraryGrey = MakeColour(192, 192, 192);
constexpr int kLibraryRepeatTimer = 100;
constexpr int kLibraryRepeatMs = 150;

// Registers the class once and creates the visible popup with a caption and a sizing
// border, owned by `owner`, at `place` in units of a 1024 x 768 screen; null when either fails.
WindowHandle CreateLibraryPopup(const char* className, WindowProc proc, WindowHandle owner,
                                const char* title, const Rect& place);
// A rectangle given in units of a 1024 x 768 screen.
Rect ScaledRect(int left, int top, int width, int height);
void FillColourRect(DcHandle dc, const Rect& rect, Colour colour);
Colour ColourOfBgr(const uint8_t bgr[4]);
// "red-green-blue" centred in the rectangle, opaque on `back`.
void DrawRgbLabel(DcHandle dc, const uint8_t bgr[4], Rect rect, Colour back);
// The picture base + class + "I", else its "A" form; drawn at its own size at (x, y).
void DrawLibraryPicture(DcHandle dc, const char* base, int x, int y);
// The same picture scaled into the rectangle.
void DrawLibraryPictureIn(DcHandle dc, const char* base, const Rect& rect);
// UM_SET_CURRENT_COLOUR to the window's owner with a plain entry of the colour.
void SendPickedColour(WindowHandle window, const uint8_t bgr[4]);
// A task-modal warning with UI text `number`, owned by the main window.
void WarnLibraryText(int number);
// The edit field's number, 0 when it holds anything but digits or is beyond `limit`.
int32_t ReadFieldNumber(WindowHandle field, int32_t limit);
// 1 while the cursor lies over the client rectangle of the window.
int CursorOver(WindowHandle window, const Rect& rect);
// WM_CTLCOLOREDIT of the windows' fields: black on white.
LRESULT WhiteEditColours(WPARAM dc);
void StartButtonRepeat(WindowHandle window);
void StopButtonRepeat(WindowHandle window);
