/*
 * Turns a stitch's bitmap into a grid of small pictures, one for each cell of the stitch. The
 * bitmap is read as 24-bit rows, scaled by nearest pixel to the size of all cells together, and
 * then cut cell by cell. These steps are separate, so one read can serve several sizes and the
 * cells can lie in allocations of their own or in the caller's memory.
 */
#include "knit/stitch_picture_grid.h"

#include "shell/alloc.h"

#include "platform/bitmap.h"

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

// The row length comes from BitmapRowBytes, so rows must be stepped by rowBytes and not by width *
// 3. On 0 `out` may already hold a new size and buffer, so its contents must not be used.
int ReadStitchSource(BitmapHandle bitmap, StitchSource* out) {
    BitmapInfo info;
    if (!bitmap || !GetBitmapInfo(bitmap, &info) || info.width <= 0 || info.height <= 0) return 0;
    out->width = info.width;
    out->height = info.height;
    out->rowBytes = size_t(BitmapRowBytes(info.width, 24));
    out->rows.resize(out->rowBytes * size_t(info.height));
    return GetBitmapPixels(bitmap, 24, false, out->rows.data(), int64_t(out->rows.size()));
}

void ScaleStitchSource(const StitchSource& source, int32_t w, int32_t h,
                       std::vector<uint8_t>* out) {
    out->resize(size_t(w) * size_t(h) * 3);
    std::vector<size_t> columns(static_cast<size_t>(w));
    // Each output column's byte offset is worked out once for all rows. A row of 10 pixels scaled
    // to 4 takes pixels 0, 2, 5 and 7, at offsets 0, 6, 15 and 21.
    for (int32_t x = 0; x < w; ++x)
        columns[size_t(x)] = size_t(int64_t(x) * source.width / w) * 3;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row =
            source.rows.data() + size_t(int64_t(y) * source.height / h) * source.rowBytes;
        uint8_t* to = out->data() + size_t(y) * size_t(w) * 3;
        for (int32_t x = 0; x < w; ++x, to += 3)
            std::memcpy(to, row + columns[size_t(x)], 3);
    }
}

int ReadScaledStitchBitmap(BitmapHandle bitmap, int32_t w, int32_t h, std::vector<uint8_t>* out) {
    StitchSource source;
    if (!ReadStitchSource(bitmap, &source)) return 0;
    ScaleStitchSource(source, w, h, out);
    return 1;
}

namespace {

// The products are formed in 64 bits so that an overflow cannot pass for a match: 12 stitches of 8
// pixels need a total width of exactly 96.
int SizesAgree(const StitchRecord& r, int32_t cw, int32_t ch, int32_t tw, int32_t th) {
    if (cw <= 0 || ch <= 0 || r.stitches <= 0 || r.rows <= 0) return 0;
    if (int64_t(cw) * r.stitches != tw || int64_t(ch) * r.rows != th) return 0;
    return int64_t(tw) * th <= kMaxBitmapPixels;
}

} // namespace

namespace {

// Cell (c, r) of the scaled rows, stitches cells of cw pixels a row.
const uint8_t* ScaledCell(const std::vector<uint8_t>& scaled, int32_t stitches, int32_t c,
                          int32_t r, int32_t cw, int32_t ch) {
    // With 3 stitches of 4 x 5 pixel cells, cell (1, 2) starts at 2 * 5 * 12 * 3 + 1 * 4 * 3 = 372
    // bytes.
    return scaled.data() + ptrdiff_t(r) * ch * ptrdiff_t(cw) * stitches * 3 + ptrdiff_t(c) * cw * 3;
}

} // namespace

void BuildStitchPictureCells(StitchPicture** grid, int32_t stitches, int32_t rows,
                             const std::vector<uint8_t>& scaled, int32_t cw, int32_t ch) {
    ptrdiff_t rowBytes = ptrdiff_t(cw) * stitches * 3;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < stitches; ++c) {
            const uint8_t* cell = ScaledCell(scaled, stitches, c, r, cw, ch);
            auto* picture = static_cast<StitchPicture*>(AllocOrWarn(sizeof(StitchPicture), 0));
            *picture = BuildStitchPictureOfRows(cell, nullptr, rowBytes, cw, ch, 0);
            grid[r * stitches + c] = picture;
        }
}

void BuildStitchPictureCellsIn(StitchPicture** grid, StitchPicture* pictures, uint8_t* memory,
                               int32_t stitches, int32_t rows, const std::vector<uint8_t>& scaled,
                               int32_t cw, int32_t ch) {
    ptrdiff_t rowBytes = ptrdiff_t(cw) * stitches * 3;
    size_t cellBytes = StitchPictureBytes(cw, ch);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < stitches; ++c) {
            int32_t i = r * stitches + c;
            const uint8_t* cell = ScaledCell(scaled, stitches, c, r, cw, ch);
            // Cell i owns the i-th slice of cellBytes, and the grid only points into `pictures`,
            // so both blocks must outlive the grid.
            pictures[i] = BuildStitchPictureOfRowsIn(memory + size_t(i) * cellBytes, cell, nullptr,
                                                     rowBytes, cw, ch, 0);
            grid[i] = &pictures[i];
        }
}

void BuildStitchPictureGrid(StitchRecord* record, int32_t kind, int32_t cellWidth,
                            int32_t cellHeight, int32_t totalWidth, int32_t totalHeight) {
    if (!record || kind < 1 || kind > 3) return;
    FreeStitchPictures(kind, record);
    std::vector<uint8_t> scaled;
    // The old grid is gone by now, so a failure leaves none. The size check short-circuits the
    // read, so no buffer is allocated for totals that disagree or exceed the pixel limit.
    if (!SizesAgree(*record, cellWidth, cellHeight, totalWidth, totalHeight) ||
        !ReadScaledStitchBitmap(SourceOfKind(*record, kind), totalWidth, totalHeight, &scaled)) {
        record->state = kStitchUnusable;
        return;
    }
    size_t count = size_t(record->stitches) * size_t(record->rows);
    GridOfKind(*record, kind) =
        static_cast<StitchPicture**>(AllocOrWarn(sizeof(StitchPicture*) * count, 1));
    BuildStitchPictureCells(GridOfKind(*record, kind), record->stitches, record->rows, scaled,
                            cellWidth, cellHeight);
}
