// A fetch right after one that found the toolkit quiet may leave the toolkit's poll out, but it
// still takes what waits: a message the program posted and input the toolkit holds for a window,
// wherever that input was queued from.
#include "fixture.h"
#include "window_internal.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <thread>

namespace {

using ToolkitPollTest = WindowTest;

// The last fetch finds nothing, straight after one that found nothing either.
void FetchUntilQuiet() {
    Message m;
    while (PeekMessage(&m, nullptr, 0, 0, true))
        DispatchMessage(&m);
    PeekMessage(&m, nullptr, 0, 0, false);
}

QEvent* KeyPress() {
    return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
}

QEvent* ButtonPress() {
    return new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 6), QPointF(15, 16), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
}

TEST_F(ToolkitPollTest, FetchAfterAQuietPollTakesWhatWaits) {
    SetFocus(top);
    QWidget* widget = top->client;
    struct Case {
        const char* name;
        std::function<void()> queue;
        uint32_t expected;
    };
    const Case cases[] = {
        {"posted message", [&] { PostMessage(top, WM_USER + 5, 0, 0); }, WM_USER + 5},
        {"key in the toolkit", [&] { QCoreApplication::postEvent(widget, KeyPress()); },
         WM_KEYDOWN},
        {"button in the toolkit", [&] { QCoreApplication::postEvent(widget, ButtonPress()); },
         WM_LBUTTONDOWN},
        {"key from another thread",
         [&] { std::thread([&] { QCoreApplication::postEvent(widget, KeyPress()); }).join(); },
         WM_KEYDOWN},
    };
    for (const Case& c : cases) {
        FetchUntilQuiet();
        c.queue();
        Message m;
        ASSERT_TRUE(PeekMessage(&m, nullptr, c.expected, c.expected, true)) << c.name;
        EXPECT_EQ(m.window, top) << c.name;
    }
    Settle();
}

// Whether the toolkit holds a wake: taking it runs the toolkit's posted-event source.
bool TakeToolkitWake() {
    return QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
}

// A wake of the toolkit costs a system call, so posts wake it once until a fetch lets it process
// its events again; every message still arrives, in order.
TEST_F(ToolkitPollTest, PostsWakeTheToolkitOnceUntilAFetchProcessesItsEvents) {
    Message m;
    FetchUntilQuiet();
    ExpectToolkitEvents();
    ASSERT_FALSE(PeekMessage(&m, nullptr, 0, 0, false));
    ASSERT_FALSE(TakeToolkitWake());
    for (uint32_t i = 0; i < 3; ++i)
        PostMessage(top, WM_USER + i, 0, 0);
    ExpectToolkitEvents();
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, true));
        EXPECT_EQ(m.message, WM_USER + i);
    }
    PostMessage(top, WM_USER + 9, 0, 0);
    EXPECT_TRUE(TakeToolkitWake());
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, true));
    EXPECT_EQ(m.message, uint32_t(WM_USER + 9));
    Settle();
}

} // namespace
