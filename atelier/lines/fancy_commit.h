// Painting a fancy or ribbon band or frame into the image.
#pragma once

#include "lines/fancy_state.h"

// The rectangle clipped to the image (of a frame only its band), rows from the bottom up, each
// row's undo span saved before its pixels change; under the wait cursor.
void CommitPatternLine(const PatternLineCommand& command, Rect rect);
void CommitPatternFrame(const PatternLineCommand& command, Rect rect);
