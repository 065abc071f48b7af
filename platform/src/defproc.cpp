/*
 * Gives windows their default answers to messages: closing, painting, captions, activation, text,
 * cursor and wheel. DefWindowProc drops calls for dead windows, then switches on the message, with
 * small helpers for the longer cases. The helpers work on the window's own record (text, parent,
 * class and top-level frame), and what no case names is answered with 0.
 */
#include "surface_widget.h"
#include "window_caption.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"

#include <QWindow>
#include <algorithm>
#include <cstring>

namespace {

// Returns the bytes copied without the terminator, which always fits: with size 4, "hello" gives
// "hel" and 3.
LRESULT CopyText(WindowHandle w, WPARAM size, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    size_t n = std::min(w->text.size(), size_t(size) - 1);
    std::memcpy(out, w->text.data(), n);
    out[n] = '\0';
    return LRESULT(n);
}

LRESULT StoreText(WindowHandle w, LPARAM text) {
    const char* s = reinterpret_cast<const char*>(text);
    w->text = s ? s : "";
    if (w->frame && !w->parent) w->frame->setWindowTitle(QStringFromWindowText(w->text.c_str()));
    if (CaptionHeightOf(w) > 0) InvalidateCaption(w);
    return 1;
}

LRESULT SetClassCursor(WindowHandle w, WPARAM wParam, LPARAM lParam) {
    // A parent that answers nonzero has decided the cursor for its children.
    if (w->parent && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return 1;
    // The parent's handler may have destroyed this window, so it is checked again before its class
    // is read.
    if (!IsLiveWindow(w)) return 0;
    if (LowWord(uintptr_t(lParam)) == HTCLIENT && w->cls->info.cursor)
        SetCursor(w->cls->info.cursor);
    return 0;
}

void StartCaptionDrag(WindowHandle w, WPARAM hit) {
    if (hit != HTCAPTION || !w->frame || !w->frame->windowHandle()) return;
    w->frame->windowHandle()->startSystemMove();
}

// When BeginPaint fails the window is validated instead, so that the same area does not keep
// asking for WM_PAINT.
void PaintAndValidate(WindowHandle w) {
    PaintInfo info;
    if (BeginPaint(w, &info))
        EndPaint(w, &info);
    else
        ValidateRect(w, nullptr);
}

} // namespace

LRESULT DefWindowProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (!IsLiveWindow(window)) return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        PaintAndValidate(window);
        return 0;
    case WM_ERASEBKGND:
        if (window->cls->info.background == kNoBackground) return 0;
        EraseBackground(window);
        return 1;
    case WM_NCPAINT:
        PaintDefaultCaption(window, NonClientPaintRegion(wParam));
        return 0;
    case WM_NCHITTEST:
        return HitTestWindow(window, Point{PointX(lParam), PointY(lParam)});
    case WM_NCACTIVATE:
        InvalidateCaption(window);
        return 1;
    case WM_ACTIVATE:
        if (LowWord(wParam) == WA_INACTIVE) return 0;
        // A posted report the window system has since overtaken must not take activation back.
        if (GetActiveWindow() != window) return 0;
        // Focus already on a child of the window stays there; only focus elsewhere is pulled in.
        if (GetFocus() != window && !IsChild(window, GetFocus())) SetFocus(window);
        return 0;
    case WM_SETTEXT:
        return StoreText(window, lParam);
    case WM_GETTEXT:
        return CopyText(window, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return LRESULT(window->text.size());
    case WM_SETCURSOR:
        return SetClassCursor(window, wParam, lParam);
    case WM_MOUSEWHEEL:
        // Each default handler passes the wheel one parent up, until some window handles it or the
        // top one answers 0.
        return window->parent ? SendMessage(window->parent, message, wParam, lParam) : 0;
    case WM_NCLBUTTONDOWN:
        PressCaptionButton(window, int(wParam));
        StartCaptionDrag(window, wParam);
        return 0;
    case WM_NCLBUTTONUP:
        ReleaseCaptionButton(window, int(wParam), lParam);
        return 0;
    case WM_SYSCOMMAND:
        RunSystemCommand(window, wParam);
        return 0;
    default:
        return 0;
    }
}
