/*
 * Converts between view pixels, drawing cells and the stretched drawing, whose proportions come
 * from the ratio of rows to stitches per inch. The functions that take a KnitViewFrame choose the
 * stretched axis by the same test, so a change to the ratio in one belongs in all of them. The
 * zoom functions work on plain scroll positions, and their ratios of 2 and 5/2 follow from the
 * cell factors.
 */
#include "knit/tension_preview_geometry.h"

#include "drawarea/refresh.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

int32_t Trunc(double v) {
    // The fraction is dropped towards zero, as in the integer divisions on the unstretched axis.
    return int32_t(v);
}

// Rows are stretched when rows per inch are at least stitches per inch, else columns.
bool RowsDense(const KnitViewFrame& f) {
    return f.rpi >= f.spi;
}

} // namespace

int32_t KnitViewCellFactor(int32_t step) {
    static constexpr int32_t kFactors[kKnitViewMaxZoom + 1] = {1, 1, 2, 4, 8, 20};
    return kFactors[std::clamp(step, 0, kKnitViewMaxZoom)];
}

Rect KnitViewImageRegion(const KnitViewFrame& f) {
    int32_t G = f.factor, c, r, x0, y0;
    if (RowsDense(f)) {
        // With 6 stitches and 8 rows per inch, factor 2, w 400 and h 80, c is 2400 / 16 = 150 and
        // x0 is 480 / 16 = 30.
        c = Trunc(f.spi * f.w / (f.rpi * G));
        r = f.ht / G;
        y0 = f.v / G;
        x0 = Trunc(f.spi * f.h / (f.rpi * G));
    } else {
        c = f.w / G;
        r = Trunc(f.rpi * f.ht / (f.spi * G));
        y0 = Trunc(f.rpi * f.v / (f.spi * G));
        x0 = f.h / G;
    }
    // The extra 1 takes in a cell cut short by the division. The left side may reach iw, which
    // leaves an empty width, while the top stops at the last row.
    return {std::min(x0, f.iw), std::min(y0, f.ih - 1), std::min(x0 + c + 1, f.iw),
            std::min(y0 + r + 1, f.ih)};
}

void KnitViewStretchedSize(const KnitViewFrame& f, int32_t* width, int32_t* height) {
    int32_t G = f.factor;
    if (RowsDense(f)) {
        *width = Trunc(f.rpi * f.iw * G / f.spi);
        *height = f.ih * G;
    } else {
        *width = f.iw * G;
        *height = Trunc(f.spi * f.ih * G / f.rpi);
    }
}

void KnitViewStretchedCentre(const KnitViewFrame& f, const Rect& r, int32_t* x, int32_t* y) {
    int32_t G = f.factor;
    if (RowsDense(f)) {
        *x = Trunc(f.rpi * G * (r.left + r.right) / (f.spi * 2));
        *y = (r.top + r.bottom) * G / 2;
    } else {
        *x = (r.left + r.right) * G / 2;
        *y = Trunc(f.spi * G * (r.top + r.bottom) / (f.rpi * 2));
    }
}

Point KnitViewImagePoint(const KnitViewFrame& f, int32_t x, int32_t y) {
    int32_t cx = f.h + x - f.w / 2, cy = f.v + y - f.ht / 2, G = f.factor;
    if (RowsDense(f)) return {Trunc(f.spi * cx / (f.rpi * G)), cy / G};
    return {cx / G, Trunc(f.rpi * cy / (f.spi * G))};
}

void ScalePreviewRows(const uint8_t* source, int32_t a, int32_t b, uint8_t* target, int32_t w,
                      int32_t ht) {
    if (a <= 0 || b <= 0 || w <= 0 || ht <= 0) return;
    size_t sourceRow = size_t(DisplayStride(a)) * 3, targetRow = size_t(DisplayStride(w)) * 3;
    // Column offsets once per call, kept between paints: the inner loop only copies.
    static std::vector<int32_t> s_columns;
    // The static buffer is shared between calls, so two threads must not scale at the same time.
    s_columns.resize(size_t(w));
    for (int32_t n = 0; n < w; ++n)
        s_columns[n] = int32_t(int64_t(n) * a / w) * 3;
    for (int32_t i = 0; i < ht; ++i) {
        // Rounds up where the columns round down: 3 rows into 5 give 0, 1, 2, 2 and 3, and the
        // limit b - 1 turns that 3 into 2.
        int32_t row = std::min(b - int32_t(int64_t(b) * (ht - i) / ht), b - 1);
        const uint8_t* from = source + size_t(row) * sourceRow;
        uint8_t* to = target + size_t(i) * targetRow;
        for (int32_t n = 0; n < w; ++n, to += 3)
            std::memcpy(to, from + s_columns[n], 3);
    }
}

int32_t GetPanZone(int32_t x, int32_t y, int32_t w, int32_t ht) {
    int32_t zw = w / 3, zh = ht / 3;
    // The limit is needed for the remainder: at width 100 a zone is 33 wide, and x 99 would give
    // column 3.
    int32_t column = zw > 0 ? std::clamp(x / zw, 0, 2) : 1;
    int32_t row = zh > 0 ? std::clamp(y / zh, 0, 2) : 1;
    return column + 3 * row;
}

void GetKnitViewPanPos(int32_t zone, int32_t step, int32_t* h, int32_t* v) {
    int32_t s = step <= 1 ? 40 : step == 3 ? 10 : 20;
    if (zone <= 2) *v -= s;
    if (zone >= 6) *v += s;
    if (zone % 3 == 0) *h -= s;
    if (zone % 3 == 2) *h += s;
    *h = std::max(*h, 0);
    *v = std::max(*v, 0);
}

Rect GetKnitViewZoomTargetRect(int32_t step, Point point, int32_t w, int32_t ht) {
    int32_t tw = w, th = ht;
    if (step == 4) tw = w * 2 / 5, th = ht * 2 / 5;
    if (step >= 1 && step <= 3) tw = w / 2, th = ht / 2;
    // At step 4 a 500 wide view has a 200 wide target; a point at 450 asks for left 350 and gets
    // 300.
    int32_t left = std::clamp(point.x - tw / 2, 0, std::max(w - tw, 0));
    int32_t top = std::clamp(point.y - th / 2, 0, std::max(ht - th, 0));
    return {left, top, left + tw, top + th};
}

int32_t KnitViewKeyZoomPosition(int32_t from, int32_t to, int32_t position, int32_t p) {
    if (from == 0 || to == 0) return position;
    // Keeps the stretched point under the pointer in place: from 4 to 5 with position 100 and p 50
    // gives 150 * 5 / 2 - 50 = 325. Only neighbouring steps fit these ratios.
    if (to > from) return to == 5 ? (position + p) * 5 / 2 - p : 2 * position + p;
    return to == 4 ? (position + p) * 2 / 5 - p : (position + p) / 2 - p;
}

int32_t KnitViewZoomOutPosition(int32_t to, int32_t position, int32_t n) {
    if (to == 0) return position;
    if (to == 4) return (position + n / 2) * 2 / 5 - n / 2;
    return (position + n / 2) / 2 - n / 2;
}

int32_t KnitViewZoomInPosition(int32_t from, int32_t start, int32_t position) {
    if (from == 0) return position;
    // start + position is the target's edge in the stretched drawing, and the 5/2 is the step from
    // factor 8 to 20.
    if (from == 4) return (start + position) * 5 / 2;
    return 2 * (start + position);
}
