// The Split panel: the registered drop or shift percent, typed, while one of the toggles is on.
#include "repeat/split_reform.h"

#include "repeat/repeat_percent_box.h"
#include "repeat/repeat_state.h"
#include "repeat/repeat_tool.h"

#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kBoxLength = 6;
constexpr int kTypedLength = 10;

int DropOn() {
    return SplitSubCommands[kSplitDrop].state != 0;
}

int ShiftOn() {
    return SplitSubCommands[kSplitShift].state != 0;
}

WindowHandle Box(WindowHandle panel) {
    return FindChildById(panel, kSplitPercentBoxId);
}

void ShowPercent(WindowHandle panel) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", g_SplitShownPercent);
    if (WindowHandle box = Box(panel)) SetWindowText(box, text);
}

void FocusDrawArea() {
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

void Open(WindowHandle panel) {
    Rect r = {0, 0, 0, 0};
    SendMessage(panel, UM_PANEL_RECT, 0, LPARAM(&r));
    WindowParams p;
    p.className = kEditClass;
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP;
    p.x = r.left + ScaleX(120), p.y = r.top + ScaleY(30);
    p.width = ScaleX(40), p.height = ScaleY(14);
    p.parent = panel;
    p.id = kSplitPercentBoxId;
    if (WindowHandle box = CreateWindow(p)) {
        SendMessage(box, WM_SETFONT, WPARAM(g_hUiFont), 0);
        SendMessage(box, EM_LIMITTEXT, kBoxLength, 0);
    }
    SendMessage(GetParent(panel), UM_SET_PANEL_PAINTER, 0, LPARAM(DrawSplitPercent));
    SendMessage(GetParent(panel), UM_PANEL_UPDATE, 0, 0);
}

void Update(WindowHandle panel) {
    if (DropOn() || ShiftOn()) {
        g_SplitShownPercent = DropOn() ? g_RegisteredDropPercent : g_RegisteredShiftPercent;
        RebuildSplitNeighbours();
        ShowPercent(panel);
    }
    InvalidateRect(panel, nullptr, false);
}

void Enter(WindowHandle panel) {
    char text[kTypedLength + 1] = {};
    if (WindowHandle box = Box(panel)) GetWindowText(box, text, sizeof text);
    double v = 0.0;
    if (ParseRepeatPercent(text, &v)) {
        g_SplitShownPercent = v;
        if (DropOn()) {
            g_RegisteredDropPercent = v;
        } else if (ShiftOn()) {
            g_RegisteredShiftPercent = v;
        }
        RebuildSplitNeighbours();
        NotifyRepeatArea();
    }
    ShowPercent(panel);
    FocusDrawArea();
}

} // namespace

LRESULT SplitPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        Open(window);
        return 0;
    case UM_PANEL_UPDATE:
        Update(window);
        return 0;
    case WM_COMMAND:
        if (LowWord(wParam) == IDOK) Enter(window);
        if (LowWord(wParam) == IDCANCEL) {
            ShowPercent(window);
            FocusDrawArea();
        }
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourRepeatPercentBox(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void DrawSplitPercent(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom) {
    WindowHandle box = Box(window);
    if (!DropOn() && !ShiftOn()) {
        if (box) ShowWindow(box, SW_HIDE);
        return;
    }
    char label[64];
    GetUiString(DropOn() ? 132 : 181, label, sizeof label);
    FontHandle font = CreateUiFont();
    GdiHandle previous = SelectObject(dc, font);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOut(dc, left + ScaleX(40), top + ScaleY(30), label, int(std::strlen(label)));
    TextOut(dc, left + ScaleX(165), top + ScaleY(30), "%", 1);
    SelectObject(dc, previous);
    DeleteObject(font);
    ExcludeClipRect(dc, left, top, right, bottom);
    if (box) ShowWindow(box, SW_SHOW);
    ShowPercent(window);
}
