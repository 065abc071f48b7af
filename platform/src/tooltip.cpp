// Tooltips ("tooltips_class32"): a popup window of the layer that paints its text itself.
// The owner relays its mouse messages; a tool under a resting pointer shows its tip.
#include "control_internal.h"

#include "platform/app.h"
#include "platform/bars.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/timer.h"

#include <QApplication>
#include <QFontMetrics>
#include <map>

namespace {

constexpr uintptr_t kShowTimer = 1;
constexpr uintptr_t kHideTimer = 2;
constexpr int kDefaultInitialMs = 500;
constexpr int kDefaultAutoPopMs = 5000;
constexpr int kPadding = 4;
constexpr int kBelowPointer = 20;

// One area with a tip, identified by window and id together. The text is a copy, so the caller's
// string may go once the tool is added. With callback set there is no stored text, and the owner
// is asked each time the tip is about to show.
struct Tool {
    uint32_t flags = 0;
    WindowHandle window = nullptr;
    uintptr_t id = 0;
    Rect rect;
    bool callback = false;
    std::string text;
    intptr_t param = 0;
};

// candidate and shown are indexes into tools, -1 for none. Relay sets candidate as the pointer
// moves, the show timer turns it into shown, and Pop sets shown back to -1.
struct Tooltip {
    std::vector<Tool> tools;
    bool active = true;
    int initialMs = kDefaultInitialMs;
    int autoPopMs = kDefaultAutoPopMs;
    int maxWidth = -1;
    int candidate = -1; // the tool under the pointer
    int shown = -1;
};

// An entry lives from WM_CREATE to WM_NCDESTROY. A map keeps the address of an entry when others
// come or go, so the Tooltip pointers passed around stay valid until their own window is
// destroyed.
std::map<WindowHandle, Tooltip> g_Tooltips;

Tooltip* StateOf(WindowHandle window) {
    auto it = g_Tooltips.find(window);
    return it == g_Tooltips.end() ? nullptr : &it->second;
}

int FindTool(const Tooltip& tip, WindowHandle window, uintptr_t id) {
    for (size_t i = 0; i < tip.tools.size(); ++i)
        if (tip.tools[i].window == window && tip.tools[i].id == id) return int(i);
    return -1;
}

// With TTF_IDISHWND the id is itself a window handle and the whole client area of that window is
// the tool; its rect is not looked at. Other tools match by window and rect. Where tools overlap,
// the one added first wins.
int ToolAt(const Tooltip& tip, WindowHandle window, Point client) {
    for (size_t i = 0; i < tip.tools.size(); ++i) {
        const Tool& tool = tip.tools[i];
        if (tool.flags & TTF_IDISHWND) {
            auto idWindow = reinterpret_cast<WindowHandle>(tool.id);
            Rect all;
            if (idWindow == window && GetClientRect(window, &all) && PointInRect(all, client))
                return int(i);
            continue;
        }
        if (tool.window == window && PointInRect(tool.rect, client)) return int(i);
    }
    return -1;
}

Tool ToolFromInfo(const ToolInfo& info) {
    Tool tool;
    tool.flags = info.flags;
    tool.window = info.window;
    tool.id = info.id;
    tool.rect = info.rect;
    // The callback mark is a special pointer value, not a string, so it must be recognised before
    // the text is copied.
    tool.callback = info.text == kTextCallback;
    if (info.text && !tool.callback) tool.text = info.text;
    tool.param = info.param;
    return tool;
}

std::string ToolText(WindowHandle tooltip, const Tool& tool) {
    if (!tool.callback) return tool.text;
    ToolTextRequest request;
    request.header.from = tooltip;
    request.header.id = tool.id;
    request.header.code = TTN_GETDISPINFO;
    request.param = tool.param;
    request.flags = tool.flags;
    QtHandlerScope scope;
    SendMessage(tool.window, WM_NOTIFY, WPARAM(tool.id), LPARAM(&request));
    // The owner may answer with a pointer of its own or by filling the buffer; the pointer is
    // preferred.
    if (request.text && request.text != kTextCallback) return request.text;
    // An owner that fills the buffer to the last byte would otherwise leave the text without an
    // end.
    request.buffer[sizeof request.buffer - 1] = '\0';
    return request.buffer;
}

void NotifyTool(WindowHandle tooltip, const Tool& tool, int code) {
    NotifyHeader header{tooltip, tool.id, code};
    SendMessage(tool.window, WM_NOTIFY, WPARAM(tool.id), LPARAM(&header));
}

// Stops both timers even if no tip is up, which also cancels one that is still waiting to show.
void Pop(WindowHandle window, Tooltip* tip) {
    KillTimer(window, kShowTimer);
    KillTimer(window, kHideTimer);
    int shown = tip->shown;
    // Cleared before the window is hidden and the owner told, so a Pop called from within those
    // steps returns early and TTN_POP is not sent twice.
    tip->shown = -1;
    if (shown < 0) return;
    ShowWindow(window, SW_HIDE);
    if (size_t(shown) < tip->tools.size()) NotifyTool(window, tip->tools[size_t(shown)], TTN_POP);
}

void Show(WindowHandle window, Tooltip* tip, int index) {
    // A candidate of -1, left when the pointer moved off the tools before the timer fired, ends
    // here.
    if (index < 0 || size_t(index) >= tip->tools.size() || !tip->active) return;
    KillTimer(window, kShowTimer);
    // A copy, because ToolText may call the owner, who can change the tool list and leave a
    // reference into it dangling.
    Tool tool = tip->tools[size_t(index)];
    std::string text = ToolText(window, tool);
    // The owner's handler may have destroyed the tooltip, and tip with it, so this comes before
    // any further use of tip. An empty text shows nothing.
    if (!IsWindow(window) || text.empty()) return;
    DefWindowProc(window, WM_SETTEXT, 0, LPARAM(text.c_str()));
    QFontMetrics metrics(QApplication::font());
    QString shown = QStringFromWindowText(text.c_str());
    // Without a maximum width the limit is so large that in practice only line breaks in the text
    // itself start a new line.
    int widthLimit = tip->maxWidth > 0 ? tip->maxWidth : 10000;
    QRect box = metrics.boundingRect(QRect(0, 0, widthLimit, 10000), Qt::TextWordWrap, shown);
    Point at;
    GetCursorPos(&at);
    // The window is placed below the pointer, and the padding is added on both sides: a text of
    // 100 x 16 needs a window of 108 x 24. Paint takes off the same padding, so the two must
    // change together.
    SetWindowPos(window, kPlaceTopmost, at.x, at.y + kBelowPointer, box.width() + 2 * kPadding,
                 box.height() + 2 * kPadding, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    tip->shown = index;
    InvalidateRect(window, nullptr, true);
    NotifyTool(window, tool, TTN_SHOW);
    SetTimer(window, kHideTimer, tip->autoPopMs);
}

void Relay(WindowHandle window, Tooltip* tip, const Message* m) {
    if (!m || !tip->active) return;
    if (m->message != WM_MOUSEMOVE) return Pop(window, tip); // a button ends the tip
    int index = ToolAt(*tip, m->window, Point{PointX(m->lParam), PointY(m->lParam)});
    // Moving about within the tool whose tip is up neither hides the tip nor restarts its time.
    if (index == tip->shown && index >= 0) return;
    if (tip->shown >= 0) Pop(window, tip);
    tip->candidate = index;
    if (index < 0) return;
    if (tip->initialMs <= 0) return Show(window, tip, index);
    // Each move sets the same timer again, and SetTimer then pushes its due time back. With the
    // default 500 ms the tip thus appears only once the pointer has rested that long, not 500 ms
    // after it entered the tool.
    SetTimer(window, kShowTimer, tip->initialMs);
}

void Paint(WindowHandle window) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    if (!dc) return;
    Rect all;
    GetClientRect(window, &all);
    BrushHandle back = CreateSolidBrush(MakeColour(255, 255, 225));
    FillRect(dc, all, back);
    // The brush made above belongs to this function and is deleted after use; the stock brush
    // below is shared and is not.
    DeleteObject(back);
    FrameRect(dc, all, GetStockObject(BLACK_BRUSH));
    SetBackMode(dc, TRANSPARENT);
    Rect text{all.left + kPadding, all.top + kPadding, all.right - kPadding, all.bottom - kPadding};
    DrawText(dc, window->text.c_str(), -1, &text, DT_LEFT | DT_NOPREFIX);
    EndPaint(window, &info);
}

// A negative value restores the default, so -1 for TTDT_INITIAL gives 500 ms. Zero is kept for the
// initial delay and makes Relay show the tip at once, while the time a tip stays up is raised to
// the shortest interval a timer can have.
LRESULT SetDelay(Tooltip* tip, WPARAM which, LPARAM ms) {
    int value = int(ms);
    if (which == WPARAM(TTDT_INITIAL) || which == WPARAM(TTDT_AUTOMATIC))
        tip->initialMs = value < 0 ? kDefaultInitialMs : value;
    if (which == WPARAM(TTDT_AUTOPOP) || which == WPARAM(TTDT_AUTOMATIC))
        tip->autoPopMs = value < 0 ? kDefaultAutoPopMs : std::max(value, kMinimumTimerInterval);
    return 0;
}

void FillInfo(const Tool& tool, ToolInfo* info) {
    info->flags = tool.flags;
    info->window = tool.window;
    info->id = tool.id;
    info->rect = tool.rect;
    info->param = tool.param;
}

LRESULT GetText(Tooltip* tip, WPARAM size, LPARAM lParam) {
    auto* info = reinterpret_cast<ToolInfo*>(lParam);
    if (!info || !info->text) return 0;
    int index = FindTool(*tip, info->window, info->id);
    if (index < 0) return 0;
    // wParam is the room in the caller's buffer; a caller that gives 0 is taken to have 80
    // characters.
    CopyTextOut(tip->tools[size_t(index)].text, info->text, size ? int(size) : 80);
    return 0;
}

// Must name the same messages as the switch in HandleToolMessage: one missing here is passed on as
// unhandled and its case there is never reached.
bool IsToolMessage(uint32_t message) {
    switch (message) {
    case TTM_ADDTOOL:
    case TTM_DELTOOL:
    case TTM_NEWTOOLRECT:
    case TTM_UPDATETIPTEXT:
    case TTM_SETTOOLINFO:
    case TTM_GETTOOLINFO:
    case TTM_GETTEXT:
    case TTM_GETCURRENTTOOL:
        return true;
    default:
        return false;
    }
}

// The messages whose lParam is a ToolInfo.
LRESULT HandleToolMessage(WindowHandle window, Tooltip* tip, uint32_t message, WPARAM wParam,
                          LPARAM lParam, bool* handled) {
    *handled = IsToolMessage(message);
    if (!*handled) return 0;
    auto* info = reinterpret_cast<ToolInfo*>(lParam);
    int index = info ? FindTool(*tip, info->window, info->id) : -1;
    switch (message) {
    case TTM_ADDTOOL:
        if (!info) return 0;
        // Adding a tool that is already known replaces it in place, so there are no duplicates and
        // the indexes of the others hold.
        if (index >= 0)
            tip->tools[size_t(index)] = ToolFromInfo(*info);
        else
            tip->tools.push_back(ToolFromInfo(*info));
        return 1;
    case TTM_DELTOOL:
        if (index < 0) return 0;
        // Pop has to run before the erase, as it looks the tool up by index to send TTN_POP to its
        // window.
        if (index == tip->shown) Pop(window, tip);
        tip->tools.erase(tip->tools.begin() + index);
        tip->candidate = tip->shown = -1;
        return 0;
    case TTM_NEWTOOLRECT:
        if (index >= 0) tip->tools[size_t(index)].rect = info->rect;
        return 0;
    case TTM_UPDATETIPTEXT:
        if (index < 0) return 0;
        tip->tools[size_t(index)].callback = info->text == kTextCallback;
        tip->tools[size_t(index)].text =
            info->text && info->text != kTextCallback ? info->text : "";
        return 0;
    case TTM_SETTOOLINFO:
        if (index >= 0) tip->tools[size_t(index)] = ToolFromInfo(*info);
        return 0;
    case TTM_GETTOOLINFO:
        if (index < 0) return 0;
        FillInfo(tip->tools[size_t(index)], info);
        return 1;
    case TTM_GETTEXT:
        return GetText(tip, wParam, lParam);
    case TTM_GETCURRENTTOOL:
        if (tip->shown < 0) return 0;
        // The ToolInfo is optional here; without one the result still tells whether a tip is up.
        if (info) FillInfo(tip->tools[size_t(tip->shown)], info);
        return 1;
    default:
        return 0;
    }
}

} // namespace

LRESULT TooltipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        g_Tooltips[window] = Tooltip();
        return 0;
    }
    Tooltip* tip = StateOf(window);
    // Messages that arrive before WM_CREATE or after WM_NCDESTROY find no state and get the
    // default handling.
    if (!tip) return DefWindowProc(window, message, wParam, lParam);
    bool handled = false;
    LRESULT result = HandleToolMessage(window, tip, message, wParam, lParam, &handled);
    if (handled) return result;
    switch (message) {
    case WM_NCDESTROY:
        // tip points into the erased entry, so nothing may use it after this.
        g_Tooltips.erase(window);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, since Paint fills the whole client area anyway; erasing
        // first would only flicker.
        return 1;
    case WM_TIMER:
        if (wParam == kShowTimer) Show(window, tip, tip->candidate);
        if (wParam == kHideTimer) Pop(window, tip);
        return 0;
    case TTM_ACTIVATE:
        tip->active = wParam != 0;
        // Switching off also takes down a visible tip and stops a pending one; after that, Relay
        // and Show do nothing until it is active again.
        if (!tip->active) Pop(window, tip);
        return 0;
    case TTM_RELAYEVENT:
        Relay(window, tip, reinterpret_cast<const Message*>(lParam));
        return 0;
    case TTM_SETDELAYTIME:
        return SetDelay(tip, wParam, lParam);
    case TTM_GETDELAYTIME:
        return wParam == WPARAM(TTDT_AUTOPOP) ? tip->autoPopMs : tip->initialMs;
    case TTM_GETTOOLCOUNT:
        return LRESULT(tip->tools.size());
    case TTM_SETMAXTIPWIDTH: {
        int previous = tip->maxWidth;
        tip->maxWidth = int(lParam);
        return previous;
    }
    case TTM_POP:
        Pop(window, tip);
        return 0;
    case TTM_POPUP:
        Show(window, tip, tip->candidate);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
