// Knit shape previews and the rubber band: spans drawn on the window at the knit cell sizes,
// as the default stitch's picture at zoom 4 and 5, and taken back from the back buffer.
#pragma once

#include "drawarea/span_preview.h"
#include "knit/stitch_picture.h"

#include "platform/types.h"

#include <cstdint>

// The default stitch's first picture at the current zoom (small at 4, large otherwise; Knit S2's
// of the current step); null when the stitch table has none. In Knit S2's cell views the row
// routines below draw and take back exactly its footprint, as at Knit S1's levels 4 and 5.
const StitchPicture* KnitPreviewPicture();
// The window area of one span row copied back from the back buffer held by `memory`.
void KnitBlitSpanRow(DcHandle dc, DcHandle memory, int32_t left, int32_t right, int32_t y,
                     const SpanView& view, const StitchPicture* picture);
// One span row drawn in `brush` (zoom -1 to 3) or as stitch pictures in the current colour.
void KnitDrawSpanRowAtZoom(DcHandle dc, BrushHandle brush, int32_t left, int32_t right, int32_t y,
                           const SpanView& view, const StitchPicture* picture);
// The knit twins of PreviewShapeSpans, RubberBandEraseSpans and RubberBandPaintSpans, same
// arguments; left and right are not used.
void KnitPreviewShapeSpans(WindowHandle window, int32_t left, int32_t top, int32_t right,
                           int32_t bottom, const RowSpanPair* spans);
void KnitRubberBandEraseSpans(WindowHandle window, int32_t left, int32_t top, int32_t right,
                              int32_t bottom, const RowSpanPair* spans);
void KnitRubberBandPaintSpans(WindowHandle window, int32_t left, int32_t top, int32_t right,
                              int32_t bottom, const RowSpanPair* spans);
