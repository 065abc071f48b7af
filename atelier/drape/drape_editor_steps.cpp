// The grid editor's sub-states: drawing the Area, the basic shape and the segments, reshaping
// grid points and typing the grid size.
#include "drape/drape_editor_state.h"
#include "drape/drape_geometry.h"
#include "drape/drape_grid.h"
#include "drape/drape_grid_editor.h"
#include "drape/drape_mask_draw.h"
#include "drape/drape_state.h"
#include "drape/drape_view.h"
#include "drape/draping_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "frame/frame_messages.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "tools/tool_protocol.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Allocated by StartDrapeArea and freed by EndArea, whether the Area is closed or aborted.
uint8_t* g_DrapeMaskBackup = nullptr;
Rect g_DrapeBoxBackup = {-1, -1, -1, -1};

namespace {

constexpr int kTextNoBasicShape = 64, kTextInvalidShape = 65, kTextInvalidInput = 5;
constexpr int kTextInvalidBasicShape = 71, kTextEdgeNotDefined = 74;
constexpr int kTextWrongEdge = 77, kTextNoEdgeCrossed = 78, kTextInvalidGrid = 79;
constexpr int kGridEdit = 103, kMapNextEdge = 105;
constexpr int kDefaultGridCells = 10;
constexpr int kTextDone = 142;

// The planes hold one byte per pixel. Both factors are widened before the product, so it is not
// worked out in 32-bit signed arithmetic.
size_t PlaneBytes() {
    return size_t(g_DrapePictureWidth) * size_t(g_DrapePictureHeight);
}

int32_t Part() {
    return g_DrapeCurrentPart;
}

// The common end of closing and aborting. It frees the backup and clears the Area box, so a caller
// must have restored or stored both before.
void EndArea() {
    RedrawViewInPlace();
    DestroyDrapeEditorControls({100, 109, 110, 112});
    FreeBlock(g_DrapeMaskBackup);
    g_DrapeMaskBackup = nullptr;
    g_DrapeAreaSegmentCount = 0;
    g_DrapeAreaBox = {-1, -1, -1, -1};
    FinishDrapeEditorStep();
}

// Puts back the mask and box saved by StartDrapeArea. The saved mask is copied, not handed over,
// so the backup block still has to be freed by EndArea.
void RestoreAreaBackup() {
    if (g_DrapeMaskBackup) std::memcpy(g_DrapePartMask[Part()], g_DrapeMaskBackup, PlaneBytes());
    ForgetDrawnMesh();
    g_DrapePartBox[Part()] = g_DrapeBoxBackup;
    g_DrapeAreaBox = {-1, -1, -1, -1};
    RefreshDrapeMaskView();
}

void FreeShapeOverlay() {
    FreeBlock(g_DrapeShapeOverlay);
    g_DrapeShapeOverlay = nullptr;
}

void ShowShapeOverlay() {
    ShowDrapePicture(g_DrapePicture, g_DrapeShapeOverlay, kDrapeMaskOutline, 6);
}

// The mesh is drawn before the picture is shown, since the display takes both the outline and the
// mesh from the part's mask.
void ShowPartMaskWithMesh() {
    DrawGridMesh(-1, -1);
    ShowDrapePicture(g_DrapePicture, g_DrapePartMask[Part()], kDrapeMaskOutline | kDrapeMaskMesh,
                     5);
}

void BackToIdle() {
    ShowDrapeMaskView(kDrapeMaskOutline);
    FinishDrapeEditorStep();
}

// The segment in progress loses its last point and the overlay is drawn again.
void DropLastSegmentPoint(DrapeSegment& s) {
    s.count -= 1;
    std::memset(g_DrapeShapeOverlay, 0, PlaneBytes());
    DrawShapeOverlay(g_DrapeViewWindow);
    // The cursor doubles as the direction of a segment, so it is lent to the segment's own
    // direction while its pieces are drawn and then put back.
    int32_t kept = g_DrapeEdgeCursor;
    g_DrapeEdgeCursor = s.direction;
    // Joins neighbouring points: three points left give two pieces, a single point gives none.
    for (int32_t i = 0; i + 1 < s.count; ++i)
        DrawOverlaySegment(g_DrapeViewWindow, s.points[i], s.points[i + 1], g_DrapeShapeSpans);
    g_DrapeEdgeCursor = kept;
    RedrawViewInPlace();
}

// The spans are emptied before the preview runs, so the preview over the visible rectangle has no
// line left to show.
void RemoveRubberBand() {
    ResetShapeSpans();
    const Rect& v = g_VisibleRect;
    if (g_DrapeShapeSpans)
        PreviewShapeSpansAtZoom(g_DrapeViewWindow, v.left, v.top, v.right, v.bottom,
                                g_DrapeShapeSpans);
}

// The callers set their sub-state before asking. Without a grid this reports it and takes the
// state back to idle, so they can simply return.
int HasGrid() {
    if (g_DrapePartGrid[Part()]) return 1;
    ShowDrapeEditorMessage(kTextNoBasicShape);
    g_DrapeEditorState = 0;
    return 0;
}

// One number is enough, since ApplyDrapeGridSize uses the typed value for both columns and rows.
void ShowColumnCount() {
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(g_DrapeGridColumns[Part()]));
    if (WindowHandle edit = FindChildById(g_DrapeEditorPanel, kGridEdit)) SetWindowText(edit, text);
}

} // namespace

void StartDrapeArea() {
    uint8_t* mask = g_DrapePartMask[Part()];
    g_DrapeMaskBackup = static_cast<uint8_t*>(AllocOrWarn(PlaneBytes(), 0));
    // Without a mask or a backup the state stays as it was, and no mask is cleared that could not
    // be restored.
    if (!mask || !g_DrapeMaskBackup) return;
    g_DrapeEditorState = 1;
    // The copy must precede the clearing below, as it is the only source RestoreAreaBackup has.
    std::memcpy(g_DrapeMaskBackup, mask, PlaneBytes());
    std::memset(mask, 0, PlaneBytes());
    g_DrapeBoxBackup = g_DrapePartBox[Part()];
    RefreshDrapeMaskView();
    // Left -1 marks the part as having no box; the old one was saved just above.
    g_DrapePartBox[Part()].left = -1;
    FreeBlock(g_DrapePartFill[Part()]);
    // The pointer is cleared along with the block, so nobody can reach the freed fill.
    g_DrapePartFill[Part()] = nullptr;
    NoteDrapePartsChanged();
    RedrawViewInPlace();
    g_DrapeAreaSegmentCount = 0;
    SendToolState(3, 2);
    MakeDrapeEditorButton(100, 0, 135);
    MakeDrapeEditorButton(109, 1, 186);
    MakeDrapeEditorButton(110, 2, 187);
    MakeDrapeEditorButton(112, 3, 944);
    SendDialogItemMessage(g_DrapeEditorPanel, 109, BM_SETCHECK, g_DrapeShowOtherAreas, 0);
    // An x of -1 means that no point is set yet, which is what CloseDrapeAreaLoop tests.
    g_DrapeAreaFirstPoint.x = -1;
    InvalidateRect(g_DrapeEditorPanel, nullptr, true);
}

void CloseDrapeAreaLoop() {
    if (g_DrapeEditorState != 1) return;
    // A lone point is no outline: the part keeps its old Area as when no point was set.
    if (g_DrapeAreaFirstPoint.x == -1 || g_DrapeAreaSegmentCount == 0) {
        RestoreAreaBackup();
    } else {
        const Point &last = g_DrapeAreaLastPoint, &first = g_DrapeAreaFirstPoint;
        // The piece from the last point back to the first closes the outline, and must be there
        // before the interior is filled.
        DrawAreaSegment(last.x, last.y, first.x, first.y, g_DrapeShapeSpans);
        const Rect& b = g_DrapeAreaBox;
        FillAreaInterior(b.left, b.top, b.right, b.bottom);
        // Stored before EndArea, which sets g_DrapeAreaBox back to -1.
        g_DrapePartBox[Part()] = b;
        RefreshDrapeMaskView();
        ComputePartMeanColour();
        NoteDrapePartsChanged();
    }
    EndArea();
}

// Takes back the last piece, not the first point: with no pieces left there is nothing to undo and
// the call returns.
void RedefineLastAreaPoint() {
    if (g_DrapeEditorState != 1 || g_DrapeAreaSegmentCount == 0) return;
    const DrapeAreaSegment gone = g_DrapeAreaSegments[--g_DrapeAreaSegmentCount];
    // Neighbouring pieces share an end point, so erasing one can take pixels from another. The
    // remaining pieces are therefore all drawn again.
    EraseAreaSegment(gone.x1, gone.y1, gone.x2, gone.y2, g_DrapeShapeSpans);
    Rect& box = g_DrapeAreaBox;
    for (int32_t i = 0; i < g_DrapeAreaSegmentCount; ++i) {
        const DrapeAreaSegment& s = g_DrapeAreaSegments[i];
        DrawAreaSegment(s.x1, s.y1, s.x2, s.y2, g_DrapeShapeSpans);
        box = {std::min(box.left, s.x2), std::min(box.top, s.y2), std::max(box.right, s.x2),
               std::max(box.bottom, s.y2)};
    }
    // With the only piece gone, drawing goes on from the first point; otherwise from the end of
    // the piece that is now last.
    if (g_DrapeAreaSegmentCount == 0) {
        g_DrapeAreaLastPoint = g_DrapeAreaFirstPoint;
    } else {
        const DrapeAreaSegment& s = g_DrapeAreaSegments[g_DrapeAreaSegmentCount - 1];
        g_DrapeAreaLastPoint = {s.x2, s.y2};
    }
    g_DrapeAreaCurrentPoint = g_DrapeAreaLastPoint;
    RefreshDrapeMaskView();
}

void ToggleShowOtherAreas() {
    // The negation yields 0 or 1, which are also the unchecked and checked values of BM_SETCHECK.
    g_DrapeShowOtherAreas = !g_DrapeShowOtherAreas;
    RefreshDrapeMaskView();
    SendDialogItemMessage(g_DrapeEditorPanel, 109, BM_SETCHECK, g_DrapeShowOtherAreas, 0);
}

// The order matters: EndArea frees the backup that the restore reads.
void AbortDrapeArea() {
    RestoreAreaBackup();
    EndArea();
}

void StartDrapeBasicShape() {
    g_DrapeShapeOverlay = static_cast<uint8_t*>(AllocOrWarn(PlaneBytes(), 1));
    if (!g_DrapeShapeOverlay) return;
    g_DrapeEditorState = 2;
    MakeDrapeEditorButton(101, 1, 187);
    MakeDrapeEditorButton(kMapNextEdge, 0, 137);
    g_DrapeEdgeCursor = 0;
    // Only edge 0 needs a reset; MapNextDrapeEdge sets the count of each later edge when it is
    // reached.
    g_DrapeWorkEdges.counts[0] = 0;
    ShowShapeOverlay();
    SendToolState(5, 2);
    InvalidateRect(g_DrapeEditorPanel, nullptr, true);
}

// Finishes the current edge and starts the next, or, on edge 3, closes the shape and makes it the
// part's edges. The work edges are copied to the part only at that last step.
void MapNextDrapeEdge() {
    if (g_DrapeEditorState != 2) return;
    int32_t e = g_DrapeEdgeCursor;
    DrapeEdgeSet& w = g_DrapeWorkEdges;
    // Edges 1 and 2 begin with the corner they inherit, so a count of 1 means that nothing was
    // drawn. Edge 3 is exempt because its end point is supplied below.
    if (e != 3 && w.counts[e] <= 1) return ShowDrapeEditorMessage(kTextEdgeNotDefined);
    if (e < 3) {
        // Neighbouring edges share a corner: if edge 0 has four points, its points[3] becomes
        // points[0] of edge 1.
        w.points[e + 1][0] = w.points[e][w.counts[e] - 1];
        w.counts[e + 1] = 1;
        g_DrapeEdgeCursor = e + 1;
        if (e + 1 == 3) {
            char done[32];
            GetUiString(kTextDone, done, sizeof done);
            SetDialogItemText(g_DrapeEditorPanel, kMapNextEdge, done);
        }
    } else {
        // Edge 3 ends at the first corner; a full edge keeps its last point there.
        int32_t n = std::min(w.counts[3], DRAPE_POINTS_PER_LINE - 1);
        // With only its inherited corner, edge 3 has n = 1 and becomes a straight line of two
        // points.
        w.points[3][n] = w.points[0][0];
        w.counts[3] = n + 1;
        g_DrapePartEdges[Part()] = w;
        DestroyDrapeEditorControls({101, kMapNextEdge});
        FreeShapeOverlay();
        // The old segments were drawn across the edges just replaced, so they are dropped before
        // the new grid is built.
        g_DrapePartSegments[Part()].count = 0;
        // A failed build is only reported: the new edges stay stored and the step ends in the same
        // way.
        if (!BuildDrapeGrid(kDefaultGridCells, kDefaultGridCells))
            ShowDrapeEditorMessage(kTextInvalidBasicShape);
        NoteDrapePartsChanged();
        BackToIdle();
        return;
    }
    if (g_hDrawArea) SetFocus(g_hDrawArea);
    InvalidateRect(g_DrapeEditorPanel, nullptr, true);
}

// The part keeps its former edges, since until acceptance the drawing only exists in
// g_DrapeWorkEdges.
void AbortDrapeBasicShape() {
    DestroyDrapeEditorControls({101, kMapNextEdge});
    FreeShapeOverlay();
    BackToIdle();
}

void StartDrapeSegments() {
    g_DrapeShapeOverlay = static_cast<uint8_t*>(AllocOrWarn(PlaneBytes(), 1));
    if (!g_DrapeShapeOverlay) return;
    g_DrapeEditorState = 3;
    MakeDrapeEditorButton(106, 2, 188);
    MakeDrapeEditorButton(107, 0, 139);
    MakeDrapeEditorButton(108, 1, 140);
    // The existing shape goes into the overlay before it is shown, so that new segments can be
    // placed against it.
    DrawShapeOverlay(g_DrapeViewWindow);
    ShowShapeOverlay();
    SendToolState(14, 2);
    g_DrapeEdgeCursor = 0;
    // The idle buttons are painted on the panel: its own buttons replace them.
    InvalidateRect(g_DrapeEditorPanel, nullptr, true);
}

// Accepts the segment in progress if its last piece crosses the edge opposite the one where it
// started. That segment sits at index set.count, one past the accepted ones, which is why the
// limit is checked before indexing.
void ConfirmDrapeSegment() {
    DrapeSegmentSet& set = g_DrapePartSegments[Part()];
    if (g_DrapeEditorState != 3 || g_ToolState != 15 || set.count >= DRAPE_MAX_SEGMENTS) return;
    DrapeSegment& s = set.segments[set.count];
    // With fewer than two points there is no piece to test. The segment is not counted, and its
    // slot serves the next one.
    if (s.count >= 2) {
        const DrapeEdgeSet& edges = g_DrapePartEdges[Part()];
        DrapePoint crossings[4];
        for (int e = 0; e < 4; ++e)
            IntersectPolylineWithSegment(edges.points[e], edges.counts[e], s.points[s.count - 2],
                                         s.points[s.count - 1], &crossings[e]);
        int32_t crossed = FindNearestEdgeCrossing(s.points[s.count - 1], crossings);
        // Edges are numbered round the shape, so the opposite one is two further on: a start on
        // edge 1 must end on 3, and a start on 3 gives (3 + 2) % 4 = 1.
        int message = crossed < 0                                    ? kTextNoEdgeCrossed
                      : crossed != (g_DrapeSegmentStartEdge + 2) % 4 ? kTextWrongEdge
                                                                     : 0;
        if (message) {
            ShowDrapeEditorMessage(message);
            // Only the last point is lost; the segment stays in progress and can be continued to
            // the right edge.
            DropLastSegmentPoint(s);
            return;
        }
        // Raising the count is what accepts the segment, as its points are already in place.
        set.count += 1;
        NoteDrapePartsChanged();
    }
    RemoveRubberBand();
    SendToolState(14, 2);
    if (g_hDrawArea) SetFocus(g_hDrawArea);
    InvalidateRect(g_DrapeEditorPanel, nullptr, true);
}

void ChangeDrapeSegmentType() {
    if (g_DrapeEditorState != 3) return;
    DrapeSegmentSet& set = g_DrapePartSegments[Part()];
    const DrapeSegment* s =
        g_ToolState == 15 && set.count < DRAPE_MAX_SEGMENTS ? &set.segments[set.count] : nullptr;
    // The direction is fixed once a segment has two points. With one point it may still change,
    // and the preview line below is redrawn to the last mouse position.
    if (s && s->count >= 2) return;
    g_DrapeEdgeCursor = g_DrapeEdgeCursor ? 0 : 1;
    if (s && s->count == 1)
        PreviewSegmentLine(g_DrapeViewWindow, s->points[0], g_DrapeLastMousePoint,
                           g_DrapeShapeSpans);
    if (g_hDrawArea) SetFocus(g_hDrawArea);
    InvalidateRect(g_DrapeEditorPanel, nullptr, true);
}

// Segments are oriented before the grid is rebuilt from them at its present size. A failed build
// is reported, but the sub-state ends all the same.
void EndDrapeSegments() {
    OrientDrapeSegments();
    int32_t p = Part();
    if (!BuildDrapeGrid(g_DrapeGridColumns[p], g_DrapeGridRows[p]))
        ShowDrapeEditorMessage(kTextInvalidGrid);
    NoteDrapePartsChanged();
    DestroyDrapeEditorControls({106, 107, 108});
    FreeShapeOverlay();
    BackToIdle();
}

void StartDrapeReshape() {
    g_DrapeEditorState = 4;
    if (!HasGrid()) return;
    SendToolState(7, 2);
    MakeDrapeEditorButton(102, 0, 188);
    ShowPartMaskWithMesh();
    InvalidateRect(g_DrapeEditorPanel, nullptr, true);
}

void EndDrapeReshape() {
    DestroyDrapeEditorControls({102});
    RefreshDrapeMaskView();
    BackToIdle();
}

void StartDrapeGridSize() {
    g_DrapeEditorState = 5;
    if (!HasGrid()) return;
    MakeDrapeEditorButton(111, 0, 188);
    WindowParams p;
    p.className = kEditClass;
    p.style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
    p.x = ScaleX(144), p.y = ScaleY(40), p.width = ScaleX(48), p.height = ScaleY(15);
    p.parent = g_DrapeEditorPanel;
    p.id = kGridEdit;
    if (WindowHandle edit = CreateWindow(p)) {
        SendMessage(edit, WM_SETFONT, WPARAM(g_hUiFont), 0);
        SetFocus(edit);
    }
    ShowColumnCount();
    ShowPartMaskWithMesh();
    InvalidateRect(g_DrapeEditorPanel, nullptr, true);
}

// Takes one whole number for both directions, so "12" builds a grid of 12 by 12. Returns 1 only if
// the grid was built.
int ApplyDrapeGridSize(const char* text) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an older error would make a good
    // number look bad.
    errno = 0;
    long n = std::strtol(text, &end, 10);
    // Refuses empty text (end stays at text), trailing characters such as "12a", and numbers out
    // of range. The range test also makes the later narrowing to int32_t harmless.
    int ok = end != text && *end == '\0' && errno == 0 && n >= 1 && n <= DRAPE_MAX_GRID_CELLS;
    if (!ok) {
        ShowDrapeEditorMessage(kTextInvalidInput);
    } else if (!BuildDrapeGrid(int32_t(n), int32_t(n))) {
        ShowDrapeEditorMessage(kTextInvalidShape);
        ok = 0;
    } else {
        NoteDrapePartsChanged();
        DrawGridMesh(-1, -1);
        RedrawViewInPlace();
    }
    // Runs after success and failure alike, so a refused entry is replaced by the column count on
    // record.
    ShowColumnCount();
    if (g_hDrawArea) SetFocus(g_hDrawArea);
    return ok;
}

// Text still in the edit is not read here; only ApplyDrapeGridSize changes the grid.
void EndDrapeGridSize() {
    DestroyDrapeEditorControls({kGridEdit, 111});
    RefreshDrapeMaskView();
    BackToIdle();
}
