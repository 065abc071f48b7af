/*
 * Runs the window that shows the image, turning mouse, wheel and timer input into scrolls and
 * zooms. DrawAreaWndProc does the window's own part of a message and in most cases lets the
 * running tool see it through PassOn. A pan or zoom asks the parent for the new view, and
 * g_VisibleRect moves when UM_SCROLL_VIEW or UM_REDRAW_VIEW arrives. The crosshair is an overlay,
 * so it is hidden before the contents change and drawn again afterwards. While a pan runs the back
 * buffer falls out of step, until EndPan copies the window into it.
 */
#include "drawarea/draw_area_window.h"

#include "drawarea/default_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/rulers.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "drawarea/view_layout.h"
#include "shell/command_records.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"
#include "weave/weave_document.h"
#include "weave/weave_mode.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <algorithm>

int32_t g_PanRunning = 0;

namespace {

constexpr uintptr_t kPanTimer = 100;
constexpr int kPanIntervalMs = 20;
constexpr int kPanHintText = 90;
constexpr int32_t kMiddlePanZone = 4;
constexpr int kWheelDelta = 120;

CursorHandle g_hWaitCursor = nullptr;
CursorHandle g_DrawAreaCursor = nullptr;
// The tool cursors by UM_SET_TOOL_CURSOR wParam 1 .. 11; slot 0 is the arrow.
CursorHandle g_ToolCursors[12] = {};
// The parent reads this text after OnMouseMove has returned, since its address is posted; a local
// buffer would be gone by then.
char g_RightHint[64] = "";
const char g_NoHint[] = "";

// Application cursor resource or system cursor of each tool cursor number.
struct CursorSource {
    int resource;
    int system;
};
// Indexed by the cursor number. A resource of 0 selects the system cursor: number 1 loads resource
// 100, number 4 loads IDC_SIZENS.
constexpr CursorSource kToolCursorSources[12] = {
    {0, IDC_ARROW},    {100, 0},          {102, 0}, {101, 0}, {0, IDC_SIZENS}, {0, IDC_SIZEWE},
    {0, IDC_SIZENESW}, {0, IDC_SIZENWSE}, {119, 0}, {120, 0}, {121, 0},        {122, 0}};

LRESULT PassOn(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (!g_ToolProc) return DefWindowProc(window, message, wParam, lParam);
    return g_ToolProc(window, message, wParam, lParam);
}

LRESULT ToParent(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetParent(window), message, wParam, lParam);
}

// At fit zoom there is nothing to pan to, except in the weaving mode.
int PanPossible() {
    return g_ZoomLevel != 0 || g_WorkMode == kWorkModeWeaving;
}

int InsideClient(WindowHandle window, Point p) {
    Rect c;
    GetClientRect(window, &c);
    return PointInRect(c, p);
}

Point CursorInClient(WindowHandle window) {
    Point p;
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    return p;
}

Point MousePoint(LPARAM lParam) {
    return {LowWord(uintptr_t(lParam)), HighWord(uintptr_t(lParam))};
}

// Both coordinates share one message parameter, 16 bits each, so image points have to stay within
// that range.
LPARAM PackPoint(Point p) {
    return MakeLParam(p.x, p.y);
}

void Layout(WindowHandle window) {
    LayoutDrawArea(window, g_hHorizontalRuler, g_hVerticalRuler, g_hRulerUnit);
}

void LoadCursors() {
    g_hWaitCursor = LoadSystemCursor(IDC_WAIT);
    for (int i = 0; i < 12; ++i) {
        const CursorSource& s = kToolCursorSources[i];
        CursorHandle c =
            s.resource ? LoadCursorResource(g_hInstance, s.resource) : LoadSystemCursor(s.system);
        // A cursor that fails to load is replaced by the arrow, so OnSetToolCursor takes its slot
        // without a check.
        g_ToolCursors[i] = c ? c : LoadSystemCursor(IDC_ARROW);
    }
    g_DrawAreaCursor = g_ToolCursors[0];
}

void CreateBackBuffer(WindowHandle window) {
    Rect c;
    GetClientRect(window, &c);
    DcHandle dc = GetWindowDc(window);
    // At least one pixel each way, since the client rectangle can be empty. The window's own DC
    // gives the bitmap the window's colour format.
    g_hBackBuffer = CreateCompatibleBitmap(dc, std::max(c.right, 1), std::max(c.bottom, 1));
    if (dc) ReleaseWindowDc(window, dc);
}

void OnCreate(WindowHandle window) {
    InitDrawAreaView(window);
    SetFocus(window);
    LoadCursors();
    g_PanRunning = 0;
    g_CrossHairPos = {-1, -1};
}

void OnDestroy(WindowHandle window) {
    DestroyRulers();
    if (g_PanRunning) KillTimer(window, kPanTimer);
    g_PanRunning = 0;
    DeleteObject(g_hBackBuffer);
    g_hBackBuffer = nullptr;
    // Cleared just when they name this window, so that the handle of another one stored there
    // survives.
    if (g_hDrawArea == window) g_hDrawArea = nullptr;
    if (g_hDrawAreaPane == window) g_hDrawAreaPane = nullptr;
}

// The invalid area as the image rectangle it shows, mapped before the layout may move things.
void OnPaint(WindowHandle window) {
    Rect client;
    GetClientRect(window, &client);
    Layout(window);
    PaintInfo info;
    BeginPaint(window, &info);
    const Rect& p = info.paint;
    // Widened by one pixel on each side and kept inside the client: with a client 400 wide, an
    // invalid range of 100 to 200 (right exclusive) maps window columns 99 and 200, and one of 0
    // to 400 maps 0 and 399.
    Point tl = WindowToImagePoint(window, std::max(p.left - 1, 0), std::max(p.top - 1, 0));
    Point br = WindowToImagePoint(window, std::min(p.right, client.right - 1),
                                  std::min(p.bottom, client.bottom - 1));
    // In the percentage view the point mapping counts its samples from the image's edge, the
    // view from its origin: the two may differ by one image pixel, which at the client's edge
    // would leave a window column or row unpainted after a scroll.
    int32_t slack = EffectiveZoomLevel() == -1 ? 1 : 0;
    RefreshImageRect(window, {tl.x - slack, tl.y - slack, br.x + 1 + slack, br.y + 1 + slack});
    EndPaint(window, &info);
}

void OnMouseMove(WindowHandle window, Point p) {
    // Takes the keyboard focus when no window of this thread has it; a focus held by another
    // control is left alone.
    if (!GetFocus()) SetFocus(window);
    SetWindowClassCursor(window, g_DrawAreaCursor);
    HideCrossHair(window);
    PostMessage(GetParent(window), UM_LEFT_HINT, 0, LPARAM(g_NoHint));
    // Zone 4 gets no pan hint. There, and where no pan is possible, the empty text clears the
    // previous hint.
    int panHint =
        PanPossible() && InsideClient(window, p) && GetPanZone(p.x, p.y) != kMiddlePanZone;
    if (panHint) GetUiString(kPanHintText, g_RightHint, sizeof g_RightHint);
    PostMessage(GetParent(window), UM_RIGHT_HINT, 0, LPARAM(panHint ? g_RightHint : g_NoHint));
}

void ScrollTo(WindowHandle window, Point origin) {
    if (origin.x == g_VisibleRect.left && origin.y == g_VisibleRect.top) return;
    ToParent(window, UM_SCROLL_VIEW, 2, PackPoint(origin));
}

void OnRightButtonDown(WindowHandle window, Point p) {
    if (!PanPossible()) return;
    Point origin = GetPanOrigin(p.x, p.y);
    // Switched off before the first scroll, so that neither it nor the timer's scrolls are copied
    // into the back buffer.
    g_BackBufferSync = 0;
    ScrollTo(window, origin);
    g_PanRunning = 1;
    SetTimer(window, kPanTimer, kPanIntervalMs);
    // With the mouse captured, the button's release reaches this window even outside its client
    // area, and EndPan can run.
    SetCapture(window);
}

void EndPan(WindowHandle window) {
    g_BackBufferSync = 1;
    // The crosshair must be off the window before the copy, or its lines would enter the back
    // buffer and later erases would paint them back.
    HideCrossHair(window);
    Rect client;
    GetClientRect(window, &client);
    CopyWindowToBackBuffer(window, client);
    g_PanRunning = 0;
    KillTimer(window, kPanTimer);
    ReleaseCapture();
}

void OnPanTimer(WindowHandle window) {
    if (!g_PanRunning || !PanPossible()) return;
    Point p = CursorInClient(window);
    // Outside the client the pan pauses; the timer keeps running, so it resumes when the cursor
    // comes back.
    if (!InsideClient(window, p)) return;
    Point origin = GetPanOrigin(p.x, p.y);
    if (origin.x == g_VisibleRect.left && origin.y == g_VisibleRect.top) return;
    // The crosshair goes before the pixels move and is drawn again at the same window point. The
    // final 1 makes it save what lies under it, as the back buffer is stale during a pan.
    HideCrossHair(window);
    ScrollTo(window, origin);
    TrackCursor(window, p.x, p.y, 1);
}

// The queued wheel turns join this one; their sum is kept in 32 bits so that it cannot wrap.
void OnWheel(WindowHandle window, WPARAM wParam) {
    // The high word is a signed turn: int16_t makes 0xFF88 into -120. A turn of 120 with two more
    // queued gives one request for 360, so one zoom instead of three.
    int32_t sum = int16_t(HighWord(wParam));
    Message m;
    while (PeekMessage(&m, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, true))
        sum += int16_t(HighWord(m.wParam));
    ZoomRequest request = WheelZoomRequest(sum);
    uint32_t message = request.zoomIn ? UM_ZOOM_IN : UM_ZOOM_OUT;
    // Sent to the window instead of calling ZoomStep, so that the tool receives the zoom message
    // too.
    SendMessage(window, message, WPARAM(intptr_t(request.steps)), 0);
    SendMessage(window, UM_RULERS_REFRESH, 0, 0);
}

Point ViewCentre() {
    return {(g_VisibleRect.left + g_VisibleRect.right) / 2,
            (g_VisibleRect.top + g_VisibleRect.bottom) / 2};
}

// With the cursor over the window the image point under it stays there; otherwise (a key)
// the view keeps its centre.
void ZoomStep(WindowHandle window, int32_t zoomIn, int32_t steps) {
    HideCrossHair(window);
    Point p = CursorInClient(window);
    int inside = InsideClient(window, p);
    // Taken before ApplyZoomStep, because the mapping uses the level and view still in force.
    Point anchor = inside ? WindowToImagePoint(window, p.x, p.y) : ViewCentre();
    if (!ApplyZoomStep(zoomIn, steps, inside)) {
        Beep();
        return;
    }
    Layout(window);
    if (!inside) {
        ToParent(window, UM_VIEW_CHANGED, 1, PackPoint(anchor));
        return;
    }
    // The layout may have moved or resized the window, so the resting cursor can now be at another
    // client point.
    p = CursorInClient(window);
    Point origin = ZoomOriginAtCursor(g_ZoomLevel, p, anchor);
    ToParent(window, UM_VIEW_CHANGED, 2, PackPoint(origin));
    TrackCursor(window, p.x, p.y, 0);
}

// wParam 1 centres on the point, 2 takes it as the origin; 0 when the view stays.
int ViewRectFor(WindowHandle window, WPARAM wParam, LPARAM lParam, Rect* r) {
    int32_t x = PointX(lParam), y = PointY(lParam);
    // With another wParam *r stays unset, so a caller must test the answer, or wParam itself,
    // before using it.
    if (wParam == 1) *r = GetViewRectCentredOn(window, x, y);
    if (wParam == 2) *r = GetVisibleImageRect(window, x, y);
    return wParam == 1 || wParam == 2;
}

LRESULT OnScrollView(WindowHandle window, WPARAM wParam, LPARAM lParam) {
    CursorHandle previous = SetCursor(g_hWaitCursor);
    Rect r;
    if (ViewRectFor(window, wParam, lParam, &r)) {
        // ScrollView is given both rectangles, so the old one is kept before the new one replaces
        // it.
        Rect old = g_VisibleRect;
        g_VisibleRect = r;
        ScrollView(window, old, r);
    }
    if (g_WorkMode == kWorkModeWeaving) RefreshWeaveRulers();
    SetCursor(previous);
    return PassOn(window, UM_SCROLL_VIEW, wParam, lParam);
}

// Unlike in a scroll, the tool sees this message before the image is drawn, so what it changes in
// the image can still show. The layout then settles the window's size before the visible rectangle
// is worked out. With a wParam other than 1 or 2 the window draws no image itself.
LRESULT OnRedrawView(WindowHandle window, WPARAM wParam, LPARAM lParam) {
    CursorHandle previous = SetCursor(g_hWaitCursor);
    if (g_WorkMode == kWorkModeWeaving) RefreshWeaveCloth();
    PassOn(window, UM_REDRAW_VIEW, wParam, lParam);
    if (wParam == 1 || wParam == 2) {
        Layout(window);
        ViewRectFor(window, wParam, lParam, &g_VisibleRect);
        RefreshImageRect(window, g_VisibleRect);
    }
    SetCursor(previous);
    return 0;
}

LRESULT OnCommandEnd(WindowHandle window, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = PassOn(window, UM_COMMAND_END, wParam, lParam);
    // A nonzero answer from the tool keeps both panels open.
    if (answer) return answer;
    ToParent(window, UM_PANEL_CLOSE, 0, 0);
    ToParent(window, UM_PANEL2_CLOSE, 0, 0);
    return 0;
}

// The high word of wParam rules the panel: 1 closes it, 3 closes it and opens it anew with lParam,
// other values leave it. The low word is the new state, so 0x00030002 reopens the panel and sets
// state 2.
void OnToolState(WindowHandle window, WPARAM wParam, LPARAM lParam, uint32_t close, uint32_t open) {
    uint16_t panel = HighWord(wParam);
    if (panel == 1 || panel == 3) ToParent(window, close, 0, 0);
    if (panel == 3) ToParent(window, open, 0, lParam);
    g_ToolState = LowWord(wParam);
}

void OnSetToolCursor(WindowHandle window, WPARAM wParam) {
    g_DrawAreaCursor = wParam >= 1 && wParam <= 11 ? g_ToolCursors[wParam] : g_ToolCursors[0];
    if (g_CursorStyle == kCrossCursor) return;
    Point p;
    GetCursorPos(&p);
    // Windows asks for a cursor when the mouse moves; setting it here also changes it under a
    // resting pointer.
    if (WindowFromPoint(p) == window) SetCursor(g_DrawAreaCursor);
}

LRESULT OnUndoRedo(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // By answering -1 the tool takes the step over, and the undo stores are not touched here. In
    // weaving the same swap serves undo and redo.
    if (PassOn(window, message, wParam, lParam) == -1) return 0;
    if (g_WorkMode == kWorkModeWeaving)
        SwapWeaveUndo();
    else
        UndoRedo(message == UM_REDO ? 1 : 0);
    return 0;
}

LRESULT OnMouse(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    Point p = MousePoint(lParam);
    if (message == WM_RBUTTONUP && !g_PanRunning) return PassOn(window, message, wParam, lParam);
    // After a right press the pan may have put the back buffer out of step by the time TrackCursor
    // runs, so the crosshair must save under itself, as on a move during a pan. After a release
    // EndPan has already refreshed the buffer.
    int saveUnder = message == WM_RBUTTONDOWN || (message == WM_MOUSEMOVE && !g_BackBufferSync);
    // The crosshair is gone before the tool runs, a pan starts after the tool has seen the press,
    // and the crosshair is drawn last, over whatever the tool and the scroll left.
    if (message == WM_MOUSEMOVE) OnMouseMove(window, p);
    if (message == WM_RBUTTONUP) EndPan(window);
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) HideCrossHair(window);
    PassOn(window, message, wParam, lParam);
    if (message == WM_RBUTTONDOWN) OnRightButtonDown(window, p);
    TrackCursor(window, p.x, p.y, saveUnder);
    return 0;
}

} // namespace

void InitDrawAreaView(WindowHandle window) {
    g_hDrawArea = window;
    GetClientRect(window, &g_DrawAreaClient);
    g_ViewClient = g_DrawAreaClient;
    g_WorkMode = kWorkModeNormal;
    g_ZoomLevel = 0;
    g_VisibleRect = {0, 0, g_ImageWidth, g_ImageHeight};
    g_BackBufferSync = 1;
    g_GridState = 0;
    g_RulerThickness = 20;
    g_WeaveDummyRulerSize = int32_t(20 * g_UiScaleX);
    // The cast cuts off fractions: a scale of 1.5 gives 30 here and 22 (from 22.5) below.
    g_WeaveDragRulerSize = g_WeavePourRulerSize = int32_t(15 * g_UiScaleX);
    if (g_RulersOn) CreateRulers(window);
    CreateBackBuffer(window);
}

WindowHandle CreateDrawArea(WindowHandle parent, int left, int top, int right, int bottom) {
    WindowClass existing;
    // The class outlasts the window, so a second creation finds it and must not register it again.
    if (!GetWindowClassInfo("DrawArea", &existing)) {
        WindowClass cls;
        cls.name = "DrawArea";
        // CS_DBLCLKS brings double clicks, which have no case in DrawAreaWndProc and so reach the
        // tool. The redraw styles invalidate the whole client when its size changes.
        cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        cls.proc = DrawAreaWndProc;
        cls.cursor = LoadSystemCursor(IDC_ARROW);
        if (!RegisterWindowClass(cls)) return nullptr;
    }
    // The window's own WM_CREATE already reaches the tool.
    g_ToolProc = g_DefaultToolProc;
    g_hDrawAreaPane =
        CreateWindowInRect("DrawArea", WS_CHILD | WS_VISIBLE, parent, {left, top, right, bottom});
    return g_hDrawAreaPane;
}

// Cases that break do the window's part first and pass the message on afterwards. Cases that
// return either answer alone or have called PassOn themselves; a break there instead would show
// the tool some messages twice.
LRESULT DrawAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        break;
    case WM_DESTROY:
        OnDestroy(window);
        break;
    case WM_SIZE:
        GetClientRect(window, &g_ViewClient);
        break;
    case WM_PAINT:
        OnPaint(window);
        break;
    case WM_TIMER:
        OnPanTimer(window);
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return OnMouse(window, message, wParam, lParam);
    case WM_MOUSEWHEEL:
        OnWheel(window, wParam);
        return 0;
    case UM_SCROLL_VIEW:
        return OnScrollView(window, wParam, lParam);
    case UM_REDRAW_VIEW:
        return OnRedrawView(window, wParam, lParam);
    case UM_COMMAND_END:
        return OnCommandEnd(window, wParam, lParam);
    case UM_TOOL_STATE:
        OnToolState(window, wParam, lParam, UM_PANEL_CLOSE, UM_PANEL_OPEN);
        break;
    case UM_TOOL_STATE2:
        OnToolState(window, wParam, lParam, UM_PANEL2_CLOSE, UM_PANEL2_OPEN);
        break;
    case UM_SET_TOOL_CURSOR:
        OnSetToolCursor(window, wParam);
        break;
    case UM_ZOOM_IN:
    case UM_ZOOM_OUT:
        ZoomStep(window, message == UM_ZOOM_IN, int32_t(intptr_t(wParam)));
        break;
    case UM_UNDO:
    case UM_REDO:
        return OnUndoRedo(window, message, wParam, lParam);
    case UM_COLOUR_PICKED:
        if (g_WorkMode != kWorkModeWeaving) break;
        ForwardPickedColourToWeaveRulers(wParam, lParam);
        return 0;
    case UM_RULERS_CREATE:
        CreateRulers(window);
        Layout(window);
        InvalidateRect(window, nullptr, false);
        break;
    case UM_RULERS_DESTROY:
        DestroyRulers();
        Layout(window);
        InvalidateRect(window, nullptr, false);
        // Through the main window, so that every window that follows the view redraws too.
        ToParent(window, UM_REDRAW_VIEW, 2, MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
        break;
    case UM_RULERS_REFRESH:
        RefreshRulers();
        break;
    }
    return PassOn(window, message, wParam, lParam);
}
