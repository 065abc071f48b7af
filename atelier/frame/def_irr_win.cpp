/*
 * Lets the user draw an outline with clicks or a left-button drag and turns it into the frame. The
 * first point starts an outline, and each later one adds an edge that is marked in g_FramePlane
 * and kept in g_PolygonEdges so that it can be taken back. When the command ends, the loop is
 * closed, undo data is saved, and the marked pixels are scanned, traced around their outer contour
 * and filled. The edge helpers share g_ShapeSpans, which is allocated at command start and freed
 * at command end, so no edge may be rasterised outside that time.
 */
#include "frame/def_irr_win.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

std::vector<PolygonEdge> g_PolygonEdges;
Point g_PolygonFirstPoint = {-1, 0};
Point g_PolygonLastPoint = {0, 0};
Point g_PolygonCurrentPoint = {0, 0};
Rect g_PolygonBox = {0, 0, 0, 0};
Rect g_PolygonClosedBox = {-1, 0, 0, 0};
SubCommandTable<2> DefIrrWinSubCommands;

namespace {

constexpr int32_t kWaitFirst = 1, kDrawing = 2;
constexpr int kCloseLoopButton = 100;

// The state goes in the low word and the panel number in the high word: state 1 with panel 3 is
// sent as 0x00030001.
void SetToolState(int32_t state, int32_t panel, LPARAM proc = 0) {
    SendToMain(UM_TOOL_STATE, WPARAM(uint32_t(state) | uint32_t(panel) << 16), proc);
}

// The edge helpers draw one pixel wide in the frame colour; the pen and colour come back after.
struct EdgePen {
    uint8_t colour[3];
    int32_t width;
    EdgePen() {
        std::copy(g_CurrentColour, g_CurrentColour + 3, colour);
        width = g_PenWidth;
        // The current colour is held in the order blue, green, red.
        g_CurrentColour[0] = ColourBlue(g_FrameColour);
        g_CurrentColour[1] = ColourGreen(g_FrameColour);
        g_CurrentColour[2] = ColourRed(g_FrameColour);
        g_PenWidth = 1;
    }
    ~EdgePen() {
        std::copy(colour, colour + 3, g_CurrentColour);
        g_PenWidth = width;
    }
};

// Replaces whatever g_ShapeSpans held, so the spans must be used before the next edge is
// rasterised. The clip comes in with exclusive right and bottom and is passed on inclusive, hence
// the two subtractions.
Rect RasteriseEdge(const PolygonEdge& e, const Rect& clip) {
    ResetShapeSpans();
    Rect r;
    RasterisePenSegment(&r, g_ShapeSpans, e.x1, e.y1, e.x2, e.y2, clip.left, clip.top,
                        clip.right - 1, clip.bottom - 1);
    return r;
}

Rect ImageClip() {
    return {0, 0, g_ImageWidth, g_ImageHeight};
}

// Marks without refreshing the screen, so that OnBackStep can re-mark many edges and refresh once.
Rect MarkEdgeQuietly(const PolygonEdge& e) {
    EdgePen pen;
    Rect r = RasteriseEdge(e, ImageClip());
    MarkFrameMaskSpans(r.top, r.bottom, g_ShapeSpans);
    return r;
}

void MarkPolygonEdge(WindowHandle w, const PolygonEdge& e) {
    RefreshImageRect(w, MarkEdgeQuietly(e));
}

Rect UnmarkPolygonEdge(const PolygonEdge& e) {
    EdgePen pen;
    Rect r = RasteriseEdge(e, ImageClip());
    ClearFrameMaskSpans(r.top, r.bottom, g_ShapeSpans);
    return r;
}

// Touches no frame marks; the edge is clipped to the visible part, as it is merely shown.
void PreviewPolygonEdge(WindowHandle w, const PolygonEdge& e) {
    EdgePen pen;
    const Rect& v = g_VisibleRect;
    RasteriseEdge(e, v);
    PreviewShapeSpansAtZoom(w, v.left, v.top, v.right, v.bottom, g_ShapeSpans);
}

void TakePreviewAway(WindowHandle w) {
    // Previewing an empty set of spans replaces the edge shown before with nothing.
    ResetShapeSpans();
    const Rect& v = g_VisibleRect;
    PreviewShapeSpansAtZoom(w, v.left, v.top, v.right, v.bottom, g_ShapeSpans);
}

Point ClampToImage(Point p) {
    return {std::clamp(p.x, 0, g_ImageWidth - 1), std::clamp(p.y, 0, g_ImageHeight - 1)};
}

Rect Widen(const Rect& box, Point p) {
    return {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
            std::max(box.bottom, p.y)};
}

Rect Union(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Points can lie beyond the image when the view shows more than it: the boxes that size the
// frame and its undo rows are kept inside.
void AddPointToBox(Point p) {
    g_PolygonBox = Widen(g_PolygonBox, ClampToImage(p));
}

void MergeIntoClosedBox() {
    // The first closed outline is taken as it is; a union with the -1 marker would stretch the box
    // to column -1.
    g_PolygonClosedBox =
        g_PolygonClosedBox.left == -1 ? g_PolygonBox : Union(g_PolygonClosedBox, g_PolygonBox);
}

// Does not alter the points, so a second call, as when Enter is followed by a command end while
// still drawing, marks the same edge again and leaves the box unchanged.
void CloseLoop(WindowHandle w) {
    MarkPolygonEdge(w, {g_PolygonLastPoint.x, g_PolygonLastPoint.y, g_PolygonFirstPoint.x,
                        g_PolygonFirstPoint.y});
    MergeIntoClosedBox();
}

void OnFirstPoint(Point p) {
    g_PolygonCurrentPoint = g_PolygonLastPoint = p;
    // True at the command's first click but not after a back-step to the waiting state, so the
    // overlay is switched once.
    if (g_PolygonFirstPoint.x == -1) {
        g_OverlayMode = 2;
        // Blue goes in the low byte and red in the third: red 255, green 128, blue 0 gives
        // 0xFF8000.
        g_FrameRegionColour = int32_t(ColourBlue(g_FrameColour) | ColourGreen(g_FrameColour) << 8 |
                                      ColourRed(g_FrameColour) << 16);
        RedrawDrawAreaInPlace();
    }
    g_PolygonFirstPoint = p;
    // The box starts from the clamped point, while the point itself keeps its real place so that
    // edges keep their slope.
    Point inside = ClampToImage(p);
    g_PolygonBox = {inside.x, inside.y, inside.x, inside.y};
    SetToolState(kDrawing, 2);
}

// Each edge starts at the last point, which moves on after the edge is stored; the list is
// therefore a chain, and OnBackStep relies on that.
void AddEdgeTo(WindowHandle w, Point p) {
    g_PolygonCurrentPoint = p;
    AddPointToBox(p);
    PolygonEdge e = {g_PolygonLastPoint.x, g_PolygonLastPoint.y, p.x, p.y};
    MarkPolygonEdge(w, e);
    g_PolygonEdges.push_back(e);
    g_PolygonLastPoint = p;
}

void OnBackStep(WindowHandle w) {
    if (g_ToolState != kDrawing) return;
    TakePreviewAway(w);
    if (g_PolygonEdges.empty()) {
        // With just the first point left, stepping back returns to waiting for a new one.
        SetToolState(kWaitFirst, 1);
        return;
    }
    PolygonEdge removed = g_PolygonEdges.back();
    g_PolygonEdges.pop_back();
    Rect changed = UnmarkPolygonEdge(removed);
    // Unmarking may have taken pixels that other edges share.
    for (const PolygonEdge& e : g_PolygonEdges)
        changed = Union(changed, MarkEdgeQuietly(e));
    RefreshImageRect(w, changed);
    // The removed edge began where the one before it ended, so its start becomes the last point
    // again.
    g_PolygonLastPoint = g_PolygonCurrentPoint = {removed.x1, removed.y1};
}

void OnKey(WindowHandle w, WPARAM key) {
    if (key != 13) return;
    // With no point placed there is no loop to close, and Enter simply ends the command.
    if (g_PolygonFirstPoint.x != -1) {
        CloseLoop(w);
        RedrawDrawAreaInPlace();
    }
    SendToMain(UM_COMMAND_END, 0, 0);
}

void OnCommandStart() {
    g_PolygonEdges.clear();
    AllocShapeSpans();
    g_PolygonFirstPoint.x = -1;
    g_PolygonClosedBox.left = -1;
    for (CommandRecord& r : DefIrrWinSubCommands)
        r.state = 0;
    SetToolState(kWaitFirst, 3, LPARAM(CloseLoopPanelProc));
}

void OnCommandEnd(WindowHandle w) {
    // Ending the command in the middle of an outline closes it just as Enter does.
    if (g_ToolState == kDrawing) CloseLoop(w);
    // With nothing closed, the existing frame is left as it was.
    if (g_PolygonClosedBox.left != -1) {
        const Rect& b = g_PolygonClosedBox;
        TakeUndoSnapshot(2);
        // Uses the old g_FrameRect, so it has to come before SetFrameRect replaces it.
        ClearFrameBorderMarks(g_FrameRect.left, g_FrameRect.top, g_FrameRect.right,
                              g_FrameRect.bottom);
        CloseIrregularFrame(b.left, b.top, b.right, b.bottom);
        // The box is inclusive and the frame's right and bottom are exclusive: columns 10 to 49
        // become 10 and 50.
        SetFrameRect(b.left, b.top, b.right + 1, b.bottom + 1);
    }
    g_OverlayMode = 1;
    SendToMain(UM_STATUS_UNHANDLED_1068, 1, 0);
    RedrawDrawAreaInPlace();
    g_PolygonEdges.clear();
    g_PolygonEdges.shrink_to_fit();
    FreeShapeSpans();
}

void OnMouse(WindowHandle w, uint32_t message, WPARAM keys, Point p) {
    if (message == WM_LBUTTONDOWN && g_ToolState == kWaitFirst) {
        OnFirstPoint(p);
        return;
    }
    if (g_ToolState != kDrawing) return;
    // The left button must be the sole key held for a move to draw; with Shift down as well, the
    // move just previews an edge.
    if (message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && keys == MK_LBUTTON)) {
        AddEdgeTo(w, p);
    } else if (message == WM_RBUTTONDOWN) {
        TakePreviewAway(w);
    } else if (!(message == WM_MOUSEMOVE && keys == MK_RBUTTON)) {
        g_PolygonCurrentPoint = p;
        PreviewPolygonEdge(w, {g_PolygonLastPoint.x, g_PolygonLastPoint.y, p.x, p.y});
    }
}

int Marked(int32_t x, int32_t y) {
    return (g_FramePlane[ImagePixelIndex(x, y)] & kFrameRegion) != 0;
}

// Every byte from a left-edge mark up to the first right-edge mark gets 0x01, keeps its edge
// marks and loses the region and scratch marks; the edges are as the walk noted them.
void FillTrace(const Rect& box) {
    for (int32_t y = box.bottom; y >= box.top; --y) {
        uint8_t* row = g_FramePlane + ImagePixelIndex(0, y);
        for (int32_t x = box.left; x <= box.right; ++x) {
            if (!(row[x] & kFrameLeft)) continue;
            for (; x <= box.right; ++x) {
                uint8_t b = row[x];
                // The mask 0x1E keeps the four edge bits. Dropping the region bit also stops the
                // scan in CloseIrregularFrame from tracing these pixels again.
                row[x] = uint8_t((b & 0x1E) | kFrameInside);
                // After a right edge the outer loop looks for the next left edge, so one row may
                // hold several separate runs. A pixel with both marks is a run of its own.
                if (b & kFrameRight) break;
            }
        }
    }
}

} // namespace

// Walks the contour with the outside on its right: state 1 goes down a left edge, 2 right along a
// bottom, 3 up a right edge, 4 left along a top. A diagonal step outwards is tried first, then
// straight on, and otherwise the state turns on the same pixel. A lone pixel turns through all
// four states and gets all four edge marks. The start must be the leftmost marked pixel of the
// outline's lowest row.
void TraceMarkedOutline(int32_t x, int32_t y) {
    const int32_t sx = x, sy = y, lastColumn = g_ImageWidth - 1, lastRow = g_ImageHeight - 1;
    Rect box = {x, y, x, y};
    int32_t state = 1;
    // The walk began at the start pixel in state 1, so it ends when it would enter that state
    // there again; passing the start in another state does not stop it.
    auto isStart = [&] { return x == sx && y == sy; };
    for (;;) {
        box = Widen(box, {x, y});
        static constexpr uint8_t kBit[5] = {0, kFrameLeft, kFrameBottom, kFrameRight, kFrameTop};
        g_FramePlane[ImagePixelIndex(x, y)] |= kBit[state];
        NoteFrameEdgePixel(x, y);
        if (state == 1) {
            // The tests against the image border come before the neighbour reads, which would
            // otherwise leave the plane or wrap into the next row.
            if (y == lastRow) {
                state = 2;
            } else if (x > 0 && Marked(x - 1, y + 1)) {
                // The pixel above the new one is outside the outline, so the walk goes on along a
                // top edge.
                --x, ++y, state = 4;
            } else if (Marked(x, y + 1)) {
                ++y;
                if (isStart()) break;
            } else {
                state = 2;
            }
        } else if (state == 2) {
            if (x == lastColumn) {
                state = 3;
            } else if (y < lastRow && Marked(x + 1, y + 1)) {
                ++x, ++y;
                if (isStart()) break;
                state = 1;
            } else if (Marked(x + 1, y)) {
                ++x;
            } else {
                state = 3;
            }
        } else if (state == 3) {
            if (y == 0) {
                state = 4;
            } else if (x < lastColumn && Marked(x + 1, y - 1)) {
                ++x, --y, state = 2;
            } else if (Marked(x, y - 1)) {
                --y;
            } else {
                state = 4;
            }
        } else {
            if (x == 0) {
                if (isStart()) break;
                state = 1;
            } else if (y > 0 && Marked(x - 1, y - 1)) {
                --x, --y, state = 3;
            } else if (Marked(x - 1, y)) {
                --x;
            } else if (isStart()) {
                break;
            } else {
                state = 1;
            }
        }
    }
    // The box has grown with every step, so the fill covers just this outline's extent.
    FillTrace(box);
}

void CloseIrregularFrame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    CursorHandle cursor = ShowWaitCursor();
    // The rows are saved before the tracing below changes them.
    for (int32_t y = bottom; y >= top; --y)
        SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[y], left, right, y);
    // Going from the lowest row up and from left to right meets each outline at the start pixel
    // the trace needs.
    for (int32_t y = bottom; y >= top; --y)
        for (int32_t x = left; x <= right; ++x)
            if (Marked(x, y)) TraceMarkedOutline(x, y);
    SetCursor(cursor);
}

LRESULT DefIrrWinProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        OnCommandStart();
        return 0;
    case UM_COMMAND_END:
        OnCommandEnd(window);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // Window positions become image points here, so everything below works in image
        // coordinates.
        OnMouse(window, message, wParam,
                WindowToImagePoint(window, PointX(lParam), PointY(lParam)));
        return 0;
    case UM_TOOL_BACKSTEP:
        OnBackStep(window);
        return 0;
    case UM_TOOL_KEY:
        OnKey(window, wParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT CloseLoopPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_PANEL_OPEN) {
        char text[kMessageScratchOffset];
        GetUiString(7, text, sizeof text);
        // Must be settled before the buffer is reused for the button's text; the Japanese button
        // is wider, 120 units instead of 90, and starts further left.
        int japanese = std::strcmp(text, "Japanese") == 0;
        GetUiString(135, text, sizeof text);
        Rect client;
        GetClientRect(window, &client);
        WindowParams p;
        p.className = kButtonClass;
        p.text = text;
        p.style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON;
        p.x = client.left + ScaleX(japanese ? 30 : 60);
        p.y = client.top + ScaleY(50);
        p.width = ScaleX(japanese ? 120 : 90);
        p.height = ScaleY(20);
        p.parent = window;
        p.id = kCloseLoopButton;
        WindowHandle button = CreateWindow(p);
        if (button) SendMessage(button, WM_SETFONT, WPARAM(g_hUiFont), 1);
        return 0;
    }
    if (message == WM_COMMAND && LowWord(wParam) == kCloseLoopButton &&
        HighWord(wParam) == BN_CLICKED) {
        // Sends the same key as Enter, so the button and the keyboard both go through OnKey.
        if (g_hDrawArea) SendMessage(g_hDrawArea, UM_TOOL_KEY, 13, 0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Clears its record's state and passes the step on as a message; OnBackStep does the work.
void DefIrrWinRedefineLastPointCmd() {
    DefIrrWinSubCommands[1].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void DefIrrWinFrameColourCmd() {
    DefIrrWinSubCommands[2].state = 0;
    ApplyFrameColour();
}

// The records are filled from index 1, and the two handlers above use the same indexes to reset
// their state.
void FillDefIrrWinSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[1], 976, 520, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0, 0,
                     HandlerAction(DefIrrWinRedefineLastPointCmd));
    SetCommandRecord(&t[2], 1027, 571, "FrameColour", "FrameColour", kKindImmediate, 0, 0, 0,
                     HandlerAction(DefIrrWinFrameColourCmd));
}
