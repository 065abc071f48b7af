// The per-pixel rule the Resize preview and the commit share: a target pixel whose nearest
// source point lies in the frame's shape (and is not the transparent colour) takes the sampled
// source; any other shows the background, or is left alone when written in place.
#pragma once

#include <cstdint>

// A buffer of the image's geometry holding the source and, around it, the background, with the
// frame plane whose bit 0x01 gives the source's shape.
struct ResizeSource {
    const uint8_t* bits;
    const uint8_t* plane;
};

// Builds the column tables for target columns left .. right (inside the image), kept between
// calls; 0 when memory ran out.
int PrepareResizeColumns(int32_t left, int32_t right);
void FreeResizeColumns();

// Target columns left .. left + count - 1 of image row y (within the prepared columns) into out.
// With `background` (the source's own pixels at the same points) uncovered pixels take it;
// without, they keep what out holds.
void ResizeRow(const ResizeSource& source, int32_t left, int32_t y, int32_t count, uint8_t* out,
               const uint8_t* background);

// The previews' sampled columns: the image column of each of `count` shown columns (inside the
// target and the image), their tables built once per render; 0 when memory ran out.
int PrepareResizeSampledColumns(const uint32_t* columns, int32_t count);
// The prepared sampled columns of image row y into out; uncovered pixels take the source's own.
void ResizeSampledRow(const ResizeSource& source, int32_t y, uint8_t* out);
