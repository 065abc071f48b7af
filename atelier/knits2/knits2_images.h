// Knit S2's stitch image cache: per zoom step the cell size the gauge gives, and per stitch slot
// and step one picture per grid cell, scaled once so that painting only shades copied bytes.
#pragma once

#include "knit/stitch_picture.h"
#include "knit/stitch_table.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t kKnitS2Steps = 10;
// Steps 0..4 are the percentage views 50..90 %, steps 5..9 zoom levels 1..5.
extern const int32_t kKnitS2StepLevels[kKnitS2Steps];
extern const int32_t kKnitS2StepPercents[kKnitS2Steps];

extern int32_t g_KnitS2CellWidths[kKnitS2Steps];
extern int32_t g_KnitS2CellHeights[kKnitS2Steps];

// steps[10 + s] holds stitches x rows pictures of step s (index column + row x stitches);
// entries 0..9 stay null. A null array or entry, or a picture of width 0, has no picture.
struct KnitS2StitchImageSet {
    StitchPicture** steps[2 * kKnitS2Steps];
    // Pictures per array, as built.
    int32_t count;
    // Every array, picture and picture row of the set lies in this one block, freed as one.
    uint8_t* block;
    size_t blockBytes;
};

extern KnitS2StitchImageSet* g_KnitS2StitchImages[kStitchSlots];
extern KnitS2StitchImageSet* g_KnitS2ReadStitchImages[kStitchSlots];

// The cell of a view: width by level 1..5 or by percentage 50..90 (6 otherwise), height =
// width x stitches / rows per inch truncated and kept within 1 .. 8 x width.
void GetKnitS2CellSize(int32_t level, int32_t percent, double stitchesPerInch, double rowsPerInch,
                       int32_t* width, int32_t* height);
// The step of a view, -1 for the fit view and percentages below 50.
int32_t KnitS2StepOf(int32_t level, int32_t percent);
// The step of the current view.
int32_t KnitS2CurrentStep();

// The cell sizes from the current gauge, all 256 working entries nulled (the caller has freed
// them) and the sets of the built-in slots 0 and 1.
void BuildKnitS2FixedStitchImages();
// The set of one working or read slot for all ten steps; nothing for a free or unusable slot.
void BuildKnitS2StitchImages(int32_t slot);
void KnitS2BuildReadStitchImages(int32_t slot);
// BuildKnitS2FixedStitchImages, then every library stitch of the working table.
void BuildKnitS2StitchImageCache();
// Every library stitch of the read table.
void BuildKnitS2ReadStitchImages();
// Frees the ten picture arrays of `set`; the set itself stays.
void FreeKnitS2StitchImageSet(KnitS2StitchImageSet* set);
void FreeKnitS2StitchImages();
void FreeKnitS2ReadStitchImages();
// The blocks freed sets left for the next build go back to the system: leaving the mode must
// not keep them.
void ReleaseKnitS2SpareBlocks();
// What the kept blocks hold in all.
size_t KnitS2SpareBlockBytes();

// The picture of the cell (column, row) of `stitch` at `step` from the working cache, or from
// the read cache with `read` 1; null where there is none.
const StitchPicture* KnitS2CellPicture(int32_t stitch, int32_t column, int32_t row, int32_t step,
                                       int32_t read = 0);
