/*
 * Runs the dialog that makes a frame from a typed width and height. FrameDimensionCmd opens it
 * only while the tool is in its band state, since the first corner comes from
 * g_DefRectFirstCorner. OK converts both fields with the unit current at that moment, checks them
 * against the image and commits the two corners; a refused size leaves the dialog open for another
 * try.
 */
#include "frame/frame_dimension.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "frame/def_rect_win.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "tools/measure_units.h"

#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kWidthField = 1152, kHeightField = 1153;
constexpr int kChangeUnitButton = 1024;
constexpr int32_t kBandState = 2;
// Indexed by g_MeasureUnit, in the order TypedFramePixels tests it.
constexpr int kUnitTexts[4] = {93, 94, 95, 92}; // inches, cm, mm, pixels
constexpr Colour kPanelColour = MakeColour(215, 216, 222);

// Lives from WM_INITDIALOG to WM_DESTROY; the colour messages hand it out without giving up
// ownership.
BrushHandle g_DimensionBrush = nullptr;

void ShowUnit(WindowHandle dialog) {
    int text = kUnitTexts[std::clamp(g_MeasureUnit, 0, 3)];
    SetDialogItemUiText(dialog, 1088, text);
    SetDialogItemUiText(dialog, 1089, text);
}

void OnInit(WindowHandle dialog) {
    char title[kMessageScratchOffset];
    GetUiString(1319, title, sizeof title);
    SetWindowText(dialog, title);
    SetDialogItemUiText(dialog, 1090, 1246);
    SetDialogItemUiText(dialog, 1091, 1247);
    SetDialogItemUiText(dialog, IDOK, 1192);
    SetDialogItemUiText(dialog, IDCANCEL, 1193);
    SetDialogItemUiText(dialog, kChangeUnitButton, 1321);
    ShowUnit(dialog);
    g_DimensionBrush = CreateSolidBrush(kPanelColour);
}

int64_t FieldPixels(WindowHandle dialog, int id) {
    char text[101] = {};
    GetDialogItemText(dialog, id, text, sizeof text);
    return TypedFramePixels(text);
}

// OK: the frame is made and the dialog ends, or it stays after a beep (and text 288).
void OnOk(WindowHandle dialog) {
    int64_t w = FieldPixels(dialog, kWidthField), h = FieldPixels(dialog, kHeightField);
    // An empty field or one without a leading number converts to 0 and ends here too.
    if (w < 1 || h < 1) {
        Beep();
        return;
    }
    Point a = g_DefRectFirstCorner;
    // The last pixel is first + size - 1: from column 10 in an image 100 wide, 90 fits and 91 is
    // refused. The sums are 64-bit, so even the largest converted size cannot overflow, and the
    // casts below lose nothing.
    if (a.x + w - 1 >= g_ImageWidth || a.y + h - 1 >= g_ImageHeight) {
        Beep();
        WarnUiText(288);
        RedrawViewInPlace();
        return;
    }
    CommitFrameCorners(a, {int32_t(a.x + w - 1), int32_t(a.y + h - 1)});
    if (g_hDrawArea) RefreshImageRect(g_hDrawArea, g_VisibleRect);
    SendToMain(UM_COMMAND_END, 0, 0);
    EndDialog(dialog, IDOK);
}

} // namespace

int64_t TypedFramePixels(const char* text) {
    double v = std::strtod(text, nullptr);
    // g_Resolution counts pixels per inch, so the metric factors are inches per centimetre and per
    // millimetre. At 300, a typed 2.5 cm gives 295.28 and rounds to 295.
    double factor = g_MeasureUnit == 0   ? g_Resolution
                    : g_MeasureUnit == 1 ? g_Resolution * 0.39370078740157477
                    : g_MeasureUnit == 2 ? g_Resolution * 0.03937007874015748
                                         : 1.0;
    // Far past any image side; keeps the conversion inside 64 bits.
    double pixels = std::clamp(std::floor(v * factor + 0.5), -1e12, 1e12);
    return int64_t(pixels);
}

void FrameDimensionCmd() {
    if (g_ToolState != kBandState) {
        WarnUiText(96);
    } else {
        RunModalDialog(g_hLanguageModule, kFrameDimensionTemplate, g_hDrawArea,
                       InputFrameDimensionsDlgProc, 0);
    }
    // Reset on both paths, after the modal dialog has closed or the warning was shown.
    DefRectWinSubCommands[4].state = 0;
}

intptr_t InputFrameDimensionsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        // The text background matches the brush, so labels show no boxes of another colour on the
        // panel.
        SetBackColour(DcHandle(wParam), kPanelColour);
        return intptr_t(g_DimensionBrush);
    case WM_DESTROY:
        DeleteObject(g_DimensionBrush);
        g_DimensionBrush = nullptr;
        return 0;
    case WM_COMMAND:
        switch (LowWord(wParam)) {
        case IDOK:
            OnOk(dialog);
            return 1;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return 1;
        case kChangeUnitButton:
            // ShowUnit must follow the change, as it reads the new unit. The typed numbers are not
            // converted here: a 10 entered as millimetres is then read in the new unit.
            DefRectWinChangeUnitCmd();
            ShowUnit(dialog);
            return 1;
        }
        return 0;
    }
    return 0;
}
