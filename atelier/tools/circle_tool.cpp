/*
 * Draws ellipses and circles, outlined or solid, from a centre and a radius point. The message
 * flow belongs to RunShapeTool, which gets this tool's steps through kCircleOps; they set the two
 * points, preview the shape and commit it. Four mode flags, of which SetKind leaves just one set,
 * choose the painter, the read-out panel and whether the radius point is forced to a circle.
 */
#include "tools/circle_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "frame/frame_messages.h"
#include "shell/private_messages.h"
#include "tools/ellipse_spans.h"
#include "tools/measure_units.h"
#include "tools/shape_tool.h"
#include "tools/size_readouts.h"
#include "tools/tool_protocol.h"

#include <cstdlib>

Point g_CircleCursorPoint = {0, 0};
RowSpanPair* g_CircleSpans = nullptr;
Point g_LastCircleCentre = {-1, -1};
int32_t g_EllipseOutlineMode = 1;
int32_t g_EllipseSolidMode = 0;
int32_t g_CircleOutlineMode = 0;
int32_t g_CircleSolidMode = 0;
SubCommandTable<7> DrawCircleSubCommands;

namespace {

constexpr int kRedefineRecord = 1, kLastCentreRecord = 2, kFirstKindRecord = 3;

// The order is shared by SetKind's argument and the button records from kFirstKindRecord on, so
// all three must change together.
int32_t* const kKinds[4] = {&g_EllipseOutlineMode, &g_EllipseSolidMode, &g_CircleOutlineMode,
                            &g_CircleSolidMode};

int CircleKind() {
    return g_CircleOutlineMode || g_CircleSolidMode;
}
int SolidKind() {
    return g_EllipseSolidMode || g_CircleSolidMode;
}
int AnyKind() {
    return g_EllipseOutlineMode || g_EllipseSolidMode || CircleKind();
}

// Circles and ellipses have different read-outs; 0 stands for no panel when no kind is chosen.
LPARAM ReadoutPanel() {
    if (!AnyKind()) return 0;
    return CircleKind() ? LPARAM(CircleReadoutPanelProc) : LPARAM(EllipseReadoutPanelProc);
}

// Both points start out equal, so a new shape has no size until the radius point moves.
void SetCentre(Point p) {
    g_CircleCentre = g_CircleRadiusPoint = p;
}

// A circle's radius is the horizontal distance from the centre.
void SetRadiusPoint(Point p) {
    // For centre (50, 40) and pointer (62, 90) the circle's radius is 12, so y becomes 52. A
    // pointer at x 38 gives the same, as the distance is taken without its sign.
    g_CircleRadiusPoint = p;
    if (CircleKind()) g_CircleRadiusPoint.y = g_CircleCentre.y + std::abs(g_CircleCentre.x - p.x);
}

void Preview(WindowHandle w) {
    auto preview = SolidKind() ? PreviewSolidEllipse : PreviewEllipseOutline;
    preview(w, g_CircleCentre.x, g_CircleCentre.y, g_CircleRadiusPoint.x, g_CircleRadiusPoint.y,
            g_CircleSpans);
}

void DrawShape(WindowHandle w, const Point*) {
    // The snapshot comes before the painting, so that it holds the image without the new shape.
    TakeUndoSnapshot(1);
    auto paint = SolidKind() ? PaintSolidEllipse : CommitEllipseOutline;
    paint(w, g_CircleCentre.x, g_CircleCentre.y, g_CircleRadiusPoint.x, g_CircleRadiusPoint.y,
          g_CircleSpans);
    g_LastCircleCentre = g_CircleCentre;
}

const ShapeToolOps kCircleOps = {
    &g_CircleSpans, &g_CircleCursorPoint, SetCentre, SetRadiusPoint, Preview,
    DrawShape,      ReadoutPanel};

// Sets one kind, clears the other three and keeps the buttons in step. If the centre is already
// set, the tool state is sent again so that the read-out panel matches the new kind.
void SetKind(int kind) {
    for (int k = 0; k < 4; ++k) {
        *kKinds[k] = k == kind;
        DrawCircleSubCommands[kFirstKindRecord + k].state = k == kind;
    }
    if (g_ToolState == kShapeFirstSet) SendToolState(kShapeFirstSet, 3, ReadoutPanel());
}

} // namespace

LRESULT DrawCircleProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // The mode flags outlast a run of the tool, so the buttons are loaded from them at each start.
    // The start message still goes on to RunShapeTool.
    if (message == UM_COMMAND_START)
        for (int k = 0; k < 4; ++k)
            DrawCircleSubCommands[kFirstKindRecord + k].state = *kKinds[k];
    return RunShapeTool(kCircleOps, window, message, wParam, lParam);
}

void DrawCircleRedefineCentrePointCmd() {
    DrawCircleSubCommands[kRedefineRecord].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void LastCentreCmd() {
    DrawCircleSubCommands[kLastCentreRecord].state = 0;
    // x -1 marks that no shape has been drawn yet.
    if (g_LastCircleCentre.x == -1) return;
    if (g_ToolState == kShapeWaitFirst) {
        StartShapeAt(kCircleOps, g_LastCircleCentre);
    } else if (g_ToolState == kShapeFirstSet && g_hDrawArea) {
        // The preview around the old centre is taken away before the centre moves. No new one is
        // drawn here, and the shape starts again without size.
        RemoveShapePreview(g_hDrawArea, g_CircleSpans);
        SetCentre(g_LastCircleCentre);
    }
}

void DrawEllipseNCmd() {
    SetKind(0);
}

void DrawEllipseSCmd() {
    SetKind(1);
}

void DrawCircleNCmd() {
    SetKind(2);
}

void DrawCircleSCmd() {
    SetKind(3);
}

// Records 3 to 6 follow the order of kKinds, and the outlined ellipse starts switched on like its
// flag g_EllipseOutlineMode.
void FillDrawCircleSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[1], 951, 495, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0, 0,
                     HandlerAction(DrawCircleRedefineCentrePointCmd));
    SetCommandRecord(&t[2], 953, 497, "LastCentre", "LastCentre", kKindImmediate, 0, 0, 0,
                     HandlerAction(LastCentreCmd));
    SetCommandRecord(&t[3], 952, 496, "DrawEllipseN", "DrawEllipseN", kKindSelfToggling, 1, 0, 0,
                     HandlerAction(DrawEllipseNCmd));
    SetCommandRecord(&t[4], 954, 498, "DrawEllipseS", "DrawEllipseS", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(DrawEllipseSCmd));
    SetCommandRecord(&t[5], 955, 499, "DrawCircleN", "DrawCircleN", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(DrawCircleNCmd));
    SetCommandRecord(&t[6], 956, 500, "DrawCircleS", "DrawCircleS", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(DrawCircleSCmd));
    SetCommandRecord(&t[7], 838, 683, "ChangeUnit", "ChangeUnit", kKindMomentary, 0, 0, 0,
                     HandlerAction(ChangeUnitCmd));
}
