// Steps run inside the modal loops of dialogs, which they find by title: each step posts the next
// before it acts, so a step that opens a nested dialog or box finds the next step running inside
// that one.
#pragma once

#include "../support/window_classes.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <deque>
#include <functional>

inline std::deque<std::function<void()>> s_scriptSteps;

inline constexpr uint32_t kScriptStep = WM_USER + 720;

inline LRESULT ScriptProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != kScriptStep) return DefWindowProc(window, message, wParam, lParam);
    if (s_scriptSteps.empty()) return 0;
    auto step = s_scriptSteps.front();
    s_scriptSteps.pop_front();
    if (!s_scriptSteps.empty()) PostMessage(window, kScriptStep, 0, 0);
    step();
    return 0;
}

inline WindowHandle ScriptWindow() {
    static WindowHandle window = nullptr;
    if (!IsWindow(window)) window = CreateMessageWindow("KnitDialogScript", ScriptProc);
    return window;
}

// Runs the steps, in order, inside whatever loop is running when each comes up.
inline void ScriptDialogs(std::deque<std::function<void()>> steps) {
    s_scriptSteps = std::move(steps);
    PostMessage(ScriptWindow(), kScriptStep, 0, 0);
}

// The open dialog of that title.
inline WindowHandle OpenDialog(const char* title) {
    return FindWindowByClass(kDialogClassName, title);
}
inline WindowHandle ChangeTension() {
    return OpenDialog("Change Tension");
}
inline WindowHandle EditTension() {
    return OpenDialog("Edit Tension");
}

inline void PressButton(WindowHandle dialog, int id) {
    SendMessage(dialog, WM_COMMAND, WPARAM(id), LPARAM(GetDialogItem(dialog, id)));
}
