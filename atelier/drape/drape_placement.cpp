/*
 * Keeps a pattern-sized rectangle under the cursor, freezes it on a click, then turns it about its
 * centre until a second click freezes the turn. FixPlacedPatternRect has to run between the two
 * phases, because the turned preview overwrites g_DrapePreviewRect and starts again from
 * g_DrapePlacedRect on each move. The sine and cosine are shared state that RotateDrapeRect reads,
 * so the direction is set before each rotation.
 */
#include "drape/drape_placement.h"

#include "drape/drape_fill_state.h"
#include "drape/drape_view.h"
#include "drape/draping_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "drawarea/view_geometry.h"
#include "frame/drag_placement.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <algorithm>
#include <climits>
#include <cmath>

int32_t g_DrapeAnchorKind = 0;
Rect g_DrapePreviewRect = {-1, -1, -1, -1};
Rect g_DrapePlacedRect = {-1, -1, -1, -1};
Point g_DrapeRotationCentre = {0, 0};
Point g_DrapePatternHalfSize = {0, 0};
double g_DrapeRotationSin = 0.0;
double g_DrapeRotationCos = 1.0;
Rect g_DrapeRotatedRect = {-1, -1, -1, -1};
Point g_DrapeRotatedCorners[4] = {};

Rect PlacePatternRect(int32_t x, int32_t y, int32_t anchorKind) {
    return HangRectAtDragPoint(x, y, anchorKind, g_DrapePatternWidth, g_DrapePatternHeight);
}

void SetDrapeRotationFromPoint(int32_t x, int32_t y) {
    double dx = x - g_DrapeRotationCentre.x, dy = y - g_DrapeRotationCentre.y;
    double length = std::sqrt(dx * dx + dy * dy);
    // On the centre the direction is not defined: the turn stays as it was.
    if (length == 0) return;
    // The top edge turns towards the cursor: a point straight above the centre gives sine 0 and
    // cosine 1 (unturned), one straight to the right gives sine 1 and cosine 0, a clockwise
    // quarter turn on screen.
    g_DrapeRotationSin = dx / length;
    g_DrapeRotationCos = (g_DrapeRotationCentre.y - y) / length;
}

// Returns the bounding box of the turned corners clipped to the image, and leaves the unclipped
// corners in g_DrapeRotatedCorners. With centre (20, 40), sine 1 and cosine 0, {10, 20, 30, 60}
// becomes {0, 30, 40, 50}.
Rect RotateDrapeRect(Rect r) {
    const Point corners[4] = {
        {r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}};
    double s = g_DrapeRotationSin, c = g_DrapeRotationCos;
    const Point& o = g_DrapeRotationCentre;
    Rect out = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < 4; ++i) {
        double dx = corners[i].x - o.x, dy = corners[i].y - o.y;
        // Floor after adding a half also rounds negative coordinates to the nearest; a plain cast
        // would turn -1.7 into -1.
        Point t = {int32_t(std::floor(c * dx - s * dy + o.x + 0.5)),
                   int32_t(std::floor(c * dy + s * dx + o.y + 0.5))};
        g_DrapeRotatedCorners[i] = t;
        out = {std::min(out.left, t.x), std::min(out.top, t.y), std::max(out.right, t.x),
               std::max(out.bottom, t.y)};
    }
    return {std::max(out.left, 0), std::max(out.top, 0), std::min(out.right, g_ImageWidth - 1),
            std::min(out.bottom, g_ImageHeight - 1)};
}

void FixPlacedPatternRect() {
    const Rect& r = g_DrapePreviewRect;
    g_DrapePlacedRect = r;
    g_DrapeRotationCentre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    g_DrapePatternHalfSize = {(g_DrapePatternWidth - 1) / 2, (g_DrapePatternHeight - 1) / 2};
    ResetShapeSpans();
    SendToolState(11, 2);
}

void FixPatternTurn(Point p) {
    SetDrapeRotationFromPoint(p.x, p.y);
    g_DrapeRotatedRect = RotateDrapeRect(g_DrapePlacedRect);
    static const WPARAM kTurnCursors[5] = {0, 8, 11, 9, 10};
    if (g_DrapeQuarterTurn >= 1 && g_DrapeQuarterTurn <= 4)
        SendMessage(g_DrapeViewWindow, UM_SET_TOOL_CURSOR, kTurnCursors[g_DrapeQuarterTurn], 0);
    SendToolState(12, 2);
}

void MovePlacedPatternPreview(Point p) {
    Rect r = PlacePatternRect(p.x, p.y, g_DrapeAnchorKind);
    const Rect& o = g_DrapePreviewRect;
    // o refers to the global itself, so the old area must be restored before g_DrapePreviewRect
    // changes.
    RestoreScreenUnderRect(g_DrapeViewWindow, o.left, o.top, o.right, o.bottom, r.left, r.top,
                           r.right, r.bottom);
    g_DrapePreviewRect = r;
    DrawPlacedPatternPreview(g_DrapeViewWindow, r);
}

void MoveTurnedPatternPreview(Point p, int restore) {
    SetDrapeRotationFromPoint(p.x, p.y);
    // Turning the fixed rectangle, not the last preview, keeps the bounds from growing with each
    // move.
    Rect r = RotateDrapeRect(g_DrapePlacedRect);
    const Rect& o = g_DrapePreviewRect;
    if (restore)
        RestoreScreenUnderRect(g_DrapeViewWindow, o.left, o.top, o.right, o.bottom, r.left, r.top,
                               r.right, r.bottom);
    g_DrapePreviewRect = r;
    DrawRotatedPatternPreview(g_DrapeViewWindow, r);
}

void StepDrapeAnchorKind() {
    // The anchor advances even when the cursor is outside the window; only the redraw is skipped.
    g_DrapeAnchorKind = (g_DrapeAnchorKind + 1) % 5;
    Point cursor;
    Rect client;
    if (!GetCursorPos(&cursor) || !ScreenToClient(g_DrapeViewWindow, &cursor)) return;
    GetClientRect(g_DrapeViewWindow, &client);
    if (PointInRect(client, cursor))
        MovePlacedPatternPreview(WindowToImagePoint(g_DrapeViewWindow, cursor.x, cursor.y));
}
