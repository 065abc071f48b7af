/*
 * Shows the registered tile repeated across a popup window and lets a copied piece be put down
 * inside it. Opening or refreshing copies the registered tile into g_RepeatViewTile; painting
 * renders one cell and TileCells lays it over the client area by the kind and percents in the
 * shared state. While copying is active, mouse moves rebuild g_ViewPieces for the preview and a
 * click commits them, with painting held off meanwhile. A child strip names the kind and resizes
 * the cell. The two tool procedures at the end switch g_RepeatDropOn.
 */
#include "repeat/repeat_view.h"

#include "repeat/repeat_state.h"

#include "drawarea/draw_area.h"
#include "frame/copy_move.h"
#include "frame/frame_messages.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/app.h"
#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cmath>

WindowHandle g_hRepeatViewStrip = nullptr;
Rect g_RepeatViewTile = {-1, 0, 0, 0};
// Both sides divide the client size in TileCells, so neither may reach 0.
int32_t g_RepeatViewCellWidth = 100;
int32_t g_RepeatViewCellHeight = 100;
int32_t g_RepeatViewPaintOn = 1;
int32_t g_RepeatViewOffset = 0;
ViewPieceList g_ViewPieces = {};
ViewPieceList g_SavedViewPieces = {};

namespace {

constexpr const char* kAreaClass = "RepeatArea";
constexpr const char* kStripClass = "RepeatAreaDialog";
constexpr int kLabelId = 108, kUpDownId = 109;
constexpr Colour kLightGrey = MakeColour(192, 192, 192);
constexpr uint32_t kAreaStyle =
    WS_POPUP | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;

bool RegisterClassOnce(const char* name, WindowProc proc, Colour background) {
    WindowClass existing;
    if (GetWindowClassInfo(name, &existing)) return true;
    WindowClass cls;
    cls.name = name;
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = proc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    cls.background = background;
    return RegisterWindowClass(cls);
}

WindowHandle OpenArea() {
    return FindWindowByClass(kAreaClass, nullptr);
}

// Pieces built for the previous tile are dropped with it; PreviewAt relies on this to clear its
// preview when the pointer leaves.
void TakeRegisteredTile() {
    g_RepeatViewTile = g_RepeatPosition;
    g_ViewPieces.count = 0;
}

int StripWidth() {
    return int(g_UiScaleX * 90);
}

int StripHeight() {
    return int(g_UiScaleY * 20);
}

void PlaceStrip(WindowHandle area) {
    Rect c;
    if (!g_hRepeatViewStrip || !GetClientRect(area, &c)) return;
    MoveWindow(g_hRepeatViewStrip, c.right - StripWidth(), c.bottom - StripHeight(), StripWidth(),
               StripHeight());
}

WindowHandle CreateChildOf(WindowHandle parent, const char* cls, uint32_t style, int id,
                           const Rect& r) {
    WindowParams p;
    p.className = cls;
    p.style = WS_CHILD | WS_VISIBLE | style;
    p.x = r.left, p.y = r.top, p.width = r.right - r.left, p.height = r.bottom - r.top;
    p.parent = parent;
    p.id = id;
    return CreateWindow(p);
}

void CreateStrip(WindowHandle area) {
    if (!RegisterClassOnce(kStripClass, RepeatAreaDialogWndProc, kLightGrey)) return;
    g_hRepeatViewStrip =
        CreateChildOf(area, kStripClass, 0, 0, {0, 0, StripWidth(), StripHeight()});
    PlaceStrip(area);
}

void ShowKindLabel() {
    if (!g_hRepeatViewStrip) return;
    char text[128];
    RepeatKindLabel(text, sizeof text);
    SetWindowText(FindChildById(g_hRepeatViewStrip, kLabelId), text);
}

void Paint(WindowHandle area) {
    PaintInfo info;
    // Called even when no tile is registered: it validates the region, and without that WM_PAINT
    // would keep coming.
    DcHandle dc = BeginPaint(area, &info);
    int32_t stride = 0;
    uint8_t* cell = g_RepeatViewTile.left != -1 ? RenderRepeatViewCell(&stride) : nullptr;
    if (cell) {
        TileCells(area, dc, {cell, g_RepeatViewCellWidth, g_RepeatViewCellHeight, stride});
        FreeBlock(cell);
    }
    EndPaint(area, &info);
}

// UDN_DELTAPOS: the smaller side steps by 5 and the other follows in proportion.
void StepCellSize(int delta) {
    int32_t& w = g_RepeatViewCellWidth;
    int32_t& h = g_RepeatViewCellHeight;
    // Just the sign of delta counts, so a held arrow that speeds up still moves by 5.
    int32_t step = delta > 0 ? 5 : -5;
    int widthSmaller = w <= h;
    int32_t small = widthSmaller ? w : h, large = widthSmaller ? h : w;
    int32_t nextSmall = small + step;
    // Widened to 64 bits for the product and rounded down: 100 by 150 stepped up gives 105 and 105
    // x 150 / 100 = 157.
    int32_t nextLarge = int32_t(int64_t(nextSmall) * large / small);
    // Each side stays at least one pixel: shrinking stops there.
    if (nextSmall < 1 || nextLarge < 1) return;
    (widthSmaller ? w : h) = nextSmall;
    (widthSmaller ? h : w) = nextLarge;
    if (g_hRepeatArea) InvalidateRect(g_hRepeatArea, nullptr, false);
}

void PreviewAt(WindowHandle area, Point p) {
    Rect c;
    GetClientRect(area, &c);
    if (!PointInRect(c, p)) {
        // Refresh-only, this retakes the tile, empties the pieces and asks for a repaint; the
        // parent passed is not used on that path.
        ShowRepeatedViewWindow(GetParent(area), 1);
        ReleaseCapture();
        return;
    }
    // Capture keeps the moves coming once the pointer is outside, which is how the branch above
    // gets to run.
    SetCapture(area);
    BuildViewPieces(ViewPutDownRect(p));
    InvalidateRect(area, nullptr, false);
}

void PutDownAt(WindowHandle area, Point p) {
    // Held off until the end so that a paint sent during the commit cannot show it half done.
    g_RepeatViewPaintOn = 0;
    BuildViewPieces(ViewPutDownRect(p));
    CommitViewPieces();
    g_ViewPieces.count = 0;
    if (g_ContinueCopying) {
        RedrawViewInPlace();
    } else {
        SendMessage(GetParent(area), UM_COMMAND_END, 0, 0);
        ReleaseCapture();
    }
    g_RepeatViewPaintOn = 1;
}

} // namespace

// Lays whole cells from the top left. The counts are rounded down but the loops include the last
// index, so a partial cell at the edge is covered: 250 wide with cells of 100 gives across 2 and
// copies at 0, 100 and 200. The cell's sides must be above 0.
void TileCells(WindowHandle area, DcHandle dc, const BgrBuffer& cell) {
    Rect c;
    GetClientRect(area, &c);
    int32_t cw = cell.width, ch = cell.height;
    int32_t across = c.right / cw, down = c.bottom / ch;
    if (g_RepeatKind == REPEAT_KIND_SHIFT) {
        int32_t step = int32_t(cw * g_RegisteredShiftPercent * 0.01);
        for (int32_t r = 0; r <= down; ++r) {
            // The modulo keeps the offset within one cell, and the extra copy at x0 - cw fills the
            // gap on the left. With cells 100 wide and 30 percent, row 4 has 4 x 30 % 100 = 20, so
            // its copies start at -80.
            int32_t x0 = int32_t(int64_t(r) * step % cw), y = r * ch;
            BlitBgrBuffer(dc, x0 - cw, y, cell, nullptr);
            for (int32_t i = 0; i <= across; ++i)
                BlitBgrBuffer(dc, x0 + i * cw, y, cell, nullptr);
        }
        return;
    }
    if (g_RepeatKind == REPEAT_KIND_DROP) {
        int32_t step = int32_t(ch * g_RegisteredDropPercent * 0.01);
        for (int32_t col = 0; col <= across; ++col) {
            // The same by columns: cells 80 high at 50 percent step by 40, so column 3 starts at
            // 120 % 80 = 40 and the extra copy at -40 fills the top.
            int32_t y0 = int32_t(int64_t(col) * step % ch), x = col * cw;
            BlitBgrBuffer(dc, x, y0 - ch, cell, nullptr);
            for (int32_t j = 0; j <= down; ++j)
                BlitBgrBuffer(dc, x, y0 + j * ch, cell, nullptr);
        }
        return;
    }
    for (int32_t j = 0; j <= down; ++j)
        for (int32_t i = 0; i <= across; ++i)
            BlitBgrBuffer(dc, i * cw, j * ch, cell, nullptr);
}

void ShowRepeatedViewWindow(WindowHandle drawArea, int refreshOnly) {
    WindowHandle open = OpenArea();
    // A refresh never opens the window and leaves the cell size alone, so a size set with the
    // arrows survives it.
    if (refreshOnly) {
        if (!open) return;
        TakeRegisteredTile();
        InvalidateRect(open, nullptr, false);
        return;
    }
    TakeRegisteredTile();
    DcHandle dc = GetWindowDc(drawArea);
    int dpiX = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96,
        dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    int screenW = dc ? GetDeviceCaps(dc, HORZRES) : 0,
        screenH = dc ? GetDeviceCaps(dc, VERTRES) : 0;
    if (dc) ReleaseWindowDc(drawArea, dc);
    const Rect& t = g_RepeatViewTile;
    FitRepeatViewCell(t.right - t.left, t.bottom - t.top, dpiX, dpiY);
    if (open) {
        InvalidateRect(open, nullptr, false);
        return;
    }
    int width = int(g_UiScaleX * 300),
        height = int(g_UiScaleY * 200) + GetSystemMetric(SM_CYCAPTION);
    int left = (screenW - width) / 2, top = (screenH - height) / 2;
    g_hRepeatArea =
        CreateRepeatAreaWindow(GetParent(drawArea), left, top, left + width, top + height);
}

WindowHandle CreateRepeatAreaWindow(WindowHandle owner, int left, int top, int right, int bottom) {
    if (!RegisterClassOnce(kAreaClass, RepeatAreaWndProc, kNoBackground)) return nullptr;
    char caption[128];
    GetUiString(233, caption, sizeof caption);
    WindowParams p;
    p.className = kAreaClass;
    p.text = caption;
    p.style = kAreaStyle;
    p.x = left, p.y = top, p.width = right - left, p.height = bottom - top;
    p.parent = owner;
    WindowHandle area = CreateWindow(p);
    if (!area) return nullptr;
    ShowWindow(area, SW_SHOWNORMAL);
    UpdateWindow(area);
    return area;
}

LRESULT RepeatAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    Point p = {PointX(lParam), PointY(lParam)};
    switch (message) {
    case WM_CREATE:
        CreateStrip(window);
        return 0;
    case WM_SIZE:
        PlaceStrip(window);
        return 0;
    case WM_MOVE:
    case UM_REDRAW_VIEW:
        InvalidateRect(window, nullptr, false);
        return 0;
    case WM_PAINT:
        // Returning without BeginPaint leaves the region invalid, so the system sends WM_PAINT
        // again once painting is back on.
        if (!g_RepeatViewPaintOn) return 0;
        Paint(window);
        return 0;
    case WM_MOUSEMOVE:
        if (g_CopyMoveActive) PreviewAt(window, p);
        return 0;
    case WM_LBUTTONDOWN:
        if (g_CopyMoveActive) PutDownAt(window, p);
        return 0;
    case UM_REPEAT_CHANGED:
        // TileCells reads kind and percents straight from the shared state, so a repaint is enough
        // for them; the tile's place is taken over in ShowRepeatedViewWindow instead.
        ShowKindLabel();
        InvalidateRect(window, nullptr, false);
        return 0;
    case WM_DESTROY:
        // The close box destroys the window too: nothing may reach it afterwards.
        if (g_hRepeatArea == window) g_hRepeatArea = nullptr;
        g_hRepeatViewStrip = nullptr;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT RepeatAreaDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        Rect c = {0, 0, StripWidth(), StripHeight()};
        WindowHandle label = CreateChildOf(window, kStaticClass,
                                           WS_GROUP | WS_TABSTOP | SS_CENTERIMAGE, kLabelId, c);
        if (label) SendMessage(label, WM_SETFONT, WPARAM(g_hUiFont), 0);
        // CreateWindow has not returned to CreateStrip yet, and ShowKindLabel does nothing without
        // this handle.
        g_hRepeatViewStrip = window;
        ShowKindLabel();
        int upDownWidth = int(g_UiScaleX * 10);
        WindowHandle upDown = CreateChildOf(window, kUpDownClass, UDS_ALIGNRIGHT, kUpDownId,
                                            {c.right - upDownWidth, 0, c.right, c.bottom});
        if (!upDown) return 0;
        // UDS_SETBUDDYINT is left out, so the control aligns itself to the label without writing
        // its position over the text.
        SendMessage(upDown, UDM_SETBUDDY, WPARAM(label), 0);
        // The low word is the upper limit 10, the high word the lower limit 0; position 5 leaves
        // room to step either way.
        SendMessage(upDown, UDM_SETRANGE, 0, LPARAM(10 | 0 << 16));
        SendMessage(upDown, UDM_SETPOS, 0, 5);
        return 0;
    }
    case WM_NOTIFY: {
        auto* n = reinterpret_cast<UpDownNotify*>(lParam);
        if (!n || n->header.id != kUpDownId || n->header.code != UDN_DELTAPOS) break;
        StepCellSize(n->delta);
        // Answering 1 keeps the control at 5: the steps never run out.
        return 1;
    }
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// One level of saving: a second save before the restore replaces the first, with an empty list if
// nothing was built between.
void SaveViewUpdateRects() {
    g_SavedViewPieces = g_ViewPieces;
    g_ViewPieces.count = 0;
}

void RestoreViewUpdateRects() {
    g_ViewPieces = g_SavedViewPieces;
    if (g_hRepeatArea) InvalidateRect(g_hRepeatArea, nullptr, false);
    ReleaseCapture();
}

namespace {

LRESULT SwitchRepeatDrop(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                         int32_t on) {
    // A one-shot command: it does its work at the start and ends itself, so the end message needs
    // no handling of its own.
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    g_RepeatDropOn = on;
    RedrawViewInPlace();
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}

} // namespace

LRESULT RepeatDropProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return SwitchRepeatDrop(window, message, wParam, lParam, 1);
}

LRESULT StopRepeatDropProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return SwitchRepeatDrop(window, message, wParam, lParam, 0);
}
