// The placing preview's turned copy, kept between pointer moves. While the copy is placed only
// placeCentre moves, and seen from it the turned frame stays the same, so a move lays rows of
// the kept copy over the image instead of turning every pixel back into the frame again. The
// columns are turned when a preview first asks for them.
#pragma once

#include <cstdint>

// Makes the kept copy that of the present angle, frame and transparency; 0 when it cannot be
// kept (no memory for it), and the caller turns its rows itself.
int KeepPlacedCopy();
// Preview rule over the kept copy, after KeepPlacedCopy answered 1: the placing preview's row
// about placeCentre, lastSource the source of its last pixel.
void PlacedCopyRow(int32_t left, int32_t y, int32_t count, uint8_t* out);
// The image or the frame's shape may have changed under the copy: the next preview turns it
// anew.
void ForgetRotateFillPlacedCopy();
void FreeRotateFillPlacedCopy();
