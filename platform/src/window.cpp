/*
 * Keeps the tree of window records and the Qt widgets that show it in step. Creation builds a
 * record with its widgets and surfaces, links it into the live set and its sibling list, and then
 * sends WM_CREATE and WM_SIZE; destruction sends WM_DESTROY down the tree, then frees it from the
 * leaves up. The record's rect and style change before the messages that report the change, so
 * handlers read the new state. Handlers may destroy windows, so a handle must pass IsLiveWindow
 * again after a send.
 */
#include "surface_widget.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <unordered_set>

namespace {

// Records outlive their windows, so that a destroyed handle stays detectable and never
// names a newer window; they are freed at shutdown.
std::vector<std::unique_ptr<WindowRecord>> g_Records;
// Membership makes a handle live. The lookup compares addresses and does not read the record, so
// handles of destroyed windows can still be tested.
std::unordered_set<const WindowRecord*> g_Live;
std::vector<WindowHandle> g_TopLevels; // bottom of the stacking first

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

int Width(const Rect& r) {
    return r.right - r.left;
}
int Height(const Rect& r) {
    return r.bottom - r.top;
}

// x decides for both coordinates and width for both sizes: with x at kUseDefaultPosition, a y of
// 50 is ignored and the window starts at (0, 0). Negative sizes become 0.
Rect InitialRect(const WindowParams& p) {
    int x = p.x == kUseDefaultPosition ? 0 : p.x;
    int y = p.x == kUseDefaultPosition ? 0 : p.y;
    int w = p.width == kUseDefaultPosition ? kDefaultWidth : std::max(0, p.width);
    int h = p.width == kUseDefaultPosition ? kDefaultHeight : std::max(0, p.height);
    return Rect{x, y, x + w, y + h};
}

// Has to run after a change of rect or caption style. Child windows have no caption widget, and
// their frame is also their client. A top-level window 300 high with a 20-pixel caption gets a
// client of 280 rows from y 20.
void PlaceWidgets(WindowRecord* w) {
    const Rect& r = w->rect;
    w->frame->setGeometry(r.left, r.top, Width(r), Height(r));
    if (!w->caption) return;
    int ch = CaptionHeightOf(w);
    w->caption->setGeometry(0, 0, Width(r), ch);
    w->caption->setVisible(ch > 0);
    w->client->setGeometry(0, ch, Width(r), std::max(0, Height(r) - ch));
}

void LinkToOwner(WindowRecord* w) {
    if (!w->owner || !w->owner->frame) return;
    // An owned window stays above its owner but is no Qt child of it: disabling the owner
    // for a modal loop must not disable the owned window.
    w->frame->winId();
    // winId() makes Qt create the native window; until then windowHandle() can be null, and both
    // sides are needed below.
    w->owner->frame->winId();
    w->frame->windowHandle()->setTransientParent(w->owner->frame->windowHandle());
}

// Gives the record one of three shapes. A control gets the widget its class makes and a plain
// child gets one surface widget; in both, frame and client are the same object. A top-level window
// gets a frame holding separate caption and client widgets. Hence showing, moving and stacking go
// through frame, while children are placed in client.
bool BuildWidgets(WindowRecord* w) {
    if (w->cls->info.control) {
        if (!w->parent) return false; // controls are child windows
        w->client = w->cls->info.control->createWidget(w, w->parent->client);
        if (!w->client) return false;
        w->frame = w->client;
    } else if (w->parent) {
        w->surfaceWidget = new SurfaceWidget(w, SurfaceRole::Client, w->parent->client);
        w->frame = w->client = w->surfaceWidget;
    } else {
        auto* frame = new SurfaceWidget(w, SurfaceRole::Frame, nullptr);
        frame->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        w->frame = frame;
        w->caption = new SurfaceWidget(w, SurfaceRole::Caption, frame);
        w->surfaceWidget = new SurfaceWidget(w, SurfaceRole::Client, frame);
        w->client = w->surfaceWidget;
        w->client->show();
        LinkToOwner(w);
    }
    w->frame->hide();
    // Earlier children stay on top, as creation order is the stacking from the top.
    if (w->parent) w->frame->lower();
    if (w->style & WS_DISABLED) w->frame->setEnabled(false);
    if (!w->parent) w->frame->setWindowTitle(QStringFromWindowText(w->text.c_str()));
    PlaceWidgets(w);
    return true;
}

WindowRecord* NewRecord(const WindowParams& p, WindowClassRecord* cls) {
    g_Records.push_back(std::make_unique<WindowRecord>());
    WindowRecord* w = g_Records.back().get();
    w->cls = cls;
    w->proc = cls->info.proc;
    w->id = p.id;
    w->style = p.style;
    w->exStyle = p.exStyle;
    w->text = p.text ? p.text : "";
    w->rect = InitialRect(p);
    // With WS_CHILD the parameter is the parent whose client area holds the window. Otherwise it
    // leads to the owner, which is taken up to its top-level window so that no child becomes an
    // owner.
    if (p.style & WS_CHILD) {
        w->parent = p.parent;
    } else {
        w->owner = p.parent ? TopLevelOf(p.parent) : nullptr;
        // An overlapped top-level window always has a caption.
        if (!(p.style & WS_POPUP)) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    }
    return w;
}

void LinkRecord(WindowRecord* w) {
    g_Live.insert(w);
    if (w->parent)
        w->parent->children.push_back(w);
    else
        g_TopLevels.push_back(w);
}

void UnlinkRecord(WindowRecord* w) {
    g_Live.erase(w);
    std::vector<WindowHandle>& siblings = w->parent ? w->parent->children : g_TopLevels;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
}

// Parents hear of the destruction before their children. The destroying flag makes DestroyWindow
// return false when a WM_DESTROY handler calls it for the same window. Children are copied after
// the message, as the handler may have added or destroyed some.
void SendDestroyToTree(WindowHandle w) {
    if (!IsLiveWindow(w)) return;
    w->destroying = true;
    SendMessage(w, WM_DESTROY, 0, 0);
    std::vector<WindowHandle> children = w->children;
    for (WindowHandle child : children)
        SendDestroyToTree(child);
}

// A window gets WM_NCDESTROY after its children are gone but while its own handle is still live.
// Timers, queued messages and input state are dropped after that message, so what its handler sets
// up goes too. UnlinkRecord shrinks the parent's list, hence the copy.
void FreeTree(WindowHandle w) {
    if (!IsLiveWindow(w)) return;
    std::vector<WindowHandle> children = w->children;
    for (WindowHandle child : children)
        FreeTree(child);
    SendMessage(w, WM_NCDESTROY, 0, 0);
    KillWindowTimers(w);
    DropQueuedMessagesFor(w);
    ForgetWindowInput(w);
    UnlinkRecord(w);
    w->alive = false;
    FreeSurfaces(w);
    w->frame->hide();
    // Qt deletes a widget's children with it, so the frame takes caption and client along.
    DisposeWidget(w->frame);
    w->frame = w->client = nullptr;
    w->caption = w->surfaceWidget = nullptr;
}

// A window painted while hidden keeps its surface; invalid parts of it stay invalid.
void InvalidateShownTree(WindowHandle w) {
    if (!w->paintedHidden) {
        InvalidateRect(w, nullptr, true);
        InvalidateCaption(w);
    }
    w->paintedHidden = false;
    for (WindowHandle child : w->children)
        InvalidateShownTree(child);
}

// Returns true without any message when the rect is unchanged. It also returns true when a handler
// destroyed the window on the way, so callers that go on have to check the handle themselves.
bool ApplyRect(WindowHandle w, const Rect& r) {
    if (!IsLiveWindow(w)) return false;
    Rect old = w->rect;
    if (old == r) return true;
    Size oldClient = ClientSizeOf(w);
    w->rect = r;
    PlaceWidgets(w);
    if (!w->parent) ExpectToolkitEvents();
    bool sized = Width(old) != Width(r) || Height(old) != Height(r);
    if (sized) ResizeSurfaces(w, oldClient, Width(old));
    // WM_MOVE reports the corner of the client area: a window at (100, 50) with a 20-pixel caption
    // sends (100, 70).
    if (old.left != r.left || old.top != r.top) {
        int ch = CaptionHeightOf(w);
        SendMessage(w, WM_MOVE, 0, MakeLParam(r.left, r.top + ch));
    }
    if (!sized || !IsLiveWindow(w)) return true;
    Size client = ClientSizeOf(w);
    SendMessage(w, WM_SIZE, SIZE_RESTORED, MakeLParam(client.cx, client.cy));
    return true;
}

QRect ScreenGeometry() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, kDefaultWidth, kDefaultHeight);
}

QRect WorkArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, kDefaultWidth, kDefaultHeight);
}

// The style's minimised and maximised bits say what the last show command made of the window.
void NoteShowState(WindowHandle w, int command) {
    if (command == SW_SHOWMAXIMIZED) w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    if (command == SW_SHOWNORMAL || command == SW_RESTORE) w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
}

void ShowTopLevel(WindowHandle w, int command) {
    NoteShowState(w, command);
    if (command == SW_SHOWMAXIMIZED) {
        QRect area = WorkArea();
        // QRect::right() is the last pixel inside, while Rect's right is one past it: an area 1920
        // wide from 0 has right() 1919 and needs 1920 here.
        ApplyRect(w, Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
        if (!IsLiveWindow(w)) return;
    }
    // Minimising leaves rect as it was, which is why HitTopLevel has to ask the widget whether it
    // is minimised.
    if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) {
        w->frame->showMinimized();
        return;
    }
    QRect screen = ScreenGeometry();
    Rect full{screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1};
    // Exactly the screen's size means full screen, covering panels and task bars.
    if (w->rect == full)
        w->frame->showFullScreen();
    else
        w->frame->showNormal();
    if (command == SW_SHOWNOACTIVATE || command == SW_SHOWNA) {
        RaiseTopLevel(w);
        return;
    }
    SetActiveWindow(w);
}

// Raises the window and then, over it, the visible windows it owns, in their order.
void RaiseOwnedTree(WindowHandle w) {
    g_TopLevels.erase(std::remove(g_TopLevels.begin(), g_TopLevels.end(), w), g_TopLevels.end());
    g_TopLevels.push_back(w);
    w->frame->raise();
    // Copied first, because the recursive calls reorder g_TopLevels. With A, B, D1, D2 and both D
    // windows owned by A, raising A gives B, D1, D2, A, then B, D2, A, D1 and finally B, A, D1,
    // D2. Hidden owned windows are left where they are.
    std::vector<WindowHandle> owned;
    for (WindowHandle t : g_TopLevels)
        if (t->owner == w && IsWindowVisible(t)) owned.push_back(t);
    for (WindowHandle t : owned)
        RaiseOwnedTree(t);
}

// Puts the window directly beneath after if that is a live sibling. Otherwise kPlaceAtBottom means
// the bottom and any other value, a dead handle included, the top.
void Restack(WindowHandle w, WindowHandle after) {
    if (after == kPlaceTopmost) w->exStyle |= WS_EX_TOPMOST;
    if (after == kPlaceNoTopmost) w->exStyle &= ~WS_EX_TOPMOST;
    // Children are kept top first, top-level windows bottom first.
    std::vector<WindowHandle>& list = w->parent ? w->parent->children : g_TopLevels;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    if (IsLiveWindow(after) && after->parent == w->parent) {
        auto at = std::find(list.begin(), list.end(), after);
        // Beneath is one place later in a child list but one place earlier among top-level
        // windows. Placing A of A, B, C under C leaves B, C and then gives B, A, C.
        list.insert(w->parent ? at + 1 : at, w);
        w->frame->stackUnder(after->frame);
        return;
    }
    bool top = after != kPlaceAtBottom;
    if (top && !w->parent) {
        RaiseTopLevel(w);
        return;
    }
    // Children going to the top and top-level windows going to the bottom both belong at the
    // front; top-level windows going to the top have already returned.
    bool front = (w->parent != nullptr) == top;
    list.insert(front ? list.begin() : list.end(), w);
    if (top)
        w->frame->raise();
    else
        w->frame->lower();
}

// The first visible child that contains the point wins, as children are kept top first; siblings
// under it are not tried, even when it is disabled. Child rects are relative to the parent's
// client area, so they are shifted to the screen first. Without a hit the window itself is the
// answer.
WindowHandle DeepestChildAt(WindowHandle w, Point screen) {
    for (WindowHandle child : w->children) {
        if (!(child->style & WS_VISIBLE)) continue;
        Point origin = ClientOriginOnScreen(w);
        Rect r = child->rect;
        Rect onScreen{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
        if (!PointInRect(onScreen, screen)) continue;
        // A disabled child leaves the point to its parent.
        if (child->style & WS_DISABLED) return w;
        return DeepestChildAt(child, screen);
    }
    return w;
}

WindowHandle HitTopLevel(WindowHandle top, Point screen, bool* inCaption) {
    if (!IsLiveWindow(top) || !(top->style & WS_VISIBLE) || !PointInRect(top->rect, screen))
        return nullptr;
    if (top->frame->isMinimized()) return nullptr;
    if (screen.y - top->rect.top < CaptionHeightOf(top)) {
        *inCaption = true;
        return top;
    }
    return DeepestChildAt(top, screen);
}

// Visits a window before its children, and false from the visitor ends the whole walk. The visitor
// may destroy windows, hence the copy and the check on both sides of the call.
bool VisitTree(WindowHandle parent, WindowVisitor visit, intptr_t context) {
    std::vector<WindowHandle> children = parent->children;
    for (WindowHandle child : children) {
        if (!IsLiveWindow(child)) continue;
        if (!visit(child, context)) return false;
        if (IsLiveWindow(child) && !VisitTree(child, visit, context)) return false;
    }
    return true;
}

} // namespace

bool IsLiveWindow(WindowHandle window) {
    return window && g_Live.count(window);
}
bool IsWindow(WindowHandle window) {
    return IsLiveWindow(window);
}
bool IsTopLevel(const WindowRecord* window) {
    return !window->parent;
}

WindowHandle TopLevelOf(WindowHandle window) {
    if (!IsLiveWindow(window)) return nullptr;
    while (window->parent)
        window = window->parent;
    return window;
}

// The full WS_CAPTION mask must be set; part of its bits gives no caption. The cap keeps the strip
// from being taller than the window, which then has a client height of 0.
int CaptionHeightOf(const WindowRecord* window) {
    if (!IsTopLevel(window) || (window->style & WS_CAPTION) != WS_CAPTION) return 0;
    return std::min(kCaptionStripHeight, Height(window->rect));
}

Size ClientSizeOf(const WindowRecord* window) {
    return Size{Width(window->rect), std::max(0, Height(window->rect) - CaptionHeightOf(window))};
}

// Adds the offsets up to the top-level window. With that at (100, 50) and a 20-pixel caption, its
// client starts at (100, 70); a child at (10, 10) gives (110, 80) and a grandchild at (5, 5) gives
// (115, 85).
Point ClientOriginOnScreen(const WindowRecord* window) {
    if (IsTopLevel(window))
        return Point{window->rect.left, window->rect.top + CaptionHeightOf(window)};
    Point origin = ClientOriginOnScreen(window->parent);
    return Point{origin.x + window->rect.left, origin.y + window->rect.top};
}

void RaiseTopLevel(WindowHandle w) {
    RaiseOwnedTree(w);
    RaiseMessageBoxes();
}

// Hands out the list itself, bottom first. Creating, raising or destroying a window changes it, so
// a loop that may do so needs a copy.
const std::vector<WindowHandle>& TopLevelWindows() {
    return g_TopLevels;
}

WindowHandle CreateWindowInRect(const char* className, uint32_t style, WindowHandle parent,
                                const Rect& r) {
    WindowParams p;
    p.className = className;
    p.style = style;
    p.x = r.left;
    p.y = r.top;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    p.parent = parent;
    return CreateWindow(p);
}

WindowHandle CreateWindow(const WindowParams& params) {
    WindowClassRecord* cls = FindClassRecord(params.className);
    if (!cls) return nullptr;
    bool child = params.style & WS_CHILD;
    if (child ? !IsLiveWindow(params.parent) : params.parent && !IsLiveWindow(params.parent))
        return nullptr;
    WindowRecord* w = NewRecord(params, cls);
    // A record that fails here was not linked, so it is not live and needs no teardown; g_Records
    // keeps it until shutdown.
    if (!BuildWidgets(w)) return nullptr;
    CreateSurfaces(w);
    LinkRecord(w);
    // The window is linked by now, so the handler can use its handle and create children in it. An
    // answer of -1 goes through DestroyWindow, which lets the procedure release what it set up on
    // WM_DESTROY and WM_NCDESTROY.
    if (SendMessage(w, WM_CREATE, 0, LPARAM(&params)) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    if (!IsLiveWindow(w)) return nullptr;
    Size client = ClientSizeOf(w);
    SendMessage(w, WM_SIZE, SIZE_RESTORED, MakeLParam(client.cx, client.cy));
    if (IsLiveWindow(w) && (w->style & WS_VISIBLE)) {
        // ShowWindow acts on the change from hidden to shown; with the bit still set it would skip
        // WM_SHOWWINDOW and the invalidation.
        w->style &= ~WS_VISIBLE;
        ShowWindow(w, SW_SHOW);
    }
    return IsLiveWindow(w) ? w : nullptr;
}

// Owned windows go first, each with its own tree. Their handlers may destroy this window too, in
// which case the two passes below find a dead handle and do nothing.
bool DestroyWindow(WindowHandle window) {
    if (!IsLiveWindow(window) || window->destroying) return false;
    std::vector<WindowHandle> owned;
    for (WindowHandle top : g_TopLevels)
        if (top->owner == window) owned.push_back(top);
    for (WindowHandle w : owned)
        DestroyWindow(w);
    SendDestroyToTree(window);
    FreeTree(window);
    return true;
}

void DestroyAllWindows() {
    while (!g_TopLevels.empty())
        DestroyWindow(g_TopLevels.back());
    // Widgets of windows destroyed inside a toolkit handler still wait for deletion and read
    // their (dead) records while they go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_Records.clear();
}

WindowHandle GetParent(WindowHandle window) {
    if (!IsLiveWindow(window)) return nullptr;
    return window->parent ? window->parent : window->owner;
}

bool IsChild(WindowHandle parent, WindowHandle window) {
    if (!IsLiveWindow(parent) || !IsLiveWindow(window)) return false;
    for (WindowHandle w = window->parent; w; w = w->parent)
        if (w == parent) return true;
    return false;
}

int GetWindowId(WindowHandle window) {
    return IsLiveWindow(window) ? window->id : 0;
}

// Looks at direct children only; if ids repeat, the one highest in the stacking is found.
WindowHandle FindChildById(WindowHandle parent, int id) {
    if (!IsLiveWindow(parent)) return nullptr;
    for (WindowHandle child : parent->children)
        if (child->id == id) return child;
    return nullptr;
}

WindowProc GetWindowProc(WindowHandle window) {
    return IsLiveWindow(window) ? window->proc : nullptr;
}

WindowProc SetWindowProc(WindowHandle window, WindowProc proc) {
    if (!IsLiveWindow(window) || !proc) return nullptr;
    WindowProc previous = window->proc;
    window->proc = proc;
    return previous;
}

intptr_t GetWindowUserData(WindowHandle window) {
    return IsLiveWindow(window) ? window->userData : 0;
}

intptr_t SetWindowUserData(WindowHandle window, intptr_t data) {
    if (!IsLiveWindow(window)) return 0;
    intptr_t previous = window->userData;
    window->userData = data;
    return previous;
}

uint32_t GetWindowStyle(WindowHandle window) {
    return IsLiveWindow(window) ? window->style : 0;
}
uint32_t GetWindowExStyle(WindowHandle window) {
    return IsLiveWindow(window) ? window->exStyle : 0;
}

// The visible and disabled bits are held back and changed through EnableWindow and ShowWindow,
// which compare with the current style. Were WS_VISIBLE already cleared here, SW_HIDE would find
// nothing to do and the widget would stay on the screen.
uint32_t SetWindowStyle(WindowHandle window, uint32_t style) {
    if (!IsLiveWindow(window)) return 0;
    uint32_t previous = window->style;
    uint32_t kept = WS_VISIBLE | WS_DISABLED;
    Size oldClient = ClientSizeOf(window);
    window->style = (style & ~kept) | (previous & kept);
    // The caption widget still has its old height, so a difference means the strip appears or
    // goes. Children have no caption widget and compare 0 with 0.
    if (CaptionHeightOf(window) != (window->caption ? window->caption->height() : 0)) {
        PlaceWidgets(window);
        ResizeSurfaces(window, oldClient, Width(window->rect));
        Size client = ClientSizeOf(window);
        SendMessage(window, WM_SIZE, SIZE_RESTORED, MakeLParam(client.cx, client.cy));
    }
    if ((style ^ previous) & WS_DISABLED) EnableWindow(window, !(style & WS_DISABLED));
    if ((style ^ previous) & WS_VISIBLE) ShowWindow(window, style & WS_VISIBLE ? SW_SHOW : SW_HIDE);
    return previous;
}

bool SetWindowText(WindowHandle window, const char* text) {
    return IsLiveWindow(window) && SendMessage(window, WM_SETTEXT, 0, LPARAM(text ? text : ""));
}

int GetWindowText(WindowHandle window, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    return int(SendMessage(window, WM_GETTEXT, WPARAM(size), LPARAM(buffer)));
}

int GetWindowTextLength(WindowHandle window) {
    return int(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

// Returns whether the window was visible before, not whether the call worked. For a child, all
// commands but SW_HIDE do the same; minimising, maximising and activation apply to top-level
// windows.
bool ShowWindow(WindowHandle window, int command) {
    if (!IsLiveWindow(window)) return false;
    bool was = window->style & WS_VISIBLE;
    if (command == SW_HIDE) {
        if (!was) return false;
        window->style &= ~WS_VISIBLE;
        SendMessage(window, WM_SHOWWINDOW, 0, 0);
        if (!IsLiveWindow(window)) return true;
        window->frame->hide();
        if (IsTopLevel(window)) ExpectToolkitEvents();
        return true;
    }
    window->style |= WS_VISIBLE;
    if (!was) {
        SendMessage(window, WM_SHOWWINDOW, 1, 0);
        if (!IsLiveWindow(window)) return was;
        // Shown windows paint afresh, as their pixels were never on the screen.
        InvalidateShownTree(window);
    }
    if (IsTopLevel(window)) {
        ShowTopLevel(window, command);
        ExpectToolkitEvents();
    } else {
        window->frame->show();
    }
    return was;
}

bool IsWindowVisible(WindowHandle window) {
    if (!IsLiveWindow(window)) return false;
    for (WindowHandle w = window; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

bool EnableWindow(WindowHandle window, bool enable) {
    if (!IsLiveWindow(window)) return false;
    bool wasDisabled = window->style & WS_DISABLED;
    // The flags have opposite senses, so unequal values mean no change: a disabled window (true)
    // asked to be disabled (false) is done.
    if (wasDisabled != enable) return wasDisabled;
    if (enable) {
        window->style &= ~WS_DISABLED;
    } else {
        window->style |= WS_DISABLED;
        // A disabled window must not hold on to input. Focus is also dropped when a descendant has
        // it, capture when the window itself does.
        WindowHandle focus = GetFocus();
        if (focus == window || IsChild(window, focus)) SetFocus(nullptr);
        if (GetCapture() == window) ReleaseCapture();
    }
    window->frame->setEnabled(enable);
    SendMessage(window, WM_ENABLE, enable, 0);
    return wasDisabled;
}

bool IsWindowEnabled(WindowHandle window) {
    return IsLiveWindow(window) && !(window->style & WS_DISABLED);
}

bool MoveWindow(WindowHandle window, int x, int y, int width, int height) {
    return ApplyRect(window, Rect{x, y, x + std::max(0, width), y + std::max(0, height)});
}

bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int width,
                  int height, uint32_t flags) {
    if (!IsLiveWindow(window)) return false;
    Rect r = window->rect;
    if (!(flags & SWP_NOMOVE)) r = Rect{x, y, x + Width(r), y + Height(r)};
    if (!(flags & SWP_NOSIZE))
        r = Rect{r.left, r.top, r.left + std::max(0, width), r.top + std::max(0, height)};
    if (!ApplyRect(window, r) || !IsLiveWindow(window)) return false;
    // Restack takes the window out of its list before searching for insertAfter, so a window
    // placed after itself would not be found.
    if (!(flags & SWP_NOZORDER) && insertAfter != window) Restack(window, insertAfter);
    if (flags & SWP_SHOWWINDOW) ShowWindow(window, flags & SWP_NOACTIVATE ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
    return true;
}

// A geometry equal to the record's is ignored, so a move that ApplyRect made and Qt reports back
// causes no second message. Otherwise record, widgets and surfaces change at once, and just the
// message waits.
void NoteExternalGeometry(WindowRecord* window, const QRect& g) {
    Rect r{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    Rect old = window->rect;
    if (old == r) return;
    Size oldClient = ClientSizeOf(window);
    window->rect = r;
    if (Width(old) == Width(r) && Height(old) == Height(r)) {
        PostMessage(window, WM_MOVE, 0, MakeLParam(r.left, r.top + CaptionHeightOf(window)));
        return;
    }
    PlaceWidgets(window);
    ResizeSurfaces(window, oldClient, Width(old));
    // Called from a Qt event handler: procedures hear of it through the queue.
    Size client = ClientSizeOf(window);
    PostMessage(window, WM_SIZE, SIZE_RESTORED, MakeLParam(client.cx, client.cy));
}

bool GetWindowRect(WindowHandle window, Rect* screenRect) {
    if (!IsLiveWindow(window) || !screenRect) return false;
    Rect r = window->rect;
    if (window->parent) {
        Point origin = ClientOriginOnScreen(window->parent);
        r = Rect{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    }
    *screenRect = r;
    return true;
}

bool GetClientRect(WindowHandle window, Rect* rect) {
    if (!IsLiveWindow(window) || !rect) return false;
    Size size = ClientSizeOf(window);
    *rect = Rect{0, 0, size.cx, size.cy};
    return true;
}

bool ClientToScreen(WindowHandle window, Point* point) {
    if (!IsLiveWindow(window) || !point) return false;
    Point origin = ClientOriginOnScreen(window);
    point->x += origin.x;
    point->y += origin.y;
    return true;
}

bool ScreenToClient(WindowHandle window, Point* point) {
    if (!IsLiveWindow(window) || !point) return false;
    Point origin = ClientOriginOnScreen(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return true;
}

int GetCaptionHeight(WindowHandle window) {
    return IsLiveWindow(window) ? CaptionHeightOf(window) : 0;
}

// The top-level window of first is tried ahead of the stacking order, then the list from the top
// down. first may be null; inCaption may not, as it is written at once.
WindowHandle HitTestScreen(Point screen, WindowHandle first, bool* inCaption) {
    *inCaption = false;
    if (WindowHandle hit = HitTopLevel(TopLevelOf(first), screen, inCaption)) return hit;
    for (auto it = g_TopLevels.rbegin(); it != g_TopLevels.rend(); ++it)
        if (WindowHandle hit = HitTopLevel(*it, screen, inCaption)) return hit;
    return nullptr;
}

WindowHandle WindowFromPoint(Point screen) {
    bool inCaption = false;
    return HitTestScreen(screen, GetActiveWindow(), &inCaption);
}

WindowHandle FindWindowByClass(const char* className, const char* text) {
    WindowClassRecord* cls = FindClassRecord(className);
    if (!cls) return nullptr;
    for (WindowHandle w : g_TopLevels)
        if (w->cls == cls && (!text || w->text == text)) return w;
    return nullptr;
}

void EnumChildWindows(WindowHandle parent, WindowVisitor visit, intptr_t context) {
    if (!IsLiveWindow(parent) || !visit) return;
    VisitTree(parent, visit, context);
}

void EnumTopLevelWindows(WindowVisitor visit, intptr_t context) {
    if (!visit) return;
    // Copied in reverse, so the visitor gets the topmost window first and may raise or destroy
    // windows as it goes.
    std::vector<WindowHandle> tops(g_TopLevels.rbegin(), g_TopLevels.rend());
    for (WindowHandle w : tops)
        if (IsLiveWindow(w) && !visit(w, context)) return;
}

int g_QtHandlerDepth = 0;

// Inside a Qt event handler control may still return into the widget, so its deletion waits for
// the event loop. Such a widget outlives this call.
void DisposeWidget(QWidget* widget) {
    if (!widget) return;
    if (g_QtHandlerDepth > 0)
        widget->deleteLater();
    else
        delete widget;
}
