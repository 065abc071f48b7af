// The blit of a 24-bit Blue-Green-Red bottom-up buffer onto a context: the hot path of
// the view refresh. Rows are converted straight into the surface, without a temporary.
#include "draw_internal.h"

#include "platform/pixel_rows.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// A system call switches the page tables, and a blit after it finds the hardware prefetchers
// and the address translations of its rows cold: the source row after the current one is
// fetched line by line, and the pages of both rows further on are touched in time.
constexpr int kRowsToTouchAhead = 8;

void PrefetchLines(const uint8_t* row, size_t bytes) {
    for (size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(row + offset);
}

void TouchPages(const uint8_t* row, size_t bytes) {
    for (size_t offset = 0; offset < bytes; offset += 4096)
        __builtin_prefetch(row + offset);
    __builtin_prefetch(row + bytes - 1);
}

// Source column srcLeft + ⌊(targetOffset + i) × srcWidth / targetWidth⌋ for target pixel i,
// stepped by quotient and remainder instead of a division per pixel.
void ScaleRow(const uint8_t* src, uint32_t* dst, int count, int srcLeft, int srcWidth,
              int targetOffset, int targetWidth) {
    int64_t start = int64_t(targetOffset) * srcWidth;
    int64_t column = start / targetWidth, remainder = start % targetWidth;
    const int64_t step = srcWidth / targetWidth, stepRemainder = srcWidth % targetWidth;
    for (int i = 0; i < count; ++i) {
        const uint8_t* s = src + 3 * (srcLeft + column);
        dst[i] = kOpaque | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
        column += step;
        remainder += stepRemainder;
        if (remainder >= targetWidth) remainder -= targetWidth, ++column;
    }
}

// A monochrome target holds black and white only.
void MakeMonochrome(const DrawContext* dc, QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            uint32_t p = row[x];
            row[x] = TargetPixel(dc, MakeColour(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)));
        }
    }
}

bool ValidBuffer(const BgrBuffer& b) {
    return b.bits && b.width > 0 && b.height > 0 && int64_t(b.stride) >= int64_t(b.width) * 3;
}

// Top-down picture row y of the bottom-up buffer.
const uint8_t* PictureRow(const BgrBuffer& b, int y) {
    return b.bits + int64_t(b.stride) * (b.height - 1 - y);
}

// Where the rows of one unscaled rectangle come from and go to.
struct RowCopy {
    const BgrBuffer& buffer;
    int firstPictureRow;
    int column;
    uint8_t* firstTarget;
    qsizetype targetStride;
};

// Converts `height` rows of `width` pixels.
void ConvertRows(const RowCopy& c, int width, int height) {
    const size_t srcBytes = size_t(width) * 3, dstBytes = size_t(width) * 4;
    auto source = [&](int i) { return PictureRow(c.buffer, c.firstPictureRow + i) + 3 * c.column; };
    for (int i = 0; i < height; ++i) {
        uint8_t* dst = c.firstTarget + i * c.targetStride;
        if (i + 1 < height) PrefetchLines(source(i + 1), srcBytes);
        if (i + kRowsToTouchAhead < height) {
            TouchPages(source(i + kRowsToTouchAhead), srcBytes);
            TouchPages(dst + kRowsToTouchAhead * c.targetStride, dstBytes);
        }
        SpreadRow24(reinterpret_cast<uint32_t*>(dst), source(i), size_t(width), kOpaque);
    }
}

QRect SourceRect(const BgrBuffer& b, const Rect* source) {
    QRect all(0, 0, b.width, b.height);
    if (!source) return all;
    return QRect(QPoint(source->left, source->top), QPoint(source->right - 1, source->bottom - 1)) &
           all;
}

void Draw(DrawContext* dc, const QRect& target, const BgrBuffer& b, const QRect& from) {
    QRegion drawable = DrawableRegion(dc) & target;
    if (drawable.isEmpty()) return;
    QRect bounds = drawable.boundingRect();
    // Every pixel of one whole rectangle is written: nothing under it is read.
    if (drawable.rectCount() != 1)
        PrepareSurface(dc, bounds);
    else
        PrepareOverwrite(dc, bounds);
    QImage& image = dc->surface->image;
    bool unscaled = target.size() == from.size();
    uchar* rows = image.bits();
    const qsizetype rowBytes = image.bytesPerLine();
    for (const QRect& r : drawable) {
        if (unscaled) {
            RowCopy c{b, from.top() + r.top() - target.top(),
                      from.left() + r.left() - target.left(),
                      rows + r.top() * rowBytes + 4 * r.left(), rowBytes};
            ConvertRows(c, r.width(), r.height());
            continue;
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* dst = reinterpret_cast<uint32_t*>(rows + y * rowBytes) + r.left();
            int dy = y - target.top();
            int sy = from.top() + int((int64_t(dy) * from.height()) / target.height());
            ScaleRow(PictureRow(b, sy), dst, r.width(), from.left(), from.width(),
                     r.left() - target.left(), target.width());
        }
    }
    if (IsMonoTarget(dc)) MakeMonochrome(dc, image, bounds);
    FinishSurface(dc, bounds);
}

} // namespace

bool BlitBgrBuffer(DcHandle dc, int x, int y, const BgrBuffer& buffer, const Rect* source) {
    if (!IsLiveDc(dc) || !ValidBuffer(buffer)) return false;
    QRect from = SourceRect(buffer, source);
    if (from.isEmpty()) return true;
    QRect target = MapRect(dc, x, y, x + from.width(), y + from.height());
    Draw(dc, target, buffer, from);
    return true;
}

bool StretchBgrBuffer(DcHandle dc, const Rect& dest, const BgrBuffer& buffer, const Rect* source) {
    if (!IsLiveDc(dc) || !ValidBuffer(buffer)) return false;
    QRect from = SourceRect(buffer, source);
    QRect target = MapRect(dc, dest.left, dest.top, dest.right, dest.bottom);
    if (from.isEmpty() || target.isEmpty()) return true;
    Draw(dc, target, buffer, from);
    return true;
}

bool OpenPixelRows(DcHandle dc, const Rect& area, PixelRows* rows) {
    if (!IsLiveDc(dc) || IsMonoTarget(dc)) return false;
    QRect target = MapRect(dc, area.left, area.top, area.right, area.bottom);
    if (target.isEmpty() || target.width() != area.right - area.left ||
        target.height() != area.bottom - area.top)
        return false;
    if (DrawableRegion(dc).intersected(target) != QRegion(target)) return false;
    PrepareSurface(dc, target);
    QImage& image = dc->surface->image;
    rows->strideWords = int(image.bytesPerLine() / 4);
    rows->first = reinterpret_cast<uint32_t*>(image.scanLine(target.top())) + target.left();
    rows->width = target.width();
    rows->height = target.height();
    const BitmapObject* section = ShadowedBitmap(dc);
    rows->opaque = section && section->wrapped ? 0 : 0xFF000000u;
    return true;
}

void ClosePixelRows(DcHandle dc, const Rect& area) {
    if (!IsLiveDc(dc)) return;
    FinishSurface(dc, MapRect(dc, area.left, area.top, area.right, area.bottom));
}

void ClosePixelRowsKept(DcHandle dc, const Rect& area) {
    if (!IsLiveDc(dc)) return;
    FinishSurface(dc, MapRect(dc, area.left, area.top, area.right, area.bottom), true);
}

void ConvertBgrRow(const PixelRows& rows, int row, const uint8_t* src) {
    SpreadRow24(rows.first + int64_t(row) * rows.strideWords, src, size_t(rows.width), kOpaque);
}
