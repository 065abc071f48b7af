// Stitch pictures: a grey cell picture that any yarn colour shades by table lookups, and the
// mask that tells the stitch from the see-through part of the cell.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

constexpr uint8_t kMaskStitch = 0;
constexpr uint8_t kMaskBelow = 1;
constexpr uint8_t kMaskAbove = 2;

// g_ShadeTable[k][p] = floor(k * p / 255): picture value p shaded to colour level k. One table
// serves every picture; it reads as the picture's own 768 shade planes would.
extern uint8_t g_ShadeTable[256][256];

struct StitchPicture {
    uint8_t* pixels; // width x height Blue, Green, Red bytes, bottom row first
    uint8_t* mask;   // width x height mask classes, bottom row first
    int32_t width;   // 0 when building failed
    int32_t height;
    const int32_t* greyTable; // 256 entries of 50 / 255 of the level, shared by all pictures
};

// Fills g_ShadeTable; BuildStitchPicture calls it.
void BuildShadeTable();
// From the top-left width x height pixels of both bitmaps, which the caller keeps. A white mask
// pixel is stitch, any other see-through; with twoClass black is see-through (below) and any
// other colour the stitch above. Width and height 0 on failure.
StitchPicture BuildStitchPicture(BitmapHandle picture, BitmapHandle mask, int32_t width,
                                 int32_t height, int32_t twoClass);
// The same from width x height rows of packed Blue, Green, Red bytes, top row first and
// `rowBytes` apart, and a mask of the same form; a null mask is all white.
StitchPicture BuildStitchPictureOfRows(const uint8_t* pixels, const uint8_t* mask,
                                       ptrdiff_t rowBytes, int32_t width, int32_t height,
                                       int32_t twoClass);
// The bytes a width x height picture's pixels and mask take together.
size_t StitchPictureBytes(int32_t width, int32_t height);
// BuildStitchPictureOfRows with the pixels and mask in `memory` of StitchPictureBytes, which
// the caller owns and frees: such a picture is never passed to FreeStitchPicture.
StitchPicture BuildStitchPictureOfRowsIn(uint8_t* memory, const uint8_t* pixels,
                                         const uint8_t* mask, ptrdiff_t rowBytes, int32_t width,
                                         int32_t height, int32_t twoClass);
void FreeStitchPicture(StitchPicture* picture);

// Whether pictures are all stitch (no see-through pixel), remembered for the last few asked:
// a renderer asks per cell.
class SolidPictures {
  public:
    int Of(const StitchPicture& picture);

  private:
    struct Entry {
        const StitchPicture* picture = nullptr;
        int solid = 0;
    };
    static constexpr int kEntries = 16;
    Entry entries_[kEntries];
    int next_ = 0;
};

// Picture value `value` of one channel shaded to the colour level `level`.
inline uint8_t ShadeValue(uint8_t level, uint8_t value) {
    return g_ShadeTable[level][value];
}
