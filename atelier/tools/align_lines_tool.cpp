/*
 * Runs a mouse tool that flags image columns or rows as alignment lines, with a dashed guide and a
 * distance read-out that follow the pointer. Between the start and end messages it holds a guide
 * mask, which it lends to the overlay; a move redraws the guide in that mask, and a click sets one
 * flag. Both store the pointer in g_AlignCursorPoint, and the panel painter later works out the
 * distance from that point. The button commands change direction, unit, flags and visibility
 * through shared globals and keep their button records in step.
 */
#include "tools/align_lines_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_messages.h"
#include "frame/guide_mask.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "tools/align_lines_state.h"
#include "tools/measure_units.h"
#include "tools/readout_captions.h"
#include "tools/readout_values.h"
#include "tools/tool_protocol.h"
#include "tools/tool_settings.h"

#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cstdlib>
#include <cstring>

int32_t g_AlignPlaceVertical = 1;
int32_t g_AlignPlaceHorizontal = 0;
Point g_AlignCursorPoint = {0, 0};
Rect g_AlignGuideLine = {-1, 0, 0, 0};
int32_t g_AlignSavedOverlayMode = 1;
SubCommandTable<5> MeasurementLinesSubCommands;

namespace {

constexpr int kVerticalRecord = 1, kHorizontalRecord = 2, kUnitRecord = 3, kClearRecord = 4;
constexpr int kOnOffRecord = 5;
constexpr Colour kGuideGreen = MakeColour(0, 255, 0);
// One slot for each line direction, since the value sits at a different place in the panel for
// each.
ReadoutSlot g_AlignSlots[2];

void Redraw() {
    RedrawViewInPlace();
}

// The panel procedure below hands this value on to InvalidateRect: 1 is sent when the direction or
// unit changes, 0 when just the distance can differ.
void PanelUpdate(WPARAM erase) {
    SendToMain(UM_PANEL_UPDATE, erase, 0);
}

// The mask holds nothing but the guide, so once it is wiped the mask is empty again.
void EraseGuide() {
    Rect& g = g_AlignGuideLine;
    // Left -1 means that no guide is drawn, so a second call does nothing.
    if (g.left == -1) return;
    EraseDashedGuideLine(g.left, g.top, g.right, g.bottom);
    ClearGuideMaskBoxes();
    g.left = -1;
}

// Only the guide's own column or row changes on the screen.
void RefreshGuideLine(WindowHandle w, const Rect& g) {
    if (g.left != -1) RefreshImageRect(w, {g.left, g.top, g.right + 1, g.bottom + 1});
}

void MoveGuide(WindowHandle w, LPARAM lParam) {
    g_AlignCursorPoint = MouseImagePoint(w, lParam);
    // Copied before EraseGuide sets left to -1, so that the vacated column or row can still be
    // refreshed once the new guide is in the mask.
    Rect old = g_AlignGuideLine;
    EraseGuide();
    Point p = g_AlignCursorPoint;
    // The ends are inclusive: x 40 in an image 300 high gives {40, 0, 40, 299}, which
    // RefreshGuideLine widens to {40, 0, 41, 300}.
    g_AlignGuideLine = g_AlignPlaceVertical ? Rect{p.x, 0, p.x, g_ImageHeight - 1}
                                            : Rect{0, p.y, g_ImageWidth - 1, p.y};
    const Rect& g = g_AlignGuideLine;
    DrawDashedGuideLine(g.left, g.top, g.right, g.bottom);
    RefreshGuideLine(w, old);
    RefreshGuideLine(w, g);
    PanelUpdate(0);
}

// A click beside the image flags nothing.
void PlaceLine(WindowHandle w, LPARAM lParam) {
    // The click stores its own point, so the read-out measures from it even when no move came
    // first.
    Point p = g_AlignCursorPoint = MouseImagePoint(w, lParam);
    if (g_AlignPlaceVertical) {
        // The index must fit both the flag array and the image, whose sizes are kept apart.
        // Flagging a column twice leaves it at 1.
        if (p.x >= 0 && p.x < g_AlignColumnCount && p.x < g_ImageWidth) g_AlignColumnFlags[p.x] = 1;
    } else if (g_AlignPlaceHorizontal) {
        if (p.y >= 0 && p.y < g_AlignRowCount && p.y < g_ImageHeight) g_AlignRowFlags[p.y] = 1;
    }
    Redraw();
    PanelUpdate(0);
}

void OnCommandStart() {
    g_AlignGuideLine.left = -1;
    // Saved before mode 9 replaces it, because OnCommandEnd puts this value back.
    g_AlignSavedOverlayMode = g_OverlayMode;
    g_OverlayMode = 9;
    size_t bytes = size_t(g_ImageWidth) * size_t(g_ImageHeight + 1);
    g_GuideMask = static_cast<uint8_t*>(AllocOrWarn(bytes, 1));
    ClearGuideMaskBoxes();
    g_OverlayMask = g_GuideMask;
    g_OverlayColour = kGuideGreen;
    MeasurementLinesSubCommands[kOnOffRecord].state = g_AlignLinesOn;
    SendToolState(2, 3, LPARAM(AlignmentReadoutPanelProc));
    Redraw();
}

void OnCommandEnd() {
    g_OverlayMode = g_AlignSavedOverlayMode;
    // The overlay is detached before the block is freed, so it is not left pointing at freed
    // memory, and only if it still uses this mask.
    if (g_OverlayMask == g_GuideMask) g_OverlayMask = nullptr;
    FreeBlock(g_GuideMask);
    g_GuideMask = nullptr;
    ClearGuideMaskBoxes();
    g_AlignGuideLine.left = -1;
    Redraw();
}

// Keeps the two direction flags opposite and both buttons in step with them. A guide already drawn
// keeps its old direction until the next move, when EraseGuide wipes it by its stored ends.
void SetPlacement(int vertical) {
    g_AlignPlaceVertical = vertical;
    g_AlignPlaceHorizontal = !vertical;
    MeasurementLinesSubCommands[kVerticalRecord].state = vertical;
    MeasurementLinesSubCommands[kHorizontalRecord].state = !vertical;
    PanelUpdate(1);
}

} // namespace

LRESULT MeasurementLinesProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        OnCommandStart();
        return 0;
    case UM_COMMAND_END:
        OnCommandEnd();
        return 0;
    case WM_MOUSEMOVE:
        // Without a mask there is nowhere to draw the guide, so the move is ignored. Clicks need
        // no mask and still place lines.
        if (g_GuideMask) MoveGuide(window, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        PlaceLine(window, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintAlignmentReadout(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    DrawAlignmentUnitCaption(dc, left, top, right, bottom, 119, 36);
    Point d = FindNearestAlignmentLines(g_AlignCursorPoint.x, g_AlignCursorPoint.y);
    // The offset is signed, so its size is taken: cursor x 50 with the nearest line at 57 gives dx
    // -7 and a distance of 7 pixels before the unit is applied.
    int64_t distance = std::llabs(int64_t(g_AlignPlaceVertical ? d.x : d.y));
    char text[kReadoutTextSize];
    FormatUnitValue(text, sizeof text, double(distance), double(g_Resolution));
    int midX = left + (ScaleX(102) + ScaleX(139)) / 2;
    int midY = top + (ScaleY(43) + ScaleY(82)) / 2;
    WithOutlinePen(dc, MakeColour(128, 128, 0), 1, [&] {
        // The stroke lies along the measured distance: horizontal for vertical lines, upright for
        // horizontal ones.
        if (g_AlignPlaceVertical) {
            MoveTo(dc, left + ScaleX(102), midY, nullptr);
            LineTo(dc, left + ScaleX(139), midY);
        } else {
            MoveTo(dc, midX, top + ScaleY(43), nullptr);
            LineTo(dc, midX, top + ScaleY(82));
        }
    });
    if (g_AlignPlaceVertical) {
        DrawReadoutValue(dc, g_AlignSlots[0], text, left + ScaleX(119), midY + 5, kAnchorCentre);
    } else {
        DrawReadoutValue(dc, g_AlignSlots[1], text, midX - 5, top + ScaleY(66), kAnchorBottomRight);
    }
    // Taking the rectangle out of the clip region keeps later painting through this dc off the
    // finished read-out.
    ExcludeClipRect(dc, left, top, right, bottom);
}

LRESULT AlignmentReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam) {
    // The panel does not paint itself: on opening it gives its parent the painter to call, and
    // later updates just invalidate the window.
    if (message == UM_PANEL_OPEN) {
        SendMessage(GetParent(window), UM_SET_PANEL_PAINTER, 0, LPARAM(PaintAlignmentReadout));
        return 0;
    }
    if (message == UM_PANEL_UPDATE) {
        InvalidateRect(window, nullptr, wParam != 0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void MeasLinesDrawVLCmd() {
    SetPlacement(1);
}

void MeasLinesDrawHLCmd() {
    SetPlacement(0);
}

void MeasLinesChangeUnitCmd() {
    MeasurementLinesSubCommands[kUnitRecord].state = 0;
    // Steps through units 0 to 3 and wraps, so 3 is followed by 0.
    g_MeasureUnit = (g_MeasureUnit + 1) % 4;
    PanelUpdate(1);
}

// Wipes the flags of both directions but leaves the on/off switch alone. The nearest line changes
// with the flags, so the read-out is updated too.
void MeasLinesClearCmd() {
    MeasurementLinesSubCommands[kClearRecord].state = 0;
    if (g_AlignColumnFlags) std::memset(g_AlignColumnFlags, 0, size_t(g_AlignColumnCount));
    if (g_AlignRowFlags) std::memset(g_AlignRowFlags, 0, size_t(g_AlignRowCount));
    Redraw();
    PanelUpdate(0);
}

// Flips only the display setting and saves it at once. The flags stay, so switching on again
// brings the same lines back.
void MeasLinesOnOffCmd() {
    g_AlignLinesOn = !g_AlignLinesOn;
    SaveToolSystemSettings();
    MeasurementLinesSubCommands[kOnOffRecord].state = g_AlignLinesOn;
    Redraw();
}

// Filling starts at index 1, as the head record comes first. The positions must match the record
// constants above, through which the handlers write the states.
void FillMeasurementLinesSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[1], 1009, 0, "DrawVL", "DrawVL", kKindSelfToggling, 1, 0, 0,
                     HandlerAction(MeasLinesDrawVLCmd));
    SetCommandRecord(&t[2], 1010, 0, "DrawHL", "DrawHL", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(MeasLinesDrawHLCmd));
    SetCommandRecord(&t[3], 838, 683, "ChangeUnit", "ChangeUnit", kKindImmediate, 0, 0, 0,
                     HandlerAction(MeasLinesChangeUnitCmd));
    SetCommandRecord(&t[4], 837, 0, "MeasLinesClear", "MeasLinesClear", kKindImmediate, 0, 0, 0,
                     HandlerAction(MeasLinesClearCmd));
    SetCommandRecord(&t[5], 852, 0, "MeasLinesOnOff", "MeasLinesOnOff", kKindSelfToggling, 1, 0, 0,
                     HandlerAction(MeasLinesOnOffCmd));
}
