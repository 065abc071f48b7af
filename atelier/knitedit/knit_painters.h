// The knit twins of the drawing tools' painters (Air Brush, Shade, Text, Outline, the curves'
// pen stamp, Clone): the same pixels as the generic painter, each painted pixel also given a
// stitch (the default stitch, or the clone source's), value words left as they were, rows saved
// through the knit undo before they change.
#pragma once

#include "drawarea/undo.h"
#include "tools/tool_settings.h"

#include "platform/types.h"

#include <cstdint>

// Image row y, columns left..right (clipped to the image). Spray: a draw from the seedable
// generator per pixel, painted with the next brush colour when within g_SprayIntensity. Clone:
// each pixel whose clone source lies in the image takes its colour and stitch.
void KnitSprayDots(uint8_t* colourPlane, uint8_t* stitchPlane, int32_t left, int32_t right,
                   int32_t y);
void KnitCloneSpan(uint8_t* colourPlane, uint8_t* stitchPlane, int32_t left, int32_t right,
                   int32_t y);

// The marked runs of storage rows first..last, columns left..right (inclusive), painted with the
// brush's dot test or the shade's colour, their marks cleared. 1 done, 0 Esc or (brushes) an
// empty brush colour set.
using KnitRunPainter = int (*)(uint8_t* image, uint8_t* plane, int32_t left, int32_t first,
                               int32_t right, int32_t last, RowSpanPair* undoSpans);
int KnitLinearBrush(uint8_t* image, uint8_t* plane, int32_t left, int32_t first, int32_t right,
                    int32_t last, RowSpanPair* undoSpans);
int KnitCircularBrush(uint8_t* image, uint8_t* plane, int32_t left, int32_t first, int32_t right,
                      int32_t last, RowSpanPair* undoSpans);
int KnitLinearShade(uint8_t* image, uint8_t* plane, int32_t left, int32_t first, int32_t right,
                    int32_t last, RowSpanPair* undoSpans);
int KnitCircularShade(uint8_t* image, uint8_t* plane, int32_t left, int32_t first, int32_t right,
                      int32_t last, RowSpanPair* undoSpans);

// Outline: a pen dot on every border pixel (0x20) of the rows; the dot, a square of side
// 2 g_PenWidth - 1 round (x, storage row), paints only area pixels (0x40). 1 done, 0 Esc.
int KnitDrawOutline(uint8_t* image, uint8_t* plane, int32_t left, int32_t first, int32_t right,
                    int32_t last, RowSpanPair* undoSpans);
void KnitPenDotAt(int32_t x, int32_t row);

// The curves' pen stamp: a square of side g_PenWidth round image point (x, y), saved when an
// undo table is given, painted, or put back from the undo planes while g_CurveRestoreMode is 1.
// Answers the rectangle it covered in the image (inclusive), left -1 for none.
Rect KnitStampPenDot(double x, double y, RowSpanPair* undoSpans);

// Text: the character at g_TextPen in `colour` (red in the low byte) with the default stitch;
// `next` gets the next character's position. Answers the character's image rectangle, left -1
// when it does not fit inside the image and nothing was drawn.
Rect KnitDrawText(WindowHandle window, const char* text, Point* next, const LogFont& font,
                  int32_t colour);
