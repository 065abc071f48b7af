// The underlined captions over the values of a size read-out: the pixel caption and the unit's.
#pragma once

#include "platform/types.h"

#include <cstdint>

// In the underlined UI font, navy, transparent, each caption's bottom centre at (left + x
// g_UiScaleX, top + captionY g_UiScaleY): the pixel caption at pixelsX, the unit's at unitX
// (none for a unit outside 0..3). pixelsY, right and bottom are not read.
void DrawReadoutUnitCaptions(DcHandle dc, int left, int top, int right, int bottom, int pixelsX,
                             int pixelsY, int unitX, int captionY);
// The unit caption alone, as the Alignment Lines read-out shows it.
void DrawAlignmentUnitCaption(DcHandle dc, int left, int top, int right, int bottom, int x, int y);
// Any text in the captions' style, its bottom centre at the screen point (x, y).
void DrawReadoutTitle(DcHandle dc, int x, int y, const char* text);
// The same, moved sideways as little as needed to lie within columns left .. right - 1.
void DrawReadoutTitleWithin(DcHandle dc, int x, int y, const char* text, int left, int right);
