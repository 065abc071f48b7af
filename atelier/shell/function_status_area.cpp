/*
 * Draws and serves the strip of sub-command buttons, and lends the rest of its window to the
 * running tool's panel. Messages are handled here first and then passed to the installed panel
 * procedure, except the closing of a panel, which ClosePanel finishes by itself. The strip, the
 * painter and the panel procedure are globals, so a change to them is followed by an invalidation
 * that lets Paint show the new state. A button press or its key does not run anything here: it
 * sends the record to the main window as a command start.
 */
#include "shell/function_status_area.h"

#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

namespace {

constexpr int kHelpText = 106;

Rect ClientOf(WindowHandle window) {
    Rect client;
    GetClientRect(window, &client);
    return client;
}

void PaintStrip(WindowHandle window, DcHandle dc, const Rect& client) {
    for (int i = 0; i < kMaxSubCommands; ++i) {
        Rect r = GetSubCommandButtonRect(client, i);
        // Positions past the count are wiped with the background, so buttons of a longer strip
        // shown before do not stay visible.
        if (i >= g_SubCommandCount) {
            BrushHandle brush = CreateSolidBrush(kUiBackground);
            FillRect(dc, r, brush);
            DeleteObject(brush);
            continue;
        }
        DrawCommandButtonPicture(dc, r, g_SubCommands[i], ButtonPictureRule::Strip);
        // Taking the drawn button out of the clip region protects it from the fills that follow in
        // Paint, one of which covers the whole client area.
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    (void)window;
}

void FillWithNullPen(DcHandle dc, const Rect& r) {
    BrushHandle brush = CreateSolidBrush(kUiBackground);
    GdiHandle oldBrush = SelectObject(dc, brush);
    GdiHandle oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // With a null pen Rectangle leaves out the last column and row, so both far edges are moved
    // out by one to cover r completely.
    Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

void DefaultPanelPainter(DcHandle, const Rect&) {}

void Paint(WindowHandle window) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect client = ClientOf(window);
    PaintStrip(window, dc, client);
    Rect panel = PanelAreaRect(client, g_SubCommandCount);
    // The host fills first and the painter draws last, so nothing covers what it draws.
    if (g_PanelPainter) {
        FillWithNullPen(dc, panel);
        g_PanelPainter(window, dc, panel.left, panel.top, panel.right, panel.bottom);
    } else if (!g_PanelOpen) {
        FillWithNullPen(dc, client);
        DefaultPanelPainter(dc, client);
    } else {
        FillWithNullPen(dc, panel);
    }
    EndPaint(window, &info);
}

void SendHint(WPARAM line, const char* text) {
    if (g_hMainWindow) SendMessage(g_hMainWindow, UM_MOUSE_HINT, line, LPARAM(text));
}

void OnMouseMove(WindowHandle window, Point p) {
    int i = HitTestSubCommand(window, p);
    if (i < 0) {
        SetWindowClassCursor(window, LoadSystemCursor(IDC_ARROW));
        SendHint(1, "");
        SendHint(2, "");
        return;
    }
    SetWindowClassCursor(window, CommandAreaButtonCursor());
    char tip[kMessageScratchOffset], help[kMessageScratchOffset] = "";
    GetUiString(g_SubCommands[i].tipString, tip);
    if (g_SubCommands[i].helpString) GetUiString(kHelpText, help);
    SendHint(1, tip);
    SendHint(2, help);
}

// The rectangle and window are written before the start is sent, because starting a record
// repaints its button through these two fields. The pointer is to the record itself, so it holds
// even when the start replaces the strip.
void PressButton(WindowHandle window, int i) {
    CommandRecord* r = &g_SubCommands[i];
    r->rect = GetSubCommandButtonRect(ClientOf(window), i);
    r->hwnd = window;
    if (g_hMainWindow) SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(r));
}

// A blank button has no help (text 0 would show a box with a lone blank).
void ShowHelp(WindowHandle window, Point p) {
    int i = HitTestSubCommand(window, p);
    if (i < 0 || !g_SubCommands[i].helpString) return;
    GetUiString(g_SubCommands[i].helpString, g_MessageBuffer);
    ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s", g_MessageBuffer);
}

bool DestroyChildCallback(WindowHandle child, intptr_t) {
    DestroyWindow(child);
    return true;
}

// The order matters: children and painter go first, so the repaint shows an empty panel area, and
// the old procedure then gets UM_PANEL_CLOSE as its last message before the default one replaces
// it. The focus moves to the Drawing Area because a destroyed child may have held it.
LRESULT ClosePanel(WindowHandle window, WPARAM wParam, LPARAM lParam) {
    EnumChildWindows(window, DestroyChildCallback, 0);
    SendMessage(window, UM_SET_PANEL_PAINTER, 0, 0);
    InvalidateRect(window, nullptr, true);
    UpdateWindow(window);
    WindowProc old = g_PanelProc ? g_PanelProc : DefaultPanelProc;
    old(window, UM_PANEL_CLOSE, wParam, lParam);
    g_PanelProc = DefaultPanelProc;
    if (g_hDrawAreaPane) SetFocus(g_hDrawAreaPane);
    g_PanelOpen = 0;
    InvalidateRect(window, nullptr, true);
    return 0;
}

// A count of 0 or a null table empties the strip, which is how an ended command clears it. A count
// above 8 is cut to 8, and the table's head record is skipped, so index 0 is the first button.
void ShowSubCommands(WindowHandle window, WPARAM count, LPARAM table) {
    bool show = count != 0 && table;
    g_SubCommandCount = show ? int32_t(count < kMaxSubCommands ? count : kMaxSubCommands) : 0;
    g_SubCommands = show ? reinterpret_cast<CommandRecord*>(table) + 1 : nullptr;
    InvalidateRect(window, nullptr, true);
    UpdateWindow(window);
}

// This changes the records alone; the released pictures appear at the next paint of the strip.
void ReleaseSubCommands() {
    for (int i = 0; i < g_SubCommandCount; ++i)
        g_SubCommands[i].state = 0;
}

void FillPanelRect(WindowHandle window, LPARAM lParam) {
    *reinterpret_cast<Rect*>(lParam) = PanelAreaRect(ClientOf(window), g_SubCommandCount);
}

// The area's own part of a message; the panel procedure sees it afterwards.
void HandleOwnPart(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    Point p = {PointX(lParam), PointY(lParam)};
    switch (message) {
    case WM_CREATE:
        g_SubCommands = nullptr;
        g_SubCommandCount = 0;
        g_PanelPainter = nullptr;
        g_PanelOpen = 0;
        return;
    case WM_DESTROY:
        if (g_hFunctionStatusArea == window) g_hFunctionStatusArea = nullptr;
        return;
    case WM_PAINT:
        return Paint(window);
    case WM_MOUSEMOVE:
        return OnMouseMove(window, p);
    case WM_LBUTTONDOWN:
        if (int i = HitTestSubCommand(window, p); i >= 0) PressButton(window, i);
        return;
    case WM_RBUTTONDOWN:
        return ShowHelp(window, p);
    case UM_PANEL_OPEN:
        g_PanelOpen = 1;
        g_PanelProc = reinterpret_cast<WindowProc>(lParam);
        InvalidateRect(window, nullptr, true);
        return;
    case UM_SUBCOMMANDS_SHOW:
        return ShowSubCommands(window, wParam, lParam);
    case UM_SET_PANEL_PAINTER:
        g_PanelPainter = reinterpret_cast<PanelPainter>(lParam);
        InvalidateRect(window, nullptr, true);
        UpdateWindow(window);
        return;
    case UM_SUBCOMMANDS_RELEASE:
        return ReleaseSubCommands();
    case UM_PRESS_SUBCOMMAND:
        // The message counts buttons from 1, so 1 presses index 0; numbers beyond the shown strip
        // are ignored.
        if (wParam >= 1 && int(wParam) <= g_SubCommandCount) PressButton(window, int(wParam) - 1);
        return;
    case UM_PANEL_RECT:
        return FillPanelRect(window, lParam);
    }
}

} // namespace

// Buttons run down in columns of four, and the first column is the one at the right edge. Button 5
// has c = 1 and r = 1, so its right edge lies ScaleX(35) inside the client area and its top
// ScaleY(38) below the client top.
Rect GetSubCommandButtonRect(const Rect& client, int i) {
    int c = i / 4, r = i % 4;
    Rect b;
    b.right = client.right - ScaleX(25 * c + 10);
    b.left = b.right - ScaleX(21);
    b.top = client.top + ScaleY(26 * r + 12);
    b.bottom = b.top + ScaleY(22);
    return b;
}

// The widths cut off must cover the columns of GetSubCommandButtonRect: one column reaches 10 + 21
// = 31 units from the right and gets 35, two reach 25 + 31 = 56 and get 60.
Rect PanelAreaRect(const Rect& client, int32_t shown) {
    Rect r = client;
    if (shown > 4)
        r.right -= ScaleX(60);
    else if (shown > 0)
        r.right -= ScaleX(35);
    return r;
}

int HitTestSubCommand(WindowHandle window, Point p) {
    Rect client = ClientOf(window);
    for (int i = 0; i < kMaxSubCommands && i < g_SubCommandCount; ++i)
        if (PointInRect(GetSubCommandButtonRect(client, i), p)) return i;
    return -1;
}

// BeginPaint and EndPaint validate the update region even though nothing is drawn; without them
// WM_PAINT would keep coming.
LRESULT DefaultPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
    PaintInfo info;
    BeginPaint(window, &info);
    EndPaint(window, &info);
    return 0;
}

LRESULT FunctionStatusAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam) {
    if (message == UM_PANEL_CLOSE) return ClosePanel(window, wParam, lParam);
    HandleOwnPart(window, message, wParam, lParam);
    // The procedure is read after the area's own part, so a panel installed by UM_PANEL_OPEN
    // already receives that same message.
    WindowProc panel = g_PanelProc ? g_PanelProc : DefaultPanelProc;
    return panel(window, message, wParam, lParam);
}
