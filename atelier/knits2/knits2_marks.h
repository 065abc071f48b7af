// Knit S2's tool marks that the normal geometry cannot place: the Text caret over whole cells
// and the rubber band's span-row eraser. The outlines, rubber bands, span rows and the
// cross-hair take the step's cells from the span view and the cell-view size directly.
#pragma once

#include "drawarea/span_preview.h"
#include "knit/stitch_picture.h"
#include "platform/types.h"

#include <cstdint>

// The caret of g_TextFont whose foot is image pixel (x, y): ascent cells high, leaning right by
// the italic slant; nothing when x is -1. The fit and small percentage views draw it as the
// normal mode does.
void KnitS2DrawTextCaret(WindowHandle window, int32_t x, int32_t y);
void KnitS2EraseTextCaret(WindowHandle window, int32_t x, int32_t y);
// The picture stroke previews draw in: the first cell of the default stitch (jersey, or reverse
// jersey by the gauge) at the current step; null without a step or a picture.
const StitchPicture* KnitS2PreviewPicture();
// One span row copied back from the back buffer held by `memory`, clamped to the image.
void KnitS2RubberBandEraseSpanRow(DcHandle dc, DcHandle memory, int32_t left, int32_t right,
                                  int32_t y, const SpanView& view);
