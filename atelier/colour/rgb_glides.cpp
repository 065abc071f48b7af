/*
 * Opens, switches and closes the RGB and CMYK lever windows as tools, and holds helpers for lever
 * controls, colours and scrolling. Both tool procedures answer the same three messages: start
 * creates the lever, end destroys it, and a picked colour is passed on to it if it is open. A
 * switch depends on its order: UM_COMMAND_END is sent before g_ToolProc changes and
 * UM_COMMAND_START after it.
 */
#include "colour/rgb_glides.h"

#include "colour/colour_convert.h"
#include "colour/colour_settings.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/ui_metrics.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <string>

ColourEntry g_SavedColourEntry = {};
int32_t g_RgbLeverFromCmyk = 0;
WindowHandle g_hRgbLever = nullptr;
WindowHandle g_hCmykLever = nullptr;

namespace {

void DestroyLever(WindowHandle* lever) {
    if (*lever) DestroyWindow(*lever);
    *lever = nullptr;
}

// The CMYK lever needs both profiles; without them the RGB lever stays and says why.
int CmykLeverAvailable() {
    int32_t c, m, y, k;
    // The conversion serves as a probe: its result is dropped and only success counts. The bytes
    // are stored blue, green, red, hence the indexes 2, 1, 0.
    if (RgbToCmyk(g_CurrentColour[2], g_CurrentColour[1], g_CurrentColour[0], &c, &m, &y, &k))
        return 1;
    ShowUiTextMessage(g_hMainWindow, MB_OK | MB_ICONWARNING | MB_TASKMODAL, kOwnTextNoProfiles, "");
    return 0;
}

LRESULT PassPicked(WindowHandle lever, LPARAM lParam) {
    if (lever) SendMessage(lever, UM_COLOUR_PICKED, 0, lParam);
    return 0;
}

} // namespace

LRESULT RainbowProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        g_RgbLeverFromCmyk = wParam ? 1 : 0;
        g_hRgbLever = RegisterRGBLeverClass(g_hMainWindow);
        // SwitchCmykLeverToRgb sends a nonzero wParam, which keeps the RGB lever open; without
        // this test colour model 1 would lead straight back to the CMYK lever.
        if (wParam || g_CmykColourModel != 1 || !CmykLeverAvailable()) return 0;
        SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
        g_ToolProc = CMYKLeverProc;
        SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
        return 0;
    case UM_COMMAND_END:
        DestroyLever(&g_hRgbLever);
        return 0;
    case UM_COLOUR_PICKED:
        return PassPicked(g_hRgbLever, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT CMYKLeverProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        g_hCmykLever = RegisterCMYKLeverClass(g_hMainWindow);
        return 0;
    case UM_COMMAND_END:
        DestroyLever(&g_hCmykLever);
        return 0;
    case UM_COLOUR_PICKED:
        return PassPicked(g_hCmykLever, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The RGB lever's CMYK button.
void SwitchRgbLeverToCmyk() {
    if (!CmykLeverAvailable()) return;
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    g_ToolProc = CMYKLeverProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
}

// The CMYK lever's RGB button: the RGB lever opens without taking a new copy.
void SwitchCmykLeverToRgb() {
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    g_ToolProc = RainbowProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 1, 0);
}

ColourEntry LeverColourEntry(uint8_t red, uint8_t green, uint8_t blue, const char* printerName) {
    // Zeroing leaves byte 3 at 0 and the name terminated, or empty for a null printerName. Red
    // 200, green 100, blue 50 are stored as 50, 100, 200.
    ColourEntry entry = {};
    entry.screen[0] = entry.printer[0] = blue;
    entry.screen[1] = entry.printer[1] = green;
    entry.screen[2] = entry.printer[2] = red;
    if (printerName) {
        std::strncpy(entry.printerName, printerName, sizeof entry.printerName - 1);
    }
    return entry;
}

int LeverScrollPosition(WPARAM wParam, int position, int top) {
    int next = position;
    switch (LowWord(wParam)) {
    case SB_LINEUP:
        next = position - 1;
        break;
    case SB_LINEDOWN:
        next = position + 1;
        break;
    case SB_PAGEUP:
        next = position - 4;
        break;
    case SB_PAGEDOWN:
        next = position + 4;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = HighWord(wParam);
        break;
    }
    // Scroll codes not listed keep the position, and steps past an end stop there: a page up from
    // 2 gives 0. top must not be negative, or the clamp has no valid range.
    return std::clamp(next, 0, top);
}

void CloseLeverWith(const ColourEntry& colour) {
    // Copied before the next line overwrites g_CurrentColourEntry, so a caller may pass that entry
    // itself. The saved entry is back in place when the new colour is sent.
    ColourEntry copy = colour;
    g_CurrentColourEntry = g_SavedColourEntry;
    SendToMain(UM_SET_CURRENT_COLOUR, 0, LPARAM(&copy));
    SendToMain(UM_COMMAND_END, 0, 0);
}

Rect LeverRect(int x, int y, int width, int height) {
    // Size is scaled apart from position, so controls of equal size stay equal wherever they
    // stand: x 10 and width 15 at scale 1.5 give 15 to 37.
    int left = int(x * g_UiScaleX), top = int(y * g_UiScaleY);
    return {left, top, left + int(width * g_UiScaleX), top + int(height * g_UiScaleY)};
}

Rect OutsideRect(const Rect& r) {
    return {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

void SetLeverFieldText(WindowHandle field, int value) {
    char text[16] = "";
    GetWindowText(field, text, sizeof text);
    std::string shown = std::to_string(value);
    // Text that already matches is not written again, as that would reset the caret and raise
    // another change notice in an edit field.
    if (shown != text) SetWindowText(field, shown.c_str());
}

WindowHandle CreateLeverControl(WindowHandle lever, const char* cls, uint32_t style, int id,
                                const char* text, const Rect& r) {
    WindowParams p;
    p.className = cls;
    p.text = text;
    p.style = WS_CHILD | WS_VISIBLE | style;
    p.x = r.left, p.y = r.top, p.width = r.right - r.left, p.height = r.bottom - r.top;
    p.parent = lever;
    p.id = id;
    WindowHandle control = CreateWindow(p);
    SendMessage(control, WM_SETFONT, WPARAM(g_hUiFont), 1);
    return control;
}

LRESULT LeverFieldColours(DcHandle dc) {
    SetBackColour(dc, MakeColour(255, 255, 255));
    SetTextColour(dc, MakeColour(0, 0, 0));
    // The brush is a stock object, so nobody has to delete it.
    return LRESULT(GetStockObject(WHITE_BRUSH));
}
