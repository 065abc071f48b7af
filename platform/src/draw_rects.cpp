// Many fills or copies of one context in one call: the context, its clip and its mapping are
// looked up once instead of once per rectangle, which is most of the cost of a small fill.
// Each rectangle lands exactly as its own FillRect or BitBlt would land it.
#include "draw_internal.h"

#include <cstring>

namespace {

// The one surface rectangle the context may draw in; empty when its clip is more than one
// rectangle or its mapping turns or shears, which the one-by-one calls handle.
QRect SimpleDrawableRect(const DrawContext* dc) {
    if (!IsAxisAligned(LogicalToSurface(dc))) return {};
    QRegion drawable = DrawableRegion(dc);
    return drawable.rectCount() == 1 ? drawable.boundingRect() : QRect();
}

bool IsFastCopy(const DrawContext* dest, const DrawContext* source) {
    return source->surface != dest->surface && IsMonoTarget(source) == IsMonoTarget(dest) &&
           IsAxisAligned(LogicalToSurface(source));
}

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

// Both contexts shifted by whole pixels and no section to keep in step: the drawn area is
// gathered over the call and finished once (the drawn bounds are one bounding rectangle either
// way).
struct ShiftedCall {
    QPoint shift;
    QRect drawable, gathered;
};

bool ShiftedUnshadowed(const DrawContext* dc, QPoint* shift) {
    return !ShadowedBitmap(dc) && SurfaceShift(dc, shift);
}

void FinishShiftedCall(DrawContext* dc, const ShiftedCall& call) {
    if (!call.gathered.isEmpty()) FinishSurface(dc, call.gathered);
}

bool CopyShiftedRects(DrawContext* dest, const QRect& drawable, DrawContext* source,
                      const Rect* rects, size_t count) {
    ShiftedCall call = {{}, drawable, {}};
    QPoint sourceShift;
    if (!ShiftedUnshadowed(dest, &call.shift) || !ShiftedUnshadowed(source, &sourceShift))
        return false;
    for (size_t i = 0; i < count; ++i)
        CopyRect(dest, drawable, source, rects[i], &call.gathered);
    FinishShiftedCall(dest, call);
    return true;
}

bool FillShiftedRects(DrawContext* dc, const QRect& drawable, const BrushObject* brush,
                      const Rect* rects, size_t count) {
    ShiftedCall call = {{}, drawable, {}};
    if (!ShiftedUnshadowed(dc, &call.shift)) return false;
    for (size_t i = 0; i < count; ++i) {
        const Rect& r = rects[i];
        QRect area = ShiftedRect(r.left, r.top, r.right, r.bottom, call.shift) & drawable;
        if (area.isEmpty()) continue;
        SyncMirroredArea(dc->surface, area);
        FillRectPixels(dc, area, brush, R2_COPYPEN);
        call.gathered |= area;
    }
    FinishShiftedCall(dc, call);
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
