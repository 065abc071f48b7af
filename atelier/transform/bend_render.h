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

void FreeBendBuffers();
