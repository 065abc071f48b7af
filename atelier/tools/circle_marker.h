// The sampling-circle marker of the tools that sample around the pointer: a one-pixel yellow
// circle previewed through the shape spans, which wipes the previous one first.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

// The circle of `radius` around image point (x, y) replaces the marker shown before; radius 0
// only takes the old one away.
void PreviewCircleMarker(WindowHandle window, int32_t x, int32_t y, int32_t radius,
                         RowSpanPair* spans);
