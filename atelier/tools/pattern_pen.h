// Pattern Pen: free-hand strokes that uncover the frame's content tiled over the whole image
// from the frame's own position. Everything painted in one command is one undo level.
#pragma once

#include "platform/types.h"

#include <cstdint>

LRESULT PatternPenProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Image column (row) mapped into the frame, the tiling continued to both sides without a seam.
int32_t WrapPatternColumn(int32_t x);
int32_t WrapPatternRow(int32_t y);
// Row y, columns left .. right (inside the image), from the tiled frame.
void CopyPatternSpan(int32_t left, int32_t right, int32_t y);
