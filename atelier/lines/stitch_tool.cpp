/*
 * Turns mouse and tool messages into a chain of stitch lines. DotlineProc is the entry: the first
 * point moves the tool from kWaitStart to kStartSet, mouse moves then replace the preview from
 * g_TopStitchStart to g_TopStitchEnd, and each further click commits that line and makes its end
 * the next start. The spans handed to the passes live from UM_COMMAND_START to UM_COMMAND_END. The
 * commands at the end switch to the curve tool, open the style dialog and fill the command
 * records.
 */
#include "lines/stitch_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/shape_spans.h"
#include "frame/frame_messages.h"
#include "lines/stitch_curve_tool.h"
#include "lines/stitch_dialog.h"
#include "lines/stitch_panel.h"
#include "lines/stitch_styles.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/settings_sections.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "tools/align_lines_state.h"
#include "tools/pen_state.h"
#include "tools/tool_protocol.h"

#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <cstdlib>

Point g_TopStitchStart = {0, 0};
Point g_TopStitchEnd = {0, 0};
// The last mouse point as it came, before the Shift rule; OnToolStep works from it.
Point g_TopStitchCursor = {0, 0};
RowSpanPair* g_TopStitchSpans = nullptr;
// Set by Preview and cleared by Commit and PlaceStart, not by Erase; the handlers test it before
// they erase.
int32_t g_TopStitchPreviewShown = 0;
int32_t g_TopStitchUndoTaken = 0;
SubCommandTable<2> DotlineSubCommands;
CommandRecord TopStitchKeyRecord;
CommandRecord TopStitchSwitchToLineRecord;
CommandRecord StitchCurveRecord;

namespace {

constexpr int32_t kWaitStart = 1, kStartSet = 2;
constexpr int kCurveRecord = 1, kStitchTypeRecord = 2;
constexpr int32_t kTopStitchTip = 842, kTopStitchHelp = 386;

void Preview(WindowHandle w) {
    PreviewStitchLine(w, g_TopStitchStart.x, g_TopStitchStart.y, g_TopStitchEnd.x, g_TopStitchEnd.y,
                      g_TopStitchSpans);
    g_TopStitchPreviewShown = 1;
}

void Erase(WindowHandle w) {
    // Works from the same globals as Preview, so OnMouseMove and OnToolStep call it before they
    // move g_TopStitchEnd.
    EraseStitchLinePreview(w, g_TopStitchStart.x, g_TopStitchStart.y, g_TopStitchEnd.x,
                           g_TopStitchEnd.y, g_TopStitchSpans);
}

void Commit(WindowHandle w) {
    // The snapshot goes before the first line is drawn; later lines of the same command find the
    // flag set and add no undo level.
    if (!g_TopStitchUndoTaken) {
        g_TopStitchUndoTaken = 1;
        TakeUndoSnapshot(1);
    }
    CommitStitchLine(w, g_TopStitchStart.x, g_TopStitchStart.y, g_TopStitchEnd.x, g_TopStitchEnd.y,
                     g_TopStitchSpans);
    g_TopStitchPreviewShown = 0;
    g_TopStitchStart = g_TopStitchEnd;
}

// Shift keeps the segment horizontal or vertical; a tie is horizontal.
void ApplyShiftRule() {
    // GetKeyState sets the high bit of its 16-bit answer while the key is down, so 0 or more means
    // Shift is up.
    if (GetKeyState(VK_SHIFT) >= 0) return;
    Point& s = g_TopStitchStart;
    Point& e = g_TopStitchEnd;
    // From (10,10) to (50,30) the 40 across beats the 20 down, and the end becomes (50,10).
    if (std::abs(s.x - e.x) >= std::abs(s.y - e.y)) {
        e.y = s.y;
    } else {
        e.x = s.x;
    }
}

void PlaceStart(Point p) {
    g_TopStitchStart = g_TopStitchEnd = p;
    g_TopStitchPreviewShown = 0;
    SendToolState(kStartSet, 2);
}

void OnCommandStart() {
    g_TopStitchUndoTaken = 0;
    g_TopStitchSpans = AllocShapeSpans();
    // A continued line starts at g_DotCurvePoint1 and skips the wait for a first click. The flag
    // is cleared below, so it holds for one start only.
    if (g_ContinueFromLastPoint) {
        g_TopStitchStart = g_TopStitchEnd = g_DotCurvePoint1;
        SendToolState(kStartSet, 3, LPARAM(TopStitchPanelProc));
    } else {
        SendToolState(kWaitStart, 3, LPARAM(TopStitchPanelProc));
    }
    g_ContinueFromLastPoint = 0;
}

void OnCommandEnd(WindowHandle w) {
    // Erase hands the spans to the style's pass, so it must run before they are freed.
    if (g_ToolState == kStartSet && g_TopStitchPreviewShown) Erase(w);
    if (g_TopStitchSpans) FreeShapeSpans();
    g_TopStitchSpans = nullptr;
    WriteStitchLineSettings(g_UserName);
    WriteZigZagLineSettings(g_UserName);
}

void OnMouseMove(WindowHandle w, LPARAM lParam) {
    Point p = MouseImagePoint(w, lParam);
    if (g_ToolState == kWaitStart) g_TopStitchCursor = p;
    if (g_ToolState != kStartSet) return;
    if (g_TopStitchPreviewShown) Erase(w);
    g_TopStitchCursor = g_TopStitchEnd = p;
    ApplyShiftRule();
    Preview(w);
}

void OnLeftButton(WindowHandle w, LPARAM lParam) {
    Point p = MouseImagePoint(w, lParam);
    if (g_ToolState == kWaitStart) return PlaceStart(p);
    if (g_ToolState != kStartSet) return;
    g_TopStitchEnd = p;
    ApplyShiftRule();
    Commit(w);
}

void OnColourHover(WindowHandle w, LPARAM lParam) {
    // lParam is the address of a 32-bit colour, and 0 carries none. The preview is drawn again on
    // the same two points, without an Erase.
    if (g_ToolState != kStartSet || !lParam) return;
    WithCurrentColourRef(*reinterpret_cast<const uint32_t*>(lParam), [&] { Preview(w); });
}

void OnPenWidthChanged(WindowHandle w, WPARAM before) {
    if (g_ToolState != kStartSet) return;
    if (g_TopStitchPreviewShown) {
        // g_PenWidth already holds the new width, while the preview was drawn with the old one.
        // The old value is put back for the erase: going from 8 to 2, erasing at 2 would leave the
        // edges of the line.
        int32_t width = g_PenWidth;
        g_PenWidth = int32_t(before);
        Erase(w);
        g_PenWidth = width;
    }
    Preview(w);
}

void OnToolStep(WindowHandle w) {
    // The answer is an offset, not a position: cursor (103,50) with offset (3,0) gives (100,50).
    // The Shift rule is not applied to this point.
    Point d = FindNearestAlignmentLines(g_TopStitchCursor.x, g_TopStitchCursor.y);
    Point p = {g_TopStitchCursor.x - d.x, g_TopStitchCursor.y - d.y};
    if (g_ToolState == kWaitStart) return PlaceStart(p);
    if (g_ToolState != kStartSet) return;
    if (g_TopStitchPreviewShown) Erase(w);
    g_TopStitchEnd = p;
    Commit(w);
}

void SetTopStitchRecord(CommandRecord* r, int32_t tip, int32_t help, const char* name) {
    SetCommandRecord(r, tip, help, name, name, kKindTool, 0, 2, 0, TableAction(DotlineSubCommands));
}

} // namespace

LRESULT DotlineProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        OnCommandStart();
        return 0;
    case UM_COMMAND_END:
        OnCommandEnd(window);
        return 0;
    case WM_MOUSEMOVE:
        // Moves with just the right button held are passed over, so the line taken off at
        // WM_RBUTTONDOWN stays away until WM_RBUTTONUP draws it to the release point.
        if (wParam != MK_RBUTTON) OnMouseMove(window, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButton(window, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_ToolState == kStartSet && g_TopStitchPreviewShown) Erase(window);
        return 0;
    case WM_RBUTTONUP:
        if (g_ToolState != kStartSet) return 0;
        g_TopStitchEnd = MouseImagePoint(window, lParam);
        Preview(window);
        return 0;
    case UM_COLOUR_HOVER:
        OnColourHover(window, lParam);
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        OnPenWidthChanged(window, wParam);
        return 0;
    case UM_TOOL_STEP:
        OnToolStep(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void SwitchToDotCurveCmd() {
    // Set ahead of the start message, so the flag is there when the other command starts; in
    // kWaitStart there is no point to continue from.
    if (g_ToolState != kWaitStart) g_ContinueFromLastPoint = 1;
    StitchCurveRecord.hwnd = g_hCommandArea;
    SendToMain(UM_COMMAND_START, 0, LPARAM(&StitchCurveRecord));
    DotlineSubCommands[kCurveRecord].state = 0;
}

void ChangeStitchTypeCmd() {
    // Taken off before the dialog, while g_StitchStyle still names the style that drew the line.
    Erase(g_hDrawArea);
    DotlineSubCommands[kStitchTypeRecord].state = 0;
    RunModalDialogByName(g_hLanguageModule, kStitchSettingTemplate, g_hDrawArea,
                         StitchSettingDlgProc, 0);
    SendToolState(g_ToolState, 3, LPARAM(TopStitchPanelProc));
}

void StartTopStitchCommand(WindowHandle window) {
    TopStitchKeyRecord.hwnd = g_hCommandArea;
    SendMessage(window, UM_COMMAND_START, 0, LPARAM(&TopStitchKeyRecord));
}

void FillDotlineSubCommands(CommandRecord* t) {
    // The table needs room for three records: the head and the two sub-commands.
    SetCommandRecord(&t[0], 950, 383, "DrawLine", "DrawLine", kKindImmediate, 0, 0, 0,
                     ToolAction(DotlineProc));
    SetCommandRecord(&t[kCurveRecord], 1007, 551, "SwitchToDotCurve", "SwitchToDotCurve",
                     kKindImmediate, 0, 0, 0, HandlerAction(SwitchToDotCurveCmd));
    SetCommandRecord(&t[kStitchTypeRecord], 820, 676, "ChangeStitchType", "ChangeStitchType",
                     kKindImmediate, 0, 0, 0, HandlerAction(ChangeStitchTypeCmd));
    SetTopStitchRecord(&TopStitchKeyRecord, kTopStitchTip, kTopStitchHelp, "Dotline");
    SetTopStitchRecord(&TopStitchSwitchToLineRecord, 950, 383, "DrawLine");
    SetCommandRecord(&StitchCurveRecord, 1114, 0, "DOTCURVE", "DOTCURVE", kKindTool, 0, 4, 0,
                     TableAction(DotCurveSubCommands));
    FillDotCurveSubCommands(DotCurveSubCommands);
}
