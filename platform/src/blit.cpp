// Blits between contexts with ternary raster operations, scaled by nearest pixel, with the
// customary colour mapping between monochrome and colour surfaces.
#include "draw_internal.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

DrawContext* Live(DcHandle dc) {
    return IsLiveDc(dc) ? dc : nullptr;
}

uint8_t RopCode(uint32_t rop) {
    return uint8_t(rop >> 16);
}
bool UsesSource(uint8_t rop) {
    return ((rop >> 2) ^ rop) & 0x33;
}
bool UsesPattern(uint8_t rop) {
    return ((rop >> 4) ^ rop) & 0x0F;
}

// The line operation equal to a ternary one that ignores the source.
int Rop2OfPatternRop(uint8_t rop) {
    int table = (rop & 1) | ((rop >> 1) & 1) << 1 | ((rop >> 4) & 1) << 2 | ((rop >> 5) & 1) << 3;
    return table + 1;
}

struct BlitSource {
    const QImage* image;
    QRect rect; // source pixels matching the whole destination rectangle
    bool mirrorX;
    bool mirrorY;
    bool mono;
    uint32_t backPixel;   // colour source: pixels of this value become white in a mono target
    bool noAlpha = false; // a wrapped section's pixels, whose fourth bytes are 0
};

// Source pixels of one destination row, converted for the destination.
void ConvertRow(const DrawContext* dest, const BlitSource& src, const QRect& target, int x0, int x1,
                int srcY, std::vector<uint32_t>& out) {
    const auto* row = reinterpret_cast<const uint32_t*>(src.image->constScanLine(srcY));
    bool destMono = IsMonoTarget(dest);
    uint32_t textPixel = TargetPixel(dest, dest->state.textColour);
    uint32_t backPixel = TargetPixel(dest, dest->state.backColour);
    int sw = src.rect.width(), dw = target.width();
    bool scaled = sw != dw; // a division a pixel only where the row is stretched
    for (int x = x0; x <= x1; ++x) {
        int offset = scaled ? int((int64_t(x - target.left()) * sw) / dw) : x - target.left();
        if (src.mirrorX) offset = sw - 1 - offset;
        uint32_t p = row[src.rect.left() + offset] | kBlack;
        if (src.mono && !destMono)
            p = (p & 0xFFFFFF) ? backPixel : textPixel;
        else if (!src.mono && destMono)
            p = (p & 0xFFFFFF) == (src.backPixel & 0xFFFFFF) ? kWhite : kBlack;
        out[x - x0] = p;
    }
}

void ApplyRow(const DrawContext* dest, uint8_t rop, uint32_t* dst, const uint32_t* src, int x0,
              int count, int y) {
    switch (rop) {
    case 0xCC:
        std::memcpy(dst, src, size_t(count) * 4);
        return;
    case 0x88:
        for (int i = 0; i < count; ++i)
            dst[i] &= src[i];
        return;
    case 0xEE:
        for (int i = 0; i < count; ++i)
            dst[i] |= src[i];
        return;
    case 0x66:
        for (int i = 0; i < count; ++i)
            dst[i] = (dst[i] ^ src[i]) | kBlack;
        return;
    case 0x33:
        for (int i = 0; i < count; ++i)
            dst[i] = ~src[i] | kBlack;
        return;
    default: {
        const BrushObject* brush = dest->state.brush;
        bool hasPattern = brush && brush->style != BrushStyle::Null;
        for (int i = 0; i < count; ++i) {
            uint32_t p = hasPattern ? BrushPixel(dest, brush, x0 + i, y) : kBlack;
            dst[i] = ApplyRop3(rop, p, src[i], dst[i]);
        }
    }
    }
}

// A plain copy onto a section that keeps its own bits writes them directly, its image skipped
// both ways; false when the section is not of that kind.
bool CopyIntoSection(DrawContext* dest, const QRegion& drawable, const QRect& target,
                     const BlitSource& src) {
    BitmapObject* section = ShadowedBitmap(dest);
    if (!section || dest->surface->onDrawn) return false;
    PrepareOverwrite(dest, drawable.boundingRect());
    for (const QRect& r : drawable) {
        QPoint from = src.rect.topLeft() + (r.topLeft() - target.topLeft());
        if (!CopyIntoSectionBits(section, r, *src.image, from)) return false;
    }
    return true;
}

void BlitPixels(DrawContext* dest, const QRect& target, const BlitSource& src, uint8_t rop) {
    QRegion drawable = DrawableRegion(dest) & target;
    if (drawable.isEmpty()) return;
    bool direct = rop == 0xCC && src.rect.size() == target.size() && !src.mirrorX && !src.mirrorY &&
                  src.mono == IsMonoTarget(dest);
    if (direct && CopyIntoSection(dest, drawable, target, src)) return;
    QRect bounds = drawable.boundingRect();
    PrepareSurface(dest, bounds);
    QImage& image = dest->surface->image;
    std::vector<uint32_t> row(size_t(target.width()));
    int sh = src.rect.height(), dh = target.height();
    for (const QRect& r : drawable) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            int offset = int((int64_t(y - target.top()) * sh) / dh);
            if (src.mirrorY) offset = sh - 1 - offset;
            auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(y)) + r.left();
            if (direct) {
                const auto* from = reinterpret_cast<const uint32_t*>(
                    src.image->constScanLine(src.rect.top() + offset));
                std::memcpy(dst, from + src.rect.left() + (r.left() - target.left()),
                            size_t(r.width()) * 4);
                if (src.noAlpha) SetOpaque(dst, r.width());
                continue;
            }
            ConvertRow(dest, src, target, r.left(), r.right(), src.rect.top() + offset, row);
            ApplyRow(dest, rop, dst, row.data(), r.left(), r.width(), y);
        }
    }
    FinishSurface(dest, bounds);
}

bool PatternBlit(DrawContext* dest, const QRect& target, uint8_t rop) {
    const BrushObject* brush = dest->state.brush;
    if (UsesPattern(rop) && (!brush || brush->style == BrushStyle::Null)) return true;
    FillSurfaceRect(dest, target,
                    brush ? brush : static_cast<BrushObject*>(GetStockObject(BLACK_BRUSH)),
                    Rop2OfPatternRop(rop));
    return true;
}

// Cuts the source rectangle to the source image, keeping the destination rectangle in step
// when the blit is unscaled; a scaled blit reads only pixels inside.
bool FitSource(const QImage& image, QRect* source, QRect* target) {
    if (source->size() != target->size()) return image.rect().contains(*source);
    QRect inside = *source & image.rect();
    if (inside.isEmpty()) return false;
    *target = target->translated(inside.topLeft() - source->topLeft());
    target->setSize(inside.size());
    *source = inside;
    return true;
}

bool Blit(DrawContext* dest, QRect target, DrawContext* source, QRect from, bool mirrorX,
          bool mirrorY, uint32_t rop) {
    uint8_t code = RopCode(rop);
    if (target.isEmpty()) return true;
    if (!UsesSource(code)) return PatternBlit(dest, target, code);
    if (!Live(source) || from.isEmpty()) return false;
    if (!FitSource(source->surface->image, &from, &target)) return true;
    PrepareSurface(source, from);
    BlitSource src{&source->surface->image,
                   from,
                   mirrorX,
                   mirrorY,
                   IsMonoTarget(source),
                   TargetPixel(source, source->state.backColour),
                   source->memory && source->state.bitmap && source->state.bitmap->wrapped};
    QImage copy;
    if (source->surface == dest->surface) { // overlapping moves read a copy
        copy = source->surface->image.copy(from);
        src.image = &copy;
        src.rect = copy.rect();
    }
    BlitPixels(dest, target, src, code);
    return true;
}

// A rectangle given by a corner and a size; a negative size extends to the left (or up)
// of the corner, including it, as mirrored blits count.
QRect SpanRect(const DrawContext* dc, int x, int y, int width, int height) {
    int left = width < 0 ? x + width + 1 : x, top = height < 0 ? y + height + 1 : y;
    return MapRect(dc, left, top, left + std::abs(width), top + std::abs(height));
}

} // namespace

bool PatBlt(DcHandle dc, int x, int y, int width, int height, uint32_t rop) {
    if (!Live(dc) || UsesSource(RopCode(rop))) return false;
    return PatternBlit(dc, MapRect(dc, x, y, x + width, y + height), RopCode(rop));
}

bool BitBlt(DcHandle dest, int x, int y, int width, int height, DcHandle source, int sx, int sy,
            uint32_t rop) {
    if (!Live(dest)) return false;
    QRect target = MapRect(dest, x, y, x + width, y + height);
    if (!UsesSource(RopCode(rop))) return PatternBlit(dest, target, RopCode(rop));
    if (!Live(source)) return false;
    QRect from = MapRect(source, sx, sy, sx + width, sy + height);
    return Blit(dest, target, source, from, false, false, rop);
}

bool StretchBlt(DcHandle dest, int x, int y, int width, int height, DcHandle source, int sx, int sy,
                int sWidth, int sHeight, uint32_t rop) {
    if (!Live(dest)) return false;
    QRect target = SpanRect(dest, x, y, width, height);
    if (!UsesSource(RopCode(rop))) return PatternBlit(dest, target, RopCode(rop));
    if (!Live(source)) return false;
    QRect from = SpanRect(source, sx, sy, sWidth, sHeight);
    return Blit(dest, target, source, from, (width < 0) != (sWidth < 0),
                (height < 0) != (sHeight < 0), rop);
}
