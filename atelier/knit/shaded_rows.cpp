#include "knit/shaded_rows.h"

#include "knit/run_breaks.h"

#include "platform/pixel_rows.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// Row r of the picture: its pixels and its mask classes.
inline const uint8_t* PixelRow(const StitchPicture& pic, int32_t r) {
    return pic.pixels + int64_t(r) * pic.width * 3;
}

inline const uint8_t* MaskRow(const StitchPicture& pic, int32_t r) {
    return pic.mask + int64_t(r) * pic.width;
}

inline uint32_t CellColour(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// A colour's levels over `bytes` bytes, Blue first, in stores of a 24-byte pattern of three
// little-endian words: up to 23 bytes past them are written too.
constexpr size_t kLevelSlack = 24;

void FillLevels(uint8_t* dst, size_t bytes, uint32_t colour) {
    const uint64_t c = colour & 0xFFFFFF;
    const uint64_t w0 = c | c << 24 | c << 48, w1 = c >> 16 | c << 8 | c << 32 | c << 56;
    const uint64_t w2 = c >> 8 | c << 16 | c << 40;
    for (size_t b = 0; b < bytes; b += kLevelSlack) {
        std::memcpy(dst + b, &w0, 8);
        std::memcpy(dst + b + 8, &w1, 8);
        std::memcpy(dst + b + 16, &w2, 8);
    }
}

// The picture's rows and their stitch bytes laid side by side over a few cells, a whole
// number of the shading kernel's steps and at least kTileBytes a row, for a picture of
// `width` pixels.
constexpr int32_t kTileBytes = 128, kKernelStep = 32;

size_t TileBytes(int32_t width) {
    const int32_t cellBytes = std::max(width, 1) * 3;
    const int32_t whole = kKernelStep / std::gcd(cellBytes, kKernelStep) * cellBytes;
    return size_t(whole) * size_t(std::max((kTileBytes + whole - 1) / whole, 1));
}

struct Tiles {
    std::vector<uint8_t> picture; // the picture laid: its pixels, then its mask
    std::vector<uint8_t> rows;    // each row's pixels, then each row's stitch bytes
    std::vector<uint8_t> stitch;  // the picture's stitch bytes, row after row
    int32_t width = 0, height = 0;
    size_t tileBytes = 0;
    int32_t tileCells = 0; // the cells a tile row holds

    int Of(const StitchPicture& pic) const {
        const size_t pixels = size_t(pic.width) * size_t(pic.height);
        if (pic.width != width || pic.height != height || picture.size() != 4 * pixels) return 0;
        return !pixels || (!std::memcmp(picture.data(), pic.pixels, 3 * pixels) &&
                           !std::memcmp(picture.data() + 3 * pixels, pic.mask, pixels));
    }

    void Lay(const StitchPicture& pic) {
        const size_t pixels = size_t(pic.width) * size_t(pic.height);
        picture.resize(4 * pixels);
        if (pixels) {
            std::memcpy(picture.data(), pic.pixels, 3 * pixels);
            std::memcpy(picture.data() + 3 * pixels, pic.mask, pixels);
        }
        width = pic.width, height = pic.height;
        stitch.resize(3 * pixels);
        for (size_t b = 0; b < stitch.size(); ++b)
            stitch[b] = pic.mask[b / 3] == kMaskStitch ? 0xFF : 0;
        const size_t tile = TileBytes(pic.width), cellBytes = size_t(pic.width) * 3;
        tileBytes = tile, tileCells = int32_t(tile) / std::max(pic.width * 3, 3);
        rows.resize(2 * tile * size_t(pic.height));
        for (int32_t r = 0; r < pic.height; ++r) {
            uint8_t* row = rows.data() + tile * size_t(r);
            uint8_t* stitchRow = row + tile * size_t(pic.height);
            std::memcpy(row, PixelRow(pic, r), cellBytes);
            std::memcpy(stitchRow, stitch.data() + cellBytes * size_t(r), cellBytes);
            for (size_t done = cellBytes; done < tile; done *= 2) {
                std::memcpy(row + done, row, std::min(done, tile - done));
                std::memcpy(stitchRow + done, stitchRow, std::min(done, tile - done));
            }
        }
    }
};

// Bytes from .. to - 1 of a stretch's row, in cells that keep their see-through pixels.
struct KeptBytes {
    size_t from, to;
};

// The tiles of the last few pictures shaded: a view shades the same few pictures stretch after
// stretch, and comparing a picture costs less than laying it. Kept by content, so that a
// picture built again in the same memory is laid again.
struct ShadeScratch {
    static constexpr int kKept = 4;
    Tiles kept[kKept];
    int next = 0;
    std::vector<uint8_t> levels;      // the stretch's colour levels and a tile's kept bytes
    std::vector<KeptBytes> keptBytes; // the stretch's cells that keep their see-through pixels
    std::vector<uint8_t> lone;        // a lone cell's colour levels and shaded rows
    // What the lone cell was last shaded from: cells of one picture and colours come in runs.
    const Tiles* loneTiles = nullptr;
    uint32_t loneColour = 0, loneBelow = 0;

    const Tiles& TilesOf(const StitchPicture& pic) {
        for (const Tiles& t : kept)
            if (t.Of(pic)) return t;
        Tiles& laid = kept[next];
        next = (next + 1) % kKept;
        laid.Lay(pic);
        if (loneTiles == &laid) loneTiles = nullptr;
        return laid;
    }
};

ShadeScratch& TheScratch() {
    thread_local ShadeScratch scratch;
    return scratch;
}

// A lone cell shaded whole, its rows one after another, and the picture's stitch bytes. Its
// colour levels repeat every three bytes, so the cell is one span for the kernel.
struct LoneCell {
    const uint8_t* shaded;
    const uint8_t* stitch;
};

LoneCell ShadeLoneCell(const StitchPicture& pic, uint32_t colour, uint32_t below) {
    ShadeScratch& scratch = TheScratch();
    const Tiles& tiles = scratch.TilesOf(pic);
    const size_t bytes = size_t(pic.width) * size_t(pic.height) * 3;
    scratch.lone.resize(3 * bytes + 2 * kLevelSlack);
    uint8_t* own = scratch.lone.data();
    uint8_t* under = own + bytes + kLevelSlack;
    uint8_t* shaded = under + bytes + kLevelSlack;
    if (scratch.loneTiles == &tiles && scratch.loneColour == colour && scratch.loneBelow == below)
        return {shaded, tiles.stitch.data()};
    scratch.loneTiles = &tiles, scratch.loneColour = colour, scratch.loneBelow = below;
    FillLevels(own, bytes, colour);
    if (below != colour) FillLevels(under, bytes, below);
    ShadePickedRow(shaded, own, below != colour ? under : own, tiles.stitch.data(), pic.pixels,
                   bytes);
    return {shaded, tiles.stitch.data()};
}

// A stretch of cells of one picture side by side, each in its own colours, shaded a row of the
// stretch at a time by the row kernel that picks each byte's colour level by its class: a tile
// at a time under each cell's colour levels. ⌊k × P / 255⌋ is worked out, not looked up: the
// shade table holds the same.
class CellStretch {
  public:
    // For up to `most` cells at a time; one stretch at a time, since all share one scratch.
    CellStretch(const StitchPicture& pic, int32_t most) : pic_(pic), cellBytes_(pic.width * 3) {
        ShadeScratch& scratch = TheScratch();
        const Tiles& laid = scratch.TilesOf(pic);
        tileBytes_ = laid.tileBytes;
        const int32_t tiles = std::clamp(kStretchBytes / int32_t(tileBytes_), 1,
                                         (std::max(most, 1) + laid.tileCells - 1) / laid.tileCells);
        cells_ = tiles * laid.tileCells;
        pixels_ = laid.rows.data(), stitch_ = pixels_ + tileBytes_ * size_t(pic.height);
        const size_t bytes = size_t(cells_) * size_t(cellBytes_);
        scratch.levels.resize(2 * bytes + tileBytes_ + 2 * kLevelSlack);
        own_ = scratch.levels.data(), under_ = own_ + bytes + kLevelSlack;
        held_ = under_ + bytes + kLevelSlack;
        kept_ = &scratch.keptBytes;
        kept_->clear();
    }

    int32_t Cells() const { return cells_; }

    // Cells from .. to - 1 of the stretch in colour `own` over `under`, set in order.
    void SetCells(int32_t from, int32_t to, uint32_t own, uint32_t under) {
        const size_t at = size_t(from) * size_t(cellBytes_);
        const size_t bytes = size_t(to - from) * size_t(cellBytes_);
        FillLevels(own_ + at, bytes, own);
        FillLevels(under_ + at, bytes, under);
    }

    // The see-through pixels of cells from .. to - 1 are kept; set in order.
    void SetKept(int32_t from, int32_t to) {
        kept_->push_back({size_t(from) * size_t(cellBytes_), size_t(to) * size_t(cellBytes_)});
    }

    // The first `count` cells, from `cell` on, rows `stride` apart.
    void Shade(uint8_t* cell, int32_t stride, int32_t count) {
        const size_t bytes = size_t(count) * size_t(cellBytes_);
        for (int32_t r = 0; r < pic_.height; ++r) {
            uint8_t* out = cell + int64_t(r) * stride;
            const uint8_t* pixels = pixels_ + tileBytes_ * size_t(r);
            const uint8_t* stitch = stitch_ + tileBytes_ * size_t(r);
            const KeptBytes* kept = kept_->data();
            const KeptBytes* keptEnd = kept + kept_->size();
            for (size_t at = 0; at < bytes; at += tileBytes_) {
                const Tile t = {pixels, stitch, own_ + at, under_ + at};
                const size_t n = std::min(tileBytes_, bytes - at);
                while (kept < keptEnd && kept->to <= at)
                    ++kept;
                if (kept < keptEnd && kept->from < at + n)
                    ShadeKeeping(out, at, n, t, kept, keptEnd);
                else
                    ShadePickedRow(out + at, t.own, t.under, t.stitch, t.pixels, n);
            }
        }
        kept_->clear();
    }

  private:
    // About this many bytes a row are shaded together.
    static constexpr int32_t kStretchBytes = 768;

    struct Tile {
        const uint8_t* __restrict pixels, * __restrict stitch;
        const uint8_t* __restrict own, * __restrict under;
    };

    // Bytes at .. at + n - 1 of the row shaded in place, the kept cells' bytes held aside
    // first and laid back at their see-through bytes: only kept cells read what lies there.
    void ShadeKeeping(uint8_t* out, size_t at, size_t n, const Tile& t, const KeptBytes* kept,
                      const KeptBytes* keptEnd) {
        const size_t end = at + n;
        const KeptBytes* last = kept;
        for (; last < keptEnd && last->from < end; ++last) {
            const size_t from = std::max(last->from, at), to = std::min(last->to, end);
            std::memcpy(held_ + (from - at), out + from, to - from);
        }
        ShadePickedRow(out + at, t.own, t.under, t.stitch, t.pixels, n);
        for (; kept < last; ++kept) {
            const size_t from = std::max(kept->from, at), to = std::min(kept->to, end);
            LayBack(out + from, held_ + (from - at), t.stitch + (from - at), to - from);
        }
    }

    static void LayBack(uint8_t* __restrict out, const uint8_t* __restrict held,
                        const uint8_t* __restrict stitch, size_t bytes) {
        for (size_t b = 0; b < bytes; ++b)
            out[b] = uint8_t((out[b] & stitch[b]) | (held[b] & ~stitch[b]));
    }

    const StitchPicture& pic_;
    int32_t cellBytes_, cells_;
    size_t tileBytes_;
    const uint8_t *pixels_, *stitch_;
    uint8_t *own_, *under_, *held_;
    std::vector<KeptBytes>* kept_;
};

inline int StitchOnlyCell(const MaskedCellRow& m, int32_t k) {
    if (!m.stitchOnly) return 0;
    const int32_t at = m.first + k;
    return int(m.stitchOnly[at / 64] >> (at % 64) & 1);
}

} // namespace

void ShadeTwoColourRows(const StitchPicture& pic, uint8_t* cell, int32_t stride, uint32_t colour,
                        uint32_t below) {
    const LoneCell lone = ShadeLoneCell(pic, colour, below);
    const size_t cellBytes = size_t(pic.width) * 3;
    for (int32_t r = 0; r < pic.height; ++r)
        std::memcpy(cell + int64_t(r) * stride, lone.shaded + cellBytes * size_t(r), cellBytes);
}

// Each pixel stored whole where its class puts it, so that neither cell is read.
void ShadeSplitRows(const StitchPicture& pic, uint8_t* cell, int32_t stride, int32_t maskOffset,
                    uint32_t colour) {
    const LoneCell lone = ShadeLoneCell(pic, colour, colour);
    const size_t cellBytes = size_t(pic.width) * 3;
    for (int32_t r = 0; r < pic.height; ++r) {
        uint8_t* out = cell + int64_t(r) * stride;
        const uint8_t* shaded = lone.shaded + cellBytes * size_t(r);
        const uint8_t* stitch = lone.stitch + cellBytes * size_t(r);
        for (size_t b = 0; b < cellBytes; b += 3)
            std::memcpy((stitch[b] ? out : out + maskOffset) + b, shaded + b, 3);
    }
}

// Each row doubles what it holds, so that a long run takes few copies.
void RepeatCellAcross(uint8_t* cell, int32_t cellBytes, int32_t height, int32_t stride,
                      int32_t count) {
    if (count <= 0) return;
    const size_t one = size_t(cellBytes), total = one * size_t(count + 1);
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* row = cell + int64_t(r) * stride;
        for (size_t done = one; done < total; done *= 2)
            std::memcpy(row + done, row, std::min(done, total - done));
    }
}

// One cell shaded, then copied across its run: copying a cell costs less than shading it.
void ShadeRuns(const ShadeRun* runs, int32_t count, int32_t stride) {
    for (const ShadeRun* run = runs; run < runs + count; ++run) {
        const StitchPicture& pic = *run->picture;
        ShadeTwoColourRows(pic, run->cell, stride, run->colour, run->below);
        RepeatCellAcross(run->cell, pic.width * 3, pic.height, stride, run->copies);
    }
}

// Every cell shaded in its run's colours.
void ShadeRowRuns(const RowRuns& row, int32_t stride) {
    CellStretch stretch(*row.picture, row.last - row.first);
    const size_t cellBytes = size_t(row.picture->width) * 3;
    uint32_t own = 0, under = 0;
    for (int32_t at = row.first, next = at; at < row.last;) {
        const int32_t cells = std::min(stretch.Cells(), row.last - at);
        for (int32_t i = at; i < at + cells;) {
            if (i == next) {
                const size_t c = 3 * size_t(i - row.first);
                own = CellColour(row.colours + c);
                under = row.belows ? CellColour(row.belows + c) : 0;
                next = NextRunBreak(row.breaks, i);
            }
            const int32_t end = std::min(next, at + cells);
            stretch.SetCells(i - at, end - at, own, under);
            i = end;
        }
        stretch.Shade(row.cell + size_t(at - row.first) * cellBytes, stride, cells);
        at += cells;
    }
}

void ShadeCellRow(const CellRow& row, int32_t stride) {
    const MaskedCellRow whole = {row, nullptr, 0};
    ShadeMaskedCellRows(&whole, 1, stride);
}

void ShadeMaskedCellRows(const MaskedCellRow* rows, int32_t count, int32_t stride) {
    for (const MaskedCellRow* m = rows; m < rows + count; ++m) {
        const CellRow& row = m->row;
        CellStretch stretch(*row.picture, row.count);
        const size_t cellBytes = size_t(row.picture->width) * 3;
        for (int32_t at = 0; at < row.count;) {
            const int32_t cells = std::min(stretch.Cells(), row.count - at);
            // Neighbours alike in colours and kind take one fill.
            for (int32_t k = 0, next; k < cells; k = next) {
                const size_t c = size_t(at + k) * size_t(row.step);
                const int only = StitchOnlyCell(*m, at + k);
                for (next = k + 1; next < cells; ++next) {
                    const size_t n = size_t(at + next) * size_t(row.step);
                    if (row.colours[n] != row.colours[c] || row.belows[n] != row.belows[c] ||
                        StitchOnlyCell(*m, at + next) != only)
                        break;
                }
                stretch.SetCells(k, next, row.colours[c], row.belows[c]);
                if (only) stretch.SetKept(k, next);
            }
            stretch.Shade(row.cell + size_t(at) * cellBytes, stride, cells);
            at += cells;
        }
    }
}
