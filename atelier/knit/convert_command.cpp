/*
 * Runs the conversion as a tool in two stages. ConvertKnitProc checks for a frame and opens the
 * panel, where the scale is set through s_ScaleSpin, which is bound to g_ConvertScale. The start
 * button calls StartConverting, which renders into the floating image, leaves knit mode and makes
 * PlaceConvertedBitmapProc the tool procedure. That one lets the user position the picture,
 * commits it on a click and frees it when the command ends.
 */
#include "knit/convert_command.h"

#include "drawarea/draw_area.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/convert_bitmap.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "shell/settings_sections.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "tools/pen_width_panel.h"
#include "tools/tool_protocol.h"
#include "transform/smooth_spin_field.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kScaleField = 100, kStartButton = 102;
constexpr int kTextStartConverting = 254, kTextScaleTo = 267;
// Values of g_ToolState during placement. Moving on to kPlaced after the commit keeps a second
// click from committing again.
constexpr int32_t kPlacing = 1, kPlaced = 2;

SpinField s_ScaleSpin = {kScaleField,     145, 28, 39, kMinConvertScale, kMaxConvertScale,
                         &g_ConvertScale, 101, 0,  0};

// Takes r with right and bottom exclusive, in panel coordinates. The result is null when the
// window could not be made, so test it before sending it messages.
WindowHandle CreatePanelChild(WindowHandle panel, const char* cls, const char* text, int id,
                              const Rect& r, uint32_t extraStyle) {
    WindowParams p;
    p.className = cls;
    p.text = text;
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | extraStyle;
    p.x = r.left, p.y = r.top, p.width = r.right - r.left, p.height = r.bottom - r.top;
    p.parent = panel;
    p.id = id;
    WindowHandle child = CreateWindow(p);
    if (child) SendMessage(child, WM_SETFONT, WPARAM(g_hUiFont), 1);
    return child;
}

void OpenPanel(WindowHandle panel) {
    Rect c;
    GetClientRect(panel, &c);
    int x = c.left + ScaleX(120), y = c.top + ScaleY(30);
    WindowHandle field = CreatePanelChild(panel, kEditClass, "", kScaleField,
                                          {x, y, x + ScaleX(20), y + ScaleY(14)}, WS_GROUP);
    // Two characters are enough for the largest scale, 99.
    if (field) SendMessage(field, EM_LIMITTEXT, 2, 0);
    ShowSpinValue(panel, s_ScaleSpin);
    char text[64];
    GetUiString(kTextStartConverting, text, sizeof text);
    // Centres the button: in a panel 200 wide, a button of 155 starts at (200 - 155) / 2 = 22.
    int w = ScaleX(155), left = c.left + (c.right - c.left - w) / 2, top = c.top + ScaleY(70);
    CreatePanelChild(panel, kButtonClass, text, kStartButton,
                     {left, top, left + w, top + ScaleY(20)}, 0);
    s_ScaleSpin.pressed = 0;
    SendToMain(UM_SET_PANEL_PAINTER, 0, LPARAM(PaintConvertPanel));
}

void FocusDrawArea() {
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

// IDOK takes over the typed scale; IDCANCEL drops it by showing the stored value again and hands
// the keyboard back to the draw area.
void OnPanelCommand(WindowHandle panel, WPARAM wParam) {
    switch (LowWord(wParam)) {
    case IDOK:
        TakeSpinFieldText(panel, s_ScaleSpin);
        return;
    case IDCANCEL:
        ShowSpinValue(panel, s_ScaleSpin);
        return FocusDrawArea();
    case kStartButton:
        if (HighWord(wParam) == BN_CLICKED) StartConverting();
        return;
    }
}

void CommitConverted(WindowHandle window, LPARAM lParam) {
    // A left of -1 means that no place has been worked out yet, so it is derived from the click
    // itself.
    if (g_FloatPlaceRect.left == -1) {
        Point p = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
        g_FloatPlaceRect = PlaceFloatingRectAtDragPoint(p.x, p.y, g_FloatDragPoint);
    }
    const Rect& r = g_FloatPlaceRect;
    CommitFloatingImage(r.left, r.top, r.right, r.bottom);
    SendToolState(kPlaced, 3);
    SendToMain(UM_COMMAND_END, 0, 0);
}

} // namespace

// Any earlier floating image goes first, because the conversion writes its result into
// g_FloatBitmap. When the conversion fails or Esc stops it, the command ends here, with knit mode
// still on.
void StartConverting() {
    FreeFloatingImage(0);
    if (!ConvertKnitToBitmap(&g_FloatBitmap, g_NormalModeWidth, g_NormalModeHeight, 1)) {
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    g_FloatWidth = g_FloatBitmap.width;
    g_FloatHeight = g_FloatBitmap.height;
    // Must come after the conversion, which reads the knit planes and picks its pictures by
    // g_WorkMode.
    SendToMain(UM_LEAVE_KNIT_MODE, 0, 0);
    // Set before UM_COMMAND_START goes out, so that the new procedure is in place when the draw
    // area gets the message.
    g_ToolProc = PlaceConvertedBitmapProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
}

LRESULT ConvertKnitProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return 0;
    }
    SendToolState(1, 3, LPARAM(ConvertKnitPanelProc));
    return 0;
}

LRESULT ConvertKnitPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OpenPanel(window);
        return 0;
    case WM_COMMAND:
        OnPanelCommand(window, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        SpinArrowDown(window, s_ScaleSpin, {PointX(lParam), PointY(lParam)});
        return 0;
    case WM_TIMER:
        if (wParam == s_ScaleSpin.timerId) SpinArrowTimer(window, s_ScaleSpin);
        return 0;
    // Closing the panel counts as letting go of the arrow, so a press does not outlast the panel.
    case WM_LBUTTONUP:
    case UM_PANEL_CLOSE:
        SpinArrowUp(window, s_ScaleSpin);
        return 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourToolPanelEdit(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintConvertPanel(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom) {
    FontHandle font = CreateSimpleFont(ScaleY(11), "TIMES NEW ROMAN");
    GdiHandle previous = SelectObject(dc, font);
    // Right-aligned, so the label ends at 110 units whatever its length, 10 before the field that
    // OpenPanel places at 120.
    SetTextAlign(dc, TA_TOP | TA_RIGHT);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    char text[64];
    GetUiString(kTextScaleTo, text, sizeof text);
    TextOut(dc, left + ScaleX(110), top + ScaleY(30), text, int(std::strlen(text)));
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, previous);
    DeleteObject(font);
    DrawSpinArrows(dc, left, top, s_ScaleSpin);
    // Takes the panel's area out of the clip region, so later drawing through the same device
    // context leaves it alone.
    ExcludeClipRect(dc, left, top, right, bottom);
    ShowSpinValue(window, s_ScaleSpin);
}

LRESULT PlaceConvertedBitmapProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                 LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        // A click in any other state is swallowed and does not reach PlaceFloatingImageProc.
        if (g_ToolState == kPlacing) CommitConverted(window, lParam);
        return 0;
    case UM_COMMAND_END:
        // Covers both endings, after a commit and when placement is abandoned; the image is freed
        // before the redraw so that the view is drawn without it.
        if (g_ToolState == kPlacing || g_ToolState == kPlaced) FreeFloatingImage(1);
        RedrawViewInPlace();
        return 0;
    }
    return PlaceFloatingImageProc(window, message, wParam, lParam);
}
