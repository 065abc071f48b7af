#include "tools/circle_tool.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_messages.h"
#include "shell/private_messages.h"
#include "tools/align_lines_state.h"
#include "tools/ellipse_spans.h"
#include "tools/measure_units.h"
#include "tools/size_readouts.h"

#include "platform/window.h"

#include <algorithm>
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
constexpr int32_t kWaitCentre = 1, kCentreSet = 2;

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

LPARAM ReadoutPanel() {
    return CircleKind() ? LPARAM(CircleReadoutPanelProc) : LPARAM(EllipseReadoutPanelProc);
}

void SetToolState(int32_t state, int32_t panel, LPARAM proc = 0) {
    SendToMain(UM_TOOL_STATE, MakeWParam(state, panel), proc);
}

// A circle's radius is the horizontal distance from the centre.
void SetRadiusPoint(Point p) {
    g_CircleRadiusPoint = p;
    if (CircleKind()) g_CircleRadiusPoint.y = g_CircleCentre.y + std::abs(g_CircleCentre.x - p.x);
}

void Preview(WindowHandle w) {
    auto preview = SolidKind() ? PreviewSolidEllipse : PreviewEllipseOutline;
    preview(w, g_CircleCentre.x, g_CircleCentre.y, g_CircleRadiusPoint.x, g_CircleRadiusPoint.y,
            g_CircleSpans);
}

void RemovePreview(WindowHandle w) {
    RemoveShapePreview(w, g_CircleSpans);
}

void DrawShape(WindowHandle w, Point p) {
    SetRadiusPoint(p);
    TakeUndoSnapshot(1);
    auto paint = SolidKind() ? PaintSolidEllipse : CommitEllipseOutline;
    paint(w, g_CircleCentre.x, g_CircleCentre.y, g_CircleRadiusPoint.x, g_CircleRadiusPoint.y,
          g_CircleSpans);
    g_LastCircleCentre = g_CircleCentre;
}

void SetCentre(Point p) {
    g_CircleCentre = g_CircleRadiusPoint = p;
    if (AnyKind()) SetToolState(kCentreSet, 3, ReadoutPanel());
}

Point ImagePoint(WindowHandle w, LPARAM lParam) {
    return WindowToImagePoint(w, PointX(lParam), PointY(lParam));
}

void OnMove(WindowHandle w, Point p) {
    if (g_ToolState == kWaitCentre) g_CircleCursorPoint = p;
    if (g_ToolState != kCentreSet) return;
    g_CircleCursorPoint = p;
    SetRadiusPoint(p);
    Preview(w);
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

void OnLeftButton(WindowHandle w, Point p) {
    if (g_ToolState == kWaitCentre) {
        g_CircleCentre = g_CircleRadiusPoint = p;
        SetToolState(kCentreSet, 3, ReadoutPanel());
    } else if (g_ToolState == kCentreSet) {
        DrawShape(w, p);
        SetToolState(kWaitCentre, 1);
    }
}

void OnToolStep(WindowHandle w) {
    Point d = FindNearestAlignmentLines(g_CircleCursorPoint.x, g_CircleCursorPoint.y);
    Point p = {g_CircleCursorPoint.x - d.x, g_CircleCursorPoint.y - d.y};
    if (g_ToolState == kWaitCentre) {
        SetCentre(p);
    } else if (g_ToolState == kCentreSet) {
        RemovePreview(w);
        DrawShape(w, p);
        SetToolState(kWaitCentre, 1);
    }
}

void OnColourHover(WindowHandle w, LPARAM lParam) {
    if (g_ToolState != kCentreSet || !lParam) return;
    uint32_t colour = *reinterpret_cast<const uint32_t*>(lParam);
    uint8_t saved[3] = {g_CurrentColour[0], g_CurrentColour[1], g_CurrentColour[2]};
    g_CurrentColour[0] = uint8_t(colour >> 16);
    g_CurrentColour[1] = uint8_t(colour >> 8);
    g_CurrentColour[2] = uint8_t(colour);
    Preview(w);
    std::copy(saved, saved + 3, g_CurrentColour);
}

void SetKind(int kind) {
    for (int k = 0; k < 4; ++k) {
        *kKinds[k] = k == kind;
        DrawCircleSubCommands[kFirstKindRecord + k].state = k == kind;
    }
    if (g_ToolState == kCentreSet) SetToolState(kCentreSet, 3, ReadoutPanel());
}

} // namespace

LRESULT DrawCircleProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        g_CircleSpans = AllocShapeSpans();
        for (int k = 0; k < 4; ++k)
            DrawCircleSubCommands[kFirstKindRecord + k].state = *kKinds[k];
        SetToolState(kWaitCentre, 1);
        return 0;
    case UM_COMMAND_END:
        if (g_ToolState == kCentreSet) RemovePreview(window);
        if (g_CircleSpans) FreeShapeSpans();
        g_CircleSpans = nullptr;
        return 0;
    case WM_MOUSEMOVE:
        if (wParam != MK_RBUTTON) OnMove(window, ImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButton(window, ImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
        if (g_ToolState == kCentreSet) RemovePreview(window);
        return 0;
    case WM_RBUTTONUP:
        if (g_ToolState == kCentreSet) OnMove(window, ImagePoint(window, lParam));
        return 0;
    case UM_TOOL_BACKSTEP:
        if (g_ToolState != kCentreSet) return 0;
        RemovePreview(window);
        SetToolState(kWaitCentre, 1);
        return 0;
    case UM_COLOUR_HOVER:
        OnColourHover(window, lParam);
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        if (g_ToolState == kCentreSet) Preview(window);
        return 0;
    case UM_TOOL_STEP:
        OnToolStep(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void DrawCircleRedefineCentrePointCmd() {
    DrawCircleSubCommands[kRedefineRecord].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void LastCentreCmd() {
    DrawCircleSubCommands[kLastCentreRecord].state = 0;
    if (g_LastCircleCentre.x == -1) return;
    if (g_ToolState == kWaitCentre) {
        SetCentre(g_LastCircleCentre);
    } else if (g_ToolState == kCentreSet && g_hDrawArea) {
        RemovePreview(g_hDrawArea);
        g_CircleCentre = g_CircleRadiusPoint = g_LastCircleCentre;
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
