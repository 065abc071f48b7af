// Mouse capture, cursor position, key state, and injection of synthetic input.
//
// Mouse messages go to the window under the pointer, or to the capture window (client
// coordinates of that window, possibly negative). A move queued right behind another move
// for the same window replaces it. The wheel goes to the focus window in steps of
// WHEEL_DELTA, high-resolution deltas being added up. Keys go to the focus window as
// WM_KEYDOWN / WM_KEYUP with virtual-key codes (messages.h); TranslateMessage adds WM_CHAR.
#pragma once

#include "platform/tablet.h"
#include "platform/types.h"

// Answers the previous capture window; sends WM_CAPTURECHANGED to it.
WindowHandle SetCapture(WindowHandle window);
bool ReleaseCapture();
WindowHandle GetCapture();

// The pointer in screen coordinates as last seen by the layer (or set).
bool GetCursorPos(Point* screen);
bool SetCursorPos(Point screen);

// Negative (high bit set) while the key is down; virtual keys and VK_LBUTTON..VK_MBUTTON.
int16_t GetKeyState(int virtualKey);

// Injection: the same toolkit events a real device would cause, delivered to the window's
// widget, so that they pass through the layer's translation into queued messages.
// `keyFlags` is the MK_* state after the event (buttons held, MK_SHIFT, MK_CONTROL).
enum class InjectedMouse { Move, Down, Up, DoubleClick };
bool InjectMouse(WindowHandle window, InjectedMouse kind, uint32_t button, Point client,
                 uint32_t keyFlags);
bool InjectWheel(WindowHandle window, Point client, int delta, uint32_t keyFlags);
constexpr uint32_t kInjectAlt = 0x1000; // with MK_SHIFT / MK_CONTROL in InjectKey's flags
// A key press or release delivered to the focus window's widget (or the active window's).
bool InjectKey(int virtualKey, bool down, uint32_t keyFlags);
// A pen-tablet move (kTablet* buttons held) delivered to the window's widget, as the
// toolkit reports a tablet; it becomes the newest tablet sample.
bool InjectTablet(WindowHandle window, Point client, double pressure, TabletPointer pointer,
                  uint32_t buttons);
// Presses the button of the open message box that answers `answer` (IDOK, IDYES, ...).
bool AnswerMessageBox(int answer);
// The open message box's text as Windows-1252, cut to `size` - 1 bytes; false without a box.
bool ReadMessageBoxText(char* out, int size);
