// The "Hueward Studio Window" block that the Save path appends after the header block: the
// shape of the saved frame, read back as the floating image's shape.
#pragma once

#include "file/byte_source.h"
#include "file/trailer_chain.h"

#include <cstdint>

constexpr int32_t WINDOW_KIND_ROWS = 1; // the frame plane's bytes inside the frame
constexpr int32_t WINDOW_KIND_RECT = 2; // no payload: the whole rectangle is inside

// Appends a window block describing g_FrameRect and g_FramePlane; 1 when it was written.
int AppendWindowBlock(const char* path);
// 1 when every pixel of the frame rectangle carries the inside bit.
int IsFrameRectangular();

// A frame shape read from a window block. Only the five frame marks of each byte are kept:
// scratch bits that a plane held when it was saved must not reach the frame plane again.
struct WindowShape {
    int32_t kind = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* marks = nullptr; // kind 1: width x height bytes, bottom row first; else null
};

// 0 when there is no window block, or its kind or sizes are unsound.
int ReadWindowBlock(ByteSource* source, WindowShape* shape);
void FreeWindowShape(WindowShape* shape);
