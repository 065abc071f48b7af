// Bend's previews and writers. A preview shows the bent copy over an inclusive image rectangle
// at the current zoom through the tool preview engine, reading the frame from the image; a
// writer puts it into the image as one undo step, reading the frame from the undo copy so that
// a copy over the frame bends the unchanged frame. The bend clears nothing: pixels no source
// reaches keep their content.
#pragma once

#include "platform/types.h"

#include <cstdint>

void RenderLinearBend(WindowHandle window, Rect r);
void RenderCircularBend(WindowHandle window, Rect box);
// 1 done, 0 stopped by Esc (rows already written stay written; the caller restores them).
int32_t ApplyLinearBend(Rect r);
int32_t ApplyCircularBend(Rect box);

// The row rules behind the previews, for the benchmarks: `count` pixels of image row y from
// column left into out. The arc's column table must be ready (PrepareLinearBendRows).
void LinearBendPreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out);
void CircularBendPreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out);
// The linear preview's rows of `block` at 1:1 at once, as the tool preview engine's block rule.
void LinearBendPreviewBlock(const Rect& block, uint8_t* out, int32_t strideBytes);
// The arc's rows for columns r.left .. r.right, kept until the next call.
void PrepareLinearBendRows(Rect r);
void FreeBendBuffers();
