// The two live previews of the Rotate tool: the rotated copy of the frame's region over the
// unchanged image, about the defining centre while the angle is fixed and about the placing
// centre while the copy is placed, laid out at every zoom level by the tool preview engine.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Image rectangle r, inclusive, drawn over the Drawing Area window.
void DrawRotate(WindowHandle window, Rect r);
void DrawRotatePlaced(WindowHandle window, Rect r);
// The zoomed previews lay a turned copy of the frame kept between moves: forgotten when the
// image or the frame may have changed under it, freed when the tool ends.
void ForgetRotatePreviewCopy();
void FreeRotatePreviewCopy();

// The colour rules of the two phases (PreviewRowRule): the rotated source pixel where it lies
// in the frame's region and is not transparent, else the image pixel itself; in Vector Mode
// the rotated object layer over it wherever that is not black. The Knit S2 twins lay them out
// in their own cells.
void RotateAngleRowRule(int32_t left, int32_t y, int32_t count, uint8_t* out);
void RotatePlacedRowRule(int32_t left, int32_t y, int32_t count, uint8_t* out);
