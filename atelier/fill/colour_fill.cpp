/*
 * Runs the one-click colour fill as a tool procedure. Mouse moves keep the colour under the cursor
 * in g_ColourUnderCursor, which the readout panel paints, and a click takes an undo snapshot,
 * fills, and then either refreshes the filled rectangle or rolls the fill back. Both act only in
 * tool state 1, which the start message requests. One sub-command swaps this procedure for the
 * multi-single fill, and the other flips the connectivity flag.
 */
#include "fill/colour_fill.h"

#include "colour/colour_panels.h"

#include "drawarea/default_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "fill/fill_engine.h"
#include "fill/multi_single_fill.h"
#include "frame/frame_messages.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "tools/tool_protocol.h"

#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cstring>

SubCommandTable<2> CFillSubCommands;
int64_t g_ColourUnderCursor = -1;

namespace {

constexpr int kPaintBucketCursor = 1;

// Sends an update only when the colour changes, so moving within one flat area repaints nothing.
// The stored value is 64 bits wide so that -1 differs from every 32-bit colour, black and white
// included.
void ShowColourUnderCursor(WindowHandle window, LPARAM lParam) {
    Point p = MouseImagePoint(window, lParam);
    uint32_t colour = GetImagePixelColour(p.x, p.y);
    if (colour == kInvalidColour || int64_t(colour) == g_ColourUnderCursor) return;
    g_ColourUnderCursor = colour;
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

void FillUnderClick(WindowHandle window, LPARAM lParam) {
    Point p = MouseImagePoint(window, lParam);
    // The snapshot must come before the first painted row, or undo would bring back a partly
    // filled picture.
    TakeUndoSnapshot(1);
    Rect fill;
    if (FloodFillAtPoint(p.x, p.y, &fill)) {
        RefreshImageRect(window, FillRectToImageRect(fill));
        return;
    }
    // Esc: the rows painted so far go back, and the marks of every trace of the fill go.
    UndoFailedFill(fill);
}

} // namespace

void FillCFillSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kCFillMultiToSingleRecord], 958, 502, "MultiToSingle", "MultiToSingle",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(CFillMultiToSingleCmd));
    SetCommandRecord(&t[kCFillDiagonalsRecord], 789, 377, "DiagonalsOn", "DiagonalsOn",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(CFillDiagonalsOnCmd));
}

int32_t ColourFillDiagonalsOn() {
    return CFillSubCommands[kCFillDiagonalsRecord].state;
}

// The end message goes out while g_ToolProc still names the outgoing tool, and the start message
// once it names the new one. SendMessage returns only after the message is handled, which keeps
// that order. Switching back to CFillProc also turns DiagonalsOn off, because its start clears
// both toggles.
void CFillMultiToSingleCmd() {
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    CommandRecord& toggle = CFillSubCommands[kCFillMultiToSingleRecord];
    toggle.state = !toggle.state;
    g_ToolProc = toggle.state ? MultiSingleFillProc : CFillProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
}

void CFillDiagonalsOnCmd() {
    CommandRecord& r = CFillSubCommands[kCFillDiagonalsRecord];
    r.state = r.state ? 0 : 1;
}

LRESULT CFillProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        g_ColourUnderCursor = -1;
        CFillSubCommands[kCFillMultiToSingleRecord].state = 0;
        CFillSubCommands[kCFillDiagonalsRecord].state = 0;
        SendToMain(UM_SET_TOOL_CURSOR, kPaintBucketCursor, 0);
        SendToolState(1, 3, LPARAM(FillColourReadoutProc));
        return 0;
    case UM_COMMAND_END:
        SendToMain(UM_SET_TOOL_CURSOR, 0, 0);
        return 0;
    case WM_MOUSEMOVE:
        if (g_ToolState == 1) ShowColourUnderCursor(window, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (g_ToolState == 1) FillUnderClick(window, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Opening hands the painter to the parent window. An update only invalidates, without erasing, so
// several updates in a row can end in a single paint.
LRESULT FillColourReadoutProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_PANEL_OPEN) {
        SendMessage(GetParent(window), UM_SET_PANEL_PAINTER, 0, LPARAM(FillColourReadoutPainter));
        return 0;
    }
    if (message == UM_PANEL_UPDATE) {
        InvalidateRect(window, nullptr, false);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void FillColourReadoutPainter(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    // While no colour has been read, the cast turns -1 into 0xFFFFFFFF.
    PaintOneColourPanel(dc, {left, top, right, bottom}, 31, uint32_t(g_ColourUnderCursor));
}
