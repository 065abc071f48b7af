/*
 * Connects the panes of the program: the main window receives private messages and key commands
 * and passes them on to whichever pane has to act. A private message is matched against the
 * special routes first and then against the lists of single receivers, while key commands mostly
 * ask the Drawing Area's tool for consent before they send anything. Starts and ends of commands
 * pass through here as messages, so keys and buttons share one path. The window also paints its
 * own caption bar, leaving borders and buttons to the system, and decides whether closing may go
 * ahead.
 */
#include "shell/main_window.h"

#include "colour/colour_entry.h"
#include "drawarea/default_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "knit/knit_image_setup.h"
#include "layer/layer_window.h"
#include "lines/stitch_tool.h"
#include "repeat/repeat_management.h"
#include "shell/command_records.h"
#include "shell/message_box.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/settings_notices.h"
#include "shell/settings_sections.h"
#include "shell/startup.h"
#include "shell/status_area.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "tools/pen_state.h"
#include "weave/weave_card.h"
#include "weave/weave_copy_window.h"

#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

WindowHandle g_hMainWindow = nullptr;
AccelHandle g_hAccel = nullptr;
std::string g_WindowTitle;
// "*.bmp" stands for a document without a name yet; ComposeDocumentTitle leaves such a name out of
// the title.
std::string g_DocumentFileSpec = "*.bmp";
// Set by MainNcActivate and read by PaintCaption to choose the bar's colours.
int32_t g_CaptionActive = 0;
// Owned by PaintCaptionBar, which creates it at need and deletes it when called with a null device
// context.
FontHandle g_hCaptionFont = nullptr;

// Any of these may be null while its window does not exist, so messages to them go through helpers
// that test the handle.
WindowHandle g_LayerWindow = nullptr;
WindowHandle g_hKnitView = nullptr;
WindowHandle g_hZoomPreview = nullptr;
WindowHandle g_hTonalPanel = nullptr;
WindowHandle g_DrapeFillWindow = nullptr;
WindowHandle g_hRepeatArea = nullptr;
WindowHandle g_hSecondPanelArea = nullptr;
WindowHandle g_hAuxPane = nullptr;
WindowHandle g_hAuxRefreshPane = nullptr;

namespace {

// The answer with which a tool or pane turns down a query; SendOrRefuse also gives it on behalf of
// a window that is absent.
constexpr LRESULT kRefused = -1;
constexpr int kTextNoFrame = 1;
constexpr int kTextSaveChanges = 40;
constexpr int kPenWidthItem = 103;
constexpr int kCaptionIcon = 103;

// Sends to a window that may not exist; absent windows answer 0.
LRESULT Send(WindowHandle window, uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return window ? SendMessage(window, message, wParam, lParam) : 0;
}

// ---- Routes -------------------------------------------------------------------------

LRESULT RouteRedrawView(WPARAM wParam, LPARAM lParam) {
    // The Drawing Area takes the requested position from the parameters before the rulers are
    // refreshed, so the rulers follow the view's new place.
    Send(g_LayerWindow, UM_REDRAW_VIEW);
    Send(g_hDrawAreaPane, UM_REDRAW_VIEW, wParam, lParam);
    Send(g_hDrawAreaPane, UM_RULERS_REFRESH);
    Send(g_hColourBoxArea, UM_VIEW_CHANGED);
    Send(g_hAuxRefreshPane, UM_SCROLL_VIEW);
    Send(g_hKnitView, UM_REDRAW_VIEW);
    return 0;
}

// A non-zero answer from the Drawing Area means the tool goes on, so the Command Area is not told
// and the running record stays pressed. The answer is handed back, and callers such as OnClose
// stop on it. Without a Drawing Area the end counts as accepted.
LRESULT RouteCommandEnd(WPARAM wParam, LPARAM lParam) {
    LRESULT answer = Send(g_hDrawAreaPane, UM_COMMAND_END, wParam, lParam);
    if (answer != 0) return answer;
    Send(g_hCommandArea, UM_COMMAND_END, wParam, lParam);
    return 0;
}

LRESULT RouteRepeatChanged(WPARAM wParam, LPARAM lParam) {
    // The view rebuilds its kind label as well as repainting.
    WindowHandle repeat = FindWindowByClass("RepeatArea", nullptr);
    if (repeat) SendMessage(repeat, UM_REPEAT_CHANGED, wParam, lParam);
    Send(g_hDrawAreaPane, UM_REPEAT_CHANGED, wParam, lParam);
    return 0;
}

// Differs from Send in the answer for an absent window: a caller must be able to tell no receiver
// from an ordinary 0.
LRESULT SendOrRefuse(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return window ? SendMessage(window, message, wParam, lParam) : kRefused;
}

void EnablePanes(bool enable) {
    for (WindowHandle pane : {g_hDrawAreaPane, g_hColourBoxArea, g_hStatusArea, g_hCommandArea}) {
        if (pane) EnableWindow(pane, enable);
    }
}

LRESULT SetDocumentTitle(WindowHandle window, LPARAM lParam) {
    // The call also stores the name with its extension in g_DocumentFileSpec, so the title and the
    // spec change together.
    std::string title =
        ComposeDocumentTitle(reinterpret_cast<const char*>(lParam), &g_DocumentFileSpec);
    SetWindowText(window, title.c_str());
    return 0;
}

// wParam is the buffer's size in bytes: a longer spec is cut, never written past it.
LRESULT CopyDocumentFileSpec(WPARAM size, LPARAM lParam) {
    char* buffer = reinterpret_cast<char*>(lParam);
    if (!buffer || size == 0) return 0;
    // One byte is kept for the terminator: with a size of 4 the spec "*.bmp" is cut to "*.b".
    size_t n = std::min(size_t(size) - 1, g_DocumentFileSpec.size());
    std::memcpy(buffer, g_DocumentFileSpec.data(), n);
    buffer[n] = '\0';
    return 0;
}

// A message listed here reaches its pane with both parameters unchanged. RouteSpecial is asked
// first, so a message that has a case there would not get as far as these lists.
bool IsDrawAreaMessage(uint32_t m) {
    switch (m) {
    case UM_TOOL_BACKSTEP:
    case UM_RULERS_REFRESH:
    case UM_RULERS_CREATE:
    case UM_RULERS_DESTROY:
    case UM_TOOL_STATE:
    case UM_TOOL_STATE2:
    case UM_DRAPING_1059:
    case UM_DRAPING_1061:
    case UM_SET_TOOL_CURSOR:
    case UM_PEN_WIDTH_CHANGED:
    case UM_UNDO:
    case UM_REDO:
    case UM_TOOL_REAPPLY:
        return true;
    }
    return false;
}

bool IsCommandAreaMessage(uint32_t m) {
    switch (m) {
    case UM_COMMAND_START:
    case UM_PANEL_OPEN:
    case UM_PANEL_CLOSE:
    case UM_PANEL_UPDATE:
    case UM_MOUSE_HINT:
    case UM_SUBCOMMANDS_SHOW:
    case UM_SET_PANEL_PAINTER:
    case UM_CREATE_AREA_WINDOW:
    case UM_REPEAT_LAST_COMMAND:
    case UM_LEAVE_KNIT_MODE:
    case UM_LEAVE_WEAVE_MODE:
    case UM_CREATE_PANEL_WINDOW:
    case UM_COMMAND_RESET:
    case UM_CA_NOP:
    case UM_HIT_BACKGROUND_SWATCH:
    case UM_HIT_TRANSPARENT_SWATCH:
    case UM_SET_BACKGROUND_COLOUR:
    case UM_SET_TRANSPARENT_COLOUR:
    case UM_ENTER_VECTOR_MODE:
    case UM_ENTER_BITMAP_MODE:
        return true;
    }
    return false;
}

bool IsColourBoxMessage(uint32_t m) {
    switch (m) {
    case UM_COLOURBOX_UNHANDLED_1043:
    case UM_COLOURBOX_HIT_TEST:
    case UM_COLOURBOX_STORE_COLOURS:
    case UM_COLOURBOX_BACKUP_CARDS:
    case UM_COLOURBOX_SET_MODE:
    case UM_COLOURBOX_SHOW_PEN_WIDTH:
        return true;
    }
    return false;
}

bool IsStatusAreaMessage(uint32_t m) {
    return m == UM_SHOW_CURSOR_POS || m == UM_STATUS_UNHANDLED_1068 || m == UM_STATUS_REPAINT ||
           m == UM_STATUS_CLEAR_NAME;
}

// Messages with more than one receiver or a replaced parameter. `routed` stays false
// for a message that is not a private message of the main window.
LRESULT RouteSpecial(WindowHandle window, uint32_t m, WPARAM w, LPARAM l, bool* routed) {
    *routed = true;
    switch (m) {
    case UM_SCROLL_VIEW:
        Send(g_hDrawAreaPane, m, w, l);
        Send(g_hDrawAreaPane, UM_RULERS_REFRESH);
        Send(g_hAuxRefreshPane, UM_SCROLL_VIEW);
        return 0;
    case UM_REDRAW_VIEW:
        return RouteRedrawView(w, l);
    case UM_COMMAND_END:
        return RouteCommandEnd(w, l);
    case UM_VIEW_CHANGED:
        // The Drawing Area gets this as UM_REDRAW_VIEW with the parameters kept, while the colour
        // box is told under the original number.
        Send(g_hDrawAreaPane, UM_REDRAW_VIEW, w, l);
        Send(g_hColourBoxArea, UM_VIEW_CHANGED);
        return 0;
    case UM_COLOURBOX_REPAINT:
        // The comma drops the receiver's answer, so the sender gets 0 whatever the pane returned.
        return Send(g_hColourBoxArea, m), 0;
    case UM_STATUS_UNHANDLED_1040:
    case UM_STATUS_UNHANDLED_1058:
        return Send(g_hStatusArea, m), 0;
    case UM_SET_CURRENT_COLOUR:
        Send(g_hColourBoxArea, m, w, l);
        Send(g_hStatusArea, m);
        return 0;
    case UM_COLOUR_PICKED:
    case UM_COLOUR_HOVER:
        Send(g_hDrawAreaPane, m, w, l);
        Send(g_hCommandArea, m, w, l);
        return 0;
    case UM_PANEL2_NOTIFY_1047:
        return Send(g_hSecondPanelArea, m), 0;
    case UM_PANEL2_OPEN:
    case UM_PANEL2_CLOSE:
    case UM_PANEL2_NOTIFY_1050:
    case UM_PANEL2_NOTIFY_1051:
        return Send(g_hSecondPanelArea, m, w, l), 0;
    case UM_STATUS_UNHANDLED_1055:
        Send(g_hDrawAreaPane, UM_RULERS_REFRESH);
        Send(g_hStatusArea, m, w, l);
        return 0;
    case UM_SET_DOCUMENT_TITLE:
        return SetDocumentTitle(window, l);
    case UM_AUX_PANE_1063:
    case UM_AUX_PANE_1064:
    case UM_AUX_PANE_1065:
    case UM_AUX_PANE_1066:
        return Send(g_hAuxPane, m, w, l), 0;
    case UM_AUX_PANE_1067:
        return Send(g_hAuxPane, m), 0;
    case UM_ENABLE_PANES:
        return EnablePanes(w != 0), 0;
    case UM_LEFT_HINT:
        // The hint's line number replaces wParam: 1 for the left hint and 2 for the right one, the
        // same two lines the sub-command strip fills.
        return Send(g_hCommandArea, UM_MOUSE_HINT, 1, l), 0;
    case UM_RIGHT_HINT:
        return Send(g_hCommandArea, UM_MOUSE_HINT, 2, l), 0;
    case UM_GET_DOCUMENT_FILESPEC:
        return CopyDocumentFileSpec(w, l);
    case UM_REPEAT_CHANGED:
        return RouteRepeatChanged(w, l);
    case UM_KNITVIEW_1109:
        return Send(g_hKnitView, m), 0;
    case UM_KNITVIEW_REFRESH:
        return Send(g_hKnitView, UM_REDRAW_VIEW), 0;
    case UM_TONAL_QUERY:
        return SendOrRefuse(g_hTonalPanel, m, w, l);
    case UM_TONAL_NOTIFY:
        return Send(g_hTonalPanel, m, w, l), 0;
    case UM_DRAPE_COLOUR_QUERY:
        return SendOrRefuse(g_DrapeFillWindow, m, w, l);
    case UM_DRAPE_COLOUR_NOTIFY:
        return Send(g_DrapeFillWindow, m, w, l), 0;
    }
    *routed = false;
    return 0;
}

// Queries and creations answer their receiver's answer; everything else answers 0.
bool AnswersReceiver(uint32_t m) {
    return m == UM_COLOURBOX_UNHANDLED_1043 || m == UM_COLOURBOX_HIT_TEST ||
           m == UM_CREATE_AREA_WINDOW || m == UM_CREATE_PANEL_WINDOW ||
           m == UM_HIT_BACKGROUND_SWATCH || m == UM_HIT_TRANSPARENT_SWATCH;
}

LRESULT RoutePrivateMessage(WindowHandle window, uint32_t m, WPARAM w, LPARAM l, bool* routed) {
    LRESULT answer = RouteSpecial(window, m, w, l, routed);
    if (*routed) return answer;
    WindowHandle target = nullptr;
    if (IsDrawAreaMessage(m)) target = g_hDrawAreaPane;
    if (IsCommandAreaMessage(m)) target = g_hCommandArea;
    if (IsColourBoxMessage(m)) target = g_hColourBoxArea;
    if (IsStatusAreaMessage(m)) target = g_hStatusArea;
    *routed = target || IsDrawAreaMessage(m) || IsCommandAreaMessage(m) || IsColourBoxMessage(m) ||
              IsStatusAreaMessage(m);
    if (!*routed) return 0;
    // A known message whose pane is missing still counts as routed: Send answers 0 and the message
    // does not fall through to the default procedure.
    answer = Send(target, m, w, l);
    return AnswersReceiver(m) ? answer : 0;
}

// ---- Keys ---------------------------------------------------------------------------

bool ToolAccepts(WPARAM command = 0) {
    // Anything but -1 is consent, so without a Drawing Area keys are accepted too. The command
    // number lets a tool judge a particular key; most callers pass 0.
    return Send(g_hDrawAreaPane, UM_QUERY_INTERRUPT, command) != kRefused;
}

// A null record is ignored, so the result of FindNormalRecord can be passed in without a test.
void StartRecord(CommandRecord* record) {
    if (record) SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(record));
}

bool InDrawingModes() {
    return g_WorkMode == kWorkModeNormal || g_WorkMode == kWorkModeKnitS1 ||
           g_WorkMode == kWorkModeKnitS2;
}

// Where a handler calls this makes a difference: ToolKey marks a key only once the tool has
// accepted it, while ArrowKey and EscapeKey also mark one that is then refused.
void MarkKeyUsed() {
    g_KeyUsed = 1;
}

// The tool is offered the key first and keeps the view still by answering -1. Otherwise the
// visible origin moves by one and is sent as a redraw request. Left and up stop at 0, so an origin
// of (0, 5) stays there on a left key; right and down are not limited here.
void ArrowKey(int virtualKey) {
    MarkKeyUsed();
    if (Send(g_hDrawAreaPane, UM_TOOL_KEY, WPARAM(virtualKey)) == kRefused) return;
    int x = g_VisibleRect.left, y = g_VisibleRect.top;
    if (virtualKey == VK_LEFT) x = x > 0 ? x - 1 : 0;
    if (virtualKey == VK_RIGHT) x++;
    if (virtualKey == VK_UP) y = y > 0 ? y - 1 : 0;
    if (virtualKey == VK_DOWN) y++;
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(x, y));
}

void EscapeKey() {
    MarkKeyUsed();
    // The colour box may keep Escape for itself by answering -1; the running command is then not
    // ended.
    if (Send(g_hColourBoxArea, WM_CHAR, VK_ESCAPE) == kRefused) return;
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
}

// Asks the tool, then sends to the Drawing Area; marked when the tool accepted.
void ToolKey(WPARAM command, uint32_t message, WPARAM wParam) {
    if (!ToolAccepts(command)) return;
    MarkKeyUsed();
    Send(g_hDrawAreaPane, message, wParam);
}

void PickColourKey() {
    if (!ToolAccepts()) return;
    MarkKeyUsed();
    Point p;
    // The key is already marked as used here, so a cursor outside the Drawing Area or an invalid
    // pixel makes it do nothing more.
    if (!CursorImagePoint(&p)) return;
    uint32_t colour = GetImagePixelColour(p.x, p.y);
    if (colour == kInvalidColour) return;
    ColourEntry entry = {};
    // Both colour triples are stored in the order blue, green, red, and the picked colour serves
    // for screen and printer alike. The entry lives on the stack, which is enough because
    // SendMessage returns only after it has been handled.
    entry.screen[0] = entry.printer[0] = ColourBlue(colour);
    entry.screen[1] = entry.printer[1] = ColourGreen(colour);
    entry.screen[2] = entry.printer[2] = ColourRed(colour);
    SendMessage(g_hMainWindow, UM_SET_CURRENT_COLOUR, 0, LPARAM(&entry));
}

void SwapColoursKey() {
    if (!ToolAccepts()) return;
    MarkKeyUsed();
    // The message carries a pointer, so it is given a copy that stays the same even if
    // g_PreviousColour is rewritten while the new colour is being set.
    ColourEntry copy = g_PreviousColour;
    SendMessage(g_hMainWindow, UM_SET_CURRENT_COLOUR, 0, LPARAM(&copy));
}

// Ctrl+C and Ctrl+V: the tool's query, then the record.
void ClipboardKey(uint32_t query, const char* recordName) {
    if (Send(g_hDrawAreaPane, query) == kRefused) return;
    MarkKeyUsed();
    StartRecord(FindNormalRecord(recordName));
}

void NextPointKey() {
    // A weave copy drag is asked before the tool, and its refusal keeps the point step from
    // reaching the Drawing Area.
    if (g_hWeaveCopyDrag && Send(g_hWeaveCopyDrag, UM_TOOL_NEXT_POINT) == kRefused) return;
    if (!ToolAccepts()) return;
    MarkKeyUsed();
    Send(g_hDrawAreaPane, UM_TOOL_NEXT_POINT);
}

// The keys that start a card position through the Command Area.
void CardPositionKey(int command) {
    // A negative position means that the current work mode has no such button, and the key is then
    // left unmarked.
    if (!ToolAccepts() || KeyCardPosition(command, g_WorkMode) < 0) return;
    // This command works on the frame, and a left edge of -1 is taken as no frame: the user gets a
    // message and the running command is not ended.
    if (command == 40103 && g_FrameRect.left == -1) {
        GetUiString(kTextNoFrame, g_MessageBuffer);
        ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s",
                       g_MessageBuffer);
        return;
    }
    MarkKeyUsed();
    // While a line or curve is active, 40109 and 40110 skip the end sent from here, so the Command
    // Area receives the key with that command still running.
    bool lineSwitch = (command == 40109 || command == 40110) && g_LineOrCurveActive;
    if (!lineSwitch) SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    // The key's command number doubles as the message number.
    Send(g_hCommandArea, uint32_t(command));
}

void ZoomKey(uint32_t message, WPARAM drawAreaSteps) {
    if (!ToolAccepts()) return;
    MarkKeyUsed();
    Point cursor;
    GetCursorPos(&cursor);
    bool overPreview = false;
    if (g_hZoomPreview) {
        // The cursor is in screen coordinates, so a copy is converted for the hit test in the
        // preview's client area.
        Point p = cursor;
        Rect client;
        ScreenToClient(g_hZoomPreview, &p);
        GetClientRect(g_hZoomPreview, &client);
        overPreview = PointInRect(client, p);
    }
    if (overPreview) {
        // The window under the cursor decides who zooms: the preview gets 0 as its parameter, the
        // Drawing Area the signed step count. The rulers are refreshed in both cases.
        Send(g_hZoomPreview, message, 0);
    } else {
        Send(g_hDrawAreaPane, message, drawAreaSteps);
    }
    Send(g_hDrawAreaPane, UM_RULERS_REFRESH);
}

void UndoKey() {
    MarkKeyUsed();
    // A start by key has no button on screen, so a window left in the record by an earlier start
    // is cleared.
    UndoRecord.hwnd = nullptr;
    StartRecord(&UndoRecord);
}

void RecordKey(const char* name, bool drawingModesOnly) {
    if (!ToolAccepts()) return;
    MarkKeyUsed();
    // The key counts as used even in a mode where the record is not started.
    if (drawingModesOnly && !InDrawingModes()) return;
    StartRecord(FindNormalRecord(name));
}

void TopStitchKey() {
    if (!ToolAccepts()) return;
    MarkKeyUsed();
    StartTopStitchCommand(g_hMainWindow);
}

void DeleteKey() {
    MarkKeyUsed();
    // Weaving has its own clear record, which is not looked up by name among the normal cards. The
    // tool is not asked here; ending the running command is left to the start of the record.
    StartRecord(g_WorkMode == kWorkModeWeaving ? &ClearWeaveRecord : FindNormalRecord("Clear"));
}

// G, U and W pick the layer under the cursor; outside the layered mode nothing happens.
void PickLayerKey(int32_t mode) {
    if (!ToolAccepts()) return;
    MarkKeyUsed();
    PickLayerUnderCursor(mode);
}

void RepeatedViewKey() {
    if (!ToolAccepts()) return;
    MarkKeyUsed();
    ShowRepeatedView();
}

// Sends without asking the tool first; AskedCommandAreaKey is the variant that lets a running tool
// refuse.
void CommandAreaKey(uint32_t message, WPARAM wParam = 0) {
    MarkKeyUsed();
    Send(g_hCommandArea, message, wParam);
}

void KnitViewKey(bool notify) {
    // Without a knit view the key does nothing. The repaint is only requested here and happens
    // with the view's next WM_PAINT.
    if (!g_hKnitView) return;
    if (notify) Send(g_hKnitView, UM_KNITVIEW_1109);
    InvalidateRect(g_hKnitView, nullptr, true);
}

void PenWidthKey(WPARAM command, void (*change)()) {
    // The query carries the key's own number, so a tool can refuse pen width changes while it
    // accepts other keys.
    if (!ToolAccepts(command)) return;
    MarkKeyUsed();
    change();
}

void AskedCommandAreaKey(WPARAM command, uint32_t message, WPARAM wParam) {
    if (!ToolAccepts(command)) return;
    MarkKeyUsed();
    Send(g_hCommandArea, message, wParam);
}

void CutKey() {
    MarkKeyUsed();
    // The cut itself needs the layered Drawing Area mode, which nothing switches on.
    Send(g_hDrawAreaPane, UM_QUERY_CUT);
}

LRESULT OnKeyCommand(int command) {
    if (command >= 40025 && command <= 40031) {
        // Turns 40025 to 40031 into button numbers 2 to 8, for example 40025 - 40023 = 2. Button 1
        // has its own case below because there the tool is asked first.
        CommandAreaKey(UM_PRESS_SUBCOMMAND, WPARAM(command - 40023));
        return 0;
    }
    switch (command) {
    case 40011:
        ArrowKey(VK_LEFT);
        break;
    case 40012:
        ArrowKey(VK_RIGHT);
        break;
    case 40013:
        ArrowKey(VK_UP);
        break;
    case 40014:
        ArrowKey(VK_DOWN);
        break;
    case 40015:
        EscapeKey();
        break;
    case 40035:
        ToolKey(0, UM_TOOL_KEY, VK_RETURN);
        break;
    case 40021:
        AskedCommandAreaKey(0, UM_REPEAT_LAST_COMMAND, 0);
        break;
    case 40048:
        DeleteKey();
        break;
    case 40033:
        PickColourKey();
        break;
    case 40046:
        ClipboardKey(UM_QUERY_COPY, "PutClip");
        break;
    case 40047:
        ClipboardKey(UM_QUERY_PASTE, "GetClip");
        break;
    case 50038:
        CutKey();
        break;
    case 40022:
        NextPointKey();
        break;
    case 40040:
    case 40106:
    case 40107:
    case 40103:
    case 40104:
    case 40109:
    case 40110:
    case 40111:
    case 40112:
        CardPositionKey(command);
        break;
    case 40042:
        CommandAreaKey(UM_PRINT);
        break;
    case 40043:
        SwapColoursKey();
        break;
    case 40102:
        RepeatedViewKey();
        break;
    case 40117:
    case 40118:
    case 40119:
        // The three commands become modes 0, 1 and 2 by their distance from 40117, so their
        // numbers must stay consecutive.
        PickLayerKey(int32_t(command - 40117));
        break;
    case 40018:
        // The step travels in an unsigned WPARAM, so the receiver gets -1 back only by reading it
        // as a signed value.
        ZoomKey(UM_ZOOM_OUT, WPARAM(-1));
        break;
    case 40017:
        ZoomKey(UM_ZOOM_IN, 1);
        break;
    case 40045:
        UndoKey();
        break;
    case 40036:
        ToolKey(0, UM_TOOL_KEY, 70);
        break;
    case 50037:
        TopStitchKey();
        break;
    case 50040:
        RecordKey("CLONE", true);
        break;
    case 40024:
        // Marked before the tool is asked, so the key counts as used even when the tool refuses
        // the press.
        MarkKeyUsed();
        AskedCommandAreaKey(40024, UM_PRESS_SUBCOMMAND, 1);
        break;
    case 40101:
        CommandAreaKey(UM_KEY_F9);
        break;
    case 40020:
        CommandAreaKey(UM_KEY_F11);
        break;
    case 40019:
        CommandAreaKey(UM_KEY_F12);
        break;
    case 40116:
        KnitViewKey(false);
        break;
    case 40115:
        KnitViewKey(true);
        break;
    case 50035:
        PenWidthKey(50035, IncreasePenWidth);
        break;
    case 50036:
        PenWidthKey(50036, DecreasePenWidth);
        break;
    case 50039:
        AskedCommandAreaKey(0, 50039, 0);
        break;
    case 50032:
        ToolKey(0, UM_TOOL_STEP, 0);
        break;
    }
    return 0;
}

// ---- Closing, creation, caption -----------------------------------------------------

LRESULT OnClose(WindowHandle window) {
    // The running command ends first, so that nothing it shows in the image only for a
    // while (a blinking check row) is there when the image is saved or left.
    if (RouteCommandEnd(0, 0) != 0) return 0;
    // Either image counts, the one being shown or the parked one, so a change in the parked image
    // also brings up the question.
    if (g_ImageChanged || ParkedImageChanged()) {
        GetUiString(kTextSaveChanges, g_MessageBuffer);
        int answer = ShowMessageBox(window, MB_TASKMODAL | MB_ICONWARNING | MB_YESNO, nullptr, "%s",
                                    g_MessageBuffer);
        // Only an explicit No goes on to close; with another answer the window stays open and
        // nothing is saved here.
        if (answer != IDNO) return 0;
    }
    // Failed settings are reported, but they do not keep the window from closing.
    if (!SaveAllSettings()) ReportSettingsNotSaved(window, UserFolderPath(g_UserName));
    DestroyWindow(window);
    return 0;
}

LRESULT UserTrackbarWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT UserEditWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT UserComboBoxWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The base class is looked up at each call, so no original procedure has to be stored. If the
// class or its procedure is missing, the message gets the default handling.
LRESULT CallBaseClass(const char* base, WindowHandle window, uint32_t message, WPARAM wParam,
                      LPARAM lParam) {
    WindowClass cls;
    if (!GetWindowClassInfo(base, &cls) || !cls.proc)
        return DefWindowProc(window, message, wParam, lParam);
    return cls.proc(window, message, wParam, lParam);
}

LRESULT UserTrackbarWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // In WM_SETFOCUS wParam is the window that just lost the focus. Giving it straight back lets
    // the trackbar be dragged with the mouse while keys keep going where they went before.
    if (message == WM_SETFOCUS) return SetFocus(reinterpret_cast<WindowHandle>(wParam)), 0;
    if (message == WM_KEYDOWN) return 0;
    return CallBaseClass("msctls_trackbar32", window, message, wParam, lParam);
}

LRESULT UserEditWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS) return SetFocus(reinterpret_cast<WindowHandle>(wParam)), 0;
    return CallBaseClass("EDIT", window, message, wParam, lParam);
}

LRESULT UserComboBoxWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // A combo box would change its selection on the wheel, so the message is swallowed before the
    // base class sees it.
    if (message == WM_MOUSEWHEEL) return 0;
    return CallBaseClass("COMBOBOX", window, message, wParam, lParam);
}

// Copies the base class and replaces just its name and procedure, so styles and extra window bytes
// stay as the base procedure expects them. A name already registered is left alone, which makes
// repeated calls harmless.
void RegisterSubclass(const char* base, const char* name, WindowProc proc) {
    WindowClass cls, existing;
    if (GetWindowClassInfo(name, &existing) || !GetWindowClassInfo(base, &cls)) return;
    cls.name = name;
    cls.proc = proc;
    RegisterWindowClass(cls);
}

LRESULT OnCreate(WindowHandle window) {
    // Stored during WM_CREATE, before the creating call returns, so code that runs in the meantime
    // can already send to the main window.
    g_hMainWindow = window;
    g_DocumentFileSpec = "*.bmp";
    RegisterSubclass("msctls_trackbar32", "UserTrackbar", UserTrackbarWndProc);
    RegisterSubclass("EDIT", "UserEdit", UserEditWndProc);
    RegisterSubclass("COMBOBOX", "UserComboBox", UserComboBoxWndProc);
    return 0;
}

// Lightness on a scale of 0 to 240, from the mean of the strongest and weakest channel. For (16,
// 131, 185) that is (201 * 240 + 255) / 510 = 95; the 255 rounds to the nearest value.
int Lightness(Colour c) {
    int r = ColourRed(c), g = ColourGreen(c), b = ColourBlue(c);
    int mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
    return ((mx + mn) * 240 + 255) / 510;
}

// ---- Caption ------------------------------------------------------------------------

constexpr int kCaptionButtons = 3;

// The sizing frame with a sizing border, else the dialog frame.
Size CaptionFrame(WindowHandle window) {
    bool sizing = GetWindowStyle(window) & WS_THICKFRAME;
    return Size{GetSystemMetric(sizing ? SM_CXFRAME : SM_CXDLGFRAME),
                GetSystemMetric(sizing ? SM_CYFRAME : SM_CYDLGFRAME)};
}

// In window coordinates.
Rect CaptionRect(WindowHandle window) {
    Rect r;
    GetWindowRect(window, &r);
    Size frame = CaptionFrame(window);
    // The border line is taken off the system's caption height. With a frame of 4, a caption of 23
    // and a border of 1 the bar runs from 4 to 26.
    int bottom = frame.cy + GetSystemMetric(SM_CYCAPTION) - GetSystemMetric(SM_CYBORDER);
    return Rect{frame.cx, frame.cy, r.right - r.left - frame.cx, bottom};
}

// Close, maximise and minimise, from the caption's right end leftwards.
void CaptionButtonRects(const Rect& caption, Rect (&buttons)[kCaptionButtons]) {
    // With a button width of 20 and a caption ending at 400, the three rectangles span 380 to 400,
    // 360 to 380 and 340 to 360.
    int cx = GetSystemMetric(SM_CXSIZE), cy = GetSystemMetric(SM_CYSIZE);
    for (int i = 0; i < kCaptionButtons; i++)
        buttons[i] = {caption.right - (i + 1) * cx, caption.top, caption.right - i * cx,
                      caption.top + cy};
}

void PaintCaption(WindowHandle window) {
    if (IsWindowMinimized(window)) return;
    Rect caption = CaptionRect(window);
    int width = caption.right - caption.left, height = caption.bottom - caption.top;
    if (height <= 0 || width <= 0) return;
    DcHandle dc = GetWholeWindowDc(window);
    if (!dc) return;
    // The bar is composed in a bitmap and copied in one step, so its many gradient strips are not
    // seen being drawn one after another.
    DcHandle mem = CreateMemoryDc(dc);
    BitmapHandle bitmap = CreateCompatibleBitmap(dc, width, height);
    GdiHandle old = SelectObject(mem, bitmap);
    PaintCaptionBar(mem, width, height, g_CaptionActive);
    Rect buttons[kCaptionButtons];
    CaptionButtonRects(caption, buttons);
    // The clip is set on the window's device context and not on the bitmap's, so the copy leaves
    // the system's buttons untouched.
    for (const Rect& b : buttons)
        ExcludeClipRect(dc, b.left, b.top, b.right, b.bottom);
    BitBlt(dc, caption.left, caption.top, width, height, mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory context before it is deleted.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDc(mem);
    ReleaseWindowDc(window, dc);
}

bool RegionMeetsRect(RegionHandle region, const Rect& r) {
    RegionHandle rect = CreateRectRegion(r.left, r.top, r.right, r.bottom);
    // CombineRegion needs an existing region for its result, so an empty one is made first. An
    // error compares below NULLREGION and therefore counts as no overlap.
    RegionHandle common = CreateRectRegion(0, 0, 0, 0);
    bool meets = CombineRegion(common, region, rect, RGN_AND) > NULLREGION;
    DeleteObject(common);
    DeleteObject(rect);
    return meets;
}

// The system paints the borders and the caption buttons; the bar is ours.
LRESULT MainNcPaint(WindowHandle window, WPARAM wParam) {
    Rect caption = CaptionRect(window);
    // A wParam of 1 means the whole window, and MainNcActivate sends 0 for the same purpose; both
    // leave update null.
    RegionHandle update = wParam > 1 ? reinterpret_cast<RegionHandle>(wParam) : nullptr;
    if (update && !RegionMeetsRect(update, caption))
        return DefWindowProc(window, WM_NCPAINT, wParam, 0);
    Rect whole;
    GetWindowRect(window, &whole);
    RegionHandle system =
        CreateRectRegion(0, 0, whole.right - whole.left, whole.bottom - whole.top);
    // The system's region starts as the whole window or as a copy of the update region, loses the
    // bar, and then gets the buttons back. The buttons lie inside the bar, so adding them before
    // the bar is taken out would remove them again.
    if (update) CombineRegion(system, update, nullptr, RGN_COPY);
    RegionHandle bar = CreateRectRegion(caption.left, caption.top, caption.right, caption.bottom);
    CombineRegion(system, system, bar, RGN_DIFF);
    Rect buttons[kCaptionButtons];
    CaptionButtonRects(caption, buttons);
    RegionHandle buttonArea = CreateRegionFromRects(buttons, kCaptionButtons);
    CombineRegion(system, system, buttonArea, RGN_OR);
    PaintCaption(window);
    // The default procedure borrows the region for the length of the call, so it is deleted only
    // after that.
    DefWindowProc(window, WM_NCPAINT, reinterpret_cast<WPARAM>(system), 0);
    DeleteObject(buttonArea);
    DeleteObject(bar);
    DeleteObject(system);
    return 0;
}

// The layer's default handling would only schedule a caption repaint, which the
// WM_NCPAINT below does at once; so it is not called, and the caption is not repainted
// twice.
LRESULT MainNcActivate(WindowHandle window, WPARAM wParam) {
    // A disabled window, such as one behind a modal dialog, shows the inactive colours even when
    // it is told to activate.
    g_CaptionActive = IsWindowEnabled(window) && wParam ? 1 : 0;
    SendMessage(window, WM_NCPAINT, 0, 0);
    // A non-zero answer lets the system go on with the change of activation.
    return 1;
}

void ForwardWheel(WPARAM wParam, LPARAM lParam) {
    if (!g_hDrawAreaPane) return;
    // Wheel messages carry screen coordinates. The converted point serves the hit test alone; the
    // pane receives the original lParam, as it would from the system.
    Point p = {PointX(lParam), PointY(lParam)};
    Rect client;
    ScreenToClient(g_hDrawAreaPane, &p);
    GetClientRect(g_hDrawAreaPane, &client);
    if (p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom)
        return;
    SendMessage(g_hDrawAreaPane, WM_MOUSEWHEEL, wParam, lParam);
}

// Under a mouse capture of the main window only: clamped into the Drawing Area.
void ForwardCapturedMouse(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (!g_hDrawAreaPane) return;
    Point p = {PointX(lParam), PointY(lParam)};
    ClientToScreen(window, &p);
    Rect r;
    GetWindowRect(g_hDrawAreaPane, &r);
    // The far edges are exclusive, hence the - 1: in a pane from 100 to 500 a cursor at 620
    // becomes 499. Clamping is done in screen coordinates and the result is then converted to the
    // pane's own.
    p.x = std::clamp(p.x, r.left, r.right - 1);
    p.y = std::clamp(p.y, r.top, r.bottom - 1);
    ScreenToClient(g_hDrawAreaPane, &p);
    uint32_t forwarded = message == WM_MOUSEMOVE ? UM_CAPTURED_MOUSEMOVE : UM_CAPTURED_LBUTTONDOWN;
    SendMessage(g_hDrawAreaPane, forwarded, wParam, MakeLParam(p.x, p.y));
}

} // namespace

LRESULT MainWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    bool routed = false;
    // The system messages handled below have numbers under WM_USER, so they skip the router. A
    // number in this range that the router does not know goes on to the default procedure.
    if (message >= WM_USER && message <= 50033) {
        LRESULT answer = RoutePrivateMessage(window, message, wParam, lParam, &routed);
        if (routed) return answer;
    }
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_CLOSE:
        return OnClose(window);
    case WM_DESTROY:
        // The shutdown runs while g_hMainWindow is still set, so code called from it can still use
        // the handle.
        ShutDown();
        g_hMainWindow = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_NCPAINT:
        return MainNcPaint(window, wParam);
    case WM_NCACTIVATE:
        return MainNcActivate(window, wParam);
    case WM_COMMAND:
        return OnKeyCommand(LowWord(wParam));
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
        return ForwardCapturedMouse(window, message, wParam, lParam), 0;
    case WM_MOUSEWHEEL:
        return ForwardWheel(wParam, lParam), 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void GetMainWindowClassName(char* out, size_t size) {
    // A class name too long for the buffer is cut, and the result is terminated as long as size is
    // not 0.
    std::snprintf(out, size, "%s", kMainWindowClass);
}

// Splits the path and builds the caption text, and also writes the name with its extension to
// *fileSpec, which must not be null. "pics/rose.bmp" adds " - rose.bmp" to the title and gives the
// spec "rose.bmp"; "*.bmp" has the bare name "*", so the title ends after the user.
std::string ComposeDocumentTitle(const char* path, std::string* fileSpec) {
    std::string p = path ? path : "";
    // The colon counts as a separator as well, so a drive prefix without a slash is removed too.
    size_t slash = p.find_last_of("/\\:");
    std::string nameExt = slash == std::string::npos ? p : p.substr(slash + 1);
    size_t dot = nameExt.find_last_of('.');
    std::string name = dot == std::string::npos ? nameExt : nameExt.substr(0, dot);
    std::string user = WindowTextFromFileName(g_UserName.c_str()); // a folder's name
    std::string title = g_WindowTitle + " ( Current User: " + user + " )";
    if (name != "*") title += " - " + nameExt;
    *fileSpec = nameExt;
    return title;
}

// Gives the index of the key's button on a card, or -1 when the mode has none. The numbers depend
// on the order of the records: 40040 is position 4 in normal mode but 3 in the knit modes, so
// moving a button on a card means changing them here as well.
int KeyCardPosition(int command, int32_t workMode) {
    bool normal = workMode == kWorkModeNormal,
         knit = workMode == kWorkModeKnitS1 || workMode == kWorkModeKnitS2;
    if (!normal && !knit) return -1;
    switch (command) {
    case 40040:
        return normal ? 4 : 3;
    case 40106:
        return 0;
    case 40107:
        return normal ? 3 : -1;
    case 40109:
        return 8;
    case 40110:
        return normal ? 9 : 10;
    case 40111:
        return normal ? 40 : -1;
    case 40112:
        return normal ? 41 : -1;
    case 40103:
        return normal ? 36 : 38;
    case 40104:
        return normal ? 35 : 37;
    }
    return -1;
}

// Compares the up-state bitmap name exactly, including case, on both cards, whichever of them is
// shown. The first match wins, with card 1 searched before card 2.
CommandRecord* FindNormalRecord(const char* name) {
    for (CommandRecord* card : {NormalCard1, NormalCard2}) {
        for (int i = 0; i < kCardRecords; i++) {
            if (std::strcmp(card[i].nameUp, name) == 0) return &card[i];
        }
    }
    return nullptr;
}

// Picks out the card position keys whose buttons lie at position 8 or later. The other three,
// 40040, 40106 and 40107, lie at 0 to 4 and answer 0.
int KeyShowsFirstCard(int command) {
    switch (command) {
    case 40103:
    case 40104:
    case 40109:
    case 40110:
    case 40111:
    case 40112:
        return 1;
    }
    return 0;
}

// Answers 0 and leaves *imagePoint unwritten when there is no Drawing Area or the cursor is
// outside its client area, so callers must test the answer before using the point.
int CursorImagePoint(Point* imagePoint) {
    if (!g_hDrawAreaPane) return 0;
    Point p;
    Rect client;
    GetCursorPos(&p);
    ScreenToClient(g_hDrawAreaPane, &p);
    GetClientRect(g_hDrawAreaPane, &client);
    if (p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom)
        return 0;
    *imagePoint = WindowToImagePoint(g_hDrawAreaPane, p.x, p.y);
    return 1;
}

// Expects g_PenWidth to hold the new width already; the old one goes to the Drawing Area in wParam
// through the main window. The field in the colour box is updated only if it exists.
static void ShowPenWidth(int32_t previous) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", g_PenWidth);
    WindowHandle item = g_hColourBoxArea ? FindChildById(g_hColourBoxArea, kPenWidthItem) : nullptr;
    if (item) SetWindowText(item, text);
    SendMessage(g_hMainWindow, UM_PEN_WIDTH_CHANGED, WPARAM(previous), 0);
}

void IncreasePenWidth() {
    if (g_PenWidth >= kMaxPenWidth) return;
    // The increment is complete before the function body runs: going from 5 to 6 passes 5 as the
    // previous width while the text shows 6.
    ShowPenWidth(g_PenWidth++);
}

void DecreasePenWidth() {
    // At the minimum or below nothing changes and no message is sent.
    if (g_PenWidth < kMinPenWidth + 1) return;
    ShowPenWidth(g_PenWidth--);
}

void PaintCaptionBar(DcHandle dc, int w, int h, int active) {
    // A call without a device context draws nothing and releases the kept font; a later paint
    // would create it anew.
    if (!dc) {
        if (g_hCaptionFont) DeleteObject(g_hCaptionFont);
        g_hCaptionFont = nullptr;
        return;
    }
    // The caption font of the desktop's window captions, kept from the first paint on.
    if (!g_hCaptionFont) g_hCaptionFont = CreateSimpleFont(-(h * 2 / 3), "Arial");
    Colour left = active ? MakeColour(16, 131, 185) : MakeColour(128, 128, 128);
    Colour right = active ? MakeColour(90, 240, 248) : MakeColour(184, 180, 184);
    // The right sixth of the bar is plain and the gradient covers the rest. At a width of 600 the
    // span is 500 and each strip is 600 * 5 / 384 = 7 pixels wide.
    int span = w * 5 / 6;
    BrushHandle brush = CreateSolidBrush(right);
    FillRect(dc, {span, 0, w, h}, brush);
    DeleteObject(brush);
    // Below a width of 77 the division gives 0, and a step of 0 would keep the loop from ever
    // ending.
    int step = std::max(1, w * 5 / 384);
    int x = span;
    for (; x > step; x -= step) {
        // d grows from 0 at the right end of the span, so the colour moves from right to left.
        // Halfway, at d = 250 of 500, a red of 90 on the right and 16 on the left gives 90 - 74 *
        // 250 / 500 = 53.
        int d = span - x;
        auto mix = [&](uint8_t l, uint8_t r) {
            return uint8_t(r + (int(l) - int(r)) * d / std::max(span, 1));
        };
        brush = CreateSolidBrush(MakeColour(mix(ColourRed(left), ColourRed(right)),
                                            mix(ColourGreen(left), ColourGreen(right)),
                                            mix(ColourBlue(left), ColourBlue(right))));
        FillRect(dc, {x - step, 0, x, h}, brush);
        DeleteObject(brush);
    }
    // The loop stops with at most one step left over, and that rest gets the pure left colour.
    // With a span of 500 and a step of 7 it is 3 pixels wide.
    brush = CreateSolidBrush(left);
    FillRect(dc, {0, 0, x, h}, brush);
    DeleteObject(brush);
    int iconWidth = GetSystemMetric(SM_CXSMICON), iconHeight = GetSystemMetric(SM_CYSMICON);
    // The rectangle is wider than the icon in order to place the text: an icon of 16 gives a right
    // edge of 23, and the title starts at 28.
    Rect icon = {2, 0, iconWidth + 7, iconHeight};
    DrawIcon(dc, icon.left, icon.top, LoadIconResource(g_hInstance, kCaptionIcon), iconWidth,
             iconHeight);
    char text[1001] = "";
    if (g_hMainWindow) GetWindowText(g_hMainWindow, text, sizeof text);
    GdiHandle oldFont = SelectObject(dc, g_hCaptionFont);
    SetBackMode(dc, TRANSPARENT);
    // The active blue has a lightness of 95 and gets white text; the inactive grey of 128 comes to
    // 120 and gets black.
    SetTextColour(dc, Lightness(left) <= 100 ? MakeColour(255, 255, 255) : MakeColour(0, 0, 0));
    Rect textRect = {icon.right + 5, 0, w, h};
    // DT_NOPREFIX keeps an ampersand in a file name from being read as an underline mark, and a
    // title that is too long ends in an ellipsis.
    DrawText(dc, text, -1, &textRect,
             DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The kept font must not stay selected, since the caller deletes this device context while the
    // font lives on for later paints.
    SelectObject(dc, oldFont);
}
