// Solid rectangles on top of a layer render: their pixels are known exactly, so they are
// filled straight into the layer's rows instead of being drawn on a canvas and packed.
#pragma once

#include "layer/vector_objects.h"

#include <cstdint>

// The image pixels (right and bottom exclusive) a solid rectangle without handles paints,
// outline included, when its transform keeps every corner on a whole pixel: the box of its
// corners, its right and bottom edges too. 0 for any other object or transform.
int PlainRectanglePixels(const VectorObject* o, Rect* pixels);
// The rows of `area` of the 24-bit layer at bits: `colour` (Blue in the low byte) inside
// `box`, which lies within `area`, and black around it where `blackAround`.
void FillLayerRows(uint8_t* bits, const Rect& area, const Rect& box, uint32_t colour,
                   int blackAround);
