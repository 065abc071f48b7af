// For tests: input as the windowing system delivers it, and steps that run while the program
// runs its own loops.
//
// A press, release, move or key goes to the toolkit's window behind the window's top-level,
// through the toolkit's own path for window-system input (popups, mouse grabs, focus, disabled
// windows, double clicks from two presses), exactly as input from the screen would. The
// layer then turns what the widgets receive into queued messages or control notifications.
//
// Modal loops (dialogs, message boxes, drags) do not return to the test until they end, so
// the input that ends them is scheduled first with TestLater: each step runs from the
// toolkit's event processing of whichever loop is running, once a loop has waited for input
// since the previous step, the layer's queue is empty and nothing waits to be painted (a
// designer waits for the screen), and once its `ready` test holds. Input a step delivers is
// served after the step returns, so what it did is looked at in the next step. Done tests
// of TestRunLoopUntil are asked in that loop only: one that a modal loop opened by the
// input would make true is seen once that modal loop has ended. After the last step the program is
// left alone, as after a designer's last click. A step that never becomes ready, or a loop that
// fails to notice what the input changed, waits until the watchdog (restarted by each step) ends it
// with WM_QUIT, and TestInputFinished reports it.
#pragma once

#include "platform/input.h"
#include "platform/messages.h"
#include "platform/types.h"

#include <functional>

enum class TestButton { Left, Right, Middle };

// `client` is in the window's client coordinates; `modifiers` takes MK_SHIFT, MK_CONTROL and
// kTestAlt. Each answers false when the window is gone or has no top-level on screen.
constexpr uint32_t kTestAlt = 0x1000;
bool TestPress(WindowHandle window, Point client, TestButton button = TestButton::Left,
               uint32_t modifiers = 0);
bool TestRelease(WindowHandle window, Point client, TestButton button = TestButton::Left,
                 uint32_t modifiers = 0);
// With the buttons pressed and not yet released held.
bool TestMove(WindowHandle window, Point client, uint32_t modifiers = 0);
// Press and release, far enough in time from any other click not to make a double click.
bool TestClick(WindowHandle window, Point client, TestButton button = TestButton::Left,
               uint32_t modifiers = 0);
// At the centre of the window's client area.
bool TestClick(WindowHandle window);
bool TestDoubleClick(WindowHandle window, Point client);
// The close box at the right end of a top-level window's caption strip.
bool TestClickCloseBox(WindowHandle topLevel);
// Press, move in steps and release, as a hand drags.
bool TestDrag(WindowHandle window, Point from, Point to, TestButton button = TestButton::Left,
              uint32_t modifiers = 0);

// A click on the button of the newest open message box that answers `answer` (IDOK, IDYES,
// IDNO, IDCANCEL); false without such a box or button.
bool TestClickMessageBoxButton(int answer);
bool TestMessageBoxOpen();

// Keys go to the toolkit window that has the keyboard focus (else the active window's).
// Virtual-key codes as in messages.h.
bool TestKeyDown(int virtualKey, uint32_t modifiers = 0);
bool TestKeyUp(int virtualKey, uint32_t modifiers = 0);
bool TestKey(int virtualKey, uint32_t modifiers = 0); // down and up
// Each printable ASCII character of `text` as a key press and release.
bool TestType(const char* text);

// Schedules `step` (see above); `ready`, when given, is asked before it runs, each time the
// layer is idle, until it holds.
void TestLater(std::function<void()> step, std::function<bool()> ready = nullptr);
// Stops the watchdog and forgets steps not run; answers whether every step ran and no loop
// had to be ended by the watchdog. A quit the watchdog posted is taken back.
bool TestInputFinished();
// Runs the message loop until `done` holds: each message taken as GetMessage takes it goes to
// `dispatch` (the program's own loop body, with its accelerators and modeless dialogs), or
// to TranslateMessage and DispatchMessage when null. False when the watchdog ended it first.
bool TestRunLoopUntil(const std::function<bool()>& done, void (*dispatch)(Message*) = nullptr);

// What the screen shows at a screen point. Where the window system keeps a stacking order
// (X), it is asked; the offscreen platform keeps none, so there the layer's own order, the
// one it applies to the toolkit's windows, answers. Null for none of the layer's windows
// (a message box, or nothing).
WindowHandle TestTopLevelAt(Point screen);
// Whether the screen shows the newest open message box at the box's own centre (on the
// offscreen platform, which keeps no stacking order, whether it shows at all).
bool TestMessageBoxOnTop();
// A key as the window system delivers it while its keyboard focus is on the top-level's
// window (without a window manager X puts it under the pointer).
bool TestKeyAt(WindowHandle topLevel, int virtualKey);

// The visible top-level dialog highest in the stacking, or null.
WindowHandle TestTopDialog();

// A left press and release at `client` injected straight into the window's widget, as
// InjectMouse delivers them: queued, not yet dispatched.
inline void InjectClick(WindowHandle window, Point client) {
    InjectMouse(window, InjectedMouse::Down, MK_LBUTTON, client, MK_LBUTTON);
    InjectMouse(window, InjectedMouse::Up, MK_LBUTTON, client, 0);
}
