/*
 * Runs message loops inside other message loops, for modal windows. A modal call notes the focus,
 * disables the windows that must not react, pumps messages until the caller's done flag is set,
 * then enables those windows again and gives the focus back. The flag is usually set from within a
 * dispatched message or the filter, so it must outlive the loop or belong to the watched window.
 */
#include "window_internal.h"

#include "platform/loop.h"
#include "platform/messages.h"

// Lists only windows that were enabled before, so that a modal loop inside another does not
// re-enable what the outer one disabled. The result goes to EnableAfterModal.
std::vector<WindowHandle> DisableForModal(WindowHandle owner, bool allTopLevels) {
    std::vector<WindowHandle> disabled;
    std::vector<WindowHandle> candidates;
    if (allTopLevels)
        candidates = TopLevelWindows();
    else if (WindowHandle top = TopLevelOf(owner))
        candidates.push_back(top);
    for (WindowHandle w : candidates) {
        if (!IsWindowEnabled(w)) continue;
        EnableWindow(w, false);
        disabled.push_back(w);
    }
    return disabled;
}

std::vector<WindowHandle> DisableAllTopLevelsBut(WindowHandle kept) {
    std::vector<WindowHandle> disabled;
    std::vector<WindowHandle> candidates = TopLevelWindows();
    for (WindowHandle w : candidates) {
        if (w == kept || !IsWindowEnabled(w)) continue;
        EnableWindow(w, false);
        disabled.push_back(w);
    }
    return disabled;
}

void EnableAfterModal(const std::vector<WindowHandle>& disabled) {
    for (WindowHandle w : disabled)
        EnableWindow(w, true);
}

namespace {

struct NestedLoopEnd {
    const bool* done;
    WindowHandle watched;
};

bool NestedLoopEnded(void* context) {
    auto end = static_cast<const NestedLoopEnd*>(context);
    // *done may lie in the watched window's state: asked only while the window lives.
    return (end->watched && !IsWindow(end->watched)) || *end->done;
}

} // namespace

bool RunNestedLoop(const bool* done, ModalFilter filter, void* context, WindowHandle watched) {
    NestedLoopEnd end{done, watched};
    for (;;) {
        Message m;
        FetchResult got = FetchMessageUnless(&m, NestedLoopEnded, &end);
        if (got == FetchResult::Stopped) return true;
        if (got == FetchResult::Quit) {
            // The quit message has been consumed here, so it is posted again with its exit code
            // for the enclosing loop to end as well.
            PostQuitMessage(int(m.wParam));
            return false;
        }
        // A filter that returns true has dealt with the message, which then is neither translated
        // nor dispatched.
        if (filter && filter(&m, context)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

void RestoreFocus(WindowHandle focus) {
    // The window may have been destroyed while the loop ran.
    if (!IsWindow(focus)) return;
    SetActiveWindow(TopLevelOf(focus));
    SetFocus(focus);
}

bool RunModalLoop(WindowHandle owner, const bool* done, ModalFilter filter, void* context) {
    // Tested before any window is disabled, so this early return has nothing to undo.
    if (!done) return false;
    WindowHandle focus = GetFocus();
    std::vector<WindowHandle> disabled = DisableForModal(owner, false);
    bool ended = RunNestedLoop(done, filter, context);
    EnableAfterModal(disabled);
    RestoreFocus(focus);
    return ended;
}

bool RunModalDialogLoop(WindowHandle dialog, const bool* done, ModalFilter filter, void* context) {
    WindowHandle focus = GetFocus();
    // Not just the owner: closing any other window of the program (the main window under a
    // dialog opened from a popup) would destroy the dialog under its own loop.
    std::vector<WindowHandle> disabled = DisableAllTopLevelsBut(dialog);
    bool ended = RunNestedLoop(done, filter, context, dialog);
    EnableAfterModal(disabled);
    RestoreFocus(focus);
    return ended;
}
