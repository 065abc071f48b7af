// The option panel both tools of a command install: corner and repeat radio buttons, the
// thumbnail of the picture in use and the arrow-key hint.
#include "lines/fancy_tool.h"

#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "lines/fancy_library.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>

namespace {

// The order of the ids matters: OnCommand takes 104 to 107 as its range and splits it after 105
// into corners and repeats.
constexpr int kCutCorners = 104, kSquareCorners = 105, kFreeRepeat = 106, kWholeRepeats = 107;

int FrameSelected(const PatternLineCommand& c) {
    return c.subCommands[kPatternRecordFrame].state;
}

// The panel fills r through the pointer in lParam, which works because SendMessage returns only
// after the message is handled. Unanswered, the rectangle stays all zero.
Rect PanelRect(WindowHandle panel) {
    Rect r = {0, 0, 0, 0};
    SendMessage(panel, UM_PANEL_RECT, 0, LPARAM(&r));
    return r;
}

// y is an offset from the top of the panel's rectangle, already scaled by the caller.
void CreateRadio(WindowHandle panel, int id, int text, int y, int checked) {
    char caption[128];
    GetUiString(text, caption, sizeof caption);
    WindowParams p;
    p.className = kButtonClass;
    // BS_RADIOBUTTON does not change its own mark when clicked, so ShowChecks must set it.
    // BS_NOTIFY is what makes the button report BN_SETFOCUS, which OnCommand relies on.
    p.style = WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON | BS_NOTIFY;
    p.text = caption;
    p.x = PanelRect(panel).left + ScaleX(2), p.y = PanelRect(panel).top + y;
    p.width = ScaleX(135), p.height = ScaleY(15);
    p.parent = panel;
    p.id = id;
    WindowHandle radio = CreateWindow(p);
    if (!radio) return;
    SendMessage(radio, WM_SETFONT, WPARAM(g_hUiFont), 1);
    SendMessage(radio, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Marks exactly one button of each pair, since any mode other than 1 counts as the second choice.
// The corner buttons exist only for a frame, so a child that is not found is skipped.
void ShowChecks(WindowHandle panel, const PatternLineTool& t) {
    const int checks[4][2] = {{kCutCorners, t.cornerMode == 1},
                              {kSquareCorners, t.cornerMode != 1},
                              {kFreeRepeat, t.repeatMode == 1},
                              {kWholeRepeats, t.repeatMode != 1}};
    for (const auto& c : checks)
        if (WindowHandle b = FindChildById(panel, c[0]))
            SendMessage(b, BM_SETCHECK, c[1] ? BST_CHECKED : BST_UNCHECKED, 0);
}

void OpenPanel(const PatternLineCommand& c, WindowHandle panel, PanelPainter painter) {
    PatternLineTool& t = *c.tool;
    int frame = FrameSelected(c);
    if (frame) {
        CreateRadio(panel, kCutCorners, 1465, ScaleY(8), t.cornerMode == 1);
        CreateRadio(panel, kSquareCorners, 1466, ScaleY(23), t.cornerMode != 1);
    }
    // The repeat buttons move down to make room for the corner pair: unscaled, they start at 47
    // and 62 with a frame, at 25 and 40 without.
    int b = ScaleY(frame ? 47 : 25);
    CreateRadio(panel, kFreeRepeat, 1470, b, t.repeatMode == 1);
    CreateRadio(panel, kWholeRepeats, 1471, b + ScaleY(15), t.repeatMode != 1);
    // The box must be sized before LoadPatternInUse, which scales the thumbnail to it.
    t.thumbBoxWidth = int32_t(72 * g_UiScaleX);
    t.thumbBoxHeight = int32_t(88 * g_UiScaleY);
    LoadPatternInUse(c);
    SendMessage(panel, UM_SET_PANEL_PAINTER, 0, LPARAM(painter));
}

LRESULT OnCommand(const PatternLineCommand& c, WindowHandle panel, WPARAM wParam) {
    int id = LowWord(wParam);
    if (id < kCutCorners || id > kWholeRepeats) return 0;
    // The arrow keys must keep reaching the tool.
    if (HighWord(wParam) == BN_SETFOCUS) {
        if (g_hDrawArea) SetFocus(g_hDrawArea);
        return 0;
    }
    PatternLineTool& t = *c.tool;
    // Button 104 gives corner mode 1 and 105 gives 2; likewise 106 gives repeat mode 1 and 107
    // gives 2.
    if (id <= kSquareCorners)
        t.cornerMode = id == kCutCorners ? 1 : 2;
    else
        t.repeatMode = id == kFreeRepeat ? 1 : 2;
    ShowChecks(panel, t);
    return 0;
}

LRESULT RunPanel(const PatternLineCommand& c, PanelPainter painter, WindowHandle panel,
                 uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OpenPanel(c, panel, painter);
        return 0;
    case WM_COMMAND:
        return OnCommand(c, panel, wParam);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        SetBackColour(DcHandle(wParam), kUiBackground);
        // The returned brush paints behind the button, matching the text background set above. It
        // is shared by all the panel's buttons, so it must not be deleted here.
        return LRESULT(g_hBackgroundBrush);
    case UM_PANEL_UPDATE:
        // A null rectangle repaints the whole panel; a nonzero wParam also erases it first, which
        // clears what a larger thumbnail left behind.
        InvalidateRect(panel, nullptr, wParam != 0);
        return 0;
    }
    return DefWindowProc(panel, message, wParam, lParam);
}

void DrawThumbnailBox(const PatternLineCommand& c, DcHandle dc, int top) {
    const PatternLineTool& t = *c.tool;
    const PatternLinePicture& p = *c.picture;
    int x0 = 5 + ScaleX(140), y0 = top + ScaleY(20);
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, x0, y0, x0 + t.thumbBoxWidth, y0 + t.thumbBoxHeight);
    // With the hollow brush the second rectangle draws only an outline, two pixels inside the
    // first.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, x0 + 2, y0 + 2, x0 + t.thumbBoxWidth - 2, y0 + t.thumbBoxHeight - 2);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    // Centres the thumbnail in the box: with a box 72 wide and a thumbnail 50 wide, (72 - 50 - 6)
    // / 2 is 8, so it starts at x0 + 11 and leaves 11 on the right.
    int x = x0 + 3 + (t.thumbBoxWidth - p.thumbWidth - 6) / 2;
    int y = y0 + 3 + (t.thumbBoxHeight - p.thumbHeight - 6) / 2;
    // The row length must match the layout of the thumbnail's rows, which are padded to whole
    // groups of 8 pixels of 3 bytes: a width of 66 gives 9 groups, or 216 bytes.
    BlitBgrBuffer(dc, x, y, {p.thumbnail, p.thumbWidth, p.thumbHeight, (p.thumbWidth / 8 + 1) * 24},
                  nullptr);
}

void DrawArrowHint(const PatternLineCommand& c, DcHandle dc, int left, int top) {
    int frame = FrameSelected(c);
    int y1 = top + ScaleY(frame ? 83 : 68);
    char name[32];
    std::snprintf(name, sizeof name, "FourArrowsM%d", int(g_ScreenSizeClass));
    // At its own size, a plain copy: the picture is a key hint, not a button.
    if (BitmapHandle arrows = LoadBitmapResource(g_hLanguageModule, name)) {
        BitmapInfo info;
        if (GetBitmapInfo(arrows, &info)) {
            DcHandle memory = CreateMemoryDc(dc);
            GdiHandle previous = SelectObject(memory, arrows);
            BitBlt(dc, left + ScaleX(2), y1, info.width, info.height, memory, 0, 0, SRCCOPY);
            // The bitmap must be out of the memory context before that context and then the bitmap
            // are deleted.
            SelectObject(memory, previous);
            DeleteDc(memory);
        }
        DeleteObject(arrows);
    }
    SelectObject(dc, g_hUiFont);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    // The three lines of text have consecutive ids: 1467 to 1469 for a frame, 1472 to 1474 for a
    // band.
    const int first = frame ? 1467 : 1472, offsets[3] = {2, 13, 24};
    for (int i = 0; i < 3; ++i) {
        char text[128];
        GetUiString(first + i, text, sizeof text);
        TextOut(dc, ScaleX(45), y1 + ScaleY(offsets[i]), text, int(std::strlen(text)));
    }
}

void PaintPanel(const PatternLineCommand& c, DcHandle dc, int left, int top) {
    // Without a thumbnail neither the box nor the key hint is drawn, so a panel whose picture
    // failed to load shows just its buttons.
    if (!c.picture->thumbnail) return;
    DrawThumbnailBox(c, dc, top);
    DrawArrowHint(c, dc, left, top);
}

// The painter's signature carries no command, so each command has its own painter, which OpenPanel
// installs.
void PaintFancyLinePanel(WindowHandle, DcHandle dc, int left, int top, int, int) {
    PaintPanel(g_FancyLineCommand, dc, left, top);
}

void PaintRibbonPanel(WindowHandle, DcHandle dc, int left, int top, int, int) {
    PaintPanel(g_RibbonCommand, dc, left, top);
}

} // namespace

// Binds the command and its painter to the shared panel code, since a window procedure receives
// neither.
LRESULT FancyLineOptionsPanelProc(WindowHandle panel, uint32_t message, WPARAM wParam,
                                  LPARAM lParam) {
    return RunPanel(g_FancyLineCommand, PaintFancyLinePanel, panel, message, wParam, lParam);
}

LRESULT RibbonOptionsPanelProc(WindowHandle panel, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return RunPanel(g_RibbonCommand, PaintRibbonPanel, panel, message, wParam, lParam);
}
