/*
 * Brings the Qt application up and down, and answers questions about the screen, the clock and
 * fixed system sizes. Startup must succeed before windows are made, and shutdown releases what the
 * layer holds before it deletes the application object. The screen queries have fallbacks for when
 * Qt reports no screen.
 */
#include "window_internal.h"

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/imagelist.h"

#include <QApplication>
#include <QScreen>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

// Stays null when PlatformInit found an application already running, so shutdown deletes only an
// object made here.
QApplication* g_App = nullptr;

constexpr int kCursorSize = 32;
constexpr int kIconSize = 32;
constexpr int kSmallIconSize = 16;
constexpr int kScrollBarSize = 17;
constexpr int kCaptionButtonSize = 18;
constexpr int kDoubleClickArea = 4;

// An empty variable names no display; Qt would try the default one and abort.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool HasDisplay() {
    return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

// The empty rectangle returned without a screen makes the screen metrics 0.
QRect ScreenRect(bool workArea) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return QRect();
    return workArea ? screen->availableGeometry() : screen->geometry();
}

} // namespace

bool PlatformInit(int& argc, char** argv) {
    if (QCoreApplication::instance()) return true;
    // Without a display Qt would abort; say so instead.
    if (!HasDisplay()) return false;
    // QApplication keeps the reference to argc, so argc and argv must outlive it.
    g_App = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The first call fixes the zero point of the tick count.
    GetTickMilliseconds();
    RegisterStandardControls();
    return true;
}

void PlatformShutdown() {
    // An open drag image holds a widget that must not outlive the application object.
    EndImageDrag();
    DestroyAllWindows();
    ClearQueue();
    KillAllTimers();
    FreeCursors();
    FreeAcceleratorTables();
    FreeClassRecords();
    // Objects given to deleteLater wait for an event loop; they are deleted here, while the
    // application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete g_App;
    g_App = nullptr;
}

// The FULLSCREEN metrics give the work area, without panels and docks, and the SCREEN ones the
// whole primary screen.
int GetSystemMetric(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return ScreenRect(false).width();
    case SM_CYSCREEN:
        return ScreenRect(false).height();
    case SM_CXFULLSCREEN:
        return ScreenRect(true).width();
    case SM_CYFULLSCREEN:
        return ScreenRect(true).height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return kScrollBarSize;
    case SM_CYCAPTION:
        return kCaptionStripHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXICON:
    case SM_CYICON:
        return kIconSize;
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return kCursorSize;
    case SM_CYMENU:
        return kCaptionStripHeight;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return kCaptionButtonSize;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return kDoubleClickArea;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return kSmallIconSize;
    default:
        return 0; // frames too: top-level windows are frameless
    }
}

Size GetScreenPixelsPerInch() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // 96 is the customary density at 100% scale.
    if (!screen) return Size{96, 96};
    return Size{int(std::lround(screen->logicalDotsPerInchX())),
                int(std::lround(screen->logicalDotsPerInchY()))};
}

// Wraps to 0 after 2^32 ms, about 49.7 days; the unsigned difference of two ticks stays right
// across one wrap. A steady clock keeps changes to the system time out of it.
uint32_t GetTickMilliseconds() {
    static const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// Blocks the calling thread, so no messages are handled on it meanwhile.
void SleepMilliseconds(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
