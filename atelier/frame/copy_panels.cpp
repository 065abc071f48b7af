/*
 * Runs two tool panels: a trackbar with a number field for the copy percentage, and three radio
 * buttons for the centring mode. Opening a panel creates its child controls and then hands the
 * main window the painter that goes with them. In the percentage panel the trackbar holds the
 * pending value: a scroll or a typed number moves the thumb and invalidates the panel, and the
 * painter then copies the new position into g_CopyBlendPercent, rewrites the field and makes the
 * draw area reapply the tool. A click on a centring radio is stored at once, without waiting for a
 * repaint.
 */
#include "drawarea/draw_area.h"
#include "file/floating_place.h"
#include "frame/copy_move.h"
#include "frame/frame_messages.h"
#include "frame/guide_mask.h"
#include "frame/put_down.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "tools/tool_protocol.h"

#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTrackbarId = 105, kPercentFieldId = 106;
// The radios take the ids 102 to 104, and the mode is the id minus 102, so they must stay
// consecutive and in the order of g_CentreMode.
constexpr int kFirstRadioId = 102, kRadioCount = 3;
// String numbers of the labels, indexed by mode like the radios; changing one order without the
// other would put a label beside the wrong button.
constexpr int kCentreTexts[kRadioCount] = {252, 250, 251};

Rect PanelRect(WindowHandle panel) {
    // Zeroed first, so the result is defined even if the message fills nothing in.
    Rect r = {0, 0, 0, 0};
    SendMessage(panel, UM_PANEL_RECT, 0, LPARAM(&r));
    return r;
}

// Gives null when the window cannot be made, so callers test the result before sending it set-up
// messages.
WindowHandle CreateChild(WindowHandle parent, const char* cls, uint32_t style, int id, int x, int y,
                         int width, int height) {
    WindowParams p;
    p.className = cls;
    p.style = WS_CHILD | WS_VISIBLE | style;
    p.x = x, p.y = y, p.width = width, p.height = height;
    p.parent = parent;
    p.id = id;
    WindowHandle child = CreateWindow(p);
    if (child) SendMessage(child, WM_SETFONT, WPARAM(g_hUiFont), 1);
    return child;
}

void WritePercent(WindowHandle panel, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetWindowText(FindChildById(panel, kPercentFieldId), text);
}

// Leaves g_CopyBlendPercent alone; the invalidation is what gets the value applied, because
// PaintPercentPanel compares the two. The clamp serves every caller: a typed 250 becomes 100 and
// -5 becomes 0.
void SetTrackbar(WindowHandle panel, int32_t value) {
    SendMessage(FindChildById(panel, kTrackbarId), TBM_SETPOS, 1, std::clamp(value, 0, 100));
    InvalidateRect(panel, nullptr, false);
}

void OpenPercentPanel(WindowHandle panel) {
    Rect r = PanelRect(panel);
    int width = r.right - r.left - ScaleX(10);
    WindowHandle bar = CreateChild(panel, "UserTrackbar", TBS_AUTOTICKS, kTrackbarId,
                                   r.left + ScaleX(10), r.top + ScaleY(15), width, ScaleY(20));
    if (bar) {
        // The minimum goes in the low word and the maximum in the high word, giving 0 to 100.
        SendMessage(bar, TBM_SETRANGE, 1, LPARAM(0 | 100 << 16));
        SendMessage(bar, TBM_SETPAGESIZE, 0, 1);
        SendMessage(bar, TBM_SETTICFREQ, 50, 0);
        // Starting at the stored percentage keeps the first repaint from taking the thumb's
        // position for a change.
        SendMessage(bar, TBM_SETPOS, 1, g_CopyBlendPercent);
    }
    WindowHandle field = CreateChild(panel, kEditClass, WS_GROUP | WS_TABSTOP, kPercentFieldId,
                                     r.left + ScaleX(10) + (width - ScaleX(20)) / 2,
                                     r.top + ScaleY(45) + 2, ScaleX(20), ScaleY(15));
    // Eight characters and the terminator fit the ten-byte buffer in OnPercentEntered.
    if (field) SendMessage(field, EM_LIMITTEXT, 8, 0);
    WritePercent(panel, g_CopyBlendPercent);
    SendToMain(UM_SET_PANEL_PAINTER, 0, LPARAM(PaintPercentPanel));
}

// A click on the channel beside the thumb jumps to the clicked place.
int32_t ClickedPercent(WindowHandle bar) {
    Rect channel;
    Point p;
    SendMessage(bar, TBM_GETCHANNELRECT, 0, LPARAM(&channel));
    GetCursorPos(&p);
    ScreenToClient(bar, &p);
    int span = channel.right - channel.left - 1;
    // A click outside the channel, or a channel too narrow to divide by, keeps the present
    // percentage.
    if (p.x < channel.left || p.x > channel.right || span < 1) return g_CopyBlendPercent;
    // With a channel from 10 to 111 the span is 100, so a click at 60 gives 50. A click at 111
    // gives 101, which SetTrackbar brings back to 100.
    return (p.x - channel.left) * 100 / span;
}

void OnTrackbarScroll(WindowHandle panel, WPARAM wParam) {
    WindowHandle bar = FindChildById(panel, kTrackbarId);
    int code = LowWord(wParam);
    int32_t value = int32_t(SendMessage(bar, TBM_GETPOS, 0, 0));
    // During a thumb drag the message itself carries the position in its high word; for the other
    // codes the bar is asked.
    if (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) value = HighWord(wParam);
    if (code == TB_PAGEUP || code == TB_PAGEDOWN) value = ClickedPercent(bar);
    SetTrackbar(panel, value);
}

void OnPercentEntered(WindowHandle panel) {
    char text[10] = {};
    GetWindowText(FindChildById(panel, kPercentFieldId), text, sizeof text);
    // Text that does not start with a number, or an empty field, reads as 0.
    SetTrackbar(panel, int32_t(std::strtol(text, nullptr, 10)));
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

void OpenCentringPanel(WindowHandle panel) {
    Rect r = PanelRect(panel);
    for (int i = 0; i < kRadioCount; ++i) {
        // WS_GROUP on the first radio alone puts all three in one group, so checking one unchecks
        // the others automatically.
        uint32_t style = BS_AUTORADIOBUTTON | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
        WindowHandle radio =
            CreateChild(panel, kButtonClass, style, kFirstRadioId + i, r.left + ScaleX(70),
                        r.top + ScaleY(10 + 20 * i), ScaleX(13), ScaleY(14));
        if (radio && i == g_CentreMode) SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
    }
    SendToMain(UM_SET_PANEL_PAINTER, 0, LPARAM(PaintCentringPanel));
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

// The field's sunken edge, two pixels outside it on the panel.
void DrawPercentFieldEdge(WindowHandle panel, DcHandle dc) {
    WindowHandle field = FindChildById(panel, kPercentFieldId);
    Rect r;
    if (!field || !GetWindowRect(field, &r)) return;
    // The window rectangle is in screen coordinates. Just the corner needs converting, since the
    // width and height are the same in both systems.
    Point corner = {r.left, r.top};
    ScreenToClient(panel, &corner);
    int width = r.right - r.left, height = r.bottom - r.top;
    DrawBevelRect(dc, {corner.x - 2, corner.y - 2, corner.x + width + 2, corner.y + height + 2}, 1);
}

LRESULT PanelControlColour(DcHandle dc) {
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetBackColour(dc, kUiBackground);
    return LRESULT(g_hBackgroundBrush);
}

void WriteUiText(DcHandle dc, int number, int x, int y) {
    char text[128];
    GetUiString(number, text, sizeof text);
    TextOut(dc, x, y, text, int(std::strlen(text)));
}

} // namespace

LRESULT BlendPercentPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OpenPercentPanel(window);
        return 0;
    case WM_HSCROLL:
        OnTrackbarScroll(window, wParam);
        return 0;
    case WM_COMMAND:
        if (LowWord(wParam) == kPercentFieldId && HighWord(wParam) == EN_SETFOCUS) {
            // Selects the whole number when the field gets the focus, so typing replaces it.
            SendMessage(FindChildById(window, kPercentFieldId), EM_SETSEL, 0, -1);
        } else if (LowWord(wParam) == IDOK) {
            OnPercentEntered(window);
        } else if (LowWord(wParam) == IDCANCEL) {
            // The field is not read here, so the percentage stays as it was.
            InvalidateRect(window, nullptr, false);
            if (g_hDrawArea) SetFocus(g_hDrawArea);
        }
        return 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, false);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return PanelControlColour(DcHandle(wParam));
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintPercentPanel(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom) {
    int width = right - left - ScaleX(10);
    // The font is made afresh for each paint; the previous one must be selected back before the
    // deletion, as a font still selected into a device context must not be deleted.
    FontHandle font = CreateUiFont();
    GdiHandle previous = SelectObject(dc, font);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    // Five pixels right of the field. The sum repeats the field's place and width from
    // OpenPercentPanel, so the two must change together.
    TextOut(dc, left + ScaleX(10) + (width - ScaleX(20)) / 2 + ScaleX(20) + 5, top + ScaleY(45) + 3,
            "%", 1);
    SelectObject(dc, previous);
    DeleteObject(font);
    DrawPercentFieldEdge(window, dc);
    // Every change of the percentage takes effect at the repaint that follows it.
    WindowHandle bar = FindChildById(window, kTrackbarId);
    // Without a trackbar the value compares equal to itself and nothing is applied.
    int32_t value = bar ? int32_t(SendMessage(bar, TBM_GETPOS, 0, 0)) : g_CopyBlendPercent;
    if (value != g_CopyBlendPercent) {
        // Stored before the draw area is told, so that the reapplied tool reads the new
        // percentage.
        g_CopyBlendPercent = value;
        WritePercent(window, value);
        if (g_hDrawArea) SendMessage(g_hDrawArea, UM_TOOL_REAPPLY, 0, 0);
    }
    PaintDragPointIndicator(window, dc, left, top, right, bottom);
}

LRESULT CentringPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OpenCentringPanel(window);
        return 0;
    case WM_COMMAND: {
        int id = LowWord(wParam);
        // Commands from other ids go on to the default procedure.
        if (id < kFirstRadioId || id >= kFirstRadioId + kRadioCount) break;
        // The mode is set first, so code reached from the calls below already reads the new one.
        g_CentreMode = id - kFirstRadioId;
        ClearGuideMask();
        SendToolState(1, 2);
        if (g_hDrawArea) SetFocus(g_hDrawArea);
        return 0;
    }
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Places each label on its radio's row, 20 units apart, with the same offsets as
// OpenCentringPanel.
void PaintCentringPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                        int bottom) {
    FontHandle font = CreateUiFont();
    GdiHandle previous = SelectObject(dc, font);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    for (int i = 0; i < kRadioCount; ++i)
        WriteUiText(dc, kCentreTexts[i], left + ScaleX(85), top + ScaleY(10 + 20 * i));
    SelectObject(dc, previous);
    DeleteObject(font);
    PaintDragPointIndicator(window, dc, left, top, right, bottom);
}
