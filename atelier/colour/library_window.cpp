/*
 * Gives the colour library windows their shared parts: a scaled popup, pictures chosen by screen
 * size class, swatch labels, number fields and button repeat. Positions pass through ScaledRect,
 * so windows and their contents grow together. A picked swatch travels to the owner window as a
 * ColourEntry message.
 */
#include "colour/library_window.h"

#include "colour/colour_entry.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>

namespace {

ModuleHandle PictureModule() {
    // Pictures for screen size class 1 come from the language module, those for other classes from
    // the program itself.
    return g_ScreenSizeClass == 1 ? g_hLanguageModule : GetProgramModule();
}

BitmapHandle LoadLibraryPicture(const char* base) {
    char name[64];
    for (const char* form : {"I", "A"}) {
        // For a base "X" and class 2 this tries "X2I", then "X2A".
        snprintf(name, sizeof name, "%s%d%s", base, g_ScreenSizeClass, form);
        if (BitmapHandle bitmap = LoadBitmapResource(PictureModule(), name)) return bitmap;
    }
    return nullptr;
}

} // namespace

WindowHandle CreateLibraryPopup(const char* className, WindowProc proc, WindowHandle owner,
                                const char* title, const Rect& place) {
    WindowClass existing;
    // The class is registered only when its name is still unknown, so a later call with the same
    // name keeps the first call's proc.
    if (!GetWindowClassInfo(className, &existing)) {
        WindowClass cls;
        cls.name = className;
        cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        cls.proc = proc;
        cls.cursor = LoadSystemCursor(IDC_ARROW);
        if (!RegisterWindowClass(cls)) return nullptr;
    }
    // The contents are laid out at the screen's scale, so the window that holds them is too.
    Rect scaled =
        ScaledRect(place.left, place.top, place.right - place.left, place.bottom - place.top);
    WindowParams p;
    p.className = className;
    p.text = title;
    p.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME;
    p.x = scaled.left, p.y = scaled.top;
    p.width = scaled.right - scaled.left, p.height = scaled.bottom - scaled.top;
    p.parent = owner;
    return CreateWindow(p);
}

// Scales the edges, not the width and height. Neighbours at 10 and 15, both 5 wide, thus share the
// edge ScaleX(15), with no gap or overlap from rounding.
Rect ScaledRect(int left, int top, int width, int height) {
    return {ScaleX(left), ScaleY(top), ScaleX(left + width), ScaleY(top + height)};
}

void FillColourRect(DcHandle dc, const Rect& rect, Colour colour) {
    BrushHandle brush = CreateSolidBrush(colour);
    FillRect(dc, rect, brush);
    DeleteObject(brush);
}

Colour ColourOfBgr(const uint8_t bgr[4]) {
    return MakeColour(bgr[2], bgr[1], bgr[0]);
}

void DrawRgbLabel(DcHandle dc, const uint8_t bgr[4], Rect rect, Colour back) {
    char label[32];
    // Bytes 30, 20, 10 are written as "10-20-30". The longest label, "255-255-255", fits easily.
    snprintf(label, sizeof label, "%d%1s%d%1s%d", bgr[2], "-", bgr[1], "-", bgr[0]);
    SetBackMode(dc, OPAQUE);
    SetBackColour(dc, back);
    SetTextColour(dc, MakeColour(0, 0, 0));
    DrawText(dc, label, -1, &rect, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
}

void DrawLibraryPicture(DcHandle dc, const char* base, int x, int y) {
    BitmapHandle bitmap = LoadLibraryPicture(base);
    if (!bitmap) return;
    BitmapInfo info;
    GetBitmapInfo(bitmap, &info);
    DrawScaledBitmap(dc, {x, y, x + info.width, y + info.height}, bitmap, 0);
}

void DrawLibraryPictureIn(DcHandle dc, const char* base, const Rect& rect) {
    if (BitmapHandle bitmap = LoadLibraryPicture(base)) DrawScaledBitmap(dc, rect, bitmap, 0);
}

// Screen and printer colour both get the same four bytes, so bgr must hold all four. The entry is
// a local, which SendMessage allows because it returns only after the owner has handled it.
void SendPickedColour(WindowHandle window, const uint8_t bgr[4]) {
    ColourEntry entry = {};
    memcpy(entry.screen, bgr, 4);
    memcpy(entry.printer, bgr, 4);
    SendMessage(GetParent(window), UM_SET_CURRENT_COLOUR, 0, LPARAM(&entry));
}

void WarnLibraryText(int number) {
    char text[kMessageScratchOffset];
    GetUiString(number, text, sizeof text);
    // The text is passed as an argument, not as the format, so a percent sign in it is shown as it
    // stands.
    ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s", text);
}

// Leading spaces are skipped, but a space after a digit makes the result 0. Callers cannot tell an
// empty or refused field from a typed 0.
int32_t ReadFieldNumber(WindowHandle field, int32_t limit) {
    char text[21] = "";
    GetWindowText(field, text, sizeof text);
    int64_t value = 0;
    int digits = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ' && !digits) continue;
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + (*p - '0');
        // Testing at each digit also keeps value from overflowing on a long entry. With limit 800,
        // "801" passes 8 and 80 and is refused at 801.
        if (value > limit) return 0;
        ++digits;
    }
    return int32_t(value);
}

// Asks for the cursor's position at the time of the call, not the one stored with a message, and
// converts it from screen to client coordinates.
int CursorOver(WindowHandle window, const Rect& rect) {
    Point p;
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    return PointInRect(rect, p);
}

LRESULT WhiteEditColours(WPARAM dc) {
    SetBackColour(DcHandle(dc), MakeColour(255, 255, 255));
    SetTextColour(DcHandle(dc), MakeColour(0, 0, 0));
    // The returned brush fills the field around the text. It is a stock object, so nobody has to
    // delete it.
    return LRESULT(GetStockObject(WHITE_BRUSH));
}

// The capture brings the button's release to this window even when the cursor has left it. Each
// start needs a StopButtonRepeat, or the timer and the capture go on.
void StartButtonRepeat(WindowHandle window) {
    SetTimer(window, kLibraryRepeatTimer, kLibraryRepeatMs);
    SetCapture(window);
}

void StopButtonRepeat(WindowHandle window) {
    KillTimer(window, kLibraryRepeatTimer);
    ReleaseCapture();
}
