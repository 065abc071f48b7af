// Color Fill's multi-single mode: colours collected into the colour set are filled as one
// region with the current colour.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The area of set colours under image point (x, y), y from the top, in the current colour;
// 1 also when nothing was to be done (left -1: no set, or a seed outside it or the image).
int MultiSingleFillAtPoint(int32_t x, int32_t y, Rect* fillRect);

LRESULT MultiSingleFillProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// A fill that failed or was stopped: the image back from the click's undo level, its marks
// cleared, and a fresh level for the next click.
void UndoFailedFill(const Rect& fillRect);
