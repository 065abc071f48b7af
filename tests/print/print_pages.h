// Pages caught by the layer's page hook as they go out, and steps that answer the dialogs
// a print command opens.
#pragma once

#include "../support/window_classes.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/print.h"
#include "platform/window.h"

#include <functional>
#include <vector>

struct CaughtPage {
    int width;
    int height;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top-down
    Colour At(int x, int y) const {
        uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
        return MakeColour(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
    }
};

inline std::vector<CaughtPage> g_CaughtPages;
// Called with the number of the page (from 1) before it is caught; false refuses it.
inline std::function<bool(int)> g_OnPage;

inline bool CatchPage(DcHandle, const uint32_t* pixels, int width, int height, int strideWords) {
    if (g_OnPage && !g_OnPage(int(g_CaughtPages.size()) + 1)) return false;
    CaughtPage page{width, height, {}};
    page.pixels.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            page.pixels.push_back(pixels[size_t(y) * size_t(strideWords) + size_t(x)] & 0xFFFFFF);
    g_CaughtPages.push_back(std::move(page));
    return true;
}

// Steps that answer the dialogs a command opens, each run from inside the modal loop of the
// first shown dialog holding its control; a kMessageBoxStep runs once a message box is open
// (its act answers it).
constexpr int kMessageBoxStep = -1;
struct DialogStep {
    int control;
    std::function<void(WindowHandle dialog)> act;
};
inline std::vector<DialogStep> g_DialogSteps;
constexpr uint32_t kRunDialogStep = WM_USER + 950;

inline bool FindStepDialog(WindowHandle window, intptr_t context) {
    auto* found = reinterpret_cast<WindowHandle*>(context);
    if (!IsDialog(window) || !IsWindowVisible(window)) return true;
    if (!GetDialogItem(window, g_DialogSteps.front().control)) return true;
    *found = window;
    return false;
}

inline LRESULT DialogStepProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != kRunDialogStep) return DefWindowProc(window, message, wParam, lParam);
    if (g_DialogSteps.empty()) return 0;
    WindowHandle dialog = nullptr;
    char boxText[512];
    if (g_DialogSteps.front().control != kMessageBoxStep)
        EnumTopLevelWindows(FindStepDialog, reinterpret_cast<intptr_t>(&dialog));
    else if (ReadMessageBoxText(boxText, sizeof boxText))
        dialog = GetActiveWindow() ? GetActiveWindow() : window;
    if (!dialog) {
        PostMessage(window, kRunDialogStep, 0, 0);
        return 0;
    }
    DialogStep step = g_DialogSteps.front();
    g_DialogSteps.erase(g_DialogSteps.begin());
    // Posted first: the step may open a box whose loop runs the next one.
    if (!g_DialogSteps.empty()) PostMessage(window, kRunDialogStep, 0, 0);
    step.act(dialog);
    return 0;
}

inline void PressDialogButton(WindowHandle dialog, int id) {
    SendMessage(dialog, WM_COMMAND, WPARAM(id), LPARAM(GetDialogItem(dialog, id)));
}

// Answers the dialogs in order while f runs.
template <typename F> void AnsweringDialogs(std::vector<DialogStep> steps, F f) {
    static WindowHandle runner = nullptr;
    if (!IsWindow(runner)) runner = CreateMessageWindow("PrintDialogSteps", DialogStepProc);
    g_DialogSteps = std::move(steps);
    PostMessage(runner, kRunDialogStep, 0, 0);
    f();
    g_DialogSteps.clear();
    DispatchPendingMessages(100);
}

// The print dialog's printer list, and the two layout dialogs by a control of their own.
constexpr int kPrintDialogControl = 1139;
// The save dialog the PDF entry opens, by its file type list.
constexpr int kFileTypeControl = 1136;
constexpr int kSpanWarningControl = 120;
constexpr int kPreviewControl = 50041;
