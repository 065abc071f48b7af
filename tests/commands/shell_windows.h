// A main window of MainWndProc with a real Drawing Area and Command Area over a small image,
// as the Command Area tests drive them.
#pragma once

#include "../support/window_classes.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "file/file_dialog_hook.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/ui_metrics.h"

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstdint>

// Answers 0 when the image set cannot be allocated.
inline int AllocTestImage(int32_t width, int32_t height, int32_t undoCount) {
    if (!SetDrawingAreaSize(width, height)) return 0;
    SetUndoCountSetting(undoCount);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    g_WorkMode = kWorkModeNormal;
    return 1;
}

// The main window with its two panes, their creation messages dispatched; null on failure.
inline WindowHandle CreateMainWithPanes(const char* className) {
    WindowHandle main = CreatePaneParent(className, 600, ScaleY(540));
    if (!main || !CreateDrawArea(main, 0, 0, 300, 200) ||
        !CreateCommandArea(main, 300, 0, 300 + ScaleX(256), ScaleY(530)))
        return nullptr;
    DispatchPendingMessages(1000);
    return main;
}

// The test's main window has no application to shut down.
inline void DestroyMainWithPanes(WindowHandle main) {
    SetWindowProc(main, DefWindowProc);
    DestroyWindow(main);
    g_hMainWindow = nullptr;
}

// Frees the image set and the view's tables and puts the defaults back.
inline void FreeTestImage() {
    FreeImageBuffers();
    FreeUndoLevels();
    FreeZoomTables();
    FreeDisplayBuffer();
    g_ZoomLevel = 0;
    g_WorkMode = kWorkModeNormal;
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(kDefaultUndoCount);
    g_ToolProc = g_DefaultToolProc;
}

// The dark ink of an arrow picture in `cell` of the Function Status Area: the width of its widest
// row and where that row lies, from 0 at the ink's top to 1 at its bottom (-1 without ink).
struct ArrowHead {
    int width = 0;
    double at = -1;
};

inline ArrowHead HeadOfArrowIn(const Rect& cell) {
    DcHandle dc = GetWindowDc(g_hFunctionStatusArea);
    ArrowHead head;
    int first = -1, last = -1, widest = -1;
    for (int y = cell.top; y < cell.bottom; ++y) {
        int width = 0;
        for (int x = cell.left; x < cell.right; ++x) {
            Colour c = GetPixelColour(dc, x, y);
            width += ColourRed(c) + ColourGreen(c) + ColourBlue(c) < 300;
        }
        if (!width) continue;
        if (first < 0) first = y;
        last = y;
        if (width > head.width) head.width = width, widest = y;
    }
    if (first >= 0 && last > first) head.at = double(widest - first) / (last - first);
    ReleaseWindowDc(g_hFunctionStatusArea, dc);
    return head;
}

inline constexpr uint32_t kAnswerBox = WM_USER + 700;

inline int s_boxesAnswered = 0;

inline constexpr uint32_t kCancelDialog = WM_USER + 701;

inline LRESULT BoxAnswererProc(WindowHandle window, uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    if (message == kCancelDialog) return SendMessage(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
    if (message != kAnswerBox) return DefWindowProc(window, message, wParam, lParam);
    int answered = AnswerMessageBox(IDOK);
    s_boxesAnswered += answered != 0;
    return answered;
}

inline WindowHandle BoxAnswerer() {
    static WindowHandle answerer = nullptr;
    if (!IsWindow(answerer))
        answerer = CreateMessageWindow("CommandAreaBoxAnswerer", BoxAnswererProc);
    return answerer;
}

// Answers the next message box from inside its own loop.
inline void AnswerNextBox() {
    PostMessage(BoxAnswerer(), kAnswerBox, 0, 0);
}

// Presses Cancel in the next modal dialog from inside its own loop.
inline void CancelNextDialog() {
    PostMessage(BoxAnswerer(), kCancelDialog, 0, 0);
}

inline constexpr uint32_t kCancelFileDialog = WM_USER + 701;

inline LRESULT FileDialogCancellerProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                       LPARAM lParam) {
    if (message != kCancelFileDialog) return DefWindowProc(window, message, wParam, lParam);
    if (IsWindow(g_hThumbnailDialog))
        SendMessage(GetParent(g_hThumbnailDialog), WM_COMMAND, IDCANCEL, 0);
    return 0;
}

// Cancels the next thumbnail file dialog from inside its own loop.
inline void CancelNextFileDialog() {
    static WindowHandle canceller = nullptr;
    if (!IsWindow(canceller))
        canceller = CreateMessageWindow("FileDialogCanceller", FileDialogCancellerProc);
    PostMessage(canceller, kCancelFileDialog, 0, 0);
}
