/*
 * Computes how large a framed knit design prints and how the printout falls into pages.
 * LayOutKnitImage and LayOutKnitGraph read the frame and the gauge, let the first matching size
 * option pick a formula and leave the result in g_KnitPrintWidth and g_KnitPrintHeight.
 * KnitPageTiles cuts such a size into page rectangles. The paper functions give the page size when
 * the target is a file instead of a printer.
 */
#include "knit/knit_print_layout.h"

#include "frame/frame_state.h"
#include "knit/knit_tension.h"

#include "platform/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

int32_t g_KnitPrintWidth = 0;
int32_t g_KnitPrintHeight = 0;

// Page pixels come from these inches, not from the names: A4 counts as 8.03 x 11.02 although 210 x
// 297 mm is about 8.27 x 11.69.
const OutputPaper kOutputPapers[kOutputPaperCount] = {
    {"Letter 8.5 x 11 in", 8.5, 11.0},     {"Legal  8.5 x 14 in", 8.5, 14.0},
    {"A4     210 x 297 mm", 8.03, 11.02},  {"A3     297 x 420 mm", 11.02, 16.06},
    {"A2     420 x 594 mm", 16.06, 22.04},
};

namespace {

double Rounded(double v) {
    return std::floor(v + 0.5);
}

// The size clamped into an int; sizes beyond it are refused by the bitmaps anyway.
int32_t ToPixels(double v) {
    // Negative sizes become 0, which the layout functions report as no size.
    return int32_t(std::clamp(std::trunc(v), 0.0, 2147483647.0));
}

// (w0, h0) shrunk with its aspect kept to fit (aw, ah); never enlarged.
void FitInto(double w0, double h0, double aw, double ah, double* w, double* h) {
    *w = w0, *h = h0;
    if (!(w0 > aw) && !(h0 > ah)) return;
    // The smaller ratio decides: 2000 x 1000 into 1000 x 800 gives 0.5 and 0.8, so the result is
    // 1000 x 500.
    double s = std::min(aw / w0, ah / h0);
    *w = Rounded(w0 * s);
    *h = Rounded(h0 * s);
}

// gw and gh are the graph without its margins. At 300 dpi a graph 1500 wide with 100 stitches gets
// 150 on each side, width 1800 and cw 15.
GraphLayout WithMargins(const KnitPrintTarget& t, int32_t W, int32_t H, double gw, double gh) {
    GraphLayout g;
    g.mx = int32_t(0.5 * t.dpiX);
    g.my = int32_t(0.5 * t.dpiY);
    g.width = ToPixels(gw + 2.0 * g.mx);
    g.height = ToPixels(gh + 2.0 * g.my);
    g.cw = gw / W;
    g.ch = gh / H;
    return g;
}

} // namespace

// Stitches divided by stitches per inch are inches: 100 stitches at 8 per inch and 300 dpi give
// 3750 pixels. spi and rpi must not be 0.
void ImageLifeSize(const KnitPrintTarget& t, double spi, double rpi, int32_t W, int32_t H,
                   int32_t* w, int32_t* h) {
    *w = ToPixels(W * double(t.dpiX) / spi);
    *h = ToPixels(H * double(t.dpiY) / rpi);
}

void FitImageToPages(const KnitPrintTarget& t, double spi, double rpi, int32_t W, int32_t H,
                     int32_t n, int32_t m, int32_t* w, int32_t* h) {
    int32_t w0 = 0, h0 = 0;
    ImageLifeSize(t, spi, rpi, W, H, &w0, &h0);
    double fw = 0, fh = 0;
    FitInto(w0, h0, double(n) * t.pageWidth, double(m) * t.pageHeight, &fw, &fh);
    *w = ToPixels(fw);
    *h = ToPixels(fh);
}

void FitImageToInches(const KnitPrintTarget& t, double spi, double rpi, int32_t W, int32_t H,
                      double wi, double hi, int32_t* w, int32_t* h) {
    int32_t w0 = 0, h0 = 0;
    ImageLifeSize(t, spi, rpi, W, H, &w0, &h0);
    double fw = 0, fh = 0;
    FitInto(w0, h0, std::trunc(t.dpiX * wi), std::trunc(t.dpiY * hi), &fw, &fh);
    *w = ToPixels(fw);
    *h = ToPixels(fh);
}

GraphLayout FitGraphToPages(const KnitPrintTarget& t, double spi, double rpi, int32_t W, int32_t H,
                            int32_t n, int32_t m) {
    int32_t mx = int32_t(0.5 * t.dpiX), my = int32_t(0.5 * t.dpiY);
    // The margins come off the whole n x m area once, not off each page. On an area smaller than
    // its margins the space is negative, and so are cw and ch, which LayOutKnitGraph refuses.
    double aw = double(n) * t.pageWidth - 2.0 * mx, ah = double(m) * t.pageHeight - 2.0 * my;
    double gw0 = std::trunc(W * double(t.dpiX) / spi), gh0 = std::trunc(H * double(t.dpiY) / rpi);
    double gw = 0, gh = 0;
    FitInto(gw0, gh0, aw, ah, &gw, &gh);
    return WithMargins(t, W, H, gw, gh);
}

// Width and height are filled independently, so the aspect may change, unlike in FitImageToInches.
GraphLayout GraphToInches(const KnitPrintTarget& t, int32_t W, int32_t H, double wi, double hi) {
    return WithMargins(t, W, H, std::trunc(t.dpiX * wi), std::trunc(t.dpiY * hi));
}

GraphLayout GraphLifeSize(const KnitPrintTarget& t, double spi, double rpi, int32_t W, int32_t H) {
    GraphLayout g = WithMargins(t, W, H, std::trunc(W * double(t.dpiX) / spi),
                                std::trunc(H * double(t.dpiY) / rpi));
    // Replaces the cell size taken from the truncated graph: 10 stitches at 7 per inch and 100 dpi
    // are cut to 142 pixels, which would give 14.2 instead of 14.2857.
    g.cw = t.dpiX / spi;
    g.ch = t.dpiY / rpi;
    return g;
}

namespace {

bool FrameAndTension(int32_t* W, int32_t* H, double* spi, double* rpi) {
    const Rect& f = g_FrameRect;
    *W = f.right - f.left;
    *H = f.bottom - f.top;
    *spi = g_KnitGauge.stitchesPerInch;
    *rpi = g_KnitGauge.rowsPerInch;
    return f.left >= 0 && *W > 0 && *H > 0 && *spi > 0 && *rpi > 0;
}

} // namespace

int LayOutKnitImage(const KnitPrintTarget& t, const KnitSizeOptions& o, int forFile) {
    int32_t W, H, w = 0, h = 0;
    double spi, rpi;
    if (!FrameAndTension(&W, &H, &spi, &rpi) || t.dpiX < 1 || t.dpiY < 1) return 0;
    if (o.fitToOnePage)
        FitImageToPages(t, spi, rpi, W, H, 1, 1, &w, &h);
    else if (!forFile && o.twoByTwoPages)
        FitImageToPages(t, spi, rpi, W, H, 2, 2, &w, &h);
    else if (!forFile && o.custom)
        FitImageToInches(t, spi, rpi, W, H, o.customWidth, o.customHeight, &w, &h);
    else {
        ImageLifeSize(t, spi, rpi, W, H, &w, &h);
        // Whole-number division drops the rest: 3750 / 4 is 937. A size divided down to 0 makes
        // the layout fail.
        if (o.scaleDown && o.scale >= 1) w /= o.scale, h /= o.scale;
    }
    g_KnitPrintWidth = w;
    g_KnitPrintHeight = h;
    return w > 0 && h > 0;
}

// Scale Down divides the inches before the margins are added, so these keep their half inch: 100
// stitches at 8 per inch, scale 5 and 300 dpi give 750 + 300 = 1050 pixels.
int LayOutKnitGraph(const KnitPrintTarget& t, const KnitSizeOptions& o, int forFile,
                    GraphLayout* out) {
    int32_t W, H;
    double spi, rpi;
    if (!FrameAndTension(&W, &H, &spi, &rpi) || t.dpiX < 1 || t.dpiY < 1) return 0;
    if (o.fitToOnePage)
        *out = FitGraphToPages(t, spi, rpi, W, H, 1, 1);
    else if (!forFile && o.twoByTwoPages)
        *out = FitGraphToPages(t, spi, rpi, W, H, 2, 2);
    else if (!forFile && o.custom)
        *out = GraphToInches(t, W, H, o.customWidth, o.customHeight);
    else if (o.scaleDown && o.scale >= 1)
        *out = GraphToInches(t, W, H, W / spi / o.scale, H / rpi / o.scale);
    else
        *out = GraphLifeSize(t, spi, rpi, W, H);
    g_KnitPrintWidth = out->width;
    g_KnitPrintHeight = out->height;
    return out->width > 0 && out->height > 0 && out->cw > 0 && out->ch > 0;
}

int32_t KnitPagesPerRow(int32_t width, int32_t pageWidth) {
    // Rounds up: a width of 5000 on pages of 2400 is 7399 / 2400, so 3.
    return pageWidth > 0 ? (width + pageWidth - 1) / pageWidth : 0;
}

std::vector<KnitPageTile> KnitPageTiles(int32_t width, int32_t height, int32_t pageWidth,
                                        int32_t pageHeight) {
    std::vector<KnitPageTile> tiles;
    // A page step of 0 would keep the loops below from ending.
    if (pageWidth < 1 || pageHeight < 1) return tiles;
    int32_t row = 1;
    for (int32_t top = 0; top < height; top += pageHeight, ++row) {
        int32_t page = 1;
        for (int32_t left = 0; left < width; left += pageWidth, ++page)
            tiles.push_back(
                {{left, top, std::min(left + pageWidth, width), std::min(top + pageHeight, height)},
                 row,
                 page});
    }
    return tiles;
}

int FindOutputPaper(const char* name) {
    for (int i = 0; i < kOutputPaperCount; ++i)
        if (std::strcmp(kOutputPapers[i].name, name) == 0) return i;
    return -1;
}

void OutputPageSize(int32_t resolution, int paper, int32_t* width, int32_t* height) {
    *width = ToPixels(resolution * kOutputPapers[paper].width);
    *height = ToPixels(resolution * kOutputPapers[paper].height);
}

int OutputResolutionFits(int32_t resolution, int paper) {
    if (resolution < 11 || paper < 0 || paper >= kOutputPaperCount) return 0;
    int32_t w = 0, h = 0;
    OutputPageSize(resolution, paper, &w, &h);
    return w <= kMaxBitmapSide && h <= kMaxBitmapSide && int64_t(w) * h <= kMaxBitmapPixels;
}

int32_t KitQualityFactor(int32_t quality) {
    return (25500 - quality * 253) / 100;
}

// The last number counts the pages of one row, not of the printout: "/knit/scarf.png" with row 2,
// page 1 of 3 becomes "/knit/scarf Row 2- 1 of 3.png".
void KnitPageFileName(const char* path, int32_t row, int32_t page, int32_t pagesPerRow, char* out,
                      size_t outSize) {
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(slash ? slash + 1 : path, '.');
    int baseLength = int(dot ? dot - path : int(std::strlen(path)));
    std::snprintf(out, outSize, "%.*s Row %d- %d of %d%s", baseLength, path, row, page, pagesPerRow,
                  dot ? dot : "");
}
