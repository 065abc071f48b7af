// The turned frame laid over a preview row: for target columns left .. left + count - 1 of image
// row y, turned about centre c by `terms`, out gets the frame's pixel at each column's source
// wherever FramedSource shows it, else the pixel of `under` (count pixels apart from out). The
// angle phases turn every pixel of the view on every move, so a row tests its sources against
// the frame's rectangle once, for the runs of columns inside and outside it, with the walk's
// own rounding.
#pragma once

#include "drawarea/turned_row_walk.h"
#include "platform/types.h"

#include <cstdint>

// `solid` is a rectangle of the frame (right and bottom exclusive, maybe empty) whose plane bytes
// are all marked inside: sources in it show without their bytes being read.
void LayTurnedFrameRow(const TurnTerms& terms, Point c, int32_t left, int32_t y, int32_t count,
                       const Rect& solid, const uint8_t* under, uint8_t* out);
// The same for the rows block.top .. block.bottom - 1 of columns block.left .. block.right - 1
// over the image's own pixels: out holds them bottom-up, strideBytes apart, starting with the
// last row.
void LayTurnedFrameBlock(const TurnTerms& terms, Point c, const Rect& block, const Rect& solid,
                         uint8_t* out, int32_t strideBytes);
// The scaled views: out gets the same for the image columns `columns` of row y, each over the
// image's own pixel.
void LayTurnedFrameSamples(const TurnTerms& terms, Point c, const uint32_t* columns, int32_t count,
                           int32_t y, uint8_t* out);
// Such a rectangle for the rows of `targets` (right and bottom exclusive) turned about c: the
// box of their sources within the frame when every plane byte of it is inside, else an empty
// one. Reading the box once costs less than reading a plane byte for every target pixel.
Rect SolidTurnedSources(const TurnTerms& terms, Point c, const Rect& targets);

using TurnedFrameRowKernel = void (*)(const TurnTerms& terms, Point c, int32_t left, int32_t y,
                                      int32_t count, const Rect& solid, const uint8_t* under,
                                      uint8_t* out);
using TurnedFrameBlockKernel = void (*)(const TurnTerms& terms, Point c, const Rect& block,
                                        const Rect& solid, uint8_t* out, int32_t strideBytes);
struct TurnedFrameRowKernelInfo {
    const char* name;
    TurnedFrameRowKernel lay;
    TurnedFrameBlockKernel layBlock;
};
// The one-by-one walk, the reference, then the kernel the rules run; count receives their
// number.
const TurnedFrameRowKernelInfo* AvailableTurnedFrameRowKernels(int* count);
