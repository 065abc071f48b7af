// Knit span painting: colour with the default stitch, value words left as they were.
#pragma once

#include "drawarea/undo.h"

#include "platform/types.h"

#include <cstdint>

// The stitch index painting writes: 1 while reverse jersey is on, else 0 (jersey).
uint8_t KnitDefaultStitch();
// Columns left..right of image row y take the colour (Blue in the low byte) and the default
// stitch.
void KnitFillSpan(uint8_t* colourPlane, uint8_t* stitchPlane, int32_t left, int32_t right,
                  int32_t y, uint32_t colour);
// The knit twins of FillShapeSpansWithCurrentColour and RestoreShapeSpansFromUndo, same
// arguments.
void KnitFillShapeSpansWithCurrentColour(WindowHandle window, int32_t left, int32_t top,
                                         int32_t right, int32_t bottom, const RowSpanPair* spans,
                                         RowSpanPair* undoSpans);
void KnitRestoreShapeSpansFromUndo(WindowHandle window, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom, const RowSpanPair* spans);
// "Turn Reverse Jersey On/Off": flips the current tension's default stitch.
void ReverseJerseyProc();
