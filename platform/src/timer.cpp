/*
 * Keeps a list of window timers and turns those that are due into WM_TIMER messages when asked.
 * SetTimer adds or re-arms an entry, MillisecondsToNextTimer gives the time left until the
 * earliest one, and TakeDueTimer builds the message. An entry is keyed by window and id together
 * and repeats until it is killed.
 */
#include "window_internal.h"

#include "platform/app.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/timer.h"

#include <algorithm>

namespace {

struct WindowTimer {
    WindowHandle window;
    uintptr_t id;
    int interval;
    uint32_t due; // tick
};

std::vector<WindowTimer> g_Timers;

// The signed difference survives the wrap of the 32-bit tick: with due 0xFFFFFFF0 and now 0x10 it
// is 32, so the timer is due, where a plain now >= due would say no.
bool IsDue(const WindowTimer& t, uint32_t now) {
    return int32_t(now - t.due) >= 0;
}

} // namespace

bool SetTimer(WindowHandle window, uintptr_t id, int intervalMs) {
    if (!IsLiveWindow(window)) return false;
    int interval = std::max(intervalMs, kMinimumTimerInterval);
    uint32_t due = GetTickMilliseconds() + uint32_t(interval);
    for (WindowTimer& t : g_Timers) {
        if (t.window != window || t.id != id) continue;
        t.interval = interval;
        t.due = due;
        return true;
    }
    g_Timers.push_back(WindowTimer{window, id, interval, due});
    WakeMessageWait();
    return true;
}

bool KillTimer(WindowHandle window, uintptr_t id) {
    auto it = std::find_if(g_Timers.begin(), g_Timers.end(),
                           [&](const WindowTimer& t) { return t.window == window && t.id == id; });
    if (it == g_Timers.end()) return false;
    g_Timers.erase(it);
    return true;
}

// With remove false the due tick stays as it was, so the same timer can be found again by the next
// call.
bool TakeDueTimer(const MessageFilter& filter, bool remove, Message* out) {
    uint32_t now = GetTickMilliseconds();
    // The timer that has waited longest goes first, so short timers cannot starve others.
    WindowTimer* chosen = nullptr;
    for (WindowTimer& t : g_Timers) {
        if (!IsDue(t, now) || !PassesFilter(filter, t.window, WM_TIMER)) continue;
        if (!chosen || int32_t(t.due - chosen->due) < 0) chosen = &t;
    }
    if (!chosen) return false;
    Point cursor;
    GetCursorPos(&cursor);
    *out = Message{chosen->window, WM_TIMER, chosen->id, 0, now, cursor};
    // One message however late: the next one is an interval from now.
    if (remove) chosen->due = now + uint32_t(chosen->interval);
    return true;
}

// -1 means there is no timer at all, 0 that one is already due.
int MillisecondsToNextTimer() {
    if (g_Timers.empty()) return -1;
    uint32_t now = GetTickMilliseconds();
    int best = -1;
    for (const WindowTimer& t : g_Timers) {
        int wait = IsDue(t, now) ? 0 : int(t.due - now);
        if (best < 0 || wait < best) best = wait;
    }
    return best;
}

void KillWindowTimers(WindowHandle window) {
    std::erase_if(g_Timers, [window](const WindowTimer& t) { return t.window == window; });
}

void KillAllTimers() {
    g_Timers.clear();
}
