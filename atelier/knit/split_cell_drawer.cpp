/*
 * Draws knit cells from the bottom row up, each column's below_ entry telling the next row what
 * lies under it. SplitCellRows gathers cells into runs that Flush shades at the row's end, and
 * once the grid turns irregular it writes them one by one through drawer_. WholeCellRows writes at
 * once: DrawRun chooses a picture and an under colour, with Pair merging two pictures where
 * needed, and copies the cell ShadedCell keeps or shades it in place.
 */
#include "knit/split_cell_drawer.h"

#include "knit/split_cell_drawer_copy.h"

#include <algorithm>
#include <iterator>

// With 8-pixel cells, stride 1000 and maskOffset 10000, lastOffset_ is 9000 + 24 = 9024.
SplitCellRows::SplitCellRows(int32_t columns, int32_t cellWidth, int32_t stride, int32_t maskOffset,
                             const uint8_t* end)
    : below_(size_t(std::max(columns, 0))), cellWidth_(cellWidth), stride_(stride),
      maskOffset_(maskOffset), lastOffset_(int64_t(maskOffset - stride) + int64_t(cellWidth) * 3),
      end_(end), regular_(drawer_.unbordered) {}

void SplitCellRows::DrawRun(int32_t column, int32_t count, const StitchPicture* pic, uint8_t* cell,
                            uint32_t colour) {
    Draw(column, pic, cell, colour);
    if (count < 2) return;
    const int64_t step = int64_t(cellWidth_) * 3;
    // Draw has already replaced the first column's entry, so what lies below the run is read from
    // the second.
    const Below& b = below_[size_t(column + 1)];
    // Every further cell takes Draw's queue, each one more copy of the run the second joins.
    if (!pic || pic != b.pic || !regular_ || cell + (count - 1) * step + lastOffset_ > end_) {
        for (int32_t k = 1; k < count; ++k)
            Draw(column + k, pic, cell + k * step, colour);
        return;
    }
    // For count 5, Draw handled the first cell, Queue adds the second, and count - 2 = 3 more
    // copies complete the run. The loop then overwrites the entry b refers to, so b.colour must be
    // read first.
    Queue(*pic, cell + step, colour, b.colour);
    runs_.back().copies += count - 2;
    for (int32_t k = 1; k < count; ++k)
        below_[size_t(column + k)] = {pic, cell + k * step, colour, 1};
}

void SplitCellRows::Flush() {
    ShadeRuns(runs_.data(), int32_t(runs_.size()), stride_);
    runs_.clear();
}

// A cell of another size may reach into its neighbours, so every cell before it is written first
// as the split order would have.
void SplitCellRows::StopQueueing() {
    // Redrawing a queued cell repeats its stitch pixels and lays its see-through ones into the
    // cell above. Columns not yet reached in this row still hold the previous row's cells, so
    // those are settled too.
    regular_ = 0;
    Flush();
    for (Below& b : below_)
        if (b.queued)
            drawer_.Draw(b.pic, b.cell, end_, stride_, maskOffset_, b.colour), b.queued = 0;
}

void SplitCellRows::DrawOther(Below& b, const StitchPicture* pic, uint8_t* cell, uint32_t colour) {
    if (regular_ && !Fits(pic)) StopQueueing();
    // A null picture does not fit either, so regular_ is 0 by now and *pic is not reached.
    int queue = regular_ && cell + lastOffset_ <= end_ && solids_.Of(*pic);
    if (queue) {
        Queue(*pic, cell, colour, b.colour);
    } else {
        // The queued cell below still owes this cell its see-through pixels.
        if (b.queued) drawer_.Draw(b.pic, b.cell, end_, stride_, maskOffset_, b.colour);
        drawer_.Draw(pic, cell, end_, stride_, maskOffset_, colour);
    }
    // Null for a picture that does not fit keeps Draw's rule that a non-null entry has the grid's
    // size.
    b = {Fits(pic) ? pic : nullptr, cell, colour, queue};
}

namespace {

std::vector<uint8_t>& ShadedCellStore() {
    static std::vector<uint8_t> cells;
    return cells;
}

} // namespace

WholeCellRows::WholeCellRows(int32_t columns, int32_t cellWidth, int32_t stride, int32_t maskOffset)
    : below_(size_t(std::max(columns, 0))), cellWidth_(cellWidth), stride_(stride),
      maskOffset_(maskOffset), cellBytes_(cellWidth * 3), cellHeight_(maskOffset / stride),
      shadedCells_(ShadedCellStore()) {}

int WholeCellRows::LayBelow(int32_t column, Laid laid, const StitchPicture* pic, uint32_t colour) {
    // Only these two kinds make Pair index the lower picture's mask and pixels by the upper one's
    // positions, so only they need a matching size.
    if ((laid == kSeeThrough || laid == kStitch) && !Fits(pic)) return 0;
    below_[size_t(column)] = {laid, pic, colour};
    return 1;
}

int WholeCellRows::DrawRun(int32_t column, int32_t count, const StitchPicture* pic, uint8_t* cell,
                           uint32_t colour) {
    if (!pic) {
        for (int32_t k = 0; k < count; ++k, cell += cellBytes_) {
            DrawFlatCell(cellWidth_, cellHeight_, cell, nullptr, stride_, colour, 0);
            below_[size_t(column + k)] = {};
        }
        return 1;
    }
    if (!Fits(pic)) return 0;
    const Below& b = below_[size_t(column)];
    const StitchPicture* shown = pic;
    uint32_t under = 0;
    // Over nothing, under stays 0 and see-through pixels shade to black. Over the same picture's
    // see-through pixels, pic already holds the right bytes and needs no pair. A black pair also
    // falls back to pic over 0, so one kept cell serves whatever colour lies below.
    if (b.laid != kNothing && !solids_.Of(*pic)) {
        const Paired* p = b.laid == kSeeThrough && b.pic == pic ? nullptr : &Pair(*pic, b);
        if (!p || !p->black) shown = p ? &p->picture : pic, under = b.colour;
    }
    if (const uint8_t* shaded = ShadedCell(*shown, colour, under)) {
        CopyCellAcross(shaded, cellBytes_, cellHeight_, cell, stride_, count);
    } else {
        ShadeTwoColourRows(*shown, cell, stride_, colour, under);
        RepeatCellAcross(cell, cellBytes_, cellHeight_, stride_, count - 1);
    }
    std::fill(below_.begin() + column, below_.begin() + column + count,
              Below{kSeeThrough, pic, colour});
    return 1;
}

// The picture value a see-through pixel shows in the colour below; 0 shades to black, 255 to
// the colour itself.
const WholeCellRows::Paired& WholeCellRows::Pair(const StitchPicture& own, const Below& b) {
    for (const Paired& p : paired_)
        if (p.own == &own && p.below == b.pic && p.laid == b.laid) return p;
    // Entries are reused in turn: the ninth distinct pair takes the first one's place.
    Paired& p = paired_[nextPair_];
    nextPair_ = (nextPair_ + 1) % kPairs;
    // The cells shaded from the picture given up would be taken for the new one's.
    if (p.own) std::fill(std::begin(shaded_), std::end(shaded_), Shaded{}), shadedCount_ = 0;
    p.own = &own, p.below = b.pic, p.laid = b.laid, p.black = 1;
    size_t count = size_t(own.width) * size_t(own.height);
    // Three picture bytes a pixel, then one mask byte: 80 pixels take 240 + 80 = 320. p.picture
    // points into this buffer, so resizing it later would leave those pointers dangling.
    p.bytes.resize(count * 4);
    uint8_t *pixels = p.bytes.data(), *mask = pixels + count * 3;
    std::copy(own.mask, own.mask + count, mask);
    static const uint8_t kNone[3] = {0, 0, 0}, kWhole[3] = {255, 255, 255};
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* from = own.pixels + i * 3;
        if (own.mask[i] != kMaskStitch) {
            int shows = b.laid == kColour ||
                        (b.laid == kSeeThrough && b.pic->mask[i] != kMaskStitch) ||
                        (b.laid == kStitch && b.pic->mask[i] == kMaskStitch);
            from = !shows ? kNone : b.laid == kColour ? kWhole : b.pic->pixels + i * 3;
            p.black &= !from[0] && !from[1] && !from[2];
        }
        std::copy(from, from + 3, pixels + i * 3);
    }
    p.picture = {pixels, mask, own.width, own.height, own.greyTable};
    return p;
}

const uint8_t* WholeCellRows::ShadedCell(const StitchPicture& pic, uint32_t colour,
                                         uint32_t below) {
    uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(&pic)) ^ uint64_t(colour) * 0x9E3779B1u ^
                   uint64_t(below) * 0x85EBCA77u;
    uint32_t slot = uint32_t(key ^ key >> 17) & (kShadedSlots - 1);
    // The key only picks where to start; the three fields decide a match. A free slot can end the
    // search because entries are not removed singly, only all together in Pair.
    for (;; slot = (slot + 1) & (kShadedSlots - 1)) {
        const Shaded& s = shaded_[slot];
        if (s.at < 0) break;
        if (s.picture == &pic && s.colour == colour && s.below == below)
            return shadedCells_.data() + s.at;
    }
    // Half the slots stay free, so that every search ends soon.
    if (shadedCount_ >= kMostShaded) return nullptr;
    const int32_t tiledBytes = TiledRowBytes(cellBytes_);
    int32_t at = shadedCount_++ * tiledBytes * cellHeight_;
    size_t needed = size_t(at) + size_t(tiledBytes) * size_t(cellHeight_);
    // Growing may move the store, so a returned pointer holds only until the next call, while the
    // offsets in the slots stay valid.
    if (shadedCells_.size() < needed) shadedCells_.resize(needed);
    ShadeTwoColourRows(pic, shadedCells_.data() + at, tiledBytes, colour, below);
    TileCellRows(shadedCells_.data() + at, cellBytes_, cellHeight_);
    shaded_[slot] = {&pic, colour, below, at};
    return shadedCells_.data() + at;
}
