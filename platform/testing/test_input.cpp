/*
 * Drives the program with mouse and key events handed to Qt's window-system entry points, and runs
 * scheduled steps from a timer while a message loop is turning. Mouse calls turn a client point
 * into a ScreenPoint and pass it to SendMouse; key calls end in SendKey, which picks the window
 * with the keyboard. The held buttons and a made-up clock are shared between calls, so the order
 * of presses, releases and clicks matters. TestInputFinished clears the steps and the watchdog
 * state before the next run, but not the held buttons or the clock.
 */
#include "platform/test_input.h"

#include "../src/keymap.h"
#include "../src/window_caption.h"
#include "../src/window_internal.h"

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/messages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <deque>

// The toolkit's own entry points for window-system input, exported for its test library.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers mods, const QString& text, bool autorep,
                                    ushort count);
QT_END_NAMESPACE

namespace {

// Long enough for a modal loop to finish a slow command under the sanitizers; only a loop
// that waits for nothing ever reaches it.
constexpr int kWatchdogMs = 20000;
constexpr int kDragSteps = 4;

struct Step {
    std::function<void()> run;
    std::function<bool()> ready;
};

// Steps still to run, the next one in front. An empty queue is what arms the watchdog and what
// TestInputFinished takes as all steps having run.
std::deque<Step> g_Steps;
// Both timers are children of the application object and are deleted with it. The QPointers then
// read null, and the next use makes new timers.
QPointer<QTimer> g_StepTimer;
QPointer<QTimer> g_Watchdog;
bool g_WatchdogFired = false;
// Set while the watchdog's quit may still be queued, so that TestInputFinished takes back that one
// and leaves a quit of the program's own alone.
bool g_WatchdogQuit = false;

// Buttons down across calls, so that a TestMove between TestPress and TestRelease reaches Qt as a
// move with the button held.
Qt::MouseButtons g_Held;
// The time in milliseconds given to Qt with mouse events. Qt tells double clicks by it, not by how
// fast the test runs.
int g_Timestamp = 1000;

Qt::MouseButton QtButton(TestButton button) {
    switch (button) {
    case TestButton::Right:
        return Qt::RightButton;
    case TestButton::Middle:
        return Qt::MiddleButton;
    default:
        return Qt::LeftButton;
    }
}

Qt::KeyboardModifiers QtModifiers(uint32_t modifiers) {
    Qt::KeyboardModifiers m;
    if (modifiers & MK_SHIFT) m |= Qt::ShiftModifier;
    if (modifiers & MK_CONTROL) m |= Qt::ControlModifier;
    if (modifiers & kTestAlt) m |= Qt::AltModifier;
    return m;
}

QWindow* ScreenWindowOf(WindowHandle window) {
    WindowHandle top = TopLevelOf(window);
    if (!IsLiveWindow(top) || !top->frame || !top->frame->isVisible()) return nullptr;
    return top->frame->windowHandle();
}

// Where a point of a window is on the screen: the toolkit window and the point in it.
struct ScreenPoint {
    // Becomes null when the toolkit window is destroyed, which lets SendMouse notice that a press
    // closed it.
    QPointer<QWindow> window;
    QPointF local;
    QPointF global;
};

bool Locate(WindowHandle window, Point client, ScreenPoint* out) {
    if (!IsLiveWindow(window)) return false;
    out->window = ScreenWindowOf(window);
    if (!out->window) return false;
    Point screen = client;
    ClientToScreen(window, &screen);
    const Rect& frame = TopLevelOf(window)->rect;
    // The toolkit window covers the whole frame, caption included, so the local point counts from
    // the frame's corner. With the frame at (100, 50), a client point that lies at (105, 75) on
    // the screen becomes (5, 25).
    out->local = QPointF(screen.x - frame.left, screen.y - frame.top);
    out->global = QPointF(screen.x, screen.y);
    return true;
}

// A press may close the window it went to; the hand's release still comes, to the same place.
bool SendMouse(const ScreenPoint& at, QEvent::Type type, Qt::MouseButton button,
               uint32_t modifiers) {
    // Done before the check for a vanished window: a release must clear its button even then, or
    // later moves would look like drags. Qt expects the state after the event, so a press counts
    // its own button and a release does not.
    if (button != Qt::NoButton) {
        if (type == QEvent::MouseButtonPress)
            g_Held |= button;
        else
            g_Held &= ~button;
    }
    if (!at.window) return false;
    qt_handleMouseEvent(at.window, at.local, at.global, g_Held, button, type,
                        QtModifiers(modifiers), g_Timestamp);
    return true;
}

bool SendMouse(WindowHandle window, Point client, QEvent::Type type, Qt::MouseButton button,
               uint32_t modifiers) {
    ScreenPoint at;
    if (!Locate(window, client, &at)) return false;
    return SendMouse(at, type, button, modifiers);
}

void AfterClick() {
    // One millisecond past the double-click interval, so the next press starts a new click however
    // soon it is sent.
    g_Timestamp += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
}

QWindow* KeyboardWindow() {
    if (QWindow* focus = QGuiApplication::focusWindow()) return focus;
    return ScreenWindowOf(GetActiveWindow());
}

bool SendKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
    QWindow* window = KeyboardWindow();
    if (!window) return false;
    ++g_Timestamp;
    qt_handleKeyEvent(window, type, qtKey, mods, text, false, 1);
    return true;
}

bool SendVirtualKey(int virtualKey, uint32_t modifiers, bool down) {
    bool keypad = false;
    int key = QtKeyFromVirtualKey(virtualKey, &keypad);
    if (key == Qt::Key_unknown) return false;
    Qt::KeyboardModifiers mods = QtModifiers(modifiers);
    if (keypad) mods |= Qt::KeypadModifier;
    return SendKey(down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods,
                   KeyText(virtualKey, modifiers));
}

// Nothing queued and nothing to paint: the program has shown what the last input did.
bool LayerIdle() {
    return !HasMessageOrPaintWaiting();
}

void ArmWatchdog() {
    if (!g_Watchdog) {
        g_Watchdog = new QTimer(QCoreApplication::instance());
        g_Watchdog->setSingleShot(true);
        // The quit message gets out of nested modal loops as well, where the flag alone would be
        // seen only by TestRunLoopUntil.
        QObject::connect(g_Watchdog, &QTimer::timeout, [] {
            g_WatchdogFired = true;
            g_WatchdogQuit = true;
            PostQuitMessage(0);
        });
    }
    g_Watchdog->start(kWatchdogMs);
}

void RunReadyStep() {
    if (g_Steps.empty() || !LayerIdle()) return;
    // The step stays in front while it is not ready and is asked again at a later tick; the steps
    // behind it wait, which keeps them in order.
    if (g_Steps.front().ready && !g_Steps.front().ready()) return;
    Step step = std::move(g_Steps.front());
    g_Steps.pop_front();
    // Stopped before the step runs, not after it, so that a step which calls TestLater can start
    // the timer again.
    if (g_Steps.empty() && g_StepTimer) g_StepTimer->stop();
    step.run();
    // Looked at again after the run, since the step may have scheduled another one.
    if (g_Steps.empty()) ArmWatchdog();
}

void StartSteps() {
    if (!g_StepTimer) {
        g_StepTimer = new QTimer(QCoreApplication::instance());
        g_StepTimer->setInterval(1);
        QObject::connect(g_StepTimer, &QTimer::timeout, RunReadyStep);
    }
    if (g_Watchdog) g_Watchdog->stop();
    g_StepTimer->start();
}

// The stop test given to FetchMessageUnless, with `context` pointing at the caller's `done`
// function. The watchdog's flag counts too, so that a wait ends even when `done` never holds.
bool StopUnlessDone(void* context) {
    return (*static_cast<const std::function<bool()>*>(context))() || g_WatchdogFired;
}

// Boxes open one inside another's loop, so the newest is the one with the focus, or else
// the last one the toolkit lists.
QMessageBox* NewestMessageBox() {
    QMessageBox* newest = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        if (box->windowHandle() == QGuiApplication::focusWindow()) return box;
        newest = box;
    }
    return newest;
}

} // namespace

bool TestPress(WindowHandle window, Point client, TestButton button, uint32_t modifiers) {
    return SendMouse(window, client, QEvent::MouseButtonPress, QtButton(button), modifiers);
}

bool TestRelease(WindowHandle window, Point client, TestButton button, uint32_t modifiers) {
    return SendMouse(window, client, QEvent::MouseButtonRelease, QtButton(button), modifiers);
}

bool TestMove(WindowHandle window, Point client, uint32_t modifiers) {
    ++g_Timestamp;
    return SendMouse(window, client, QEvent::MouseMove, Qt::NoButton, modifiers);
}

bool TestClick(WindowHandle window, Point client, TestButton button, uint32_t modifiers) {
    ScreenPoint at;
    // Located once for both events: the press may move or close the window, and the release must
    // still go to the same place.
    if (!Locate(window, client, &at)) return false;
    SendMouse(at, QEvent::MouseButtonPress, QtButton(button), modifiers);
    SendMouse(at, QEvent::MouseButtonRelease, QtButton(button), modifiers);
    AfterClick();
    return true;
}

bool TestClick(WindowHandle window) {
    Rect client;
    if (!GetClientRect(window, &client)) return false;
    return TestClick(window, Point{client.right / 2, client.bottom / 2});
}

bool TestDoubleClick(WindowHandle window, Point client) {
    ScreenPoint at;
    if (!Locate(window, client, &at)) return false;
    // The two presses lie one millisecond apart at the same point, well within the interval, so Qt
    // makes the second a double click. The clock jumps only after the pair, which keeps a
    // following click separate.
    for (int i = 0; i < 2; ++i) {
        SendMouse(at, QEvent::MouseButtonPress, Qt::LeftButton, 0);
        SendMouse(at, QEvent::MouseButtonRelease, Qt::LeftButton, 0);
        ++g_Timestamp;
    }
    AfterClick();
    return true;
}

bool TestClickCloseBox(WindowHandle topLevel) {
    if (!IsLiveWindow(topLevel) || !IsTopLevel(topLevel)) return false;
    int width = topLevel->rect.right - topLevel->rect.left;
    // Buttons that begin at or beyond the right edge mean a caption without any, so there is no
    // close box to hit.
    if (CaptionButtonsLeft(topLevel) >= width) return false;
    // The close box is the caption's rightmost button; the point is given in client
    // coordinates, so above the client area.
    Point box{width - GetSystemMetric(SM_CXSIZE) / 2,
              GetSystemMetric(SM_CYSIZE) / 2 - CaptionHeightOf(topLevel)};
    // With a width of 300, buttons of 18 by 18 and a caption of 20, the point is (291, -11).
    return TestClick(topLevel, box);
}

bool TestDrag(WindowHandle window, Point from, Point to, TestButton button, uint32_t modifiers) {
    ScreenPoint start;
    if (!Locate(window, from, &start)) return false;
    SendMouse(start, QEvent::MouseButtonPress, QtButton(button), modifiers);
    // The moves and the release land where the window was when the drag began.
    QPointF shift(to.x - from.x, to.y - from.y);
    for (int i = 1; i <= kDragSteps; ++i) {
        ScreenPoint at = start;
        // For a drag of 40 pixels the moves land at 10, 20, 30 and 40, each counted from the start
        // so that nothing adds up. The last one already reaches the end point, where the release
        // follows.
        at.local += shift * i / kDragSteps;
        at.global += shift * i / kDragSteps;
        ++g_Timestamp;
        SendMouse(at, QEvent::MouseMove, Qt::NoButton, modifiers);
    }
    ScreenPoint end = start;
    end.local += shift;
    end.global += shift;
    SendMouse(end, QEvent::MouseButtonRelease, QtButton(button), modifiers);
    AfterClick();
    return true;
}

bool TestClickMessageBoxButton(int answer) {
    // An answer other than these three, IDOK among them, picks the OK button.
    QMessageBox::StandardButton which = answer == IDYES      ? QMessageBox::Yes
                                        : answer == IDNO     ? QMessageBox::No
                                        : answer == IDCANCEL ? QMessageBox::Cancel
                                                             : QMessageBox::Ok;
    QMessageBox* box = NewestMessageBox();
    QAbstractButton* button = box ? box->button(which) : nullptr;
    if (!button || !box->windowHandle()) return false;
    QPoint local = button->mapTo(box, button->rect().center());
    // A message box is Qt's own widget with no WindowHandle, so Locate cannot serve here and the
    // point is put together from the box itself.
    ScreenPoint at{box->windowHandle(), QPointF(local), QPointF(box->mapToGlobal(local))};
    SendMouse(at, QEvent::MouseButtonPress, Qt::LeftButton, 0);
    SendMouse(at, QEvent::MouseButtonRelease, Qt::LeftButton, 0);
    AfterClick();
    return true;
}

bool TestKeyDown(int virtualKey, uint32_t modifiers) {
    return SendVirtualKey(virtualKey, modifiers, true);
}

bool TestKeyUp(int virtualKey, uint32_t modifiers) {
    return SendVirtualKey(virtualKey, modifiers, false);
}

bool TestKey(int virtualKey, uint32_t modifiers) {
    return TestKeyDown(virtualKey, modifiers) && TestKeyUp(virtualKey, modifiers);
}

bool TestType(const char* text) {
    for (const char* c = text; c && *c; ++c) {
        // Ends at the first character outside printable ASCII; those before it have been typed by
        // then.
        if (*c < ' ' || *c > '~') return false;
        bool upper = *c >= 'A' && *c <= 'Z';
        // The toolkit's keys for printable ASCII are the upper-case characters' codes.
        int key = *c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c;
        // Letters share one key code, so 'a' and 'A' both go as 0x41 and differ in Shift and text.
        // Other characters go without Shift, '!' too, and their text tells what was typed.
        Qt::KeyboardModifiers mods = upper ? Qt::ShiftModifier : Qt::NoModifier;
        QString character = QChar(*c);
        if (!SendKey(QEvent::KeyPress, key, mods, character) ||
            !SendKey(QEvent::KeyRelease, key, mods, character))
            return false;
    }
    return true;
}

void TestLater(std::function<void()> step, std::function<bool()> ready) {
    g_Steps.push_back(Step{std::move(step), std::move(ready)});
    StartSteps();
}

bool TestInputFinished() {
    // Must be read before the queue is cleared, or steps left over would go unnoticed.
    bool allRan = g_Steps.empty();
    g_Steps.clear();
    if (g_StepTimer) g_StepTimer->stop();
    if (g_Watchdog) g_Watchdog->stop();
    bool fired = g_WatchdogFired;
    g_WatchdogFired = false;
    if (g_WatchdogQuit) {
        Message quit;
        // Takes the watchdog's quit out of the queue if no loop has consumed it; left there, it
        // would end the next loop at once.
        PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, true);
        g_WatchdogQuit = false;
    }
    return allRan && !fired;
}

bool TestRunLoopUntil(const std::function<bool()>& done, void (*dispatch)(Message*)) {
    if (g_Steps.empty()) ArmWatchdog();
    // The context parameter is a plain void pointer, hence the cast; StopUnlessDone makes it const
    // again.
    auto stop = const_cast<std::function<bool()>*>(&done);
    while (!done() && !g_WatchdogFired) {
        Message m;
        FetchResult got = FetchMessageUnless(&m, StopUnlessDone, stop);
        // The loop condition then tells whether `done` or the watchdog stopped the wait. `done` is
        // asked many times over, so it should only look and change nothing.
        if (got == FetchResult::Stopped) continue;
        if (got == FetchResult::Quit) {
            // A quit from the program itself is posted again with its exit code, so that an outer
            // loop sees it too. The watchdog's own quit is dropped here.
            if (!g_WatchdogFired) PostQuitMessage(int(m.wParam));
            break;
        }
        if (dispatch) {
            dispatch(&m);
            continue;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return done() && !g_WatchdogFired;
}

WindowHandle TestTopDialog() {
    const std::vector<WindowHandle>& tops = TopLevelWindows();
    // Searched from the end of the list, where the highest window stands, so the first visible
    // dialog met is the topmost.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (IsDialog(*it) && IsWindowVisible(*it)) return *it;
    return nullptr;
}
