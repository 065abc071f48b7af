/*
 * Runs the shade tool as a small state machine on g_ToolState: choose the first colour, choose the
 * second, then be ready to fill, with an extra state while a line is being drawn. Colours come
 * from image pixels under the mouse or from colour messages, and both routes meet in ChooseColour.
 * In the ready state a click either starts a line or fills at once from a centre, depending on the
 * selected record. After a fill the tool is ready again with the same colours. The span table for
 * the line preview is allocated at the start and freed at the end.
 */
#include "tools/shade.h"

#include "drawarea/default_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "shell/private_messages.h"
#include "tools/rubber_line.h"
#include "tools/tool_protocol.h"

#include "platform/messages.h"
#include "platform/window.h"

SubCommandTable<2> ShadeSubCommands;
int32_t g_ShadeFirstColour = -1;
int32_t g_ShadeSecondColour = -1;

namespace {

constexpr int32_t kLinearRecord = 1, kCircularRecord = 2;
// The order matters: a pick goes to the state one higher, and stepping back goes one lower.
constexpr int32_t kChooseFirst = 1, kChooseSecond = 2, kReady = 3, kDrawingLine = 4;

Point g_ShadeStart = {0, 0};
Point g_ShadeEnd = {0, 0};

// Null in the ready and line states, which makes ChooseColour ignore colours arriving then.
int32_t* ColourBeingChosen() {
    if (g_ToolState == kChooseFirst) return &g_ShadeFirstColour;
    if (g_ToolState == kChooseSecond) return &g_ShadeSecondColour;
    return nullptr;
}

// Hovering shows a colour; a pick also moves on to the next choice.
void ChooseColour(int32_t colour, int advance) {
    int32_t* chosen = ColourBeingChosen();
    if (!chosen) return;
    // Hovering over an unchanged colour sends no panel update, while a pick sends one even if
    // hovering has already stored that colour.
    if (*chosen != colour || advance) {
        *chosen = colour;
        SendToMain(UM_PANEL_UPDATE, 0, 0);
    }
    if (advance) SendToolState(g_ToolState + 1, 2);
}

void ChooseImageColour(WindowHandle window, LPARAM lParam, int advance) {
    Point p = MouseImagePoint(window, lParam);
    uint32_t colour = GetImagePixelColour(p.x, p.y);
    // Beside the image there is no pixel to read.
    if (colour == kInvalidColour) return;
    ChooseColour(int32_t(colour), advance);
}

void OnLeftButtonDown(WindowHandle window, LPARAM lParam) {
    if (g_ToolState == kChooseFirst || g_ToolState == kChooseSecond) {
        ChooseImageColour(window, lParam, 1);
        return;
    }
    Point p = MouseImagePoint(window, lParam);
    Rect region;
    if (g_ToolState == kReady) {
        if (ShadeSubCommands[kLinearRecord].state) {
            // Both ends start at the click, so the end is valid before the mouse moves.
            g_ShadeStart = g_ShadeEnd = p;
            SendToolState(kDrawingLine, 2);
        } else if (PointInImage(p)) {
            // Taken only for a centre inside the image, so a click beside it adds no undo level.
            TakeUndoSnapshot(1);
            ShowRampFillOutcome(window, ApplyCircularShade(p.x, p.y, &region), region);
        }
    } else if (g_ToolState == kDrawingLine) {
        g_ShadeEnd = p;
        // The preview is wiped before the fill changes the image beneath it.
        ErasePreviewSpans(window);
        // Only the start has to be in the image, because the fill begins there; the end just sets
        // the direction and length and may lie outside.
        if (PointInImage(g_ShadeStart)) {
            TakeUndoSnapshot(1);
            ShowRampFillOutcome(window,
                                ApplyLinearShade(g_ShadeStart.x, g_ShadeStart.y, p.x, p.y, &region),
                                region);
        }
        // Reached also when nothing was filled, so the second click ends the line in either case.
        SendToolState(kReady, 2);
    }
}

void OnMouseMove(WindowHandle window, WPARAM keys, LPARAM lParam) {
    if (g_ToolState == kChooseFirst || g_ToolState == kChooseSecond) {
        ChooseImageColour(window, lParam, 0);
    } else if (g_ToolState == kDrawingLine && keys != MK_RBUTTON) {
        g_ShadeEnd = MouseImagePoint(window, lParam);
        PreviewRubberLine(window, g_ShadeStart, g_ShadeEnd);
    }
}

void OnRightButton(WindowHandle window, int down, LPARAM lParam) {
    // Holding the right button hides the line to show the image below; releasing it draws the line
    // again to the current mouse position.
    if (g_ToolState != kDrawingLine) return;
    if (down) {
        ErasePreviewSpans(window);
        return;
    }
    g_ShadeEnd = MouseImagePoint(window, lParam);
    PreviewRubberLine(window, g_ShadeStart, g_ShadeEnd);
}

void OnBackStep(WindowHandle window) {
    // From the first choice there is nothing to go back to, so that state is ignored.
    if (g_ToolState == kChooseSecond || g_ToolState == kReady) {
        SendToolState(g_ToolState - 1, 2);
    } else if (g_ToolState == kDrawingLine) {
        ErasePreviewSpans(window);
        SendToolState(kReady, 2);
    }
}

void SelectMode(int32_t record) {
    ShadeSubCommands[kLinearRecord].state = record == kLinearRecord;
    ShadeSubCommands[kCircularRecord].state = record == kCircularRecord;
}

} // namespace

void LinearShadeCmd() {
    SelectMode(kLinearRecord);
}

void CircularShadeCmd() {
    SelectMode(kCircularRecord);
    // Switching to circular halfway through a line abandons the line, since its second click would
    // otherwise still make a linear fill.
    if (g_ToolState != kDrawingLine) return;
    // The command has no window argument, so the draw area's handle is used if there is one.
    if (g_hDrawArea) ErasePreviewSpans(g_hDrawArea);
    SendToolState(kReady, 2);
}

void FillShadeSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kLinearRecord], 1057, 600, "LinearShade", "LinearShade", kKindSelfToggling,
                     0, 0, 0, HandlerAction(LinearShadeCmd));
    SetCommandRecord(&t[kCircularRecord], 1058, 602, "CircularShade", "CircularShade",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(CircularShadeCmd));
}

LRESULT ShadeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        AllocShapeSpans();
        // Each start forgets the earlier colours and returns to the linear mode.
        g_ShadeFirstColour = g_ShadeSecondColour = -1;
        SelectMode(kLinearRecord);
        SendToolState(kChooseFirst, 3, LPARAM(ShadePanelProc));
        return 0;
    case UM_COMMAND_END:
        // Has to come before the table is freed, because wiping does nothing without it.
        if (g_ToolState == kDrawingLine) ErasePreviewSpans(window);
        if (g_ShapeSpans) FreeShapeSpans();
        return 0;
    case UM_COLOUR_PICKED:
        // lParam is the address of the colour, not the colour itself; zero is ignored.
        if (lParam) ChooseColour(*reinterpret_cast<const int32_t*>(lParam), 1);
        return 0;
    case UM_COLOUR_HOVER:
        if (lParam) ChooseColour(*reinterpret_cast<const int32_t*>(lParam), 0);
        return 0;
    case UM_TOOL_BACKSTEP:
        OnBackStep(window);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButtonDown(window, lParam);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(window, wParam, lParam);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        OnRightButton(window, message == WM_RBUTTONDOWN, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
