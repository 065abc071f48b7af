/*
 * Runs the panel where the current part's base colour is set and its pattern fill is remade,
 * turned, shifted or smoothed. The three scroll bars hold the colour while the panel is open:
 * typed numbers, arrows and picked colours all move the bars, then Repaint shows them and
 * ApplyColour stores them as the base colour and composites the part again. A bar's position
 * equals the base byte, and the colour shown is 255 minus it. RegisterDrapeFillWindowClass has to
 * lay out the panel and fill the command table before the window exists, since WM_CREATE uses
 * both.
 */
#include "drape/drape_fill_window.h"

#include "colour/area_window.h"
#include "colour/colour_entry.h"
#include "colour/rgb_glides.h"
#include "drape/drape_fill_sample.h"
#include "drape/drape_fill_scale_panel.h"
#include "drape/drape_fill_state.h"
#include "drape/drape_manager.h"
#include "drape/drape_mask_draw.h"
#include "drape/drape_pattern_fill.h"
#include "drape/drape_placement.h"
#include "drape/drape_state.h"
#include "drape/drape_view.h"
#include "drape/draping_tool.h"
#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"
#include "tools/tool_protocol.h"

#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

SubCommandTable<5> DrapeFillPatternSubCommands;
// RegisterDrapeFillWindowClass fills everything but the transparency button's rectangle, which has
// to wait for the client height and is set in Create.
DrapeFillLayout g_DrapeFillLayout;

namespace {

// Index 0 is red here, while the base colour bytes run blue, green, red; bar i therefore belongs
// to base[2 - i].
constexpr int kBars[3] = {kDrapeRedBar, kDrapeGreenBar, kDrapeBlueBar};
constexpr int kFields[3] = {kDrapeRedField, kDrapeGreenField, kDrapeBlueField};
constexpr Colour kBarColours[3] = {MakeColour(255, 0, 0), MakeColour(0, 255, 0),
                                   MakeColour(0, 0, 255)};
constexpr int kTextInvalidInput = 5;
constexpr int kRepeatMs = 150;
constexpr int kSpinLighter = 1, kSpinDarker = 2;
// Drawing Area cursors by quarter turn 1 .. 4.
constexpr WPARAM kTurnCursors[5] = {0, 8, 11, 9, 10};
constexpr WPARAM kShiftCursor = 3;

// Made in CreateControls, lent to the scroll bars by ColourRequest and deleted in Destroy.
BrushHandle s_BarBrushes[3] = {};
void FillSubCommands();
// The arrow held down, or 0. While it is not 0 the repeat timer runs and the mouse is captured;
// StopSpin ends all three together.
int s_Spin = 0;

// Null once the panel is closed, so that callers outside its messages must test the result.
WindowHandle Child(int id) {
    return g_DrapeFillWindow ? FindChildById(g_DrapeFillWindow, id) : nullptr;
}

int BarPosition(WindowHandle window, int i) {
    return GetScrollPos(FindChildById(window, kBars[i]), SB_CTL);
}

// Moves the bar only. The base colour and the picture follow when the caller goes on to Repaint
// and ApplyColour.
void SetBarPosition(WindowHandle window, int i, int position) {
    SetScrollPos(FindChildById(window, kBars[i]), SB_CTL, std::clamp(position, 0, 255), true);
}

// Paints at once instead of waiting for WM_PAINT. Since the painter also writes the number fields
// from the bars, this is how they catch up with a moved bar.
void Repaint(WindowHandle window) {
    DcHandle dc = GetWindowDc(window);
    PaintDrapeFillWindow(window, dc);
    ReleaseWindowDc(window, dc);
}

void FocusDrawingArea() {
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

void SetTurnCursor() {
    int32_t turn = g_DrapeQuarterTurn;
    if (turn >= 1 && turn <= 4 && g_hDrawArea)
        SendMessage(g_hDrawArea, UM_SET_TOOL_CURSOR, kTurnCursors[turn], 0);
}

void ShowDrapedPicture() {
    ShowDrapePicture(g_DrapeComposite, g_DrapePartMask[g_DrapeCurrentPart], kDrapeMaskOutline, 5);
}

// Hands the status area a pointer to the table itself, not a copy made here; Destroy withdraws it
// with zeros.
void ShowSubCommands(int show) {
    if (!g_hFunctionStatusArea) return;
    SendMessage(g_hFunctionStatusArea, UM_SUBCOMMANDS_SHOW, show ? 5 : 0,
                show ? LPARAM(DrapeFillPatternSubCommands) : 0);
}

// The base colour takes the bars; the part composited again and shown.
void ApplyColour(WindowHandle) {
    // Has to come before the composite, which would otherwise be worked out with the colour from
    // before the change.
    TakeDrapeBaseColourFromBars();
    int32_t p = g_DrapeCurrentPart;
    const Rect& b = g_DrapePartBox[p];
    // Reuses the fill the part already has and works only within the part's box, so a colour
    // change does not lay the pattern again.
    CompositeDrapePart(g_DrapeComposite, g_DrapePartFill[p], g_DrapePartMask[p], b.left, b.top,
                       b.right, b.bottom, g_DrapePictureWidth, g_DrapePictureHeight, p);
    RedrawViewInPlace();
    FocusDrawingArea();
}

WindowHandle CreateControl(WindowHandle window, const char* cls, uint32_t style, int id,
                           const char* text, const Rect& r) {
    return CreateLeverControl(window, cls, style, id, text, r);
}

void CreateControls(WindowHandle window) {
    const DrapeFillLayout& l = g_DrapeFillLayout;
    const uint8_t* base = g_DrapePartBaseColour[g_DrapeCurrentPart];
    // Reverses blue, green, red into bar order. A base of {10, 20, 30} puts the bars at 30, 20,
    // 10, and the fields then show 225, 235, 245.
    const uint8_t bytes[3] = {base[2], base[1], base[0]};
    for (int i = 0; i < 3; ++i) {
        s_BarBrushes[i] = CreateSolidBrush(kBarColours[i]);
        WindowHandle bar =
            CreateControl(window, kScrollBarClass, SBS_VERT | WS_BORDER, kBars[i], "", l.bars[i]);
        // The range comes before the position: a scroll bar control starts with an empty range,
        // and a position is held within the range.
        SetScrollRange(bar, SB_CTL, 0, 255, false);
        SetScrollPos(bar, SB_CTL, bytes[i], true);
        CreateControl(window, kEditClass, WS_TABSTOP, kFields[i], "", l.fields[i]);
    }
    CreateControl(window, kButtonClass, BS_PUSHBUTTON, kDrapeFillButton, "Fill", l.fill);
    WindowHandle show =
        CreateControl(window, kButtonClass, BS_PUSHBUTTON, kDrapeShowButton, "Show", l.show);
    // Show has the same rectangle as Restore, so only one of the two may be visible.
    ShowWindow(show, SW_HIDE);
    CreateControl(window, kButtonClass, BS_PUSHBUTTON, kDrapeRestoreButton, "Restore", l.restore);
    CreateControl(window, kButtonClass, BS_PUSHBUTTON, kDrapeExitButton, "Exit", l.exit);
    CreateControl(window, kButtonClass, BS_OWNERDRAW, kDrapeTransparencyButton, "", l.transparency);
}

void Create(WindowHandle window) {
    // Shift and drop start off at each opening, in the globals and in the records the status area
    // shows; smoothing keeps the value it had.
    DrapeFillPatternSubCommands[kDrapeSetPosition].state = 0;
    DrapeFillPatternSubCommands[kDrapeHorizontalShift].state = g_DrapeShiftOn = 0;
    DrapeFillPatternSubCommands[kDrapeVerticalDrop].state = g_DrapeDropOn = 0;
    DrapeFillPatternSubCommands[kDrapeResample].state = g_DrapeSmoothen;
    g_DrapeShiftPercent = g_DrapeDropPercent = 50.0;
    RegisterModelessDialog(window);
    static const Size kButtonSizes[4] = {{23, 29}, {23, 29}, {31, 38}, {39, 51}};
    Size size = kButtonSizes[std::clamp(int(g_ScreenSizeClass), 0, 3)];
    Rect client;
    GetClientRect(window, &client);
    // Stands 10 pixels from the left and bottom edges. With a client height of 300 and the 23 x 29
    // size it spans 10..33 across and 261..290 down. CreateControls reads it, so it is set first.
    g_DrapeFillLayout.transparency = {10, client.bottom - 10 - size.cy, 10 + size.cx,
                                      client.bottom - 10};
    CreateControls(window);
    // ShowDrapedPicture shows g_DrapeComposite, so the composite is built first.
    BuildDrapeComposite(-1);
    ShowDrapedPicture();
    ShowSubCommands(1);
    SetTurnCursor();
    SendToolState(12, 3, LPARAM(DrapeFillScalePanelProc));
    g_DrapePreviewRect = {-1, -1, -1, -1};
    g_DrapeAnchorRect = {-1, -1, -1, -1};
    g_DrapeAnchorKind = 0;
    // Without this map RenderShiftedDrapeView returns 0. Destroy frees it.
    AllocDrapeTextureMap();
}

// Does nothing when no arrow is held, so a button release elsewhere in the panel leaves timer and
// capture alone.
void StopSpin(WindowHandle window) {
    if (!s_Spin) return;
    s_Spin = 0;
    KillTimer(window, kDrapeSpinTimer);
    ReleaseCapture();
}

// Ends the spin while the window can still own its timer, then gives back what Create and
// CreateControls took. Clearing g_DrapeFillWindow makes Child and TakeDrapeBaseColourFromBars do
// nothing from then on.
void Destroy(WindowHandle window) {
    StopSpin(window);
    for (BrushHandle& b : s_BarBrushes)
        DeleteObject(b), b = nullptr;
    UnregisterModelessDialog(window);
    FreeDrapeComposite();
    FreeDrapeTextureMap();
    ReleaseDrapeTile();
    g_DrapeFillWindow = nullptr;
    g_DrapeManagerState = 0;
    ShowSubCommands(0);
}

// 0 (and the message) when the field holds something that is not a number.
int ReadField(WindowHandle field, int* value) {
    char text[51] = "";
    GetWindowText(field, text, sizeof text);
    char* end = nullptr;
    long typed = std::strtol(text, &end, 10);
    // Blanks after the number are let through: "12 " reads as 12, while "12x" stops at the x and
    // is refused. An empty field is refused too, as strtol then leaves end at text. 300 becomes
    // 255 and -5 becomes 0.
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == text || (end && *end)) return 0;
    *value = int(std::clamp(typed, 0L, 255L));
    return 1;
}

// Reached through IDOK, which the Enter key sends, and acts only when one of the three number
// fields has the focus.
void EnterFields(WindowHandle window) {
    WindowHandle focus = GetFocus();
    if (focus != Child(kDrapeRedField) && focus != Child(kDrapeGreenField) &&
        focus != Child(kDrapeBlueField))
        return;
    int values[3];
    // All three fields are read before a bar moves, so one bad field leaves the colour as it was.
    // The Repaint after the message puts the bars' numbers back over the bad text.
    for (int i = 0; i < 3; ++i) {
        if (ReadField(FindChildById(window, kFields[i]), &values[i])) continue;
        ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONEXCLAMATION, kTextInvalidInput, "");
        Repaint(window);
        return;
    }
    // Fields hold the shown colour and bars its complement: a typed 200 puts the bar at 55.
    for (int i = 0; i < 3; ++i)
        SetBarPosition(window, i, 255 - values[i]);
    Repaint(window);
    ApplyColour(window);
}

// Throws the current part's fill away, so that the rebuild has to lay the pattern with the present
// tile settings. The pointer is cleared before anything else runs, so that nobody meets the freed
// block.
void FillAgain() {
    int32_t p = g_DrapeCurrentPart;
    FreeBlock(g_DrapePartFill[p]);
    g_DrapePartFill[p] = nullptr;
    NoteDrapePartsChanged();
    BuildDrapeComposite(-1);
    ShowDrapedPicture();
    SetTurnCursor();
    // Puts the tool back in state 12, which DrapeSetPositionCmd leaves for 16.
    SendToolState(12, 2);
    DrapeFillPatternSubCommands[kDrapeSetPosition].state = 0;
    if (g_hFunctionStatusArea) InvalidateRect(g_hFunctionStatusArea, nullptr, true);
    FocusDrawingArea();
}

// The mean is read back from the part's base colour. It goes to the bars without the 255 minus
// that typed and picked colours need, because a bar's position is the base byte itself.
void RestoreMeanColour(WindowHandle window) {
    ComputePartMeanColour();
    const uint8_t* base = g_DrapePartBaseColour[g_DrapeCurrentPart];
    SetBarPosition(window, 0, base[2]);
    SetBarPosition(window, 1, base[1]);
    SetBarPosition(window, 2, base[0]);
    Repaint(window);
    ApplyColour(window);
}

// Transparency bears on the composite as a whole, so it is rebuilt through BuildDrapeComposite and
// not for the current part alone as in ApplyColour.
void FlipTransparency() {
    g_TransparencyOn = !g_TransparencyOn;
    if (WindowHandle button = Child(kDrapeTransparencyButton))
        InvalidateRect(button, nullptr, true);
    BuildDrapeComposite(-1);
    RedrawViewInPlace();
    FocusDrawingArea();
}

// Only the control's id in the low word counts; the notification code is not looked at. Exit asks
// the main window to end the command instead of destroying the panel from here.
void Command(WindowHandle window, WPARAM wParam) {
    switch (LowWord(wParam)) {
    case IDOK:
        return EnterFields(window);
    case kDrapeFillButton:
        return FillAgain();
    case kDrapeShowButton:
        return ApplyColour(window);
    case kDrapeExitButton:
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        return;
    case kDrapeRestoreButton:
        return RestoreMeanColour(window);
    case kDrapeTransparencyButton:
        return FlipTransparency();
    }
}

// For a scroll bar control lParam is the control's handle. The panel is repainted only when the
// position moved, while the colour is applied for every scroll message.
void Scroll(WindowHandle window, WPARAM wParam, LPARAM lParam) {
    auto bar = WindowHandle(lParam);
    int position = GetScrollPos(bar, SB_CTL);
    int next = LeverScrollPosition(wParam, position, 255);
    if (next != position) {
        SetScrollPos(bar, SB_CTL, next, true);
        Repaint(window);
    }
    ApplyColour(window);
}

// Every bar one step: -1 makes the shown colour lighter. Nothing when a bar would leave 0..255.
void StepBars(WindowHandle window, int step) {
    // All bars are tested before one is moved, so the three keep their distances. At 0, 40, 90 a
    // step of -1 would take the first to -1, so none moves.
    for (int i = 0; i < 3; ++i) {
        int next = BarPosition(window, i) + step;
        if (next < 0 || next > 255) return;
    }
    for (int i = 0; i < 3; ++i)
        SetBarPosition(window, i, BarPosition(window, i) + step);
}

int SpinAt(Point p) {
    const DrapeFillLayout& l = g_DrapeFillLayout;
    return PointInRect(l.lighter, p) ? kSpinLighter : PointInRect(l.darker, p) ? kSpinDarker : 0;
}

// The lighter arrow lowers the positions, because the colour shown is 255 minus the position.
void SpinStep(WindowHandle window, int spin) {
    StepBars(window, spin == kSpinLighter ? -1 : 1);
    Repaint(window);
    ApplyColour(window);
}

// The first step comes at once and the timer repeats it every kRepeatMs. With the mouse captured,
// the release reaches this window even when it happens outside, and StopSpin can end the repeat.
void ButtonDown(WindowHandle window, Point p) {
    int spin = SpinAt(p);
    if (!spin) return;
    s_Spin = spin;
    SetTimer(window, kDrapeSpinTimer, kRepeatMs);
    SetCapture(window);
    SpinStep(window, spin);
}

// A timer message brings no mouse position, so the cursor is asked for. Off the held arrow, or on
// the other one, the stepping pauses; it goes on when the pointer comes back with the button still
// down.
void RepeatSpin(WindowHandle window) {
    Point p;
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    if (s_Spin && SpinAt(p) == s_Spin) SpinStep(window, s_Spin);
}

// The entry's bytes run blue, green, red and hold the colour as shown, so each is complemented for
// its bar: a red byte of 200 puts the red bar at 55.
void TakeColourEntry(WindowHandle window, LPARAM lParam) {
    const auto* entry = reinterpret_cast<const ColourEntry*>(lParam);
    if (!entry) return;
    SetBarPosition(window, 0, 255 - entry->screen[2]);
    SetBarPosition(window, 1, 255 - entry->screen[1]);
    SetBarPosition(window, 2, 255 - entry->screen[0]);
    Repaint(window);
    ApplyColour(window);
}

LRESULT ColourQuery(WindowHandle window, LPARAM lParam) {
    // The halves are signed 16-bit screen coordinates: 0xFFF6 has to read as -10, as on a monitor
    // left of the primary one, and not as 65526.
    Point p = {int32_t(int16_t(lParam & 0xFFFF)), int32_t(int16_t((lParam >> 16) & 0xFFFF))};
    ScreenToClient(window, &p);
    // Tells whether the point lies on the colour sample: 1 for yes, -1 for no.
    return PointInRect(g_DrapeFillLayout.sample, p) ? 1 : -1;
}

// The bitmap name is put together from the state and the size class: on at size class 2 gives
// "SupImpOnM2A". Size class 1 takes its bitmap from the language module, and a bitmap that cannot
// be loaded leaves the button undrawn.
void DrawTransparencyButton(const DrawItemInfo* item) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d%s", g_TransparencyOn ? "SupImpOnM" : "SupImpOffM",
                  int(g_ScreenSizeClass), "A");
    ModuleHandle module = g_ScreenSizeClass == 1 ? g_hLanguageModule : g_hInstance;
    if (BitmapHandle bitmap = LoadBitmapResource(module, name))
        DrawScaledBitmap(item->dc, item->rect, bitmap, 0);
}

// For a scroll bar the answer is the brush that paints it in its own primary colour, found by
// comparing lParam with the three bars; 0 when it is none of them.
LRESULT ColourRequest(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSCROLLBAR) {
        for (int i = 0; i < 3; ++i)
            if (WindowHandle(lParam) == FindChildById(window, kBars[i]))
                return LRESULT(s_BarBrushes[i]);
        return 0;
    }
    return LeverFieldColours(DcHandle(wParam));
}

// The apex sits 2 scaled pixels inside the box and the base 7 further on. The old brush is
// selected back, so the DC leaves as it came.
void DrawTriangle(DcHandle dc, const Rect& box, int up) {
    int cx = (box.left + box.right) / 2, half = ScaleX(4);
    int apex = up ? box.top + ScaleY(2) : box.bottom - ScaleY(2);
    int base = up ? apex + ScaleY(7) : apex - ScaleY(7);
    Point triangle[3] = {{cx, apex}, {cx - half, base}, {cx + half, base}};
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Polygon(dc, triangle, 3);
    SelectObject(dc, oldBrush);
}

// The thumbnail turned clockwise by quarter turns; rows bottom-up, padded to 8 pixels.
DrapeThumb TurnedThumb(const DrapeThumb& t, int32_t quarters, std::vector<uint8_t>& bits) {
    // The result's bits point into the caller's vector, which must outlive it and stay unchanged.
    // The source thumbnail is only copied from.
    DrapeThumb out = t;
    std::vector<uint8_t> from(t.bits, t.bits + size_t(DrapeThumbStride(t.width)) * 3 * t.height);
    for (int32_t k = 0; k < quarters; ++k) {
        int32_t w = out.width, h = out.height;
        size_t fromStride = size_t(DrapeThumbStride(w)) * 3;
        size_t toStride = size_t(DrapeThumbStride(h)) * 3;
        // A turn swaps the sides, so the target has w rows of h pixels, each padded anew. A 3 x 2
        // thumbnail becomes 2 x 3.
        bits.assign(toStride * size_t(w), 0);
        // Top-down (x, y) of the turned picture shows (y, h - 1 - x) of the old one, which lies
        // in memory row x of the bottom-up rows.
        for (int32_t y = 0; y < w; ++y)
            for (int32_t x = 0; x < h; ++x) {
                const uint8_t* s = from.data() + size_t(x) * fromStride + size_t(y) * 3;
                // Top-down row y is memory row w - 1 - y. For the 3 x 2 thumbnail the old bottom
                // left pixel, first in memory, goes to the start of memory row 2, the new top
                // left.
                uint8_t* d = bits.data() + size_t(w - 1 - y) * toStride + size_t(x) * 3;
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
            }
        from = bits;
        out.width = h, out.height = w;
    }
    // Needed for zero turns, when the loop has not filled bits.
    bits = from;
    out.bits = bits.data();
    return out;
}

} // namespace

WindowHandle RegisterDrapeFillWindowClass(WindowHandle parent) {
    // Table and layout come before CreateLowerAreaWindow, because WM_CREATE arrives while the
    // window is being created and Create reads both.
    FillSubCommands();
    // The bars, fields, arrows, sample and three buttons stand where the RGB lever has them.
    LayoutRgbLever();
    const RgbLeverLayout& r = g_RgbLeverLayout;
    DrapeFillLayout& l = g_DrapeFillLayout;
    l.lighter = r.lighter, l.darker = r.darker, l.sample = r.sample;
    for (int i = 0; i < 3; ++i)
        l.bars[i] = r.sliders[i], l.fields[i] = r.fields[i];
    // Show and Restore share the OK button's place; CreateControls hides Show.
    l.fill = r.toCmyk, l.show = l.restore = r.ok, l.exit = r.cancel;
    l.patternBox = LeverRect(134, 168, 96, 96);
    return CreateLowerAreaWindow(parent, "Map3DAdjustColour", DrapeFillPatternWndProc);
}

LRESULT DrapeFillPatternWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // From here until Destroy clears it, Child and TakeDrapeBaseColourFromBars work on this
        // window.
        g_DrapeFillWindow = window;
        return Create(window), 0;
    case WM_DESTROY:
        return Destroy(window), 0;
    case WM_PAINT:
        return PaintWithPainter(window, PaintDrapeFillWindow);
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLOREDIT:
        return ColourRequest(window, message, wParam, lParam);
    case WM_VSCROLL:
        return Scroll(window, wParam, lParam), 0;
    case WM_LBUTTONDOWN:
        return ButtonDown(window, {PointX(lParam), PointY(lParam)}), 0;
    case WM_LBUTTONUP:
        return StopSpin(window), 0;
    case WM_TIMER:
        if (wParam == kDrapeSpinTimer) RepeatSpin(window);
        return 0;
    case WM_COMMAND:
        return Command(window, wParam), 0;
    case WM_DRAWITEM:
        if (wParam == kDrapeTransparencyButton)
            DrawTransparencyButton(reinterpret_cast<const DrawItemInfo*>(lParam));
        return 1;
    case UM_DRAPE_COLOUR_QUERY:
        return ColourQuery(window, lParam);
    case UM_DRAPE_COLOUR_NOTIFY:
        return TakeColourEntry(window, lParam), 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Serves WM_PAINT and Repaint alike and takes the colour from the bars, not from the part's base
// colour, so the bars must be set before it is called.
void PaintDrapeFillWindow(WindowHandle window, DcHandle dc) {
    const DrapeFillLayout& l = g_DrapeFillLayout;
    Rect client;
    GetClientRect(window, &client);
    DrawPanelFrame(dc, client);
    DrawBevelRect(dc, OutsideRect(l.lighter), 0);
    DrawTriangle(dc, l.lighter, 1);
    DrawBevelRect(dc, OutsideRect(l.darker), 0);
    DrawTriangle(dc, l.darker, 0);
    DrawBevelRect(dc, OutsideRect(l.sample), 1);
    int shown[3];
    for (int i = 0; i < 3; ++i)
        shown[i] = 255 - BarPosition(window, i);
    BrushHandle sample = CreateSolidBrush(MakeColour(shown[0], shown[1], shown[2]));
    FillRect(dc, {l.sample.left + 1, l.sample.top + 1, l.sample.right - 1, l.sample.bottom - 1},
             sample);
    DeleteObject(sample);
    // Painting also writes the numbers, so text typed but not entered is replaced by the bars'
    // values.
    for (int i = 0; i < 3; ++i) {
        DrawBevelRect(dc, OutsideRect(l.fields[i]), 1);
        SetLeverFieldText(FindChildById(window, kFields[i]), shown[i]);
    }
    PaintDrapeFillPatternBox(dc);
}

void PaintDrapeFillPatternBox(DcHandle dc) {
    const Rect& box = g_DrapeFillLayout.patternBox;
    if (!g_DrapePattern || !g_DrapePatternThumb2.bits) {
        BrushHandle grey = CreateSolidBrush(MakeColour(192, 192, 192));
        FillRect(dc, box, grey);
        DeleteObject(grey);
        return;
    }
    FillRect(dc, box, GetStockObject(WHITE_BRUSH));
    FrameRect(dc, box, GetStockObject(BLACK_BRUSH));
    FrameRect(dc, {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2},
              GetStockObject(BLACK_BRUSH));
    std::vector<uint8_t> bits;
    // Quarter turns count from 1, so 1..4 become 0..3 clockwise turns. bits holds the turned
    // pixels and has to live until the blit below.
    DrapeThumb t = TurnedThumb(g_DrapePatternThumb2, (g_DrapeQuarterTurn - 1) & 3, bits);
    int width = box.right - box.left, height = box.bottom - box.top;
    // Centres the thumbnail inside the double frame's 3-pixel margin: in a box 96 wide, one 60
    // wide starts at 3 + (96 - 60 - 6) / 2 = 18.
    int x = box.left + 3 + (width - t.width - 6) / 2, y = box.top + 3 + (height - t.height - 6) / 2;
    BlitBgrBuffer(dc, x, y, {t.bits, t.width, t.height, DrapeThumbStride(t.width) * 3}, nullptr);
}

// Leaves the stored colour alone when the panel is closed. The casts lose nothing, as the bars'
// range is 0..255.
void TakeDrapeBaseColourFromBars() {
    if (!g_DrapeFillWindow) return;
    uint8_t* base = g_DrapePartBaseColour[g_DrapeCurrentPart];
    base[2] = uint8_t(BarPosition(g_DrapeFillWindow, 0));
    base[1] = uint8_t(BarPosition(g_DrapeFillWindow, 1));
    base[0] = uint8_t(BarPosition(g_DrapeFillWindow, 2));
}

namespace {

// The self-toggling records start from the present settings; Create then switches shift and drop
// off in both places.
void FillSubCommands() {
    CommandRecord* t = DrapeFillPatternSubCommands;
    SetCommandRecord(&t[0], 1344, 0, "", "", kKindImmediate, 0, 0, 0, 0);
    SetCommandRecord(&t[kDrapePlus90], 1345, 1346, "Plus90Degrees", "Plus90Degrees", kKindImmediate,
                     0, 0, 0, HandlerAction(DrapePlus90DegreesCmd));
    SetCommandRecord(&t[kDrapeHorizontalShift], 779, 668, "HorizontalShift", "HorizontalShift",
                     kKindSelfToggling, g_DrapeShiftOn, 0, 0,
                     HandlerAction(DrapeHorizontalShiftCmd));
    SetCommandRecord(&t[kDrapeVerticalDrop], 780, 669, "HalfDrop", "HalfDrop", kKindSelfToggling,
                     g_DrapeDropOn, 0, 0, HandlerAction(DrapeHalfDropCmd));
    SetCommandRecord(&t[kDrapeSetPosition], 1379, 1381, "SetPosition", "SetPosition",
                     kKindImmediate, 0, 0, 0, HandlerAction(DrapeSetPositionCmd));
    SetCommandRecord(&t[kDrapeResample], 872, 596, "Resample", "Resample", kKindSelfToggling,
                     g_DrapeSmoothen, 0, 0, HandlerAction(DrapeResampleCmd));
}

// The edits are children of the status area, so nothing happens when the area or the edit is not
// there.
void ShowPanelEdit(int id, int show) {
    if (!g_hFunctionStatusArea) return;
    if (WindowHandle edit = FindChildById(g_hFunctionStatusArea, id))
        ShowWindow(edit, show ? SW_SHOW : SW_HIDE);
}

// Horizontal Shift and Vertical Drop are never on together; each shows its amount's edit.
void ToggleAlternateTiles(int record, int32_t* on, int otherRecord, int32_t* otherOn, int edit,
                          int otherEdit) {
    *on = !*on;
    // The record's state has to follow the global, or the status area would show a toggle that no
    // longer matches the view.
    DrapeFillPatternSubCommands[record].state = *on;
    ShowPanelEdit(edit, *on);
    // Only switching on touches the other setting: with drop on, pressing shift leaves shift 1 and
    // drop 0, and pressing shift again leaves both 0.
    if (*on) {
        ShowPanelEdit(otherEdit, 0);
        *otherOn = 0;
        DrapeFillPatternSubCommands[otherRecord].state = 0;
    }
    if (g_hFunctionStatusArea) InvalidateRect(g_hFunctionStatusArea, nullptr, true);
    // Drawn after both flags are settled. While either is on, Shiftable refuses the kept view and
    // mode 10 goes pixel by pixel.
    RedrawViewInPlace();
}

} // namespace

void DrapePlus90DegreesCmd() {
    // Runs 1, 2, 3, 4 and back to 1, the range SetTurnCursor and the pattern box count on.
    g_DrapeQuarterTurn = g_DrapeQuarterTurn % 4 + 1;
    // In another tool state, such as 16 of Set Position, the cursor is not this command's to
    // change.
    if (g_ToolState == 12) SetTurnCursor();
    RefillDrapePart();
    if (g_DrapeFillWindow) {
        // The pattern box shows the thumbnail turned the same way, so the panel is repainted at
        // once.
        InvalidateRect(g_DrapeFillWindow, nullptr, false);
        UpdateWindow(g_DrapeFillWindow);
    }
    DrapeFillPatternSubCommands[kDrapePlus90].state = 0;
}

void DrapeHorizontalShiftCmd() {
    ToggleAlternateTiles(kDrapeHorizontalShift, &g_DrapeShiftOn, kDrapeVerticalDrop, &g_DrapeDropOn,
                         kDrapeShiftEdit, kDrapeDropEdit);
}

void DrapeHalfDropCmd() {
    ToggleAlternateTiles(kDrapeVerticalDrop, &g_DrapeDropOn, kDrapeHorizontalShift, &g_DrapeShiftOn,
                         kDrapeDropEdit, kDrapeShiftEdit);
}

// State 16 lasts beyond this call; FillAgain is where this panel sends 12 again.
void DrapeSetPositionCmd() {
    if (g_hDrawArea) SendMessage(g_hDrawArea, UM_SET_TOOL_CURSOR, kShiftCursor, 0);
    SendToolState(16, 2);
}

// Only the view is redrawn. The part's own fill is not remade here, unlike after a quarter turn.
void DrapeResampleCmd() {
    int32_t old = g_DrapeSmoothen;
    g_DrapeSmoothen = !old;
    DrapeFillPatternSubCommands[kDrapeResample].state = !old;
    RedrawViewInPlace();
}
