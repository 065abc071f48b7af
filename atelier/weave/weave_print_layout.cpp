/*
 * Works out in printer dots how large a weave printout and its parts are.
 * ComputeWeavePrintLayoutFor clears g_WeavePrintLayout and fills it again from g_WeavePrint and
 * g_WeaveDocument. The text parts are measured before the cloth, because in modes 0 and 1 the
 * cloth gets the height they leave over. A cloth smaller than one repeat makes it ask the user,
 * except in mode 3, where the size was typed. The result is 0 to go on, 1 to choose again, 2 to
 * cancel and 3 when a side is too large.
 */
#include "drawarea/drawarea_settings.h"
#include "shell/ui_string.h"
#include "weave/weave_document.h"
#include "weave/weave_place.h"
#include "weave/weave_print.h"

#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kExtensionInches = 0.31496062992125984; // 0.8 cm
constexpr double kGapInches = 0.09842519685039369;       // 2.5 mm
constexpr double kInchesPerCm = 0.39370078740157477;
constexpr int32_t kBandColumns = 6;
constexpr int kBigTemplateDone = 0, kBigReselect = 1, kBigCancel = 2, kTooLarge = 3;
// Sides beyond this would make the tile maps of a printout larger than memory allows.
constexpr double kMaxPrintSide = double(1 << 24);

FontSpec DefaultPrintFont() {
    FontSpec f;
    // By the platform's font rule a negative height gives the height of the characters, not of the
    // whole line cell.
    f.height = -11;
    f.width = 8;
    f.weight = FW_NORMAL;
    std::strcpy(f.face, "TIMES NEW ROMAN");
    return f;
}

// The result is the size at the font's own height; callers multiply it by the layout's k to reach
// printer dots. If the font cannot be created, the text is measured with the one already in the
// context. The old font goes back before the deletion, since a selected font must not be deleted.
Size MeasureText(DcHandle dc, const FontSpec& font, const char* text) {
    Size s = {0, 0};
    FontHandle handle = CreateFontFromSpec(font);
    GdiHandle old = handle ? SelectObject(dc, handle) : nullptr;
    GetTextExtent(dc, text, int(std::strlen(text)), &s);
    if (handle) {
        SelectObject(dc, old);
        DeleteObject(handle);
    }
    return s;
}

// Rounds up, so 13 bands in 6 columns take 3 rows and 12 take 2. The divisor must not be 0;
// LayOutDetails passes at least 1.
int32_t BandRows(int32_t count, int32_t n) {
    return count / n + (count % n != 0);
}

void LayOutDetails(WeavePrintLayout& l, DcHandle dc) {
    const WeaveDocument& d = g_WeaveDocument;
    char heading[256];
    FormatWeaveDetailsHeading(0, heading, sizeof heading);
    Size hw = MeasureText(dc, g_WeavePrint.detailsFont, heading);
    Size zero = MeasureText(dc, g_WeavePrint.detailsFont, "0.00000");
    int32_t k = l.k;
    double a = double(l.caps.horzRes) - double(hw.cx) * k - 2.0 * (20 * k);
    double f = zero.cx > 0 ? std::trunc(a / zero.cx) : kBandColumns;
    // A quotient of 3 gives 3 columns and 40 gives 6; below 2, negative values included, there is
    // still 1, so the divisions that follow are never by zero.
    l.bandColumns = f < 2 ? 1 : f <= kBandColumns ? int32_t(f) : kBandColumns;
    double columnWidth = a / l.bandColumns;
    FormatWeaveDetailsHeading(1, heading, sizeof heading);
    Size hh = MeasureText(dc, g_WeavePrint.detailsFont, heading);
    // Warp and weft are rounded up separately because their bands do not share a row: 7 warp and 2
    // weft bands in 6 columns need 2 + 1 rows.
    int32_t rows = BandRows(d.warpCount, l.bandColumns) + BandRows(d.weftCount, l.bandColumns);
    l.detailsHeight =
        6 * l.gap + 2 * hw.cy + hw.cy * k + hh.cy * k + rows * 4 * (l.gap + hh.cy * k);
    // The sum is kept as a double and capped at the width between the margins before the cast, as
    // a long band list could exceed int32_t.
    double dw = double(hw.cx) * k + std::max(d.warpCount, d.weftCount) * columnWidth + 2 * (20 * k);
    l.detailsWidth = int32_t(std::min(dw, double(l.caps.horzRes - 2 * l.margin)));
}

// Height is reserved for each comment line, empty ones included; the width follows the widest
// line.
void LayOutComments(WeavePrintLayout& l, DcHandle dc) {
    Size a = MeasureText(dc, g_WeavePrint.detailsFont, "A");
    l.commentsHeight = (a.cy * l.k + l.gap) * kWeavePrintCommentLines;
    int32_t widest = 0;
    for (const char* line : g_WeavePrint.commentLines)
        widest = std::max(widest, int32_t(MeasureText(dc, g_WeavePrint.detailsFont, line).cx));
    l.commentsWidth = widest * l.k;
}

// One side of the cloth in dots, rounded to the nearest: 300 yarns at 60 per inch on 600 dots per
// inch with factor 2 give 6000. It stays a double so that callers can test it against
// kMaxPrintSide before casting.
double RepeatSide(int32_t dpi, double yarns, double density, double factor) {
    return std::floor(double(dpi) * yarns / density * factor + 0.5);
}

// The page of a printout of its own size: as wide as its widest part.
void FitPageToParts(WeavePrintLayout& l) {
    // The parts stand one below the other, so widths take the maximum and heights add up. The
    // margin is not counted; it is 0 whenever this is called.
    l.pageWidth =
        std::max({l.commentsWidth, l.detailsWidth, l.clothWidth + 2 * l.extWidth, l.structWidth});
    l.pageHeight =
        l.clothHeight + 2 * l.extHeight + l.structHeight + l.commentsHeight + l.detailsHeight;
}

// Cloth and page by mode; 0 when a side is beyond what can be printed.
int LayOutCloth(WeavePrintLayout& l) {
    const WeaveDocument& d = g_WeaveDocument;
    const WeavePrinterCaps& c = l.caps;
    int32_t parts = l.structHeight + l.commentsHeight + l.detailsHeight;
    double w = 0, h = 0;
    switch (g_WeavePrint.mode) {
    case 0:
    case 1: {
        int32_t height = g_WeavePrint.mode == 0 ? c.vertRes : c.vertRes / 2;
        w = c.horzRes - 2 * l.margin - 2 * l.extWidth;
        // Mode 0 takes off the margin at top and bottom, mode 1 just once on half the height. With
        // 6600 dots, a margin of 300 and no other parts this gives 6000 and 3000.
        h = g_WeavePrint.mode == 0 ? height - 2 * (l.margin + l.extHeight) - parts
                                   : height - 2 * l.extHeight - l.margin - parts;
        l.pageWidth = c.horzRes;
        l.pageHeight = height;
        break;
    }
    case 2:
        w = RepeatSide(c.dpiX, d.totalWarpYarns, d.warpDensity, g_WeaveRepeatFactorH);
        h = RepeatSide(c.dpiY, d.totalWeftYarns, d.weftDensity, g_WeaveRepeatFactorV);
        break;
    default:
        w = std::floor(c.dpiX * g_WeavePrint.userWidth + 0.5);
        h = std::floor(c.dpiY * g_WeavePrint.userHeight + 0.5);
        break;
    }
    // A side may be negative here, when the other parts leave the cloth no room; the printing code
    // treats that as no cloth. The negated form also refuses NaN.
    if (!(std::fabs(w) <= kMaxPrintSide && std::fabs(h) <= kMaxPrintSide)) return 0;
    l.clothWidth = int32_t(w);
    l.clothHeight = int32_t(h);
    if (g_WeavePrint.mode >= 2) FitPageToParts(l);
    // The page needs its own test, since parts within the limit can add up to more.
    return l.pageWidth <= kMaxPrintSide && l.pageHeight <= kMaxPrintSide;
}

WeavePrintSettings InitialSettings() {
    WeavePrintSettings s = {};
    s.mode = 2;
    s.sizeUnit = 1;
    s.detailsFont = DefaultPrintFont();
    s.titleFont = DefaultPrintFont();
    return s;
}

int RunBigPrintChoice(WindowHandle dialog) {
    return int(RunModalDialogByName(g_hLanguageModule, "wvePrintBigSetting", dialog,
                                    WvePrintBigSettingDlgProc, 0));
}

} // namespace

WeavePrintSettings g_WeavePrint = InitialSettings();
WeavePrintLayout g_WeavePrintLayout;

void ResetWeavePrintSettings() {
    g_WeavePrint = InitialSettings();
}

WeavePrinterCaps GetWeavePrinterCaps(DcHandle printer) {
    return {GetDeviceCaps(printer, LOGPIXELSX), GetDeviceCaps(printer, LOGPIXELSY),
            GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES)};
}

void FormatWeaveDetailsHeading(int weft, char* out, int size) {
    const WeaveDocument& d = g_WeaveDocument;
    double density = weft ? d.weftDensity : d.warpDensity;
    int cm = g_RulerUnit == 1;
    char yarns[64], unit[64];
    GetUiString(111, yarns, sizeof yarns);
    GetUiString(cm ? 94 : 270, unit, sizeof unit);
    // Densities are per inch, so 60 shows as 23 per centimetre, the fraction being cut off. The
    // unit follows g_RulerUnit and not the unit of the print dialog.
    double shown = cm ? density * kInchesPerCm : density;
    // Casting a value outside the range of int is undefined, so such a density shows as 0.
    int value = std::isfinite(shown) && std::fabs(shown) < 2e9 ? int(shown) : 0;
    std::snprintf(out, size_t(size),
                  weft ? "Weft Details:      %d  %s per  %s" : "Warp Details:      %d  %s per  %s",
                  value, yarns, unit);
}

int ComputeWeavePrintLayout(DcHandle printer, WindowHandle dialog) {
    return ComputeWeavePrintLayoutFor(GetWeavePrinterCaps(printer), printer, dialog);
}

int ComputeWeavePrintLayoutFor(const WeavePrinterCaps& caps, DcHandle measure,
                               WindowHandle dialog) {
    const WeaveDocument& d = g_WeaveDocument;
    WeavePrintLayout& l = g_WeavePrintLayout;
    // Clearing first leaves the sizes of switched-off parts at 0. The steps below depend on their
    // order: the details and comments read k, gap and margin, and the cloth reads the heights of
    // the parts.
    l = {};
    l.caps = caps;
    l.bandColumns = kBandColumns;
    // Below 96 dots per inch the texts keep their own size rather than vanish.
    l.k = std::max(1, caps.dpiX / 96);
    l.margin = g_WeavePrint.mode <= 1 ? caps.dpiX / 2 : 0;
    if (g_WeavePrint.bandExtensions) {
        l.extWidth = int32_t(caps.dpiX * kExtensionInches);
        l.extHeight = int32_t(caps.dpiY * kExtensionInches);
    }
    l.gap = int32_t(caps.dpiY * kGapInches);
    if (g_WeavePrint.weaveStructure) {
        Size title = MeasureText(measure, g_WeavePrint.titleFont, d.structureName);
        l.structWidth = caps.dpiX;
        l.structHeight = 2 * l.gap + title.cy * l.k + caps.dpiY;
    }
    if (g_WeavePrint.bandDetails) LayOutDetails(l, measure);
    if (g_WeavePrint.comments) LayOutComments(l, measure);
    if (!LayOutCloth(l)) return kTooLarge;
    double rw = RepeatSide(caps.dpiX, d.totalWarpYarns, d.warpDensity, 1);
    double rh = RepeatSide(caps.dpiY, d.totalWeftYarns, d.weftDensity, 1);
    // Both sides must hold a whole repeat to go on without asking.
    if ((l.clothWidth >= rw && l.clothHeight >= rh) || g_WeavePrint.mode == 3)
        return kBigTemplateDone;
    if (!(rw <= kMaxPrintSide && rh <= kMaxPrintSide)) return kTooLarge;
    int choice = RunBigPrintChoice(dialog);
    // An answer other than 0 or 1 counts as cancelling.
    if (choice != kBigTemplateDone) return choice == kBigReselect ? kBigReselect : kBigCancel;
    // The user has chosen to print a full repeat, so the page now follows its parts instead of the
    // paper, and the margin of modes 0 and 1 has to go.
    l.margin = 0;
    l.clothWidth = int32_t(rw);
    l.clothHeight = int32_t(rh);
    FitPageToParts(l);
    return kBigTemplateDone;
}
