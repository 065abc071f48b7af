// Many fills or copies of one context in one call: the context, its clip and its mapping are
// looked up once instead of once per rectangle, which is most of the cost of a small fill.
// Each rectangle lands exactly as its own FillRect or BitBlt would land it.
#include "draw_internal.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

QRect SimpleDrawableRect(const DrawContext* dc) {
    if (!IsAxisAligned(LogicalToSurface(dc))) return {};
    QRegion drawable = DrawableRegion(dc);
    return drawable.rectCount() == 1 ? drawable.boundingRect() : QRect();
}

bool IsFastCopy(const DrawContext* dest, const DrawContext* source) {
    return source->surface != dest->surface && IsMonoTarget(source) == IsMonoTarget(dest) &&
           IsAxisAligned(LogicalToSurface(source));
}

namespace {

void CopyRows(DrawContext* dest, const QRect& target, const QImage& from, QPoint at, bool noAlpha) {
    QImage& image = dest->surface->image;
    for (int y = 0; y < target.height(); ++y) {
        auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(target.top() + y)) + target.left();
        const auto* src =
            reinterpret_cast<const uint32_t*>(from.constScanLine(at.y() + y)) + at.x();
        std::memcpy(dst, src, size_t(target.width()) * 4);
        if (noAlpha) SetOpaque(dst, target.width());
    }
}

// One rectangle of CopyRects: the source cut to its image, the target to the drawable rect.
// With `gathered`, the drawn area is added to it for one finish of the whole call.
void CopyRect(DrawContext* dest, const QRect& drawable, DrawContext* source, const Rect& r,
              QRect* gathered = nullptr) {
    QRect target = MapRect(dest, r.left, r.top, r.right, r.bottom);
    QRect from = MapRect(source, r.left, r.top, r.right, r.bottom);
    if (target.isEmpty()) return;
    if (from.size() != target.size()) {
        BitBlt(dest, r.left, r.top, r.right - r.left, r.bottom - r.top, source, r.left, r.top,
               SRCCOPY);
        return;
    }
    QRect inside = from & source->surface->image.rect();
    if (inside.isEmpty()) return;
    target = QRect(target.topLeft() + (inside.topLeft() - from.topLeft()), inside.size());
    PrepareSurface(source, inside);
    QRect drawn = target & drawable;
    if (drawn.isEmpty()) return;
    PrepareSurface(dest, drawn);
    QPoint at = inside.topLeft() + (drawn.topLeft() - target.topLeft());
    bool noAlpha = source->memory && source->state.bitmap && source->state.bitmap->wrapped;
    CopyRows(dest, drawn, source->surface->image, at, noAlpha);
    if (gathered) {
        *gathered |= drawn;
    } else {
        FinishSurface(dest, drawn);
    }
}

// A rectangle of surface pixels as plain bounds, right and bottom exclusive: the shifted paths
// clip and gather a long list with these instead of the toolkit's out-of-line rectangle calls.
struct Box {
    int left, top, right, bottom;
};

bool IsEmptyBox(const Box& b) {
    return b.right <= b.left || b.bottom <= b.top;
}

Box BoxOf(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect RectOf(const Box& b) {
    return QRect(b.left, b.top, b.right - b.left, b.bottom - b.top);
}

Box Meet(const Box& a, const Box& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

void Gather(Box* into, const Box& b) {
    Box& g = *into;
    g = IsEmptyBox(g) ? b
                      : Box{std::min(g.left, b.left), std::min(g.top, b.top),
                            std::max(g.right, b.right), std::max(g.bottom, b.bottom)};
}

// ShiftedRect as a box.
Box ShiftedBox(const Rect& r, QPoint shift) {
    return {std::min(r.left, r.right) + shift.x(), std::min(r.top, r.bottom) + shift.y(),
            std::max(r.left, r.right) + shift.x(), std::max(r.top, r.bottom) + shift.y()};
}

// Both contexts shifted by whole pixels and no section to keep in step: the drawn area is
// gathered over the call and finished once (the drawn bounds are one bounding rectangle either
// way). Where no mirror owes anything within the call's bounds, the rectangles are mapped,
// clipped and drawn without the calls made around each one.
bool ShiftedUnshadowed(const DrawContext* dc, QPoint* shift) {
    return !ShadowedBitmap(dc) && SurfaceShift(dc, shift);
}

struct RowBits {
    uchar* bits;
    qsizetype bytesPerLine;
    uint32_t* At(int x, int y) const {
        return reinterpret_cast<uint32_t*>(bits + y * bytesPerLine) + x;
    }
};

// One copy or fill of a batch: `drawn` on the target, from `at` on a copy's source.
struct BoxCopy {
    Box drawn;
    QPoint at;
};
std::vector<BoxCopy> g_BoxCopies;

// CopyRect under shifts: the source cut to its image (`inside`, empty where nothing is read),
// the target to the drawable rect; false where nothing is drawn.
bool ShiftedCopy(const Rect& r, QPoint destShift, QPoint sourceShift, const Box& sourceImage,
                 const Box& drawable, BoxCopy* out, Box* inside) {
    Box target = ShiftedBox(r, destShift), from = ShiftedBox(r, sourceShift);
    *inside = {};
    if (IsEmptyBox(target)) return false;
    *inside = Meet(from, sourceImage);
    if (IsEmptyBox(*inside)) return false;
    QPoint cut(inside->left - from.left, inside->top - from.top);
    target = {target.left + cut.x(), target.top + cut.y(),
              target.left + cut.x() + inside->right - inside->left,
              target.top + cut.y() + inside->bottom - inside->top};
    out->drawn = Meet(target, drawable);
    if (IsEmptyBox(out->drawn)) return false;
    out->at = QPoint(inside->left + out->drawn.left - target.left,
                     inside->top + out->drawn.top - target.top);
    return true;
}

void CopyBoxRows(const RowBits& to, const RowBits& from, const BoxCopy& c, bool noAlpha) {
    int width = c.drawn.right - c.drawn.left;
    for (int y = 0; y < c.drawn.bottom - c.drawn.top; ++y) {
        uint32_t* dst = to.At(c.drawn.left, c.drawn.top + y);
        std::memcpy(dst, from.At(c.at.x(), c.at.y() + y), size_t(width) * 4);
        if (noAlpha) SetOpaque(dst, width);
    }
}

// The copies worked out into g_BoxCopies; false where a mirror owes pixels they read or write.
bool PlanShiftedCopies(DrawContext* dest, const QRect& drawable, DrawContext* source,
                       const Rect* rects, size_t count, QPoint destShift, QPoint sourceShift,
                       Box* drawn) {
    Box sourceImage = BoxOf(source->surface->image.rect()), area = BoxOf(drawable), read = {};
    g_BoxCopies.clear();
    for (size_t i = 0; i < count; ++i) {
        BoxCopy c;
        Box inside;
        int draws = ShiftedCopy(rects[i], destShift, sourceShift, sourceImage, area, &c, &inside);
        if (!IsEmptyBox(inside)) Gather(&read, inside);
        if (!draws) continue;
        Gather(drawn, c.drawn);
        g_BoxCopies.push_back(c);
    }
    return !MirrorOwes(source->surface, RectOf(read)) && !MirrorOwes(dest->surface, RectOf(*drawn));
}

// Whether no mirror of `surface` owes pixels within b (empty: none are touched). A batch whose
// clip owes nothing is written rectangle by rectangle as each is cut, without gathering the
// rectangles first to test their bounds.
bool OwesNothing(const Surface* surface, const Box& b) {
    return IsEmptyBox(b) || !MirrorOwes(surface, RectOf(b));
}

// Widens `drawn`, which starts as kNothingDrawn, by a box that is not empty.
constexpr Box kNothingDrawn = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
void Widen(Box* drawn, const Box& b) {
    drawn->left = std::min(drawn->left, b.left);
    drawn->top = std::min(drawn->top, b.top);
    drawn->right = std::max(drawn->right, b.right);
    drawn->bottom = std::max(drawn->bottom, b.bottom);
}

// The lowest and the highest of each side over a batch's rectangles, kept beside the writing
// loop, which then gathers nothing: where every rectangle keeps pixels after its cut, the cut is
// monotonic in each side, so the drawn bounds are the sides' range cut once.
struct SideRange {
    int32_t low[4] = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    int32_t high[4] = {INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    void Take(const Rect& r) {
        const int32_t sides[4] = {r.left, r.top, r.right, r.bottom};
        for (int k = 0; k < 4; ++k) {
            low[k] = std::min(low[k], sides[k]);
            high[k] = std::max(high[k], sides[k]);
        }
    }
};

// The drawn bounds of a batch cut to `clip`: from its side range where every rectangle drew
// (`allDrew`, false for an empty batch), else gathered again rectangle by rectangle.
Box DrawnBounds(SideRange range, bool allDrew, const Rect* rects, size_t count, QPoint shift,
                const Box& clip) {
    if (!allDrew) {
        Box drawn = kNothingDrawn;
        for (size_t i = 0; i < count; ++i) {
            Box b = Meet(ShiftedBox(rects[i], shift), clip);
            if (!IsEmptyBox(b)) Widen(&drawn, b);
        }
        return drawn;
    }
    const int32_t* low = range.low;
    const int32_t* high = range.high;
    Box sides = {std::min(low[0], low[2]) + shift.x(), std::min(low[1], low[3]) + shift.y(),
                 std::max(high[0], high[2]) + shift.x(), std::max(high[1], high[3]) + shift.y()};
    return Meet(sides, clip);
}

// Up to this width a rectangle's rows are copied pixel by pixel: a call per row costs more.
constexpr int kNarrowCopy = 4;

// One to kNarrowCopy pixels, written out: a loop over so few pixels costs more in its set-up.
inline void CopyNarrowRow(uint32_t* to, const uint32_t* from, int width, uint32_t alpha) {
    to[0] = from[0] | alpha;
    if (width > 1) to[1] = from[1] | alpha;
    if (width > 2) to[2] = from[2] | alpha;
    if (width > 3) to[3] = from[3] | alpha;
}

// Copies under equal shifts, each rectangle one cut to both images; the narrow ones, most of a
// span batch, pixel by pixel. Answers the drawn bounds.
Box CopyAligned(const RowBits& to, const RowBits& from, const Rect* rects, size_t count,
                QPoint shift, const Box& clip, bool noAlpha) {
    uint32_t alpha = noAlpha ? 0xFF000000u : 0;
    SideRange range;
    bool allDrew = count > 0;
    for (size_t i = 0; i < count; ++i) {
        range.Take(rects[i]);
        Box b = Meet(ShiftedBox(rects[i], shift), clip);
        if (IsEmptyBox(b)) {
            allDrew = false;
            continue;
        }
        int width = b.right - b.left;
        if (width > kNarrowCopy) {
            CopyBoxRows(to, from, {b, QPoint(b.left, b.top)}, noAlpha);
            continue;
        }
        auto* dst = reinterpret_cast<uchar*>(to.At(b.left, b.top));
        auto* src = reinterpret_cast<const uchar*>(from.At(b.left, b.top));
        for (int y = b.top; y < b.bottom; ++y, dst += to.bytesPerLine, src += from.bytesPerLine)
            CopyNarrowRow(reinterpret_cast<uint32_t*>(dst), reinterpret_cast<const uint32_t*>(src),
                          width, alpha);
    }
    return DrawnBounds(range, allDrew, rects, count, shift, clip);
}

// Each copy made as soon as it is worked out, where no mirror owes pixels within the clips;
// answers the drawn bounds. Under equal shifts the source's coordinates are the target's, so a
// rectangle is one cut to both images.
Box CopyDirect(const RowBits& to, const RowBits& from, const Rect* rects, size_t count,
               QPoint destShift, QPoint sourceShift, const Box& sourceImage, const Box& area,
               bool noAlpha) {
    Box drawn = kNothingDrawn;
    if (destShift == sourceShift)
        return CopyAligned(to, from, rects, count, destShift, Meet(sourceImage, area), noAlpha);
    for (size_t i = 0; i < count; ++i) {
        BoxCopy c;
        Box inside;
        if (!ShiftedCopy(rects[i], destShift, sourceShift, sourceImage, area, &c, &inside))
            continue;
        Widen(&drawn, c.drawn);
        CopyBoxRows(to, from, c, noAlpha);
    }
    return drawn;
}

bool CopyShiftedRects(DrawContext* dest, const QRect& drawable, DrawContext* source,
                      const Rect* rects, size_t count) {
    QPoint destShift, sourceShift;
    if (!ShiftedUnshadowed(dest, &destShift) || !ShiftedUnshadowed(source, &sourceShift))
        return false;
    Box sourceImage = BoxOf(source->surface->image.rect()), area = BoxOf(drawable);
    bool direct = OwesNothing(source->surface, sourceImage) && OwesNothing(dest->surface, area);
    Box drawn = {};
    if (!direct &&
        !PlanShiftedCopies(dest, drawable, source, rects, count, destShift, sourceShift, &drawn)) {
        QRect gathered;
        for (size_t i = 0; i < count; ++i)
            CopyRect(dest, drawable, source, rects[i], &gathered);
        if (!gathered.isEmpty()) FinishSurface(dest, gathered);
        return true;
    }
    QImage& image = dest->surface->image;
    const QImage& from = source->surface->image;
    RowBits to = {image.bits(), image.bytesPerLine()};
    RowBits in = {const_cast<uchar*>(from.constBits()), from.bytesPerLine()};
    bool noAlpha = source->memory && source->state.bitmap && source->state.bitmap->wrapped;
    if (direct) {
        drawn =
            CopyDirect(to, in, rects, count, destShift, sourceShift, sourceImage, area, noAlpha);
        if (!IsEmptyBox(drawn)) FinishSurface(dest, RectOf(drawn));
        return true;
    }
    if (IsEmptyBox(drawn)) return true;
    for (const BoxCopy& c : g_BoxCopies)
        CopyBoxRows(to, in, c, noAlpha);
    FinishSurface(dest, RectOf(drawn));
    return true;
}

inline void FillPixels(uint32_t* p, int count, uint32_t pixel) {
    std::fill(p, p + count, pixel);
}

inline void FillBoxSolid(const RowBits& rows, const Box& b, uint32_t pixel) {
    int width = b.right - b.left;
    if (width == 1) {
        auto* p = reinterpret_cast<uchar*>(rows.At(b.left, b.top));
        for (int y = b.top; y < b.bottom; ++y, p += rows.bytesPerLine)
            *reinterpret_cast<uint32_t*>(p) = pixel;
        return;
    }
    for (int y = b.top; y < b.bottom; ++y)
        FillPixels(rows.At(b.left, y), width, pixel);
}

// Each area as FillRect would fill it; solid fills go straight into the rows, a mirror owing
// pixels under them getting each area's copy just before the area is filled.
void FillShiftedAreas(DrawContext* dc, const BrushObject* brush, const Box& drawn) {
    if (brush->style != BrushStyle::Solid) {
        for (const BoxCopy& c : g_BoxCopies) {
            SyncMirroredArea(dc->surface, RectOf(c.drawn));
            FillRectPixels(dc, RectOf(c.drawn), brush, R2_COPYPEN);
        }
        return;
    }
    bool owes = MirrorOwes(dc->surface, RectOf(drawn));
    QImage& image = dc->surface->image;
    RowBits rows = {image.bits(), image.bytesPerLine()};
    uint32_t pixel = TargetPixel(dc, brush->colour);
    for (const BoxCopy& c : g_BoxCopies) {
        if (owes) SyncMirroredArea(dc->surface, RectOf(c.drawn));
        FillBoxSolid(rows, c.drawn, pixel);
    }
}

// A solid fill where no mirror owes anything within the clip: each rectangle is written as soon
// as it is cut. Answers the drawn bounds.
Box FillSolidDirect(DrawContext* dc, const BrushObject* brush, const Rect* rects, size_t count,
                    QPoint shift, const Box& area) {
    QImage& image = dc->surface->image;
    RowBits rows = {image.bits(), image.bytesPerLine()};
    uint32_t pixel = TargetPixel(dc, brush->colour);
    SideRange range;
    bool allDrew = count > 0;
    for (size_t i = 0; i < count; ++i) {
        range.Take(rects[i]);
        Box b = Meet(ShiftedBox(rects[i], shift), area);
        if (IsEmptyBox(b)) {
            allDrew = false;
            continue;
        }
        FillBoxSolid(rows, b, pixel);
    }
    return DrawnBounds(range, allDrew, rects, count, shift, area);
}

bool FillShiftedRects(DrawContext* dc, const QRect& drawable, const BrushObject* brush,
                      const Rect* rects, size_t count) {
    QPoint shift;
    if (!ShiftedUnshadowed(dc, &shift)) return false;
    Box area = BoxOf(drawable), drawn = {};
    if (brush->style == BrushStyle::Solid && OwesNothing(dc->surface, area)) {
        drawn = FillSolidDirect(dc, brush, rects, count, shift, area);
        if (!IsEmptyBox(drawn)) FinishSurface(dc, RectOf(drawn));
        return true;
    }
    g_BoxCopies.clear();
    for (size_t i = 0; i < count; ++i) {
        Box b = Meet(ShiftedBox(rects[i], shift), area);
        if (IsEmptyBox(b)) continue;
        Gather(&drawn, b);
        g_BoxCopies.push_back({b, {}});
    }
    if (IsEmptyBox(drawn)) return true;
    FillShiftedAreas(dc, brush, drawn);
    FinishSurface(dc, RectOf(drawn));
    return true;
}

} // namespace

bool FillRects(DcHandle dc, const Rect* rects, size_t count, BrushHandle brush) {
    auto* b = static_cast<BrushObject*>(LiveObject(brush, GdiKind::Brush));
    if (!IsLiveDc(dc) || !b) return false;
    QRect drawable = SimpleDrawableRect(dc);
    if (drawable.isEmpty()) {
        for (size_t i = 0; i < count; ++i)
            FillRect(dc, rects[i], brush);
        return true;
    }
    if (b->style == BrushStyle::Null) return true;
    if (FillShiftedRects(dc, drawable, b, rects, count)) return true;
    for (size_t i = 0; i < count; ++i) {
        const Rect& r = rects[i];
        QRect area = MapRect(dc, r.left, r.top, r.right, r.bottom) & drawable;
        if (area.isEmpty()) continue;
        PrepareOverwrite(dc, area);
        FillRectPixels(dc, area, b, R2_COPYPEN);
        FinishSurface(dc, area);
    }
    return true;
}

bool CopyRects(DcHandle dest, DcHandle source, const Rect* rects, size_t count) {
    if (!IsLiveDc(dest) || !IsLiveDc(source)) return false;
    QRect drawable = SimpleDrawableRect(dest);
    if (drawable.isEmpty() || !IsFastCopy(dest, source)) {
        for (size_t i = 0; i < count; ++i) {
            const Rect& r = rects[i];
            BitBlt(dest, r.left, r.top, r.right - r.left, r.bottom - r.top, source, r.left, r.top,
                   SRCCOPY);
        }
        return true;
    }
    if (CopyShiftedRects(dest, drawable, source, rects, count)) return true;
    for (size_t i = 0; i < count; ++i)
        CopyRect(dest, drawable, source, rects[i]);
    return true;
}
