// Direct pixel work on surfaces: raster operations, brush fills, one-pixel lines, pixels.
// These are the hot paths; they touch the image rows without a painter.
#include "draw_internal.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// The alpha byte of a 32-bit pixel, set in full.
constexpr uint32_t kOpaque = 0xFF000000u;

DrawContext* Live(DcHandle dc) {
    return IsLiveDc(dc) ? dc : nullptr;
}

uint32_t* Row(QImage& image, int y) {
    return reinterpret_cast<uint32_t*>(image.scanLine(y));
}

// The common operations get loops of their own, and the rest go pixel by pixel through ApplyRop2.
// The XOR and NOT loops mask with 0xFFFFFF so that the top byte keeps its value.
void FillRowSolid(uint32_t* row, int count, uint32_t pixel, int rop2) {
    switch (rop2) {
    case R2_COPYPEN:
        std::fill_n(row, count, pixel);
        return;
    case R2_XORPEN:
        for (int x = 0; x < count; ++x)
            row[x] ^= pixel & 0xFFFFFFu;
        return;
    case R2_NOT:
        for (int x = 0; x < count; ++x)
            row[x] ^= 0xFFFFFFu;
        return;
    default:
        for (int x = 0; x < count; ++x)
            row[x] = ApplyRop2(rop2, pixel, row[x]);
    }
}

} // namespace

// Does no clipping and no synchronising: the caller must pass an area inside the drawable region
// and call PrepareSurface or PrepareOverwrite before and FinishSurface after, as FillSurfaceRect
// does.
void FillRectPixels(DrawContext* dc, const QRect& r, const BrushObject* brush, int rop2) {
    QImage& image = dc->surface->image;
    if (brush->style == BrushStyle::Solid) {
        // A solid brush has the same pixel everywhere, so it is worked out once; a pattern is
        // looked up for each pixel.
        uint32_t pixel = TargetPixel(dc, brush->colour);
        for (int y = r.top(); y <= r.bottom(); ++y)
            FillRowSolid(Row(image, y) + r.left(), r.width(), pixel, rop2);
        return;
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        uint32_t* row = Row(image, y);
        for (int x = r.left(); x <= r.right(); ++x)
            row[x] = ApplyRop2(rop2, BrushPixel(dc, brush, x, y), row[x]);
    }
}

namespace {

bool InRects(const QRegion& region, QPoint p) {
    for (const QRect& r : region)
        if (r.contains(p)) return true;
    return false;
}

// The image's rows, looked up once per line rather than through the image per pixel.
struct SurfaceRows {
    uchar* bits;
    qsizetype bytesPerLine;
    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(bits + y * bytesPerLine); }
};

// A solid horizontal or vertical line, end point excluded: each clip rectangle's part of it
// is one run of pixels.
void DrawAxialLine(const SurfaceRows& rows, const QRegion& drawable, QPoint from, QPoint to,
                   uint32_t pixel, int rop2) {
    bool horizontal = from.y() == to.y();
    int a = horizontal ? from.x() : from.y(), b = horizontal ? to.x() : to.y();
    // The pixels from..to without `to`, lowest first.
    int low = a < b ? a : b + 1, high = a < b ? b - 1 : a;
    QRect run = horizontal ? QRect(QPoint(low, from.y()), QPoint(high, from.y()))
                           : QRect(QPoint(from.x(), low), QPoint(from.x(), high));
    // The rectangles of a QRegion do not overlap, so no pixel is written twice, which would undo
    // an XOR.
    for (const QRect& clip : drawable) {
        QRect r = run & clip;
        if (r.isEmpty()) continue;
        if (horizontal && rop2 == R2_COPYPEN) {
            std::fill_n(rows.Row(r.top()) + r.left(), r.width(), pixel);
            continue;
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uint32_t* row = rows.Row(y);
            for (int x = r.left(); x <= r.right(); ++x)
                row[x] = ApplyRop2(rop2, pixel, row[x]);
        }
    }
}

// Any other line, pixel by pixel (Bresenham), end point excluded; dotted when `dotted`.
void DrawSteppedLine(const SurfaceRows& rows, const QRegion& drawable, const QRect& bounds,
                     QPoint from, QPoint to, uint32_t pixel, int rop2, bool dotted, int* dotPhase) {
    // With a single clip rectangle, bounds is exactly the visible part of the line's box and one
    // test per pixel is enough; otherwise each pixel is checked against the region's rectangles.
    bool simple = drawable.rectCount() == 1;
    int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
    // dy is held negative, so error weighs both axes at once. From (0, 0) to (3, 1), dx is 3, dy
    // is -1 and error starts at 2; the pixels drawn are (0, 0), (1, 0) and (2, 1).
    int error = dx + dy;
    QPoint p = from;
    while (p != to) {
        // The phase advances on clipped pixels too, so the dots of a partly hidden line fall where
        // they would on the whole line.
        bool on = !dotted || ((*dotPhase)++ & 1) == 0;
        if (on && (simple ? bounds.contains(p) : InRects(drawable, p))) {
            uint32_t& d = rows.Row(p.y())[p.x()];
            d = ApplyRop2(rop2, pixel, d);
        }
        // Both tests use the error from before either step; when both hold, the line moves
        // diagonally.
        int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            p.rx() += sx;
        }
        if (e2 <= dx) {
            error += dx;
            p.ry() += sy;
        }
    }
}

// Image pixels hold red in bits 16 to 23, green in 8 to 15 and blue in the lowest byte.
uint32_t ColourOfPixel(uint32_t pixel) {
    return MakeColour(uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel));
}

} // namespace

uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dest) {
    // The code less one is a truth table of four bits, one for each pairing of pen and target
    // bits. Code 13 gives 12, bits 8 and 4, which together yield the pen whatever the target
    // holds; code 7 gives 6, the exclusive or.
    uint32_t table = uint32_t(rop2 - 1);
    uint32_t result = 0;
    if (table & 8) result |= pen & dest;
    if (table & 4) result |= pen & ~dest;
    if (table & 2) result |= ~pen & dest;
    if (table & 1) result |= ~pen & ~dest;
    return result | kOpaque;
}

// Bit i of rop says whether the result is 1 where the pattern, source and target bits spell i,
// with weights 4, 2 and 1. For 0xCC the set bits are 2, 3, 6 and 7, exactly those with the source
// bit, so the result is the source.
uint32_t ApplyRop3(uint8_t rop, uint32_t pattern, uint32_t source, uint32_t dest) {
    uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(rop & (1 << i))) continue;
        uint32_t p = (i & 4) ? pattern : ~pattern;
        uint32_t s = (i & 2) ? source : ~source;
        uint32_t d = (i & 1) ? dest : ~dest;
        result |= p & s & d;
    }
    return result | kOpaque;
}

uint32_t BrushPixel(const DrawContext* dc, const BrushObject* brush, int x, int y) {
    if (brush->style != BrushStyle::Pattern || brush->pattern.isNull())
        return TargetPixel(dc, brush->colour);
    const QImage& p = brush->pattern;
    // The remainder of a negative coordinate is negative in C++, so the width is added and the
    // remainder taken again: for width 8, x -1 gives 7. The pattern is anchored at the surface's
    // origin, so neighbouring fills line up.
    int px = ((x % p.width()) + p.width()) % p.width();
    int py = ((y % p.height()) + p.height()) % p.height();
    uint32_t pixel = reinterpret_cast<const uint32_t*>(p.constScanLine(py))[px];
    // White pattern pixels take the background colour and black ones the text colour.
    if (brush->patternMono)
        return TargetPixel(dc, (pixel & 0xFFFFFF) ? dc->state.backColour : dc->state.textColour);
    return TargetPixel(dc, ColourOfPixel(pixel));
}

void FillSurfaceRect(DrawContext* dc, const QRect& area, const BrushObject* brush, int rop2) {
    if (!brush || brush->style == BrushStyle::Null || area.isEmpty()) return;
    QRegion drawable = DrawableRegion(dc) & area;
    if (drawable.isEmpty()) return;
    // With several clip rectangles this box also covers pixels between them that are not filled.
    // FinishSurface handles the whole box, so those pixels must be brought into the image first.
    QRect bounds = drawable.boundingRect();
    // A copy over one whole rectangle reads nothing under it.
    if (rop2 != R2_COPYPEN || drawable.rectCount() != 1)
        PrepareSurface(dc, bounds);
    else
        PrepareOverwrite(dc, bounds);
    for (const QRect& r : drawable)
        FillRectPixels(dc, r, brush, rop2);
    FinishSurface(dc, bounds);
}

void DrawSurfaceLine(DrawContext* dc, QPoint from, QPoint to, uint32_t pixel, int rop2, bool dotted,
                     int* dotPhase) {
    // The end point is excluded, so a line of no length draws nothing.
    if (from == to) return;
    QRegion drawable = DrawableRegion(dc);
    QRect span(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
               QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
    QRect bounds = span & drawable.boundingRect();
    if (bounds.isEmpty()) return;
    PrepareSurface(dc, bounds);
    QImage& image = dc->surface->image;
    // The row pointer is taken after PrepareSurface and serves the whole line.
    SurfaceRows rows = {image.bits(), image.bytesPerLine()};
    // Dotted lines go to the stepped version even when horizontal or vertical, because only that
    // one counts the phase.
    bool axial = from.x() == to.x() || from.y() == to.y();
    if (axial && !dotted)
        DrawAxialLine(rows, drawable, from, to, pixel, rop2);
    else
        DrawSteppedLine(rows, drawable, bounds, from, to, pixel, rop2, dotted, dotPhase);
    FinishSurface(dc, bounds);
}

// Width is compared before mapping, so a pen of width 1 stays one pixel wide at any scale. Under a
// mapping that is not axis-aligned the same pen is stroked by a painter instead.
bool IsThinPen(const DrawContext* dc) {
    const PenObject* pen = dc->state.pen;
    return pen && pen->style != PS_NULL && pen->width <= 1 && IsAxisAligned(LogicalToSurface(dc));
}

// Returns the colour that actually landed, which on a monochrome target is black or white. A pixel
// outside the drawable region is left alone and gives kInvalidColour.
Colour SetPixelColour(DcHandle dc, int x, int y, Colour colour) {
    if (!Live(dc)) return kInvalidColour;
    QPoint p = MapPoint(dc, x, y);
    if (!DrawableRegion(dc).contains(p)) return kInvalidColour;
    QRect area(p, QSize(1, 1));
    PrepareSurface(dc, area);
    uint32_t pixel = TargetPixel(dc, colour);
    Row(dc->surface->image, p.y())[p.x()] = pixel;
    FinishSurface(dc, area);
    return ColourOfPixel(pixel);
}

Colour GetPixelColour(DcHandle dc, int x, int y) {
    if (!Live(dc)) return kInvalidColour;
    QPoint p = MapPoint(dc, x, y);
    if (!DrawableRegion(dc).contains(p)) return kInvalidColour;
    // Reading needs the image up to date but writes nothing, so no FinishSurface follows.
    PrepareSurface(dc, QRect(p, QSize(1, 1)));
    return ColourOfPixel(Row(dc->surface->image, p.y())[p.x()]);
}

bool FillRect(DcHandle dc, const Rect& rect, BrushHandle brush) {
    auto* b = static_cast<BrushObject*>(LiveObject(brush, GdiKind::Brush));
    if (!Live(dc) || !b) return false;
    if (!IsAxisAligned(LogicalToSurface(dc))) {
        // QRect's corner points are inclusive, hence the -1: left 10 and right 20 cover 10 to 19.
        QRect logical(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
        // ConfigureBrush reads the context's selected brush, so the given one is lent to the slot
        // during painting and the old one put back. The selection counts are untouched because the
        // exchange ends before the call returns.
        BrushObject* saved = dc->state.brush;
        dc->state.brush = b;
        PaintShape(
            dc, LogicalToSurface(dc).mapRect(logical).adjusted(-1, -1, 1, 1), PaintSpace::Logical,
            [&](QPainter& p) {
                ConfigureBrush(dc, p, PaintSpace::Logical);
                p.fillRect(QRectF(logical.x(), logical.y(), rect.right - rect.left,
                                  rect.bottom - rect.top),
                           p.brush());
            },
            false);
        dc->state.brush = saved;
        return true;
    }
    FillSurfaceRect(dc, MapRect(dc, rect.left, rect.top, rect.right, rect.bottom), b, R2_COPYPEN);
    return true;
}

bool FrameRect(DcHandle dc, const Rect& rect, BrushHandle brush) {
    auto* b = static_cast<BrushObject*>(LiveObject(brush, GdiKind::Brush));
    if (!Live(dc) || !b) return false;
    QRect r = MapRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    if (r.isEmpty()) return true;
    // The frame is one surface pixel thick at any scale. The sides leave out the corner rows, and
    // at height 2 they are empty, which FillSurfaceRect skips.
    FillSurfaceRect(dc, QRect(r.left(), r.top(), r.width(), 1), b, R2_COPYPEN);
    FillSurfaceRect(dc, QRect(r.left(), r.bottom(), r.width(), 1), b, R2_COPYPEN);
    FillSurfaceRect(dc, QRect(r.left(), r.top() + 1, 1, r.height() - 2), b, R2_COPYPEN);
    FillSurfaceRect(dc, QRect(r.right(), r.top() + 1, 1, r.height() - 2), b, R2_COPYPEN);
    return true;
}

bool InvertRect(DcHandle dc, const Rect& rect) {
    if (!Live(dc)) return false;
    // R2_NOT does not use the brush colour; a brush is passed because FillSurfaceRect returns at
    // once without one.
    auto* black = static_cast<BrushObject*>(GetStockObject(BLACK_BRUSH));
    FillSurfaceRect(dc, MapRect(dc, rect.left, rect.top, rect.right, rect.bottom), black, R2_NOT);
    return true;
}
