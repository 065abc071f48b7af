// What the Drawing Area shows while the Draping mode runs: the Draping picture or the draped
// picture through the overlay source, and the drawings the Draping tool puts straight on the
// window (the links of a dragged grid point, the previews of placing the pattern).
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

// The pattern pixel found by the last UnrotateToPatternPoint or UnrotateToMovedPatternPoint.
extern Point g_DrapePatternHit;
// The centre the moved turned pattern turns about, set by PlaceMovedPatternRect.
extern Point g_DrapeMovedCentre;

// The picture (picture-sized, 24-bit, bottom-up) at the image origin with `mask` over it in
// overlay mode `mode` (5 or 6), then the view redrawn.
void ShowDrapePicture(const uint8_t* picture, const uint8_t* mask, uint8_t highlightBits,
                      int32_t mode);
// The working image again (overlay mode 1), the view redrawn.
void ShowWorkingImageAgain();
// 1 when the image point lies on the picture.
int PointInDrapePicture(Point p);

// The lines from (x, y) to the existing grid neighbours of (column, row) of the current part,
// taken off the screen from the back buffer, or drawn in the frame colour.
void EraseGridPointLinks(WindowHandle window, int32_t x, int32_t y, int32_t column, int32_t row,
                         RowSpanPair* spans);
void DrawGridPointLinks(WindowHandle window, int32_t x, int32_t y, int32_t column, int32_t row,
                        RowSpanPair* spans);

// The fill pattern unturned in an image rectangle (inclusive), and turned by the tool's turn in
// its bounding rectangle.
void DrawPlacedPatternPreview(WindowHandle window, Rect inclusive);
void DrawRotatedPatternPreview(WindowHandle window, Rect inclusive);
// 1 when the image point falls on the turned pattern; its pixel is then in g_DrapePatternHit.
int UnrotateToPatternPoint(int32_t x, int32_t y);
// The turned pattern moved to image point (x, y) by the anchor kind: its bounding rectangle,
// with g_DrapeMovedCentre; its pixel test and its preview. Nothing moves a turned pattern yet.
Rect PlaceMovedPatternRect(int32_t x, int32_t y);
int UnrotateToMovedPatternPoint(int32_t x, int32_t y);
void DrawMovedPatternPreview(WindowHandle window, Rect inclusive);
// Blue, Green, Red of what lies under the turned pattern: the picture, or beyond it the image.
void GetBackdropPixel(int32_t x, int32_t y, uint8_t* out);
