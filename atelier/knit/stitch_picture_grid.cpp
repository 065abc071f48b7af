#include "knit/stitch_picture_grid.h"

#include "shell/alloc.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <cstring>
#include <vector>

namespace {

BitmapHandle SourceOfKind(const StitchRecord& record, int32_t kind) {
    if (kind == 1) return record.smallBitmap;
    if (kind == 2) return record.largeBitmap;
    return record.printBitmap;
}

StitchPicture**& GridOfKind(StitchRecord& record, int32_t kind) {
    if (kind == 1) return record.smallPictures;
    if (kind == 2) return record.largePictures;
    return record.printPictures;
}

} // namespace

int ReadScaledStitchBitmap(BitmapHandle bitmap, int32_t w, int32_t h, std::vector<uint8_t>* out) {
    BitmapInfo info;
    if (!bitmap || !GetBitmapInfo(bitmap, &info) || info.width <= 0 || info.height <= 0) return 0;
    size_t rowBytes = size_t(BitmapRowBytes(info.width, 24));
    std::vector<uint8_t> source(rowBytes * size_t(info.height));
    if (!GetBitmapPixels(bitmap, 24, false, source.data(), int64_t(source.size()))) return 0;
    out->resize(size_t(w) * size_t(h) * 3);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = source.data() + size_t(int64_t(y) * info.height / h) * rowBytes;
        uint8_t* to = out->data() + size_t(y) * size_t(w) * 3;
        for (int32_t x = 0; x < w; ++x, to += 3)
            std::memcpy(to, row + size_t(int64_t(x) * info.width / w) * 3, 3);
    }
    return 1;
}

namespace {

int SizesAgree(const StitchRecord& r, int32_t cw, int32_t ch, int32_t tw, int32_t th) {
    if (cw <= 0 || ch <= 0 || r.stitches <= 0 || r.rows <= 0) return 0;
    if (int64_t(cw) * r.stitches != tw || int64_t(ch) * r.rows != th) return 0;
    return int64_t(tw) * th <= kMaxBitmapPixels;
}

// Cell (column, row) of the scaled pixels, as the cell bitmap's top-down rows.
void CopyCell(const std::vector<uint8_t>& scaled, int32_t totalWidth, int32_t cw, int32_t ch,
              int32_t column, int32_t row, uint8_t* cellRows) {
    size_t cellRowBytes = size_t(BitmapRowBytes(cw, 24));
    for (int32_t y = 0; y < ch; ++y) {
        size_t at = (size_t(row * ch + y) * size_t(totalWidth) + size_t(column * cw)) * 3;
        std::memcpy(cellRows + size_t(y) * cellRowBytes, scaled.data() + at, size_t(cw) * 3);
    }
}

} // namespace

int BuildStitchPictureCells(StitchPicture** grid, int32_t stitches, int32_t rows,
                            const std::vector<uint8_t>& scaled, int32_t cw, int32_t ch,
                            int32_t twoClass) {
    uint8_t* maskBits = nullptr;
    uint8_t* cellBits = nullptr;
    BitmapHandle mask = CreateDibSection(cw, -ch, 24, &maskBits);
    BitmapHandle cell = CreateDibSection(cw, -ch, 24, &cellBits);
    int built = mask && cell;
    if (built) std::memset(maskBits, 255, size_t(BitmapRowBytes(cw, 24)) * size_t(ch));
    for (int32_t r = 0; r < rows && built; ++r)
        for (int32_t c = 0; c < stitches && built; ++c) {
            CopyCell(scaled, cw * stitches, cw, ch, c, r, cellBits);
            auto* picture = static_cast<StitchPicture*>(AllocOrWarn(sizeof(StitchPicture), 1));
            *picture = BuildStitchPicture(cell, mask, cw, ch, twoClass);
            grid[r * stitches + c] = picture;
            built = picture->width != 0;
        }
    if (mask) DeleteObject(mask);
    if (cell) DeleteObject(cell);
    return built;
}

void BuildStitchPictureGrid(StitchRecord* record, int32_t kind, int32_t cellWidth,
                            int32_t cellHeight, int32_t totalWidth, int32_t totalHeight) {
    if (!record || kind < 1 || kind > 3) return;
    FreeStitchPictures(kind, record);
    std::vector<uint8_t> scaled;
    if (!SizesAgree(*record, cellWidth, cellHeight, totalWidth, totalHeight) ||
        !ReadScaledStitchBitmap(SourceOfKind(*record, kind), totalWidth, totalHeight, &scaled)) {
        record->state = kStitchUnusable;
        return;
    }
    size_t count = size_t(record->stitches) * size_t(record->rows);
    GridOfKind(*record, kind) =
        static_cast<StitchPicture**>(AllocOrWarn(sizeof(StitchPicture*) * count, 1));
    if (BuildStitchPictureCells(GridOfKind(*record, kind), record->stitches, record->rows, scaled,
                                cellWidth, cellHeight, kind == 3))
        return;
    FreeStitchPictures(kind, record);
    record->state = kStitchUnusable;
}
