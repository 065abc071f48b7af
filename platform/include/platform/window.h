// Window classes and windows: creation, the window tree, geometry, visibility, text,
// focus and hit testing. Messages go through loop.h; painting through paint.h.
//
// A window is a record of the layer behind a WindowHandle. A destroyed window's handle
// stays detectable: IsWindow answers false and every call with it fails (messages to it
// answer 0) until PlatformShutdown.
#pragma once

#include "platform/types.h"

// Class styles.
constexpr uint32_t CS_VREDRAW = 0x0001; // a height change repaints the whole client area
constexpr uint32_t CS_HREDRAW = 0x0002; // a width change repaints the whole client area
constexpr uint32_t CS_DBLCLKS = 0x0008; // a quick second click arrives as WM_xBUTTONDBLCLK
constexpr uint32_t CS_OWNDC = 0x0020;   // GetWindowDc gives one context that keeps its state

// Window styles.
constexpr uint32_t WS_OVERLAPPED = 0x00000000; // top-level; always gets a caption
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_MINIMIZE = 0x20000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr uint32_t WS_MAXIMIZE = 0x01000000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_DLGFRAME = 0x00400000;
constexpr uint32_t WS_CAPTION = 0x00C00000; // top-level windows: a caption strip on top
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_HSCROLL = 0x00100000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr uint32_t WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended styles (kept, and answered by GetWindowExStyle; the layer acts on TOPMOST).
constexpr uint32_t WS_EX_DLGMODALFRAME = 0x00000001;
constexpr uint32_t WS_EX_TOPMOST = 0x00000008;
constexpr uint32_t WS_EX_TOOLWINDOW = 0x00000080;
constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200;
constexpr uint32_t WS_EX_APPWINDOW = 0x00040000;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
// Top-level: the work area (exactly the screen: full screen); sets WS_MAXIMIZE and clears
// WS_MINIMIZE, which SW_SHOWNORMAL and SW_RESTORE clear both.
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
constexpr uint32_t SWP_NOSIZE = 0x0001;
constexpr uint32_t SWP_NOMOVE = 0x0002;
constexpr uint32_t SWP_NOZORDER = 0x0004;
constexpr uint32_t SWP_NOREDRAW = 0x0008;
constexpr uint32_t SWP_NOACTIVATE = 0x0010;
constexpr uint32_t SWP_SHOWWINDOW = 0x0040;
constexpr uint32_t SWP_HIDEWINDOW = 0x0080;

// SetWindowPos places the window below `insertAfter`, or uses one of these.
inline const WindowHandle kPlaceOnTop = nullptr;
inline const WindowHandle kPlaceAtBottom = reinterpret_cast<WindowHandle>(intptr_t(1));
inline const WindowHandle kPlaceTopmost = reinterpret_cast<WindowHandle>(intptr_t(-1));
inline const WindowHandle kPlaceNoTopmost = reinterpret_cast<WindowHandle>(intptr_t(-2));

constexpr int kUseDefaultPosition = int(0x80000000); // x or width of WindowParams

// A class background that the layer never paints (the window paints everything itself).
constexpr Colour kNoBackground = 0xFFFFFFFF;

struct ControlKind; // how a standard control class builds its widget; opaque here

struct WindowClass {
    const char* name = nullptr; // matched without regard to case
    uint32_t style = 0;         // CS_*
    WindowProc proc = nullptr;
    CursorHandle cursor = nullptr;     // set by the default procedure on WM_SETCURSOR
    Colour background = kNoBackground; // filled on WM_ERASEBKGND by the default procedure
    // Standard control classes carry their kind; GetWindowClassInfo copies it, so a class
    // registered from a copy (a subclass with its own procedure calling the original one)
    // builds the same control. Null for custom-drawn windows.
    const ControlKind* control = nullptr;
};

// False when the name is missing, already registered, or there is no procedure.
bool RegisterWindowClass(const WindowClass& cls);
// The registered class; `name` in the copy stays valid until shutdown.
bool GetWindowClassInfo(const char* name, WindowClass* out);

struct WindowParams {
    const char* className = nullptr;
    const char* text = "";
    uint32_t style = 0; // WS_*
    uint32_t exStyle = 0;
    int x = 0; // in the parent's client coordinates; screen coordinates for top-level
    int y = 0;
    int width = 0; // the whole window, caption included
    int height = 0;
    WindowHandle parent = nullptr; // the parent of a WS_CHILD window, else the owner
    int id = 0;                    // child windows
    void* createParam = nullptr;   // for the procedure's WM_CREATE (lParam: these params)
};

// Sends WM_CREATE then WM_SIZE, shows the window when WS_VISIBLE is set. Null when the
// class is unknown, a WS_CHILD window has no live parent, or WM_CREATE answers -1.
WindowHandle CreateWindow(const WindowParams& params);
// CreateWindow of a window of `className` covering `r` (right and bottom exclusive) in the
// parent's client coordinates, or on the screen for a top-level window owned by `parent`.
WindowHandle CreateWindowInRect(const char* className, uint32_t style, WindowHandle parent,
                                const Rect& r);
// Destroys owned windows first, sends WM_DESTROY to the window and then to each child
// as it goes (so children still exist during the window's WM_DESTROY), frees children
// before parents and ends with WM_NCDESTROY to each. Queued messages, timers, capture
// and focus of destroyed windows are dropped.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

WindowHandle GetParent(WindowHandle window); // the parent of a child, the owner of a popup
bool IsChild(WindowHandle parent, WindowHandle window); // any descendant
int GetWindowId(WindowHandle window);
WindowHandle FindChildById(WindowHandle parent, int id); // direct children only
WindowProc GetWindowProc(WindowHandle window);
// Replaces the procedure of one window (subclassing); answers the previous one, or null.
WindowProc SetWindowProc(WindowHandle window, WindowProc proc);
intptr_t GetWindowUserData(WindowHandle window);
intptr_t SetWindowUserData(WindowHandle window, intptr_t data); // answers the previous
uint32_t GetWindowStyle(WindowHandle window);
// Applies at once: visibility, enabled state and the caption strip follow the new bits.
uint32_t SetWindowStyle(WindowHandle window, uint32_t style); // answers the previous
uint32_t GetWindowExStyle(WindowHandle window);
// The class name, truncated to size - 1 characters; answers its length.
int GetWindowClassName(WindowHandle window, char* buffer, int size);
// Answers the previous cursor of the window's class (run-time class cursor changes).
CursorHandle SetWindowClassCursor(WindowHandle window, CursorHandle cursor);

// Text through WM_SETTEXT / WM_GETTEXT, so controls answer with their own text.
bool SetWindowText(WindowHandle window, const char* text);
int GetWindowText(WindowHandle window, char* buffer, int size);
int GetWindowTextLength(WindowHandle window);

// Answers whether the window was visible before.
bool ShowWindow(WindowHandle window, int command);
bool IsWindowVisible(WindowHandle window); // the window and all its ancestors
// A top-level window shown minimised and not restored since, by a call or by the desktop.
bool IsWindowMinimized(WindowHandle window);
// Answers whether the window was disabled before; sends WM_ENABLE on a change.
bool EnableWindow(WindowHandle window, bool enable);
bool IsWindowEnabled(WindowHandle window);

// Position and size of the whole window in the parent's client coordinates (screen for
// top-level windows). Sends WM_MOVE / WM_SIZE on a change; new parts of the surface get
// the class background and are invalid (all of it with CS_HREDRAW / CS_VREDRAW).
bool MoveWindow(WindowHandle window, int x, int y, int width, int height);
bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int width,
                  int height, uint32_t flags);
bool GetWindowRect(WindowHandle window, Rect* screenRect);
bool GetClientRect(WindowHandle window, Rect* rect); // always at (0, 0)
bool ClientToScreen(WindowHandle window, Point* point);
bool ScreenToClient(WindowHandle window, Point* point);
// Height of the caption strip of a top-level window with WS_CAPTION; 0 otherwise.
int GetCaptionHeight(WindowHandle window);

// The deepest visible, enabled window under a screen point; null over no window.
WindowHandle WindowFromPoint(Point screen);
// First top-level window of the class (and with the text, when text is not null).
WindowHandle FindWindowByClass(const char* className, const char* text);
// Every descendant, depth first, each child before its own children, in the order of
// the stacking (top first, which is creation order). Stops when the callback answers false.
using WindowVisitor = bool (*)(WindowHandle window, intptr_t context);
void EnumChildWindows(WindowHandle parent, WindowVisitor visit, intptr_t context);
void EnumTopLevelWindows(WindowVisitor visit, intptr_t context);

// Keyboard focus: sends WM_KILLFOCUS to the old window and WM_SETFOCUS to the new one.
// Null removes the focus (keys then arrive as WM_SYSKEYDOWN at the active window).
// Answers the previous focus window.
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();
WindowHandle GetActiveWindow(); // the active top-level window
bool SetActiveWindow(WindowHandle window);

// The default procedure. For messages that concern a window it does what the platform
// customarily does (WM_CLOSE destroys, WM_PAINT validates, WM_ERASEBKGND fills the class
// background, WM_SETTEXT/WM_GETTEXT keep the text, WM_SETCURSOR sets the class cursor
// unless a parent decided, WM_MOUSEWHEEL goes up to the parent); everything else answers
// 0, so a windowless tool procedure can pass any message through it with another
// window's handle. A null or destroyed handle answers 0.
// The caption strip: WM_NCPAINT paints the bar, its text and the caption buttons, squares
// of SM_CXSIZE x SM_CYSIZE against the strip's right end: close (with WS_SYSMENU), then
// maximise and minimise (with WS_MAXIMIZEBOX or WS_MINIMIZEBOX; the one whose bit is absent
// is greyed and does nothing; tool windows have only close). WM_NCHITTEST answers HTCLOSE,
// HTMAXBUTTON, HTMINBUTTON, HTCAPTION, HTCLIENT or HTNOWHERE, and HTLEFT .. HTBOTTOMRIGHT on
// the outermost pixels of a WS_THICKFRAME top-level window, where a left press resizes it; the
// layer asks it for every mouse message in a caption strip as the message is taken from the
// queue. A left click
// released over the button it pressed sends WM_SYSCOMMAND: SC_CLOSE sends WM_CLOSE,
// SC_MINIMIZE and SC_MAXIMIZE show the window so.
LRESULT DefWindowProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Window shape: a top-level window keeps only the pixels of its client surface that differ
// from `key` (0x00BBGGRR), as drawn at the time of the call; the rest shows what lies below.
// Later drawing does not change the shape (call again). A caption strip stays whole. False
// for child windows and dead handles.
bool SetWindowTransparentColour(WindowHandle window, Colour key);
// Whether the client point belongs to the window's shape (true everywhere without a shape).
bool IsWindowPixelShown(WindowHandle window, Point client);
