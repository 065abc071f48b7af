// A turned copy of the frame kept between pointer moves. Seen from the centre it is turned
// about, the turned frame depends only on the angle, the frame and its pixels, so a move of
// the centre alone lays rows of the kept copy over the image instead of turning every pixel
// back into the frame again. The columns are turned when a preview first asks for them.
#pragma once

#include "drawarea/turned_row_walk.h"
#include "platform/types.h"

#include <cstddef>
#include <cstdint>

struct TurnedCopyRow;

struct TurnedCopy {
    // What the copy was turned from.
    TurnTerms terms;
    Rect frame;
    int keyed;
    Colour key;
    const uint8_t* image;
    const uint8_t* plane;
    int32_t width, height;
    int valid;
    // Rows dy = top .. top + rowCount - 1 from the centre; the frame turns to no other.
    int32_t top, rowCount;
    TurnedCopyRow* rows;
    size_t rowCapacity;
    uint8_t* pixels; // 3 bytes a column
    uint8_t* shown;  // 1 where the turned pixel shows, 0 where the image does
    size_t columnCapacity;
};

// Makes `copy` that of `terms` and the present frame, image and transparency; 0 when it
// cannot be kept (no memory for it), and the caller turns its rows itself.
int KeepTurnedCopy(TurnedCopy& copy, const TurnTerms& terms);
// Preview row over the kept copy about centre c, after KeepTurnedCopy answered 1: the image's
// pixels where the turned frame does not show.
void LayTurnedCopyRow(TurnedCopy& copy, Point c, int32_t left, int32_t y, int32_t count,
                      uint8_t* out);
// The image or the frame's shape may have changed under the copy: the next preview turns it
// anew.
void ForgetTurnedCopy(TurnedCopy& copy);
void FreeTurnedCopy(TurnedCopy& copy);
