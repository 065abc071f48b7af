/*
 * Runs the dialog in which a Resize target is typed instead of dragged. One of six options is
 * active at a time; its OK button reads the edits, converts them to whole pixels from the source
 * size in g_ResizeParams, and passes them to ApplyTypedDimensions. That function checks the size
 * against the image, stores the target and commits it. Unit conversion goes through g_MeasureUnit
 * and g_Resolution in both directions, so the labels and existing sizes are rewritten after the
 * unit changes.
 */
#include "transform/resize_dialog.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_messages.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "tools/measure_units.h"
#include "transform/resize_commit.h"
#include "transform/resize_geometry.h"
#include "transform/resize_tool.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kFirstOption = 1040;
constexpr int kOptionCount = 6;
constexpr int kHeadings[2] = {1100, 1101};

// One option's radio, edits, OK and Change MU buttons (0 where it has none).
struct DimensionOption {
    int radio;
    int edits[2];
    int ok;
    int changeUnit;
};
// The position in this table is the option number that TypedSize switches on, so reordering the
// rows changes what each OK button computes. In order: percent of both sides, width, height,
// percent of width, percent of height, and width with height.
constexpr DimensionOption kOptions[kOptionCount] = {
    {1040, {1152, 0}, 1024, 0}, {1041, {1153, 0}, 1025, 1026}, {1042, {1154, 0}, 1027, 1028},
    {1043, {1155, 0}, 1029, 0}, {1044, {1156, 0}, 1030, 0},    {1045, {1157, 1158}, 1031, 1032},
};

constexpr int kUnitLabels[8] = {1089, 1090, 1092, 1093, 1095, 1096, 1098, 1099};

// Pixels per unit: inches, centimetres, millimetres, and 1 for pixels or an unknown unit. With
// g_Resolution at 100, 5 cm becomes 5 * 39.37 = 196.85 pixels, which the caller rounds.
double UnitFactor() {
    switch (g_MeasureUnit) {
    case 0:
        return g_Resolution;
    case 1:
        return g_Resolution * 0.39370078740157477;
    case 2:
        return g_Resolution * 0.03937007874015748;
    }
    return 1.0;
}

// The inverse of UnitFactor, going through inches: at a resolution of 100, 200 pixels are 2
// inches, 5.08 cm or 50.8 mm.
double InUnit(int32_t pixels) {
    double inches = double(pixels) / g_Resolution;
    switch (g_MeasureUnit) {
    case 0:
        return inches;
    case 1:
        return inches * 2.54;
    case 2:
        return inches * 25.4;
    }
    return pixels;
}

// Checks one radio and clears the others, and enables the edits and buttons of that option alone,
// so an OK click comes from the option whose edits are open.
void SelectDimensionOption(WindowHandle dialog, int option) {
    for (int k = 0; k < kOptionCount; ++k) {
        const DimensionOption& o = kOptions[k];
        bool on = k == option;
        SendDialogItemMessage(dialog, o.radio, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        for (int id : o.edits)
            if (id) EnableDialogItem(dialog, id, on);
        EnableDialogItem(dialog, o.ok, on);
        if (o.changeUnit) EnableDialogItem(dialog, o.changeUnit, on);
    }
}

void SetNumber(WindowHandle dialog, int id, double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.2f", value);
    SetDialogItemText(dialog, id, text);
}

// The existing width and height each appear in two places in the dialog, hence the paired calls
// with the same value.
void ShowExistingDimensions(WindowHandle dialog) {
    char name[64];
    GetUiString(GetUnitName(), name, sizeof name);
    for (int id : kUnitLabels)
        SetDialogItemText(dialog, id, name);
    SetNumber(dialog, 1088, FrameWidthInUnit());
    SetNumber(dialog, 1094, FrameWidthInUnit());
    SetNumber(dialog, 1091, FrameHeightInUnit());
    SetNumber(dialog, 1097, FrameHeightInUnit());
}

double ReadEdit(WindowHandle dialog, int id) {
    // Zeroed first, so an edit that yields no text reads as 0, which TypedSize refuses.
    char text[101] = {};
    GetDialogItemText(dialog, id, text, sizeof text);
    return ReadLeadingNumber(text);
}

// The new size in pixels for option k, unrounded checks left to the caller: a value <= 0 is
// refused.
int TypedSize(WindowHandle dialog, int k, double* w, double* h) {
    const ResizeParams& p = g_ResizeParams;
    double W = p.sourceWidth, H = p.sourceHeight;
    double v = ReadEdit(dialog, kOptions[k].edits[0]);
    if (v <= 0) return 0;
    switch (k) {
    // Adding 0.5 before the floor rounds to the nearest pixel: 50 percent of a width of 201 is
    // 100.5 and gives 101.
    case 0:
        *w = std::floor(W * v * 0.01 + 0.5), *h = std::floor(H * v * 0.01 + 0.5);
        return 1;
    case 1: {
        // The height follows from the unrounded width, so the ratio does not inherit a rounding
        // error. For a 100 x 200 source and x = 100.4, w is 100 but h is floor(200.8 + 0.5) = 201,
        // not 200.
        double x = WidthToPixels(v);
        *w = std::floor(x + 0.5), *h = std::floor(x * H / W + 0.5);
        return 1;
    }
    case 2: {
        // The mirror of the width case: the height is typed and the width follows from the
        // unrounded y.
        double y = HeightToPixels(v);
        *h = std::floor(y + 0.5), *w = std::floor(W * y / H + 0.5);
        return 1;
    }
    case 3:
        *w = std::floor(W * v * 0.01 + 0.5), *h = H;
        return 1;
    case 4:
        *w = W, *h = std::floor(H * v * 0.01 + 0.5);
        return 1;
    }
    // Just the last option gets this far: width and height are typed separately, and the source's
    // proportions play no part.
    double second = ReadEdit(dialog, kOptions[k].edits[1]);
    if (second <= 0) return 0;
    *w = std::floor(WidthToPixels(v) + 0.5), *h = std::floor(HeightToPixels(second) + 0.5);
    return 1;
}

void OnOk(WindowHandle dialog, int k) {
    double w = 0, h = 0;
    // A size that rounds to no pixel is refused like a value <= 0.
    if (!TypedSize(dialog, k, &w, &h) || !(w >= 1) || !(h >= 1)) {
        Beep();
        return;
    }
    // A refusal has already beeped inside ApplyTypedDimensions; returning here leaves the dialog
    // open with the typed text for another try.
    if (!ApplyTypedDimensions(w, h)) return;
    SendToMain(UM_COMMAND_END, 0, 0);
    EndDialog(dialog, IDOK);
}

void DrawHeading(WindowHandle dialog, const DrawItemInfo* item) {
    char text[128] = {};
    GetDialogItemText(dialog, item->controlId, text, sizeof text);
    FontSpec spec;
    // The heading uses the dialog's own font with just the weight changed, so it keeps the face
    // and size of the other controls.
    GetFontSpec(FontHandle(SendMessage(dialog, WM_GETFONT, 0, 0)), &spec);
    spec.weight = FW_BOLD;
    FontHandle font = CreateFontFromSpec(spec);
    GdiHandle old = SelectObject(item->dc, font);
    FillRect(item->dc, item->rect, g_hBackgroundBrush);
    SetTextColour(item->dc, MakeColour(0, 0, 141));
    SetBackColour(item->dc, kUiBackground);
    SetBackMode(item->dc, OPAQUE);
    // With bottom alignment the y passed to TextOut is the text's lower edge, two pixels above the
    // bottom of the item.
    uint32_t align = SetTextAlign(item->dc, TA_LEFT | TA_BOTTOM);
    TextOut(item->dc, item->rect.left, item->rect.bottom - 2, text, int(std::strlen(text)));
    SetTextAlign(item->dc, align);
    // The font has to be out of the device context before it is deleted, since GDI does not delete
    // a selected font properly.
    SelectObject(item->dc, old);
    DeleteObject(font);
}

int OnCommand(WindowHandle dialog, int id) {
    if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return 1;
    }
    for (int k = 0; k < kOptionCount; ++k) {
        const DimensionOption& o = kOptions[k];
        if (id == o.radio) {
            SelectDimensionOption(dialog, k);
            return 1;
        }
        if (id == o.ok) {
            OnOk(dialog, k);
            return 1;
        }
        // A changeUnit of 0 means the option has no such button, so it is tested first to keep a
        // command with id 0 from matching.
        if (o.changeUnit && id == o.changeUnit) {
            ResizeChangeUnitCmd();
            // This rewrites the labels and existing sizes but not the edits, so a number already
            // typed is read in the new unit on OK.
            ShowExistingDimensions(dialog);
            return 1;
        }
    }
    return 0;
}

} // namespace

double FrameWidthInUnit() {
    return InUnit(g_ResizeParams.sourceWidth);
}

double FrameHeightInUnit() {
    return InUnit(g_ResizeParams.sourceHeight);
}

double WidthToPixels(double value) {
    return value * UnitFactor();
}

double HeightToPixels(double value) {
    return value * UnitFactor();
}

int GetUnitName() {
    static const int kNames[4] = {93, 94, 95, 92};
    return g_MeasureUnit >= 0 && g_MeasureUnit < 4 ? kNames[g_MeasureUnit] : 92;
}

// Stops at the first character that does not fit: "12.5 cm" gives 12.5, "-3" gives -3 and "abc"
// gives 0. There is no error result, so callers treat values <= 0 as refused.
double ReadLeadingNumber(const char* text) {
    // Not strtod: that would also take "inf", "nan" and hexadecimal numbers.
    while (*text == ' ' || *text == '\t')
        ++text;
    double sign = 1;
    if (*text == '-' || *text == '+') sign = *text++ == '-' ? -1 : 1;
    double value = 0;
    for (; std::isdigit(uint8_t(*text)); ++text)
        value = value * 10 + (*text - '0');
    if (*text == '.') {
        // Each further digit counts a tenth of the one before: ".25" adds 2 * 0.1 and then 5 *
        // 0.01.
        double scale = 0.1;
        for (++text; std::isdigit(uint8_t(*text)); ++text, scale *= 0.1)
            value += (*text - '0') * scale;
    }
    return sign * value;
}

int ApplyTypedDimensions(double w, double h) {
    ResizeParams& p = g_ResizeParams;
    // Checked in double against the image before anything becomes an integer.
    if (!(w >= 1) || !(h >= 1) || p.anchorX + w - 1 >= g_ImageWidth ||
        p.anchorY + h - 1 >= g_ImageHeight) {
        Beep();
        return 0;
    }
    int32_t iw = int32_t(w), ih = int32_t(h);
    // Inclusive edges, hence the -1: anchor 10 and width 100 end at column 109, which needs an
    // image at least 110 wide. The target and its size must be stored together, because the
    // sampling divides by the size and offsets from the target.
    p.target = {p.anchorX, p.anchorY, p.anchorX + iw - 1, p.anchorY + ih - 1};
    p.targetWidth = iw;
    p.targetHeight = ih;
    CommitResize(p.target, 0);
    return 1;
}

void OpenResizeDimensionsDialog() {
    RunModalDialog(g_hLanguageModule, kResizeDimensionsTemplate, g_hDrawArea,
                   ResizeFrameDimensionsDlgProc, 0);
}

intptr_t ResizeFrameDimensionsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                      LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SelectDimensionOption(dialog, 0);
        ShowExistingDimensions(dialog);
        return 1;
    case WM_CTLCOLORDLG:
    // For the colour messages the result is the brush that paints the control's background, so it
    // must match the text background set just above.
    case WM_CTLCOLORSTATIC:
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        SetBackColour(DcHandle(wParam), kUiBackground);
        return intptr_t(g_hBackgroundBrush);
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<const DrawItemInfo*>(lParam);
        if (item->controlId == kHeadings[0] || item->controlId == kHeadings[1]) {
            DrawHeading(dialog, item);
            return 1;
        }
        return 0;
    }
    case WM_COMMAND:
        return OnCommand(dialog, LowWord(wParam));
    }
    return 0;
}
