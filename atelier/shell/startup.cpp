/*
 * Brings the program up behind a splash, runs its message loop and takes it down again. Start-up
 * loads the language texts, shows the splash, prepares users and settings, then builds the hidden
 * main window with its buffers and panes; the window appears once the splash time is over. The
 * loop passes each message through wheel routing, modeless dialogs and accelerators before
 * ordinary dispatch. Shut-down leaves the work mode first, then destroys the panes before the
 * objects and buffers they use. The handles and pane rectangles are globals filled along the way,
 * so the order of the steps matters.
 */
#include "shell/startup.h"

#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "file/read_command.h"
#include "knit/knit_mode.h"
#include "knits2/knits2_mode.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "shell/line_grid_mask.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/settings_notices.h"
#include "shell/settings_sections.h"
#include "shell/shared_services.h"
#include "shell/splash.h"
#include "shell/status_area.h"
#include "shell/tablet.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "shell/work_mode_switch.h"
#include "weave/weave_document.h"

#include "platform/accel.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/interrupted_saves.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstring>
#include <string>
#include <vector>

ModuleHandle g_hInstance = nullptr;
int32_t g_DisplayWidth = 0;
int32_t g_DisplayHeight = 0;
int32_t g_ScreenWidth = 0;
int32_t g_ScreenHeight = 0;
BrushHandle g_hBackgroundBrush = nullptr;
CursorHandle g_hHandCursor = nullptr;
CursorHandle g_hArrowCursor = nullptr;
CursorHandle g_hBlankCursor = nullptr;
BrushHandle g_hDotBrush = nullptr;
Rect g_DrawAreaPaneRect;
Rect g_StatusAreaRect;
Rect g_ColourBoxAreaRect;
Rect g_CommandAreaRect;

namespace {

constexpr const char* kProductTitle = "Quillora (R)  Atelier ";
constexpr const char* kVersion = "Version 1.29";
constexpr int kIcon = 103;
constexpr int kHandCursor = 101;
constexpr int kAccelerators = 104;
constexpr int kTextLanguageName = 7;

bool g_ShutDownDone = false;

// Leftovers of interrupted saves go before any settings are read. The default files are written
// before the reads, and the current user is read before ReadAllSettings, which works on the
// sections of g_UserName.
void PrepareUsersAndSettings() {
    RemoveInterruptedSaves();
    RemoveInterruptedSettingsSaves();
    RemoveInterruptedMaskSave();
    PrepareDefaultUserFolder();
    WriteDefaultSettingsFiles();
    ReadCurrentUser();
    ReadAllSettings();
    PrepareUserLibraries();
}

// The tick is unsigned and may wrap past zero; WaitWithSplash allows for that. A negative time
// counts as none.
uint32_t TickAfter(int milliseconds) {
    return GetTickMilliseconds() + uint32_t(milliseconds > 0 ? milliseconds : 0);
}

// Keeps the splash on the screen until the tick `end`.
void WaitWithSplash(uint32_t end) {
    // The signed difference stays right across a wrap of the tick counter: end 0x10 and now
    // 0xFFFFFFF0 leave 0x20, or 32 ms. Messages are dispatched between waits so that the splash
    // can still repaint.
    while (int32_t(end - GetTickMilliseconds()) > 0) {
        WaitMessage(int(end - GetTickMilliseconds()));
        DispatchPendingMessages(100);
    }
}

bool RegisterMainClass() {
    WindowClass existing;
    // A class left from an earlier start in the same process counts as success.
    if (GetWindowClassInfo(kMainWindowClass, &existing)) return true;
    WindowClass cls;
    cls.name = kMainWindowClass;
    cls.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    cls.proc = MainWndProc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    cls.background = kUiBackground;
    return RegisterWindowClass(cls);
}

WindowHandle CreateMainWindow() {
    WindowParams p;
    p.className = kMainWindowClass;
    p.text = g_WindowTitle.c_str();
    // Built behind the splash; BringToFront shows it when the splash's time is over.
    p.style = WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
    p.exStyle = WS_EX_APPWINDOW;
    p.width = g_DisplayWidth;
    p.height = g_DisplayHeight;
    return CreateWindow(p);
}

// Above every other window once, without staying there.
void BringToFront(WindowHandle window) {
    // Topmost lifts the window above the others, and the second call takes that standing away
    // again. The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    SetWindowPos(window, kPlaceTopmost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    UpdateWindow(window);
    SetWindowPos(window, kPlaceNoTopmost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

CursorHandle MakeBlankCursor() {
    int w = GetSystemMetric(SM_CXCURSOR), h = GetSystemMetric(SM_CYCURSOR);
    // The planes hold eight pixels to a byte, so a width that is not a multiple of 8 falls back to
    // 32 x 32, which takes 128 bytes for each plane.
    if (w <= 0 || w % 8 || h <= 0) w = h = 32;
    // AND bits of 1 with XOR bits of 0 leave the screen as it is, which makes the cursor
    // invisible.
    std::vector<uint8_t> andPlane(size_t(w / 8) * h, 0xFF), xorPlane(size_t(w / 8) * h, 0);
    return CreateMonochromeCursor(w, h, {0, 0}, andPlane.data(), xorPlane.data());
}

BrushHandle MakeDotBrush() {
    BitmapHandle bitmap = LoadBitmapResource(g_hInstance, "BITMAP_DOTBRUSH");
    if (!bitmap) return nullptr;
    BrushHandle brush = CreatePatternBrush(bitmap);
    // Needed just to make the brush, so it is deleted whether or not that succeeded.
    DeleteObject(bitmap);
    return brush;
}

void CreatePaneWindows(WindowHandle mainWindow) {
    Rect client;
    GetClientRect(mainWindow, &client);
    PaneRects panes = ComputePaneRects(client);
    // The rectangles are stored before any pane is created, so they are already set for code that
    // runs during creation.
    g_DrawAreaPaneRect = panes.drawArea;
    g_StatusAreaRect = panes.statusArea;
    g_ColourBoxAreaRect = panes.colourBoxArea;
    g_CommandAreaRect = panes.commandArea;
    auto create = [mainWindow](auto creator, const Rect& r) {
        // The creators get the right and bottom edges of the rectangle, not a width and height.
        creator(mainWindow, r.left, r.top, r.right, r.bottom);
    };
    create(CreateDrawArea, g_DrawAreaPaneRect);
    create(CreateStatusArea, g_StatusAreaRect);
    create(CreateColourBoxArea, g_ColourBoxAreaRect);
    create(CreateCommandArea, g_CommandAreaRect);
}

// Children first, so that the Drawing Area and its tool see WM_DESTROY with the buffers.
void DestroyPanes() {
    for (WindowHandle* pane :
         {&g_hDrawAreaPane, &g_hStatusArea, &g_hColourBoxArea, &g_hCommandArea}) {
        // A pane may already be gone, for example with its parent window; the check avoids
        // destroying it twice. The cleared handle also stops DispatchLoopMessage from routing the
        // wheel to it.
        if (*pane && IsWindow(*pane)) DestroyWindow(*pane);
        *pane = nullptr;
    }
}

void DeleteSharedObjects() {
    DeleteMainUiFont();
    PaintCaptionBar(nullptr, 0, 0, 0);
    if (g_hDotBrush) DeleteObject(g_hDotBrush);
    if (g_hBackgroundBrush) DeleteObject(g_hBackgroundBrush);
    // The blank cursor is destroyed because it was built here from bit planes; the hand and arrow
    // cursors were loaded from a resource and the system, so their handles are just cleared.
    if (g_hBlankCursor) DestroyCursor(g_hBlankCursor);
    g_hDotBrush = g_hBackgroundBrush = nullptr;
    g_hBlankCursor = g_hHandCursor = g_hArrowCursor = nullptr;
}

WindowHandle g_hSplash = nullptr;

// The toggle repaints its button only through the window it names, as a press on the card
// would. Done while the main window is hidden, so that the Drawing Area is laid out again
// behind the splash and not after it.
void TurnRulersOn(WindowHandle main) {
    // Needs the command table and the Command Area, so it runs after BuildCommandTable and
    // CreatePanes. SendMessage returns once the command is handled, which puts the new layout in
    // place before PaintBeforeShowing.
    CommandRecord* ruler = FindNormalRecord("RulerOff");
    if (ruler) ruler->hwnd = g_hCommandArea;
    SendMessage(main, UM_COMMAND_START, 0, LPARAM(ruler));
}

} // namespace

WindowHandle StartAtelier(const char* programFolder, int splashMilliseconds,
                          const char* commandLine) {
    // Allows ShutDown to do its work again after a new start.
    g_ShutDownDone = false;
    SetProgramDir(programFolder);
    LoadLanguageModule();
    std::memset(g_MessageBuffer, 0, sizeof g_MessageBuffer);
    GetUiString(kTextLanguageName, g_MessageBuffer);
    // Decided from the language module's own name for its language, before CreatePanes makes the
    // main font.
    g_UiCharSet = std::strcmp(g_MessageBuffer, "Japanese") == 0 ? 128 : 0;
    g_hInstance = GetProgramModule();
    g_WindowTitle = std::string(kProductTitle) + kVersion;
    g_DisplayWidth = GetSystemMetric(SM_CXSCREEN);
    g_DisplayHeight = GetSystemMetric(SM_CYSCREEN);
    // Uses the program folder for the picture and the display size for centring, so both are set
    // above. A null splash does not stop the start.
    g_hSplash = ShowSplashScreen(g_hInstance);
    // Counted from the moment the splash is up, so the work below uses the same time: with 2000 ms
    // asked and 1500 ms spent, WaitWithSplash waits 500.
    uint32_t splashEnd = TickAfter(splashMilliseconds);
    // On the screen before the windows are built.
    DispatchPendingMessages(100);
    StartImagingKitBehindSplash();
    // The splash needs neither the users nor their settings: they are prepared while it waits,
    // before anything that reads them.
    PrepareUsersAndSettings();
    g_hBackgroundBrush = CreateSolidBrush(kUiBackground);
    // The image's pages are cleared and filled, and the windows built, while the splash waits
    // anyway.
    PrepareImageBitsAhead();
    if (!RegisterMainClass()) return nullptr;
    BuildCommandTable();
    WindowHandle main = CreateMainWindow();
    if (!main) return nullptr;
    CreatePanes(main);
    TurnRulersOn(main);
    PrepareDisplayBufferFor(g_hDrawArea);
    // The first paint after the wait only puts these pixels on the screen.
    PaintBeforeShowing(main);
    // Only the message loop uses them: read while the splash waits.
    g_hAccel = LoadAcceleratorTable(g_hInstance, kAccelerators);
    WaitWithSplash(splashEnd);
    // The main window is shown before the splash is destroyed, so the desktop does not appear
    // between them.
    BringToFront(main);
    if (g_hSplash) DestroyWindow(g_hSplash);
    g_hSplash = nullptr;
    // Reported after the topmost splash is gone, so it cannot cover the notices.
    ReportStartUpSettingsProblems(main);
    UpdateWindow(main);
    // Comes last, when the panes, buffers and settings that a file may need are in place.
    if (commandLine && *commandLine) OpenCommandLineFile(commandLine);
    return main;
}

void DispatchLoopMessage(Message* m) {
    Point cursor;
    GetCursorPos(&cursor);
    // The wheel follows the cursor, not the keyboard focus: over the Drawing Area pane the message
    // is readdressed to the main window and skips the dialogs and accelerators.
    if (m->message == WM_MOUSEWHEEL && g_hDrawAreaPane &&
        WindowFromPoint(cursor) == g_hDrawAreaPane) {
        m->window = g_hMainWindow;
        TranslateMessage(m);
        DispatchMessage(m);
        return;
    }
    if (IsModelessDialogMessage(m)) return;
    // Cleared first so that a value left by an earlier key does not count. A key is swallowed when
    // an accelerator matched and g_KeyUsed was set while it was handled; otherwise it goes on as
    // ordinary input.
    g_KeyUsed = 0;
    if (g_hAccel && TranslateAcceleratorMessage(g_hMainWindow, g_hAccel, m) && g_KeyUsed) return;
    TranslateMessage(m);
    DispatchMessage(m);
}

int RunMessageLoop() {
    Message m;
    while (GetMessage(&m, nullptr, 0, 0))
        DispatchLoopMessage(&m);
    return int(m.wParam);
}

// Needs g_hInstance for its resources. Cursors, brush, buffers, metrics and font are made before
// the pane windows, which may use them as soon as they exist.
WindowHandle CreatePanes(WindowHandle mainWindow) {
    g_hTablet = OpenTablet(mainWindow);
    g_hHandCursor = LoadCursorResource(g_hInstance, kHandCursor);
    g_hArrowCursor = LoadSystemCursor(IDC_ARROW);
    g_hBlankCursor = MakeBlankCursor();
    g_hDotBrush = MakeDotBrush();
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    AllocAlignFlags();
    g_ScreenWidth = GetSystemMetric(SM_CXSCREEN);
    g_ScreenHeight = GetSystemMetric(SM_CYSCREEN);
    SetUiMetrics(g_ScreenWidth, g_ScreenHeight);
    ReadLineGridMask();
    CreateMainUiFont();
    CreatePaneWindows(mainWindow);
    return g_hCommandArea;
}

void ShutDown() {
    if (g_ShutDownDone) return;
    // Set before the work, so that a call arriving while shut-down is under way returns at once.
    g_ShutDownDone = true;
    // First, so that the mask is written for the normal image and the knit sets are parked.
    LeaveWorkModeAtShutDown();
    CloseTablet();
    // Written while the image buffers still exist; they are freed further down.
    WriteLineGridMask();
    DestroyPanes();
    // The panes are gone by now, so no pane window still uses the font, brushes or cursors.
    DeleteSharedObjects();
    FreeAlignFlags();
    FreeImageBuffers();
    FreeKnitMode1Image();
    FreeKnitMode2Image();
    FreeWeaveDesign();
    // Released late, so the texts remain available to the steps before it.
    FreeLanguageModule();
    std::memset(g_MessageBuffer, 0, sizeof g_MessageBuffer);
}
