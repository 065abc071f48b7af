/*
 * Shows a numbered grid of chips that step away from a start colour, and lets the user widen or
 * narrow the steps, print the grid or pick a chip. The command procedure opens and closes the
 * popup; the popup's own procedure turns clicks, radio buttons and timer ticks into changes of the
 * start colour, spread or chip count. Each such change goes through Rebuild, which computes the
 * chips again and repaints. Painting, hit testing and printing all read the same chip array, so it
 * must be built before they run.
 */
#include "colour/colour_finder.h"

#include "colour/colour_state.h"
#include "colour/library_window.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

uint8_t g_FinderStartColour[4];
int32_t g_FinderSpread = 1;
int32_t g_FinderChipCount = kFinderFullPage;
uint8_t g_FinderChips[kFinderFullPage][4];
int32_t g_FinderRepeat = 0;
WindowHandle g_hColourFinder = nullptr;

namespace {

constexpr int kTextTitle = 226, kTextFullPage = 227, kTextHalfPage = 228;
constexpr int kTextSpreadOut = 120, kTextPrint = 18, kTextExit = 17;
constexpr int kFullPageRadio = 101, kHalfPageRadio = 102;
constexpr int kFinderColumns = 9, kFullPageRows = 17;
constexpr int kMaxSpread = 255;

// The values kept in g_FinderRepeat: which spread button is being held, if any.
enum Repeat { REPEAT_NONE, SPREAD_MORE, SPREAD_LESS };

// Scaled rectangles used both for painting and for hit testing, so a button is clicked exactly
// where it is drawn. Create fills them before the window is first painted.
struct ColourFinderLayout {
    Rect startSwatch, spreadCaption, moreButton, lessButton, print, exit;
};
ColourFinderLayout s_Layout;

void LayoutColourFinder() {
    // Stands over the fifth of the nine columns, at 268, 9 before scaling.
    s_Layout.startSwatch = ScaledRect(16 + 4 * 63, 51 - 12 - 30, 55, 20);
    s_Layout.spreadCaption = ScaledRect(601, 304, 75, 16);
    s_Layout.moreButton = ScaledRect(624, 320, 37, 34);
    s_Layout.lessButton = ScaledRect(624, 352, 37, 34);
    s_Layout.print = ScaledRect(601, 464, 75, 16);
    s_Layout.exit = ScaledRect(601, 488, 75, 16);
}

Rect ChipRect(int v) {
    // Columns are 63 apart and rows 30 apart. Chip 10 is in column 1, row 1, at 79, 81 before
    // scaling. The 10 units left under each 20-high chip hold its label.
    return ScaledRect(16 + 63 * (v % kFinderColumns), 51 + 30 * (v / kFinderColumns), 55, 20);
}

Rect LabelRect(const Rect& swatch) {
    return {swatch.left, swatch.bottom + 1, swatch.right, swatch.bottom + 1 + ScaleY(9)};
}

void DrawChipNumber(DcHandle dc, const Rect& chip, int number) {
    char text[16];
    snprintf(text, sizeof text, "%d", number);
    Rect r = {chip.left, chip.top, chip.left + ScaleX(20), chip.top + ScaleY(9)};
    FillColourRect(dc, r, MakeColour(0, 0, 0));
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(255, 255, 255));
    DrawText(dc, text, -1, &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
}

void DrawColourFinderPage(DcHandle dc) {
    // Stays selected for the whole page, since the chip numbers and labels are drawn with whatever
    // font the device context has.
    FontHandle small = CreateSimpleFont(ScaleY(9), "MS Sans serif");
    GdiHandle old = SelectObject(dc, small);
    FillColourRect(dc, s_Layout.startSwatch, ColourOfBgr(g_FinderStartColour));
    DrawRgbLabel(dc, g_FinderStartColour, LabelRect(s_Layout.startSwatch), kLibraryLabelBack);
    for (int v = 0; v < g_FinderChipCount; ++v) {
        Rect r = ChipRect(v);
        FillColourRect(dc, r, ColourOfBgr(g_FinderChips[v]));
        DrawChipNumber(dc, r, v + 1);
        DrawRgbLabel(dc, g_FinderChips[v], LabelRect(r), kLibraryLabelBack);
    }
    SelectObject(dc, old);
    DeleteObject(small);
}

void DrawTextButton(DcHandle dc, const Rect& rect, int text) {
    char caption[64];
    GetUiString(text, caption, sizeof caption);
    DrawButtonFace(dc, rect, caption, MakeColour(0, 0, 0), 0);
}

void Paint(WindowHandle window) {
    PaintInfo ps;
    DcHandle dc = BeginPaint(window, &ps);
    Rect client;
    GetClientRect(window, &client);
    // Covers the whole client area, which is why Rebuild can invalidate without erasing.
    FillColourRect(dc, client, kLibraryGrey);
    DrawColourFinderPage(dc);
    DrawTextButton(dc, s_Layout.print, kTextPrint);
    DrawTextButton(dc, s_Layout.exit, kTextExit);
    char caption[64];
    GetUiString(kTextSpreadOut, caption, sizeof caption);
    SelectObject(dc, g_hUiFont);
    SetBackMode(dc, OPAQUE);
    SetBackColour(dc, kLibraryLabelBack);
    SetTextColour(dc, MakeColour(0, 0, 0));
    Rect r = s_Layout.spreadCaption;
    DrawText(dc, caption, -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    DrawLibraryPicture(dc, "MOREM", s_Layout.moreButton.left, s_Layout.moreButton.top);
    DrawLibraryPicture(dc, "LESSM", s_Layout.lessButton.left, s_Layout.lessButton.top);
    EndPaint(window, &ps);
}

// Call after any change to the start colour, spread or chip count. The immediate update makes each
// step visible while a button is held, instead of waiting for the queue to empty.
void Rebuild(WindowHandle window) {
    BuildColourFinderChips(g_FinderStartColour, g_FinderSpread, g_FinderChipCount);
    InvalidateRect(window, nullptr, false);
    UpdateWindow(window);
}

// One step of the spread within 1 .. 255; 0 at the limit.
int StepSpread(WindowHandle window, int repeat) {
    if (repeat == SPREAD_MORE && g_FinderSpread < kMaxSpread) {
        ++g_FinderSpread;
    } else if (repeat == SPREAD_LESS && g_FinderSpread > 1) {
        --g_FinderSpread;
    } else {
        return 0;
    }
    Rebuild(window);
    return 1;
}

void PressSpreadButton(WindowHandle window, int repeat) {
    // The first step is taken at once and the timer supplies the later ones. At the limit nothing
    // changes, so no repeat is started.
    if (!StepSpread(window, repeat)) return;
    g_FinderRepeat = repeat;
    StartButtonRepeat(window);
}

// Moving off the held button only pauses the stepping: g_FinderRepeat stays set until the mouse
// button is released, so coming back resumes it. At the limit the ticks have no effect.
void RepeatStep(WindowHandle window) {
    if (g_FinderRepeat == SPREAD_MORE && CursorOver(window, s_Layout.moreButton))
        StepSpread(window, SPREAD_MORE);
    if (g_FinderRepeat == SPREAD_LESS && CursorOver(window, s_Layout.lessButton))
        StepSpread(window, SPREAD_LESS);
}

void LeftClick(WindowHandle window, Point p) {
    if (PointInRect(s_Layout.exit, p)) {
        SendMessage(GetParent(window), UM_COMMAND_END, 0, 0);
        // Ending the command can destroy this window, so nothing here may use it after the send.
        return;
    }
    if (PointInRect(s_Layout.print, p)) return PrintColourFinderPages();
    if (PointInRect(s_Layout.moreButton, p)) return PressSpreadButton(window, SPREAD_MORE);
    if (PointInRect(s_Layout.lessButton, p)) return PressSpreadButton(window, SPREAD_LESS);
    uint8_t colour[4];
    if (HitTestColourFinderChip(p.x, p.y, colour)) SendPickedColour(window, colour);
}

// Makes the clicked chip the new middle of the grid with the spread unchanged, so a match can be
// approached in several rounds. A click outside the chips does nothing.
void RightClick(WindowHandle window, Point p) {
    uint8_t colour[4];
    if (!HitTestColourFinderChip(p.x, p.y, colour)) return;
    memcpy(g_FinderStartColour, colour, 4);
    Rebuild(window);
}

// The group style goes on the first radio button only; the second then belongs to the same group,
// and checking one clears the other.
void CreateRadio(WindowHandle window, int id, int text, const Rect& r, uint32_t group) {
    char caption[64];
    GetUiString(text, caption, sizeof caption);
    WindowParams p;
    p.className = "BUTTON";
    p.text = caption;
    p.style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | group;
    p.x = r.left, p.y = r.top, p.width = r.right - r.left, p.height = r.bottom - r.top;
    p.parent = window;
    p.id = id;
    if (WindowHandle radio = CreateWindow(p)) SendMessage(radio, WM_SETFONT, WPARAM(g_hUiFont), 0);
}

void Create(WindowHandle window) {
    LayoutColourFinder();
    CreateRadio(window, kFullPageRadio, kTextFullPage, ScaledRect(601, 400, 94, 20), WS_GROUP);
    CreateRadio(window, kHalfPageRadio, kTextHalfPage, ScaledRect(601, 420, 94, 20), 0);
    SendMessage(FindChildById(window, kFullPageRadio), BM_SETCHECK, BST_CHECKED, 0);
    // Each opening begins from the current colour, a spread of 1 and a full page; nothing is
    // carried over from the last use.
    memcpy(g_FinderStartColour, g_CurrentColour, 4);
    g_FinderSpread = 1;
    g_FinderChipCount = kFinderFullPage;
    BuildColourFinderChips(g_FinderStartColour, g_FinderSpread, g_FinderChipCount);
    g_FinderRepeat = REPEAT_NONE;
}

void ChoosePageSize(WindowHandle window) {
    // An automatic radio button has already changed its check mark when its command message
    // arrives, so the state can simply be read. Going from full to half page moves the start
    // colour from chip 77 to chip 41.
    int full = SendMessage(FindChildById(window, kFullPageRadio), BM_GETCHECK, 0, 0) == BST_CHECKED;
    g_FinderChipCount = full ? kFinderFullPage : kFinderHalfPage;
    Rebuild(window);
}

} // namespace

// Puts the start colour in the middle and works outwards, one darker and one lighter chip per
// round. Each round raises one more channel by a step, in the order red, green, blue, and after
// three rounds all have moved equally. The count must be from 1 to kFinderFullPage, the size of
// the array.
void BuildColourFinderChips(const uint8_t start[4], int32_t spread, int32_t count) {
    // A count of 153 gives 76, so the start colour has 76 chips on either side; 81 gives 40.
    int32_t m = count / 2;
    memcpy(g_FinderChips[m], start, 4);
    for (int32_t k = 1; k <= m; ++k) {
        // t is the number of full turns through the channels and c the last channel raised in this
        // turn. For k = 5 both are 1: with a spread of 10, red and blue move by 10 and green by
        // 20, so a grey of 100 gives 90, 80, 90 and 110, 120, 110.
        int32_t t = (k - 1) / 3, c = (k - 1) % 3;
        uint8_t* dark = g_FinderChips[m - k];
        // An even count has one chip fewer on the lighter side; the null keeps the last round from
        // writing past the count.
        uint8_t* light = k <= count - 1 - m ? g_FinderChips[m + k] : nullptr;
        // Channel c counts 0 red, 1 green, 2 blue; the bytes are Blue, Green, Red.
        for (int channel = 0; channel < 3; ++channel) {
            int32_t step = (t + (channel == c)) * spread;
            int32_t x = start[2 - channel];
            // Channels stop at 0 and 255, so with a large spread the outer chips may repeat pure
            // black or white.
            dark[2 - channel] = uint8_t(std::max(0, x - step));
            if (light) light[2 - channel] = uint8_t(std::min(255, x + step));
        }
        dark[3] = 0;
        if (light) light[3] = 0;
    }
}

int HitTestColourFinderChip(int x, int y, uint8_t colour[4]) {
    // The right limit is the edge of the ninth chip and the lower limit the end of row 17.
    if (x < ScaleX(16) || x >= ScaleX(16 + 8 * 63 + 55) || y < ScaleY(51) ||
        y >= ScaleY(51 + kFullPageRows * 30))
        return 0;
    // Gaps and labels count as part of the chip to their left or above: at scale 1, x = 75 still
    // gives column 0 although that chip ends at 71. The cap at 8 covers rounding of the scaled
    // pitch, which could otherwise give a tenth column near the right edge.
    int column = std::min((x - ScaleX(16)) / ScaleX(63), kFinderColumns - 1);
    int row = (y - ScaleY(51)) / ScaleY(30);
    int v = row * kFinderColumns + column;
    // Rejects the rows below a half page and keeps the index inside the array.
    if (v >= g_FinderChipCount) return 0;
    memcpy(colour, g_FinderChips[v], 4);
    return 1;
}

LRESULT ColourFinderWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        Create(window);
        return 0;
    case WM_DESTROY:
        if (g_hColourFinder == window) g_hColourFinder = nullptr;
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_COMMAND:
        if (LowWord(wParam) == kFullPageRadio || LowWord(wParam) == kHalfPageRadio)
            ChoosePageSize(window);
        return 0;
    case WM_LBUTTONDOWN:
        LeftClick(window, {PointX(lParam), PointY(lParam)});
        return 0;
    case WM_RBUTTONDOWN:
        RightClick(window, {PointX(lParam), PointY(lParam)});
        return 0;
    case WM_TIMER:
        if (wParam == kLibraryRepeatTimer) RepeatStep(window);
        return 0;
    case WM_LBUTTONUP:
        // An ordinary click also ends in a button-up; without a repeat running there is no timer
        // to stop.
        if (g_FinderRepeat == REPEAT_NONE) return 0;
        StopButtonRepeat(window);
        g_FinderRepeat = REPEAT_NONE;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

WindowHandle CreateColourFinderWindow(WindowHandle owner) {
    char title[64];
    GetUiString(kTextTitle, title, sizeof title);
    return CreateLibraryPopup("ColourFinder", ColourFinderWndProc, owner, title,
                              {25, 55, 25 + 724, 55 + 625});
}

LRESULT ColourFinderProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        // The handle is stored only after creation returns, so code run by WM_CREATE must use its
        // own window argument and not g_hColourFinder.
        g_hColourFinder = CreateColourFinderWindow(g_hMainWindow);
        // Without a window there is nothing the user could close, so the command is ended at once.
        if (!g_hColourFinder) SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        return 0;
    case UM_COMMAND_END:
        if (g_hColourFinder) DestroyWindow(g_hColourFinder);
        g_hColourFinder = nullptr;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
