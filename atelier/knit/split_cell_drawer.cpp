#include "knit/split_cell_drawer.h"

#include <algorithm>

SplitCellRows::SplitCellRows(int32_t columns, int32_t cellWidth, int32_t stride, int32_t maskOffset,
                             const uint8_t* end)
    : below_(size_t(std::max(columns, 0))), cellWidth_(cellWidth), stride_(stride),
      maskOffset_(maskOffset), lastOffset_(int64_t(maskOffset - stride) + int64_t(cellWidth) * 3),
      end_(end), regular_(drawer_.unbordered) {}

const SplitCellRows::Kept& SplitCellRows::Find(const StitchPicture& pic) {
    for (Kept& k : kept_)
        if (k.rows.picture == &pic) return *(last_ = &k);
    // The queued runs may point at the entry given up.
    Flush();
    last_ = &kept_[next_];
    next_ = (next_ + 1) % kKept;
    PrepareShadeRows(pic, &last_->rows);
    size_t pixels = size_t(pic.width) * size_t(pic.height);
    last_->solid = 1;
    for (size_t i = 0; i < pixels && last_->solid; ++i)
        last_->solid = pic.mask[i] == kMaskStitch;
    return *last_;
}

// A lone cell over a cell that laid its see-through part is the split kernel's, which is cheaper
// and lays its own part into the cell above; the rest are shaded in one call.
void SplitCellRows::Flush() {
    shaded_.clear();
    for (size_t i = 0; i < runs_.size(); ++i) {
        const ShadeRun& run = runs_[i];
        if (run.copies || !queuedAt_[i].splitDrawable) {
            shaded_.push_back(run);
            continue;
        }
        drawer_.Draw(run.picture->picture, run.cell, end_, stride_, maskOffset_, run.colour);
        below_[size_t(queuedAt_[i].column)].queued = 0;
    }
    ShadeRuns(shaded_.data(), int32_t(shaded_.size()), stride_);
    runs_.clear();
    queuedAt_.clear();
}

// A cell of another size may reach into its neighbours, so every cell before it is written first
// as the split order would have.
void SplitCellRows::StopQueueing() {
    regular_ = 0;
    Flush();
    for (Below& b : below_)
        if (b.queued)
            drawer_.Draw(b.pic, b.cell, end_, stride_, maskOffset_, b.colour), b.queued = 0;
}

void SplitCellRows::DrawOther(int32_t column, Below& b, const StitchPicture* pic, uint8_t* cell,
                              uint32_t colour) {
    if (regular_ && !Fits(pic)) StopQueueing();
    int queue = regular_ && cell + lastOffset_ <= end_ && Prepared(*pic).solid;
    if (queue) {
        Queue(column, Prepared(*pic).rows, cell, colour, b.colour, 1);
    } else {
        // The queued cell below still owes this cell its see-through pixels.
        if (b.queued) drawer_.Draw(b.pic, b.cell, end_, stride_, maskOffset_, b.colour);
        drawer_.Draw(pic, cell, end_, stride_, maskOffset_, colour);
    }
    b = {Fits(pic) ? pic : nullptr, cell, colour, queue};
}
