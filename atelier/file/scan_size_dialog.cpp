// The knit modes' Scan Size dialog: the scan's size at the knit gauge, in a unit of choice.
#include "file/scan.h"

#include "drawarea/rulers.h"
#include "knit/knit_tension.h"
#include "shell/alloc.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/msgbox.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidthEdit = 40122;
constexpr int kHeightEdit = 40123;
constexpr int kUnitList = 40124;
constexpr int kScaleNearest = 40125;
constexpr int kScaleSmooth = 40126;
constexpr int kFieldChars = 9;
const char* const kUnits[] = {"INCH", "CM", "MM"};
const double kUnitFactors[] = {1.0, 0.39370078740157477, 0.03937007874015748};

void ShowInches(WindowHandle dialog, int edit, int pixels, double perInch) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", pixels / perInch);
    SetDialogItemText(dialog, edit, text);
}

void InitScanSize(WindowHandle dialog) {
    ShowInches(dialog, kWidthEdit, g_ScanBitmap.width, g_KnitGauge.stitchesPerInch);
    ShowInches(dialog, kHeightEdit, g_ScanBitmap.height, g_KnitGauge.rowsPerInch);
    for (const char* unit : kUnits)
        SendDialogItemMessage(dialog, kUnitList, CB_ADDSTRING, 0, LPARAM(unit));
    SendDialogItemMessage(dialog, kUnitList, CB_SETCURSEL, 0, 0);
    SendDialogItemMessage(dialog, g_ScanScaleNearest ? kScaleNearest : kScaleSmooth, BM_SETCHECK,
                          BST_CHECKED, 0);
}

int64_t TypedStitches(WindowHandle dialog, int edit, double perInch, int unit) {
    char text[kFieldChars + 1] = "";
    GetDialogItemText(dialog, edit, text, sizeof text);
    return ScanSizeInStitches(text, perInch, unit);
}

// A size that gives at least one stitch and row and whose target fits in memory.
bool AcceptSize(WindowHandle dialog) {
    int unit = int(SendDialogItemMessage(dialog, kUnitList, CB_GETCURSEL, 0, 0));
    if (unit < 0 || unit > 2) unit = 0;
    int64_t w = TypedStitches(dialog, kWidthEdit, g_KnitGauge.stitchesPerInch, unit);
    int64_t h = TypedStitches(dialog, kHeightEdit, g_KnitGauge.rowsPerInch, unit);
    if (w < 1 || h < 1 || w > kImagingMaxSide || h > kImagingMaxSide) return false;
    void* probe = AllocQuiet(size_t(w) * size_t(h) * 3, 0);
    if (!probe) return false;
    FreeBlock(probe);
    g_ScanTargetWidth = int32_t(w);
    g_ScanTargetHeight = int32_t(h);
    return true;
}

void SetScaleType(WindowHandle dialog, int id) {
    SendDialogItemMessage(dialog, kScaleNearest, BM_SETCHECK, id == kScaleNearest ? BST_CHECKED : 0,
                          0);
    SendDialogItemMessage(dialog, kScaleSmooth, BM_SETCHECK, id == kScaleSmooth ? BST_CHECKED : 0,
                          0);
    g_ScanScaleNearest = id == kScaleNearest ? 1 : 0;
}

} // namespace

int64_t ScanSizeInStitches(const char* length, double perInch, int unit) {
    char* end = nullptr;
    double value = std::strtod(length, &end);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == length || (end && *end) || !std::isfinite(value)) return -1;
    double stitches = std::trunc(perInch * value * kUnitFactors[unit]);
    return stitches > double(INT32_MAX) ? INT32_MAX : int64_t(stitches);
}

intptr_t EnterScanSizeDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        InitScanSize(dialog);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    switch (LowWord(wParam)) {
    case IDOK:
        if (AcceptSize(dialog))
            EndDialog(dialog, 0);
        else
            Beep();
        return 1;
    case IDCANCEL:
        EndDialog(dialog, 1);
        return 1;
    case kScaleNearest:
    case kScaleSmooth:
        SetScaleType(dialog, LowWord(wParam));
        return 1;
    }
    return 0;
}
