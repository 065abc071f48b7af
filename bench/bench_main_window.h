// The program's main window for tool benches: a 1280 x 1024 Drawing Area with the Command Area
// beside it over the default image, and the designer's clicks that start a command there.
#pragma once

#include "bench_repeat_image.h"
#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/work_mode_switch.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

constexpr int32_t kMainViewWidth = 1280, kMainViewHeight = 1024;
constexpr uint32_t kBenchEscapeCommand = 40015;

inline WindowHandle g_BenchMain = nullptr;

// The main window, opened once, over the default image with some structure.
inline void OpenBenchMainWindow(const char* className) {
    if (g_BenchMain) return;
    g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    g_hInstance = GetProgramModule();
    setenv("SANE_CONFIG_DIR", "/nonexistent", 1); // no scanner of this machine
    SetUiMetrics(1280, 1024);
    CreateMainUiFont();
    OpenRepeatImage(kDefaultImageWidth, kDefaultImageHeight);
    WindowClass cls;
    cls.name = className;
    cls.proc = MainWndProc;
    RegisterWindowClass(cls);
    WindowParams p;
    p.className = className;
    p.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    p.width = kMainViewWidth + ScaleX(256);
    p.height = kMainViewHeight;
    g_BenchMain = CreateWindow(p);
    CreateDrawArea(g_BenchMain, 0, 0, kMainViewWidth, kMainViewHeight);
    CreateCommandArea(g_BenchMain, kMainViewWidth, 0, kMainViewWidth + ScaleX(256), ScaleY(530));
    DispatchPendingMessages(1000);
}

// Tools leave the image as it was, so no switch needs to ask about unsaved changes.
inline void SwitchBenchMode(int32_t mode) {
    g_ImageChanged = 0;
    SwitchWorkMode(g_hCommandArea, mode);
}

// The zoom level's view from the image's corner, redrawn as the designer's zoom does.
inline void SetBenchMainZoom(int32_t level) {
    g_ZoomLevel = level;
    SendMessage(g_BenchMain, UM_REDRAW_VIEW, 2, MakeLParam(0, 0));
    DispatchPendingMessages(1000);
}

// The Drawing Area's window point (x, y) that shows image point `image` at the view's zoom;
// the rulers around the Weaving view share its x and y.
inline Point BenchWindowPoint(Point image) {
    Rect c;
    GetClientRect(g_hDrawArea, &c);
    const Rect& v = g_VisibleRect;
    double scale = std::min(double(c.right - c.left) / (v.right - v.left),
                            double(c.bottom - c.top) / (v.bottom - v.top));
    return {int32_t((image.x - v.left) * scale), int32_t((image.y - v.top) * scale)};
}

inline LPARAM PointParam(Point p) {
    return MakeLParam(p.x, p.y);
}

inline void BenchPress(WindowHandle window, Point where, bool release = true) {
    SendMessage(window, WM_MOUSEMOVE, 0, PointParam(where));
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(where));
    if (release) SendMessage(window, WM_LBUTTONUP, 0, PointParam(where));
    DispatchPendingMessages(1000);
}

inline Point RectCentre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void PressCommandButton(const CommandRecord& r) {
    BenchPress(r.hwnd ? r.hwnd : g_hCommandArea, RectCentre(r.rect));
}

// Sub-command `sub` of a strip that the Function Status Area shows.
inline void PressStatusAreaSub(int sub) {
    Rect client;
    GetClientRect(g_hFunctionStatusArea, &client);
    BenchPress(g_hFunctionStatusArea, RectCentre(GetSubCommandButtonRect(client, sub - 1)));
}

// The card of the work mode's set that holds the command, and its button there.
inline CommandRecord* FindBenchCommand(const char* name, int* card) {
    for (*card = 0; *card < kMaxSetCards; ++*card) {
        CommandRecord* records = g_CommandSet->cards[*card].records;
        for (int i = 0; records && i < g_CommandSet->cards[*card].recordCount; ++i)
            if (std::strcmp(records[i].nameUp, name) == 0) return &records[i];
    }
    return nullptr;
}

// Clicks the card's tab, the command's button and then its sub-command `sub`; false when the
// command is not on the cards. `beforeButton` runs between the tab and the button, to queue
// the answer of a dialog that the button opens.
inline bool PressBenchCommand(const char* name, int sub = 0, void (*beforeButton)() = nullptr) {
    int card = 0;
    CommandRecord* r = FindBenchCommand(name, &card);
    if (!r) return false;
    BenchPress(g_hCommandArea, RectCentre(g_CommandAreaLayout.tabs[card]));
    if (beforeButton) beforeButton();
    PressCommandButton(*r);
    if (sub) {
        if (r->subCount < sub) return false;
        const CommandRecord& s = reinterpret_cast<CommandRecord*>(r->action)[sub];
        // A self-toggling sub-command left on by an earlier run goes off at the first press.
        for (int press = 0; press < 2 && (press == 0 || !s.state); ++press) {
            if (s.rect.right > s.rect.left)
                PressCommandButton(s);
            else
                PressStatusAreaSub(sub);
            if (s.kind != kKindSelfToggling) break;
        }
    }
    return true;
}

// Clicks self-toggling sub-command `sub` of the running command while it is on, as the
// designer turns off a mode that the command resumed from an earlier run.
inline void TurnBenchSubOff(const char* name, int sub) {
    int card = 0;
    CommandRecord* r = FindBenchCommand(name, &card);
    if (!r || r->subCount < sub) return;
    const CommandRecord& s = reinterpret_cast<CommandRecord*>(r->action)[sub];
    if (!s.state) return;
    if (s.rect.right > s.rect.left)
        PressCommandButton(s);
    else
        PressStatusAreaSub(sub);
}

inline void EndBenchCommand() {
    SendMessage(g_BenchMain, WM_COMMAND, kBenchEscapeCommand, 0);
    DispatchPendingMessages(1000);
    g_FrameRect = {-1, -1, -1, -1};
}
