#include "draw_internal.h"
#include "window_caption.h"
#include "window_internal.h"

#include "platform/app.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <deque>

namespace {

struct QueuedMessage {
    Message message;
    uint32_t character = 0; // key messages: the character the key gave, 0 for none
};

std::deque<QueuedMessage> g_Queue;
bool g_QuitPosted = false;
// A wake of the toolkit's wait that no processing of its events has taken yet: a mouse move
// posts two hints, and each further wake would cost a system call for nothing.
bool g_WakeOwed = false;
int g_QuitCode = 0;

// The character of the key message last taken from the queue, for TranslateMessage.
Message g_LastKey;
uint32_t g_LastKeyCharacter = 0;

bool IsDescendantOrSelf(WindowHandle ancestor, WindowHandle window) {
    return window == ancestor || IsChild(ancestor, window);
}

Point CurrentCursor() {
    Point p;
    GetCursorPos(&p);
    return p;
}

void NoteTakenKey(const QueuedMessage& q) {
    uint32_t m = q.message.message;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return;
    g_LastKey = q.message;
    g_LastKeyCharacter = q.character;
}

bool TakeQueued(const MessageFilter& filter, bool remove, Message* out) {
    for (auto it = g_Queue.begin(); it != g_Queue.end(); ++it) {
        if (!PassesFilter(filter, it->message.window, it->message.message)) continue;
        *out = it->message;
        if (!remove) return true;
        QueuedMessage taken = *it;
        g_Queue.erase(it);
        NoteTakenKey(taken);
        return true;
    }
    return false;
}

bool TakeQuit(const MessageFilter& filter, bool remove, Message* out) {
    if (!g_QuitPosted ||
        !PassesFilter(MessageFilter{nullptr, filter.first, filter.last}, nullptr, WM_QUIT))
        return false;
    *out = Message{nullptr, WM_QUIT, WPARAM(g_QuitCode), 0, GetTickMilliseconds(), CurrentCursor()};
    if (remove) g_QuitPosted = false;
    return true;
}

bool TakeAny(const MessageFilter& filter, bool remove, Message* out) {
    if (TakeQueued(filter, remove, out)) {
        if (remove && IsMouseMessage(out->message)) {
            AskHitCode(out);
            SendSetCursorFor(*out);
        }
        return true;
    }
    if (TakeQuit(filter, remove, out)) return true;
    if (TakeDueTimer(filter, remove, out)) return true;
    return FindWindowToPaint(filter, out);
}

// The toolkit's zero-timeout poll is a system call that costs more than a small preview's
// pixels. After a poll that found nothing, fetches within the same slice deliver only the
// events posted inside the process, which need no poll; the system's input then waits at most
// one slice, below what the eye or the hand can tell.
constexpr auto kQuietPollSlice = std::chrono::microseconds(500);
std::chrono::steady_clock::time_point g_QuietPollTime;
bool g_LastPollQuiet = false;

void PumpToolkit() {
    auto now = std::chrono::steady_clock::now();
    if (g_LastPollQuiet && now - g_QuietPollTime < kQuietPollSlice) {
        QCoreApplication::sendPostedEvents();
        return;
    }
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    g_WakeOwed = false;
    g_LastPollQuiet = dispatcher && !dispatcher->processEvents(QEventLoop::AllEvents);
    g_QuietPollTime = now;
}

void ProcessToolkitEvents() {
    ReportAllDrawnBounds();
    PutDueSurfacesOnScreen();
    PumpToolkit();
}

// Lets Qt wait for events, waking at the next timer's deadline or after timeoutMs.
void WaitForToolkitEvents(int timeoutMs) {
    int next = MillisecondsToNextTimer();
    if (next >= 0 && (timeoutMs < 0 || next < timeoutMs)) timeoutMs = next;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    if (timeoutMs >= 0) wake.start(timeoutMs);
    ReportAllDrawnBounds();
    PutDueSurfacesOnScreen();
    g_WakeOwed = false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    g_LastPollQuiet = false;
}

} // namespace

bool PassesFilter(const MessageFilter& filter, WindowHandle window, uint32_t message) {
    if (filter.window && !IsDescendantOrSelf(filter.window, window)) return false;
    if (filter.first == 0 && filter.last == 0) return true;
    return message >= filter.first && message <= filter.last;
}

void QueueInputMessage(const Message& message, uint32_t character) {
    // A slow procedure must not lag behind the pointer: the newest move wins.
    if (message.message == WM_MOUSEMOVE && !g_Queue.empty()) {
        Message& last = g_Queue.back().message;
        if (last.message == WM_MOUSEMOVE && last.window == message.window) {
            last = message;
            return;
        }
    }
    g_Queue.push_back(QueuedMessage{message, character});
    WakeMessageWait();
}

void DropQueuedMessagesFor(WindowHandle window) {
    std::erase_if(g_Queue, [window](const QueuedMessage& q) { return q.message.window == window; });
}

void ClearQueue() {
    g_Queue.clear();
    g_QuitPosted = false;
}

void ExpectToolkitEvents() {
    g_LastPollQuiet = false;
}

void WakeMessageWait() {
    if (g_WakeOwed) return;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    dispatcher->wakeUp();
    g_WakeOwed = true;
}

LRESULT SendMessage(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (!IsLiveWindow(window) || !window->proc) return 0;
    // A control is a toolkit widget, which may answer through toolkit timers and events.
    if (window->cls->info.control) ExpectToolkitEvents();
    return window->proc(window, message, wParam, lParam);
}

bool PostMessage(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (window && !IsLiveWindow(window)) return false;
    Message m{window, message, wParam, lParam, GetTickMilliseconds(), CurrentCursor()};
    g_Queue.push_back(QueuedMessage{m, 0});
    WakeMessageWait();
    return true;
}

void PostQuitMessage(int exitCode) {
    g_QuitPosted = true;
    g_QuitCode = exitCode;
    WakeMessageWait();
}

bool HasMessageOrPaintWaiting() {
    Message m;
    return !g_Queue.empty() || g_QuitPosted || FindWindowToPaint(MessageFilter{}, &m);
}

FetchResult FetchMessageUnless(Message* out, bool (*stop)(void*), void* context) {
    MessageFilter all;
    ProcessToolkitEvents();
    for (;;) {
        if (stop(context)) return FetchResult::Stopped;
        if (TakeAny(all, true, out)) break;
        WaitForToolkitEvents(-1);
    }
    return out->message == WM_QUIT ? FetchResult::Quit : FetchResult::Message;
}

bool GetMessage(Message* out, WindowHandle window, uint32_t first, uint32_t last) {
    if (!out) return false;
    MessageFilter filter{window, first, last};
    ProcessToolkitEvents();
    while (!TakeAny(filter, true, out))
        WaitForToolkitEvents(-1);
    return out->message != WM_QUIT;
}

bool PeekMessage(Message* out, WindowHandle window, uint32_t first, uint32_t last, bool remove) {
    if (!out) return false;
    ProcessToolkitEvents();
    return TakeAny(MessageFilter{window, first, last}, remove, out);
}

bool WaitMessage(int timeoutMs) {
    Message m;
    MessageFilter all;
    ProcessToolkitEvents();
    if (TakeAny(all, false, &m)) return true;
    WaitForToolkitEvents(timeoutMs < 0 ? 0 : timeoutMs);
    return TakeAny(all, false, &m);
}

bool TranslateMessage(const Message* message) {
    if (!message) return false;
    uint32_t m = message->message;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return false;
    bool same = g_LastKey.window == message->window && g_LastKey.wParam == message->wParam &&
                g_LastKey.lParam == message->lParam && g_LastKey.time == message->time;
    if (!same || g_LastKeyCharacter == 0) return false;
    Message c = *message;
    c.message = m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    c.wParam = g_LastKeyCharacter;
    g_Queue.push_front(QueuedMessage{c, 0});
    return true;
}

LRESULT DispatchMessage(const Message* message) {
    if (!message || !IsLiveWindow(message->window)) return 0;
    return SendMessage(message->window, message->message, message->wParam, message->lParam);
}

int DispatchPendingMessages(int maxMessages) {
    int count = 0;
    Message m;
    while (count < maxMessages && PeekMessage(&m, nullptr, 0, 0, true)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(int(m.wParam));
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
        ++count;
    }
    return count;
}
