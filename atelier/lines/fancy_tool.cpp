/*
 * Runs the mouse, key and command messages of two pattern-line commands, each with a line tool and
 * a frame tool. The window procedures pass their command's state to a shared runner, which tries
 * the common mouse handling first and then the start and end messages. A table of functions
 * supplies what differs between line and frame. In tool state 1 a click sets the first point; in
 * state 2 a preview follows the pointer and a click commits. Changing the kind of line ends the
 * running tool before the next is installed, because the line tool's end saves the state that its
 * next start reads.
 */
#include "lines/fancy_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "lines/fancy_commit.h"
#include "lines/fancy_geometry.h"
#include "lines/fancy_library.h"
#include "lines/fancy_preview.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/user_settings.h"
#include "tools/tool_protocol.h"

#include "platform/controls.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/window.h"

SubCommandTable<4> FancyLinesSubCommands;
SubCommandTable<4> RibbonsSubCommands;

namespace {

constexpr uint32_t kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;

// Without a picture there is nothing to repeat: the click is refused with a message.
int HavePicture(const PatternLineCommand& c) {
    if (PatternPictureLoaded(*c.picture)) return 1;
    ShowUiTextMessage(GetParent(g_hDrawArea), MB_OK | MB_ICONEXCLAMATION, kOwnTextNoPatternPicture,
                      g_ProgramDir + c.libraryFolder);
    return 0;
}

// Two tools share the mouse handling; they differ in how the rectangle follows the pointer
// and how a click commits it.
struct PatternTool {
    // Stores the moving point in the tool's state as well as returning the rectangle, so a call is
    // not a mere query.
    Rect (*follow)(const PatternLineCommand&, Point mouse);
    void (*preview)(const PatternLineCommand&, WindowHandle, Rect);
    void (*remove)(WindowHandle, Rect shown, Rect next);
    void (*firstClick)(const PatternLineCommand&, Point mouse);
    void (*commit)(const PatternLineCommand&, Point mouse);
};

// Holds the line to one axis through its start: direction 2 keeps the start's y, any other value
// its x. With start (10, 20) and the pointer at (50, 33), direction 2 gives (50, 20) and the
// others (10, 33).
Point Constrained(const PatternLineCommand& c, Point p) {
    const PatternLineTool& t = *c.tool;
    if (PatternLineDirection(c) == 2) return {p.x, t.start.y};
    return {t.start.x, p.y};
}

Rect FollowLine(const PatternLineCommand& c, Point mouse) {
    c.tool->end = Constrained(c, mouse);
    return ComputePatternLineRect(c, c.tool->start, c.tool->end);
}

Rect FollowFrame(const PatternLineCommand& c, Point mouse) {
    c.tool->frameSecond = mouse;
    return ComputePatternFrameRect(c, c.tool->frameFirst, mouse);
}

void FirstLinePoint(const PatternLineCommand& c, Point p) {
    PatternLineTool& t = *c.tool;
    t.start = t.end = p;
    // An anchor x of -1 means that none is set. CommitLine leaves the anchor alone, so it stays at
    // the first point while further segments are added.
    if (t.anchor.x == -1) t.anchor = p;
    SendToolState(2, 2);
}

void FirstFrameCorner(const PatternLineCommand& c, Point p) {
    c.tool->frameFirst = c.tool->frameSecond = p;
    SendToolState(2, 2);
}

// Commits one segment and stays in state 2, so each further click continues the line. The snapshot
// has to come before the pixels change; clearing undoPending makes the later segments share it
// until the tool is started again.
void CommitLine(const PatternLineCommand& c, Point mouse) {
    PatternLineTool& t = *c.tool;
    Rect r = FollowLine(c, mouse);
    if (t.undoPending) TakeUndoSnapshot(1);
    t.rect = r;
    CommitPatternLine(c, r);
    RedrawViewInPlace();
    t.undoPending = 0;
    // FollowLine has stored the constrained click in end, so the next segment starts exactly where
    // this one stopped, not at the raw pointer position.
    t.start = t.end;
}

// The second click finishes a frame, so the tool goes back to state 1 instead of chaining. Only
// UM_COMMAND_START sets frameUndoPending again, so frames drawn one after another share the
// snapshot taken before the first.
void CommitFrame(const PatternLineCommand& c, Point mouse) {
    PatternLineTool& t = *c.tool;
    Rect r = FollowFrame(c, mouse);
    if (t.frameUndoPending) TakeUndoSnapshot(1);
    t.rect = r;
    CommitPatternFrame(c, r);
    t.frameUndoPending = 0;
    RedrawViewInPlace();
    SendToolState(1, 2);
}

constexpr PatternTool kLineTool = {FollowLine, PreviewPatternLine, RemovePatternLinePreview,
                                   FirstLinePoint, CommitLine};
constexpr PatternTool kFrameTool = {FollowFrame, PreviewPatternFrame, RemovePatternFramePreview,
                                    FirstFrameCorner, CommitFrame};

void FollowPointer(const PatternLineCommand& c, const PatternTool& tool, WindowHandle w,
                   LPARAM lParam, int restore) {
    Rect next = tool.follow(c, MouseImagePoint(w, lParam));
    // Must run while the tool still holds the shown rectangle, since the removal takes both the
    // old and the next one.
    if (restore) tool.remove(w, c.tool->rect, next);
    c.tool->rect = next;
    tool.preview(c, w, next);
}

LRESULT OnKey(const PatternLineCommand& c, const PatternTool& tool, WindowHandle w, WPARAM key) {
    PatternLineTool& t = *c.tool;
    // Either key of a pair toggles the same value between 1 and 2, so Left followed by Right ends
    // where it began.
    if (key == kKeyLeft || key == kKeyRight) {
        t.mirror = t.mirror == 1 ? 2 : 1;
    } else if (key == kKeyUp || key == kKeyDown) {
        t.flip = t.flip == 1 ? 2 : 1;
    } else {
        // RunPatternMouse still reports the key as handled; only the answer, 0 instead of -1,
        // tells an unused key from a used one.
        return 0;
    }
    if (g_ToolState == 2) tool.preview(c, w, t.rect);
    return -1;
}

// The mouse and key messages both tools handle alike; 1 when handled.
int RunPatternMouse(const PatternLineCommand& c, const PatternTool& tool, WindowHandle w,
                    uint32_t message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    *answer = 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        // A refused click changes no tool state and still counts as handled, so it does not go on
        // to DefWindowProc.
        if (!HavePicture(c)) return 1;
        if (g_ToolState == 1)
            tool.firstClick(c, MouseImagePoint(w, lParam));
        else if (g_ToolState == 2)
            tool.commit(c, MouseImagePoint(w, lParam));
        return 1;
    case WM_MOUSEMOVE:
        // The right button alone pans the view.
        if (g_ToolState == 2 && wParam != MK_RBUTTON) FollowPointer(c, tool, w, lParam, 1);
        return 1;
    case WM_RBUTTONDOWN:
        // Takes the preview off before the view can be panned. The left of -1 says that no next
        // rectangle follows; the tool keeps its own rect.
        if (g_ToolState == 2) tool.remove(w, c.tool->rect, {-1, 0, 0, 0});
        return 1;
    case WM_RBUTTONUP:
        // The preview went away when the button was pressed, so there is nothing to remove before
        // drawing the new one.
        if (g_ToolState == 2) FollowPointer(c, tool, w, lParam, 0);
        return 1;
    case UM_TOOL_KEY:
        *answer = OnKey(c, tool, w, wParam);
        return 1;
    }
    return 0;
}

// Leaves exactly one of the three records on: 2 is horizontal, 3 is the frame, and any other type
// counts as vertical.
void SetKindRecords(const PatternLineCommand& c, int32_t type) {
    c.subCommands[kPatternRecordVertical].state = type != 2 && type != 3;
    c.subCommands[kPatternRecordHorizontal].state = type == 2;
    c.subCommands[kPatternRecordFrame].state = type == 3;
}

void SwitchTool(WindowProc proc) {
    // The procedure is replaced before the start message goes out, so that the new tool and not
    // the old one handles it.
    g_ToolProc = proc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
}

void StartLineTool(const PatternLineCommand& c) {
    PatternLineTool& t = *c.tool;
    t.mirror = t.flip = 1;
    t.rect = {-1, 0, 0, 0};
    LPARAM panel = LPARAM(c.panelProc);
    // A change of direction in mid-line goes on from the start point, which is the last committed
    // end or the first click, and makes it the new anchor. From state 1 the tool waits for a first
    // click without an anchor. ChooseDirection has already set the records.
    if (t.switching) {
        if (t.savedState == 2) {
            t.end = t.start;
            t.anchor = t.start;
            SendToolState(2, 3, panel);
        } else {
            SendToolState(1, 3, panel);
            t.anchor = {-1, 0};
        }
        t.switching = 0;
        t.undoPending = 1;
        return;
    }
    SetKindRecords(c, PatternLineType(c));
    SendToolState(1, 3, panel);
    t.undoPending = 1;
    t.anchor = {-1, 0};
    // The stored type can still be 3 from an earlier ChooseFrame. The line tool then ends itself
    // and hands over, and the frame tool's start runs inside this call.
    if (PatternLineType(c) == 3) {
        SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
        SwitchTool(c.frameProc);
    }
}

LRESULT RunLineTool(const PatternLineCommand& c, WindowHandle w, uint32_t message, WPARAM wParam,
                    LPARAM lParam) {
    LRESULT answer;
    if (RunPatternMouse(c, kLineTool, w, message, wParam, lParam, &answer)) return answer;
    switch (message) {
    case UM_COMMAND_START:
        StartLineTool(c);
        return 0;
    case UM_COMMAND_END:
        // State 2 may have a preview on the window; redrawing the view clears it before another
        // tool takes over.
        if (g_ToolState == 2) RedrawViewInPlace();
        c.tool->savedState = g_ToolState;
        return 0;
    }
    return DefWindowProc(w, message, wParam, lParam);
}

LRESULT RunFrameTool(const PatternLineCommand& c, WindowHandle w, uint32_t message, WPARAM wParam,
                     LPARAM lParam) {
    LRESULT answer;
    if (RunPatternMouse(c, kFrameTool, w, message, wParam, lParam, &answer)) return answer;
    switch (message) {
    case UM_COMMAND_START:
        c.tool->rect = {-1, 0, 0, 0};
        c.tool->frameUndoPending = 1;
        SendToolState(1, 3, LPARAM(c.panelProc));
        return 0;
    case UM_COMMAND_END:
        if (g_ToolState == 2) RedrawViewInPlace();
        return 0;
    }
    return DefWindowProc(w, message, wParam, lParam);
}

void ReadIn(const PatternLineCommand& c) {
    ChoosePatternPicture(c);
    // Reading in is a single action, so its record does not stay selected once the choice is over.
    c.subCommands[kPatternRecordReadIn].state = 0;
}

// A second press of the selected direction forgets the start point and the anchor.
void ChooseDirection(const PatternLineCommand& c, int32_t type) {
    PatternLineTool& t = *c.tool;
    int record = type == 2 ? kPatternRecordHorizontal : kPatternRecordVertical;
    if (c.subCommands[record].state) {
        t.anchor = {-1, 0};
        RedrawViewInPlace();
        SendToolState(1, 2);
        return;
    }
    int wasFrame = c.subCommands[kPatternRecordFrame].state;
    // Goes out before the records and the type change, so the old tool still ends under its own
    // direction and the line tool can save its state.
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    // The frame tool saves no state on ending, so savedState could be a stale 2 from an earlier
    // line; 1 makes the line tool wait for a first click.
    if (wasFrame) t.savedState = 1;
    t.switching = 1;
    SetKindRecords(c, type);
    SetPatternLineType(c, type);
    SwitchTool(c.lineProc);
}

void ChooseFrame(const PatternLineCommand& c) {
    // Choosing the frame again keeps the running tool and its first corner, unlike a second press
    // of a direction.
    if (c.subCommands[kPatternRecordFrame].state) return;
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    SetKindRecords(c, 3);
    SetPatternLineType(c, 3);
    SwitchTool(c.frameProc);
}

void FillSubCommands(CommandRecord* t, const int32_t (&texts)[4][2],
                     const CommandHandler (&handlers)[4]) {
    static const char* const kNames[4] = {"ReadInRibbon", "VerticalRibbon", "HorizontalRibbon",
                                          "DrawRectN"};
    // Record 0 is left alone: i = 0 fills record 1, the immediate read-in, and i = 3 fills record
    // 4, the frame.
    for (int i = 0; i < 4; ++i) {
        int32_t kind = i == 0 ? kKindImmediate : kKindSelfToggling;
        SetCommandRecord(&t[i + 1], texts[i][0], texts[i][1], kNames[i], kNames[i], kind, i == 1, 0,
                         0, HandlerAction(handlers[i]));
    }
}

} // namespace

void FillFancyLinesSubCommands(CommandRecord* table) {
    // Texts and handlers are matched by position, in the order read in, vertical, horizontal,
    // frame; moving a row in one means moving it in the other.
    static constexpr int32_t kTexts[4][2] = {
        {1419, 1484}, {1424, 1485}, {1425, 1486}, {1426, 1487}};
    static constexpr CommandHandler kHandlers[4] = {ReadInFancyLineCmd, DrawVerticalFancyLineCmd,
                                                    DrawHorizontalFancyLineCmd,
                                                    DrawRectangularFancyLineFrameCmd};
    FillSubCommands(table, kTexts, kHandlers);
}

void FillRibbonsSubCommands(CommandRecord* table) {
    static constexpr int32_t kTexts[4][2] = {
        {1420, 1492}, {1421, 1493}, {1422, 1494}, {1423, 1495}};
    static constexpr CommandHandler kHandlers[4] = {
        ReadInRibbonCmd, VerticalRibbonCmd, HorizontalRibbonCmd, DrawRectangularRibbonFrameCmd};
    FillSubCommands(table, kTexts, kHandlers);
}

// A window procedure has no parameter for the command's state, so each pairing of command and tool
// needs a function of its own.
LRESULT FancyLinesProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return RunLineTool(g_FancyLineCommand, window, message, wParam, lParam);
}
LRESULT RibbonsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return RunLineTool(g_RibbonCommand, window, message, wParam, lParam);
}
LRESULT FancyLineFrameProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return RunFrameTool(g_FancyLineCommand, window, message, wParam, lParam);
}
LRESULT RibbonFrameProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return RunFrameTool(g_RibbonCommand, window, message, wParam, lParam);
}

void ReadInFancyLineCmd() {
    ReadIn(g_FancyLineCommand);
}
void DrawVerticalFancyLineCmd() {
    // The types passed by these handlers are 1 for vertical and 2 for horizontal; ChooseFrame sets
    // 3 itself.
    ChooseDirection(g_FancyLineCommand, 1);
}
void DrawHorizontalFancyLineCmd() {
    ChooseDirection(g_FancyLineCommand, 2);
}
void DrawRectangularFancyLineFrameCmd() {
    ChooseFrame(g_FancyLineCommand);
}
void ReadInRibbonCmd() {
    ReadIn(g_RibbonCommand);
}
void VerticalRibbonCmd() {
    ChooseDirection(g_RibbonCommand, 1);
}
void HorizontalRibbonCmd() {
    ChooseDirection(g_RibbonCommand, 2);
}
void DrawRectangularRibbonFrameCmd() {
    ChooseFrame(g_RibbonCommand);
}
