// The colour combo generator's base pattern previewed in the current combo's colours over a
// rectangle of the Drawing Area, at the current zoom level, without touching the image.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The pattern's top-left pixel at image point (left, top); right and bottom inclusive. Answers
// non-zero when the part inside the pattern meets the visible rectangle.
int DrawComboPatternPreview(WindowHandle window, int32_t left, int32_t top, int32_t right,
                            int32_t bottom);
// The same into the preview engine's buffer only, with the window rectangle it belongs at.
int RenderComboPatternPreview(Rect inclusive, Rect* place);
