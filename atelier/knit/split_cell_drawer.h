// The single-colour cell drawer of the knit renderers that draw a window of cells in one call:
// DrawStitchCellPicture, with its unbordered, fully buffered case going straight to the split
// shading instead of through the per-cell checks.
#pragma once

#include "drawarea/draw_area.h"
#include "knit/shaded_rows.h"
#include "knit/stitch_cell.h"

#include <cstdint>
#include <vector>

struct SplitCellDrawer {
    int unbordered = g_GridState < 2 && g_GridState != 1;

    // The see-through pixels land maskOffset on, in the cell above, when that lies in the buffer.
    void Draw(const StitchPicture* pic, uint8_t* cell, const uint8_t* end, int32_t stride,
              int32_t maskOffset, uint32_t colour) const {
        if (pic && unbordered && maskOffset >= int64_t(pic->height) * stride) {
            const uint8_t* last =
                cell + int64_t(pic->height - 1) * stride + int64_t(pic->width) * 3;
            if (end - last >= maskOffset)
                return ShadeSplitRows(*pic, cell, stride, maskOffset, colour);
        }
        DrawStitchCellPicture(pic, cell, end, stride, maskOffset, colour);
    }
};

// SplitCellDrawer over a grid of cells drawn a row at a time from the bottom up: Draw each cell
// of a row by its column, then EndRow. A split cell's see-through pixels show the cell below's
// picture in that cell's colour; where both cells have one picture, that is the two-colour cell
// over the colour below, which writes each byte once. Such cells are queued, a run of like
// neighbours as one cell and its copies, and shaded when the row ends. A queued cell is written
// later than the split order would, but only cells to its right are drawn in between, and those
// never reach back into it.
class SplitCellRows {
  public:
    SplitCellRows(int32_t columns, int32_t cellWidth, int32_t stride, int32_t maskOffset,
                  const uint8_t* end);
    void Draw(int32_t column, const StitchPicture* pic, uint8_t* cell, uint32_t colour) {
        Below& b = below_[size_t(column)];
        // The picture of the cell below, which fits the grid.
        if (pic && pic == b.pic && regular_ && cell + lastOffset_ <= end_) {
            Queue(*pic, cell, colour, b.colour);
            b = {pic, cell, colour, 1};
            return;
        }
        DrawOther(b, pic, cell, colour);
    }
    // A cell the caller draws itself, all of it and nothing outside it (a flat cell): it hides
    // whatever the cell below owes it, and owes the cell above nothing.
    template <class DrawCell>
    void DrawApart(int32_t column, uint8_t* cell, uint32_t colour, DrawCell draw) {
        draw();
        below_[size_t(column)] = {nullptr, cell, colour, 0};
    }
    // Draw for each of `count` cells from `column` on, rightwards from `cell`, of one picture
    // and colour over cells below of one picture and colour: past the first, all join one run.
    void DrawRun(int32_t column, int32_t count, const StitchPicture* pic, uint8_t* cell,
                 uint32_t colour);
    void EndRow() { Flush(); }

  private:
    // What the grid's previous row drew in a column.
    struct Below {
        const StitchPicture* pic = nullptr; // null when not a cell of the grid's size
        uint8_t* cell = nullptr;
        uint32_t colour = 0;
        int queued = 0; // its see-through pixels not yet laid into the cell above
    };

    int Fits(const StitchPicture* pic) const {
        return pic && pic->width == cellWidth_ && int64_t(pic->height) * stride_ == maskOffset_;
    }
    void Queue(const StitchPicture& pic, uint8_t* cell, uint32_t colour, uint32_t below) {
        if (!runs_.empty()) {
            ShadeRun& run = runs_.back();
            uint8_t* next = run.cell + int64_t(run.copies + 1) * cellWidth_ * 3;
            if (run.picture == &pic && run.colour == colour && run.below == below && next == cell)
                return void(++run.copies);
        }
        runs_.push_back({&pic, cell, colour, below, 0});
    }
    void Flush();
    void StopQueueing();
    void DrawOther(Below& b, const StitchPicture* pic, uint8_t* cell, uint32_t colour);

    SplitCellDrawer drawer_;
    SolidPictures solids_;
    std::vector<ShadeRun> runs_;
    std::vector<Below> below_;
    int32_t cellWidth_, stride_, maskOffset_;
    int64_t lastOffset_; // from a cell to the end of its last row
    const uint8_t* end_;
    // 0 from the first cell of another size on, and on a bordered grid.
    int regular_;
};

// The cells SplitCellRows leaves over a block cleared to black, each written whole and once, so
// that the block needs no clearing: a cell's see-through pixels show what the cell below laid
// into them (its picture's see-through pixels in its colour, or nothing, which stays black),
// and that is the two-colour cell of a picture whose see-through pixels are those, over the
// colour below. Such pictures are made once for each pair of pictures met. A cell of one
// picture and colours is shaded once and copied from then on: a grid shows few yarns, and
// copying a cell is quicker than shading it. For an unbordered grid whose pictures all fit it:
// DrawRun answers 0 for one that does not, and the caller draws the block another way. Cells
// are drawn a row at a time from the bottom up.
class WholeCellRows {
  public:
    // What the row under the block laid into a cell of its first row: nothing, its picture's
    // see-through or stitch pixels, or its whole colour (a flat cell).
    enum Laid { kNothing, kSeeThrough, kStitch, kColour };

    WholeCellRows(int32_t columns, int32_t cellWidth, int32_t stride, int32_t maskOffset);
    // What the first row's cell in `column` lies over; 0 when the picture does not fit.
    int LayBelow(int32_t column, Laid laid, const StitchPicture* pic, uint32_t colour);
    // The `count` cells from `column` on, rightwards from `cell`, of one picture and colour
    // over cells below of one picture, colour and kind; a null picture draws them flat, and
    // a flat cell lays nothing into the cell above.
    int DrawRun(int32_t column, int32_t count, const StitchPicture* pic, uint8_t* cell,
                uint32_t colour);

  private:
    struct Below {
        Laid laid = kNothing;
        const StitchPicture* pic = nullptr;
        uint32_t colour = 0;
    };
    // A picture's stitch pixels with what a picture below laid into its see-through ones.
    struct Paired {
        const StitchPicture *own = nullptr, *below = nullptr;
        Laid laid = kNothing;
        int black = 0; // the picture below laid nothing: the own picture over black
        StitchPicture picture = {};
        std::vector<uint8_t> bytes;
    };
    struct Shaded {
        const StitchPicture* picture = nullptr;
        uint32_t colour = 0, below = 0;
        int32_t at = -1; // its offset in shadedCells_; -1 for a free slot
    };

    int Fits(const StitchPicture* pic) const {
        return pic && pic->width == cellWidth_ && int64_t(pic->height) * stride_ == maskOffset_;
    }
    const Paired& Pair(const StitchPicture& own, const Below& b);
    // The cell shaded in its colours, kept; null when no more are kept.
    const uint8_t* ShadedCell(const StitchPicture& pic, uint32_t colour, uint32_t below);

    static constexpr int kPairs = 8;
    static constexpr int32_t kShadedSlots = 256, kMostShaded = 128;
    Paired paired_[kPairs];
    int nextPair_ = 0;
    SolidPictures solids_;
    std::vector<Below> below_;
    int32_t cellWidth_, stride_, maskOffset_;
    int32_t cellBytes_, cellHeight_;
    Shaded shaded_[kShadedSlots];
    int32_t shadedCount_ = 0;
    // Cells of cellHeight_ tiled rows, kept from render to render: one grid is drawn at a time.
    std::vector<uint8_t>& shadedCells_;
};
