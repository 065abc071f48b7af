// The Apply Texture panel: the texture's thumbnail in its box, the keep percent on a vertical
// trackbar whose top means 100, and the percent in an edit field taken with Enter.
#include "fill/texture.h"
#include "fill/texture_tool.h"

#include "drawarea/draw_area.h"
#include "file/picture_copy.h"
#include "frame/frame_messages.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kTrackbarId = 100, kPercentFieldId = 101;

// The rectangle is filled through the pointer by whatever answers the message; it starts as zeros,
// so without an answer the caller gets an empty one.
Rect PanelRect(WindowHandle panel) {
    Rect r = {0, 0, 0, 0};
    SendMessage(panel, UM_PANEL_RECT, 0, LPARAM(&r));
    return r;
}

WindowHandle CreateChild(WindowHandle parent, const char* cls, uint32_t style, int id, int x, int y,
                         int width, int height) {
    WindowParams p;
    p.className = cls;
    p.style = WS_CHILD | WS_VISIBLE | style;
    p.x = x, p.y = y, p.width = width, p.height = height;
    p.parent = parent;
    p.id = id;
    return CreateWindow(p);
}

// 16 bytes hold any 32-bit number with its sign and terminator.
void WritePercent(WindowHandle panel, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetWindowText(FindChildById(panel, kPercentFieldId), text);
}

// Moves the thumb only. TexturePanelPainter reads the position back in the repaint requested here
// and then updates g_TextureKeepPercent and the field, so without the InvalidateRect a new
// position would wait for some later repaint. The clamp lets callers pass positions outside 0 to
// 100.
void SetTrackbar(WindowHandle panel, int32_t position) {
    SendMessage(FindChildById(panel, kTrackbarId), TBM_SETPOS, 1, std::clamp(position, 0, 100));
    InvalidateRect(panel, nullptr, false);
}

void OpenPanel(WindowHandle panel) {
    // SetTextureFromBitmap fits the thumbnail into this box less 6 pixels each way, so the size
    // must be set before a texture is loaded. At scale 1 the box is 72 x 88 and the thumbnail at
    // most 66 x 82.
    g_TextureBuffer.boxWidth = int32_t(72 * g_UiScaleX);
    g_TextureBuffer.boxHeight = int32_t(88 * g_UiScaleY);
    Rect r = PanelRect(panel);
    WindowHandle bar = CreateChild(panel, "UserTrackbar", TBS_VERT | TBS_AUTOTICKS, kTrackbarId,
                                   r.right - 90, r.top, ScaleX(15), r.bottom - r.top);
    if (bar) {
        // The low word is the minimum and the high word the maximum: positions run from 0 to 100,
        // and the tick spacing of 50 marks the middle.
        SendMessage(bar, TBM_SETRANGE, 1, LPARAM(0 | 100 << 16));
        SendMessage(bar, TBM_SETPAGESIZE, 0, 1);
        SendMessage(bar, TBM_SETTICFREQ, 50, 0);
        // Position 0 is at the top, so the percent is stored reversed: a keep of 30 puts the thumb
        // at 70.
        SendMessage(bar, TBM_SETPOS, 1, 100 - g_TextureKeepPercent);
    }
    WindowHandle field = CreateChild(panel, kEditClass, WS_GROUP | WS_TABSTOP, kPercentFieldId,
                                     r.right + ScaleX(15) - 85, (r.top + r.bottom) / 2 - ScaleY(8),
                                     ScaleX(20), ScaleY(15));
    if (field) {
        SendMessage(field, WM_SETFONT, WPARAM(g_hUiFont), 1);
        // Eight characters and the terminator fit the 11-byte buffer in OnPercentEntered.
        SendMessage(field, EM_LIMITTEXT, 8, 0);
    }
    WritePercent(panel, g_TextureKeepPercent);
    SendToMain(UM_SET_PANEL_PAINTER, 0, LPARAM(TexturePanelPainter));
}

// A click in the channel puts the thumb where the cursor is; outside it the position stays.
int32_t ClickedPosition(WindowHandle bar) {
    Rect channel;
    Point p;
    SendMessage(bar, TBM_GETCHANNELRECT, 0, LPARAM(&channel));
    GetCursorPos(&p);
    ScreenToClient(bar, &p);
    int span = channel.bottom - channel.top - 1;
    // The fallback is the position that matches the present keep percent, which undoes the
    // trackbar's own page step. The span test also keeps the division below from dividing by zero.
    if (p.y < channel.top || p.y > channel.bottom || span < 1) return 100 - g_TextureKeepPercent;
    // With a channel from 10 to 111 the span is 100, so y 60 gives 50; y 111 gives 101, which
    // SetTrackbar clamps to 100.
    return (p.y - channel.top) * 100 / span;
}

void OnTrackbarScroll(WindowHandle panel, WPARAM wParam) {
    WindowHandle bar = FindChildById(panel, kTrackbarId);
    int code = LowWord(wParam);
    int32_t position = int32_t(SendMessage(bar, TBM_GETPOS, 0, 0));
    // During a drag the message itself carries the thumb's position in its high word; the other
    // codes use the position the control reports.
    if (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) position = HighWord(wParam);
    if (code == TB_PAGEUP || code == TB_PAGEDOWN) position = ClickedPosition(bar);
    SetTrackbar(panel, position);
}

void ReturnFocus() {
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

void OnPercentEntered(WindowHandle panel) {
    char text[11] = {};
    GetWindowText(FindChildById(panel, kPercentFieldId), text, sizeof text);
    // Text without a leading number counts as 0. The limit of 1000 either way keeps the narrowing
    // to 32 bits exact, and SetTrackbar does the real clamping: 130 gives position -30, then 0,
    // which is a keep of 100.
    long typed = std::clamp(std::strtol(text, nullptr, 10), -1000L, 1000L);
    SetTrackbar(panel, int32_t(100 - typed));
    ReturnFocus();
}

LRESULT OnCommand(WindowHandle panel, WPARAM wParam) {
    int id = LowWord(wParam);
    if (id == kPercentFieldId && HighWord(wParam) == EN_SETFOCUS)
        SendMessage(FindChildById(panel, kPercentFieldId), EM_SETSEL, 0, -1);
    if (id == IDOK) OnPercentEntered(panel);
    // Cancel does not read the field, so the trackbar and the keep percent stay as they are.
    if (id == IDCANCEL) {
        InvalidateRect(panel, nullptr, false);
        ReturnFocus();
    }
    return 0;
}

// Runs at each repaint, so it calls ShowWindow only when the visibility really changes; a control
// that was not created is skipped.
void ShowControls(WindowHandle panel, int show) {
    for (int id : {kTrackbarId, kPercentFieldId})
        if (WindowHandle control = FindChildById(panel, id))
            if (bool(GetWindowStyle(control) & WS_VISIBLE) != bool(show))
                ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void DrawPercentSign(DcHandle dc, int top, int right, int bottom) {
    FontSpec spec;
    GetFontSpec(g_hUiFont, &spec);
    spec.height = ScaleY(12);
    spec.charSet = g_UiCharSet;
    FontHandle font = CreateFontFromSpec(spec);
    GdiHandle previous = SelectObject(dc, font);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    // Placed from the same terms as the edit field in OpenPanel: at scale 1 the field covers right
    // - 70 to right - 50 and the sign starts at right - 45.
    TextOut(dc, right + ScaleX(15) - ScaleX(-20) - 80, (top + bottom) / 2 - ScaleY(8) + 3, "%", 1);
    // The font must be out of the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
}

} // namespace

LRESULT TexturePanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OpenPanel(window);
        return 0;
    case WM_VSCROLL:
        OnTrackbarScroll(window, wParam);
        return 0;
    case WM_COMMAND:
        return OnCommand(window, wParam);
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, wParam != 0);
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourPanelEdit(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The keep percent follows the trackbar at each repaint of the panel.
void TexturePanelPainter(WindowHandle window, DcHandle dc, int left, int top, int right,
                         int bottom) {
    int hasThumbnail = g_TextureBuffer.thumbnail != nullptr;
    // Trackbar and field stay hidden until a texture is loaded; the repaint after a successful
    // load brings them up.
    ShowControls(window, hasThumbnail);
    if (!hasThumbnail) return;
    DrawTextureThumbBox(dc, left, top, right - 70, bottom);
    DrawPercentSign(dc, top, right, bottom);
    WindowHandle bar = FindChildById(window, kTrackbarId);
    if (!bar) return;
    int32_t keep = 100 - int32_t(SendMessage(bar, TBM_GETPOS, 0, 0));
    // Stopping here when nothing changed also keeps a repaint from overwriting a number that is
    // still being typed.
    if (keep == g_TextureKeepPercent) return;
    g_TextureKeepPercent = keep;
    WritePercent(window, keep);
}

void DrawTextureThumbBox(DcHandle dc, int left, int top, int right, int) {
    const TextureBuffer& t = g_TextureBuffer;
    if (!t.pixels || !t.thumbnail) return;
    int x0 = (right - t.boxWidth - left) / 2;
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, x0, top + 5, x0 + t.boxWidth, top + 5 + t.boxHeight);
    // The null brush leaves the white ground alone, so the second rectangle adds just an inner
    // outline, 2 pixels inside the first.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, x0 + 2, top + 7, x0 + t.boxWidth - 2, top + t.boxHeight + 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    // Centres the thumbnail inside the inner outline. In a 72 x 88 box a 66 x 40 thumbnail lands
    // at x0 + 3 and top + 29, leaving equal space above and below.
    int x = (t.boxWidth - t.thumbWidth - 6) / 2 + x0 + 3;
    int y = top + (t.boxHeight - t.thumbHeight - 6) / 2 + 8;
    // The stored rows are padded, so the stride is passed apart from the visible width.
    BlitBgrBuffer(dc, x, y,
                  {t.thumbnail, t.thumbWidth, t.thumbHeight, PictureThumbStride(t.thumbWidth)},
                  nullptr);
}
