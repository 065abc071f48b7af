/*
 * Draws the numbered view buttons and the two zoom buttons, finds the one under the pointer, and
 * carries out clicks. DisplayButtonRect supplies the geometry for both painting and hit testing,
 * and WeavingLayout picks between two button sets from g_WorkMode. A click on a numbered button
 * gets a ZoomChoice from the display-mode functions, and Act either zooms out at once or installs
 * the target. The zoom buttons go through ZoomStep, which steps the level itself. Both direct
 * paths take the visible centre first, change the level, then send the main window a redraw around
 * that point.
 */
#include "colour/display_mode_buttons.h"

#include "colour/colour_box_area.h"
#include "colour/display_mode.h"
#include "colour/zoom_target.h"
#include "drawarea/draw_area.h"
#include "drawarea/view_geometry.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstring>

namespace {

constexpr int kNormalModeButtons = 15;
constexpr int kWeaveModeButtons = 6;
constexpr Colour kNormalCaption = MakeColour(25, 25, 117);
constexpr int kTipFullView = 781, kTipZoomUp = 775, kTipZoomDown = 777;
constexpr int kHelpFullView = 325, kHelpMode = 747, kHelpZoomUp = 319, kHelpZoomDown = 321;
constexpr int kTextHelp = 106;
constexpr int kTipKnitS1 = 1116, kHelpKnitS1 = 691;

// Picture states, 1 only while ZoomStep is working; PaintDisplayButtons draws the same state if it
// runs in that time.
int s_ZoomUpState = 0, s_ZoomDownState = 0;

int WeavingLayout() {
    return g_WorkMode == kWorkModeWeaving;
}

int ModeButtonCount() {
    return WeavingLayout() ? kWeaveModeButtons : kNormalModeButtons;
}

Rect Units(int left, int top, int right, int bottom) {
    return {ScaleX(left), ScaleY(top), ScaleX(right), ScaleY(bottom)};
}

// Five buttons to a row, 19 units apart across and 16 down. Button 7 is column 2 of row 1, so its
// rectangle is 43, 172, 58, 186 before scaling.
Rect NormalModeRect(int n) {
    int dx = 19 * (n % 5), dy = 16 * (n / 5);
    return Units(5 + dx, 156 + dy, 20 + dx, 170 + dy);
}

// Three buttons to a row; button 4 is column 1 of row 1 and gives 85, 180, 100, 194 before
// scaling.
Rect WeaveModeRect(int n) {
    int dx = 19 * (n % 3), dy = 18 * (n / 3);
    return Units(66 + dx, 162 + dy, 81 + dx, 176 + dy);
}

std::string Text(int number) {
    char text[1024];
    GetUiString(number, text, sizeof text);
    return text;
}

// Knit S1 shows its two work modes on the normal layout's buttons 13 and 14.
int KnitS1ModeButton(int button) {
    return g_WorkMode == kWorkModeKnitS1 && !WeavingLayout() && (button == 13 || button == 14);
}

void DrawCaptionedButton(DcHandle dc, const Rect& r, const char* caption, Colour colour,
                         int pressed) {
    BrushHandle brush = CreateSolidBrush(kUiBackground);
    // The fill stays two pixels inside the edges, leaving the border to DrawButtonFrame, and wipes
    // the old caption, since the text is drawn with a transparent background.
    FillRect(dc, {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, brush);
    DeleteObject(brush);
    GdiHandle oldFont = SelectObject(dc, g_hUiFont);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, colour);
    Size extent;
    int length = int(std::strlen(caption));
    GetTextExtent(dc, caption, length, &extent);
    int x = (r.left + r.right) / 2 - extent.cx / 2;
    int y = r.top + (r.bottom - r.top - g_UiFontHeight) / 2;
    // A pressed button's caption moves one pixel right and down, pressed being used as the offset,
    // so it must be 0 or 1.
    TextOut(dc, x + pressed, y + pressed, caption, length);
    SelectObject(dc, oldFont);
    DrawButtonFrame(dc, r, pressed);
}

void DrawZoomPicture(DcHandle dc, const Rect& rect, ModuleHandle module, const char* base,
                     int state) {
    BitmapHandle bitmap = LoadButtonPicture(module, base, state);
    if (bitmap) DrawScaledBitmap(dc, rect, bitmap, 0);
}

void RepaintZoomButton(WindowHandle colourBox, int button) {
    DcHandle dc = GetWindowDc(colourBox);
    if (button == kZoomUpButton)
        DrawZoomUpButton(dc, DisplayButtonRect(button), RecordModule(), s_ZoomUpState);
    else
        DrawZoomDownButton(dc, DisplayButtonRect(button), RecordModule(), s_ZoomDownState);
    ReleaseWindowDc(colourBox, dc);
}

void PaintModeButtons(DcHandle dc) {
    for (int n = 0; n < ModeButtonCount(); ++n) {
        if (WeavingLayout())
            DrawWeaveDisplayModeButton(dc, DisplayButtonRect(n), n);
        else
            DrawDisplayModeButton(dc, DisplayButtonRect(n), n);
    }
}

Point VisibleCentre() {
    return {(g_VisibleRect.left + g_VisibleRect.right) / 2,
            (g_VisibleRect.top + g_VisibleRect.bottom) / 2};
}

void RedrawAround(Point c) {
    if (g_hMainWindow) SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 1, MakeLParam(c.x, c.y));
}

void PassRightButtonToTool() {
    if (g_ToolProc) g_ToolProc(g_hDrawArea, WM_RBUTTONDOWN, 0, 0);
}

void ZoomOut(WindowHandle colourBox, int32_t level, int32_t percent) {
    // The centre has to come from the view still on screen, so it is read before the level changes
    // and the redraw is sent.
    Point c = VisibleCentre();
    g_ZoomLevel = level;
    // A fixed level leaves g_ViewPercent alone, so the last percentage is kept.
    if (level == -1) g_ViewPercent = percent;
    RepaintDisplayModeButtons(colourBox);
    RedrawAround(c);
}

void Act(WindowHandle colourBox, const ZoomChoice& z) {
    if (z.action == kZoomOut) ZoomOut(colourBox, z.level, z.percent);
    if (z.action == kZoomTarget) InstallZoomTarget(z.level, z.percent);
}

int* ZoomState(int button) {
    return button == kZoomUpButton ? &s_ZoomUpState : &s_ZoomDownState;
}

// Zoom Up changes the level at once and never uses the target.
void ZoomStep(WindowHandle colourBox, int button) {
    int up = button == kZoomUpButton;
    // Up stops at level 5 and down at 0, the fit view. In the Weaving layout, down from -1 is
    // refused as well; in the normal layout it goes on to StepZoomLevel.
    if (ZoomTargetShown() || (up && g_ZoomLevel >= 5)) return;
    if (!up && g_ZoomLevel == 0) return;
    if (!up && WeavingLayout() && g_ZoomLevel < 0) return;
    *ZoomState(button) = 1;
    RepaintZoomButton(colourBox, button);
    Point c = VisibleCentre();
    StepZoomLevel(up ? 1 : -1);
    if (!up) RepaintDisplayModeButtons(colourBox);
    RedrawAround(c);
    // Zooming up also hands the current tool a right-button press once the redraw has been sent,
    // and the numbered buttons are repainted after the tool has run.
    if (up) {
        PassRightButtonToTool();
        RepaintDisplayModeButtons(colourBox);
    }
    *ZoomState(button) = 0;
    RepaintZoomButton(colourBox, button);
}

} // namespace

void DrawDisplayModeButton(DcHandle dc, const Rect& rect, int n) {
    std::string caption = n == 0 ? "fv" : std::to_string(n);
    DrawCaptionedButton(dc, rect, caption.c_str(), kNormalCaption, IsModeButtonPressed(n));
}

void DrawWeaveDisplayModeButton(DcHandle dc, const Rect& rect, int n) {
    std::string caption = n == 0 ? "rv" : std::to_string(n);
    Colour colour = n == 0 ? MakeColour(0, 0, 255) : MakeColour(255, 0, 255);
    DrawCaptionedButton(dc, rect, caption.c_str(), colour, IsWeaveModeButtonPressed(n));
}

void DrawZoomUpButton(DcHandle dc, const Rect& rect, ModuleHandle module, int state) {
    DrawZoomPicture(dc, rect, module, "ZoomUp", state);
}

void DrawZoomDownButton(DcHandle dc, const Rect& rect, ModuleHandle module, int state) {
    DrawZoomPicture(dc, rect, module, "ZoomDown", state);
}

Rect DisplayButtonRect(int button) {
    int weaving = WeavingLayout();
    if (button == kZoomUpButton)
        return weaving ? Units(32, 165, 52, 185) : Units(100, 156, 122, 178);
    if (button == kZoomDownButton)
        return weaving ? Units(7, 165, 27, 185) : Units(100, 182, 122, 203);
    return weaving ? WeaveModeRect(button) : NormalModeRect(button);
}

int HitTestDisplayButton(Point p) {
    for (int button : {kZoomUpButton, kZoomDownButton})
        if (PointInRect(DisplayButtonRect(button), p)) return button;
    for (int n = 0; n < ModeButtonCount(); ++n)
        if (PointInRect(DisplayButtonRect(n), p)) return n;
    return kNoDisplayButton;
}

void PaintDisplayButtons(DcHandle dc) {
    PaintModeButtons(dc);
    DrawZoomUpButton(dc, DisplayButtonRect(kZoomUpButton), RecordModule(), s_ZoomUpState);
    DrawZoomDownButton(dc, DisplayButtonRect(kZoomDownButton), RecordModule(), s_ZoomDownState);
}

void RepaintDisplayModeButtons(WindowHandle colourBox) {
    if (!colourBox) return;
    DcHandle dc = GetWindowDc(colourBox);
    PaintModeButtons(dc);
    ReleaseWindowDc(colourBox, dc);
}

void DisplayButtonHints(int button, std::string* left, std::string* right) {
    *right = Text(kTextHelp);
    if (button == kZoomUpButton) return void(*left = Text(kTipZoomUp));
    if (button == kZoomDownButton) return void(*left = Text(kTipZoomDown));
    if (button == 0) return void(*left = Text(kTipFullView));
    // Weaving buttons 1 to 5 use texts 1180 to 1184 and keep the right hint set above.
    if (WeavingLayout()) return void(*left = Text(1179 + button));
    if (KnitS1ModeButton(button)) return void(*left = Text(kTipKnitS1 + button - 13));
    *left = Text(button <= 9 ? 1170 + button : 772 + button);
    // Percentage buttons 1 to 9 use texts 1171 to 1179 and have their right hint emptied; buttons
    // 10 to 14 use 782 to 786 and keep it.
    if (button <= 9) right->clear();
}

std::string DisplayButtonHelp(int button) {
    if (button == kZoomUpButton) return Text(kHelpZoomUp);
    if (button == kZoomDownButton) return Text(kHelpZoomDown);
    if (button == 0) return Text(kHelpFullView);
    // Knit S1 buttons 13 and 14 have texts of their own, 691 and 692; the rest share one text that
    // differs by the number put in.
    int help = KnitS1ModeButton(button) ? kHelpKnitS1 + button - 13 : kHelpMode;
    return SubstituteButtonNumber(Text(help), button);
}

void ClickDisplayButton(WindowHandle colourBox, int button) {
    if (button == kZoomUpButton || button == kZoomDownButton) return ZoomStep(colourBox, button);
    // The layout is tested before the 1 to 9 range, because there buttons 1 to 5 stand for levels
    // and not percentages.
    if (WeavingLayout()) return Act(colourBox, WeaveModeButtonChoice(button, ZoomTargetShown()));
    if (button >= 1 && button <= 9) return GoToPercentView(colourBox, button);
    Act(colourBox, ModeButtonChoice(button, ZoomTargetShown()));
}

// Uses the normal layout's numbering whatever the work mode, so n has to be 1 to 9 to mean a
// percentage.
void GoToPercentView(WindowHandle colourBox, int n) {
    Act(colourBox, ModeButtonChoice(n, ZoomTargetShown()));
}
