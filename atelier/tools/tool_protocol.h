// Small pieces of the tool protocol the drawing tools share.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

// UM_TOOL_STATE to the main window: the state, the panel action (1 close, 2 keep, 3 install
// `panel`).
void SendToolState(int32_t state, int32_t action, LPARAM panel = 0);
// The image point under a mouse message's client point.
Point MouseImagePoint(WindowHandle drawArea, LPARAM lParam);
// 1 when the image point lies on a pixel of the image.
int PointInImage(Point p);
// The smallest rectangle holding both; a left of -1 means none.
Rect UniteRects(const Rect& a, const Rect& b);
// Runs f with the current colour set to a COLORREF (red in the low byte) and puts it back.
void WithCurrentColourRef(uint32_t colour, void (*f)(void*), void* context);
template <typename F> void WithCurrentColourRef(uint32_t colour, F f) {
    WithCurrentColourRef(
        colour, [](void* c) { (*static_cast<F*>(c))(); }, &f);
}
// The current colour as a COLORREF.
uint32_t CurrentColourRef();

// Room for one more than `count` records of `size` bytes in *list, which grows by doubling from
// `first`; 0 when memory ran out (the list is kept).
int ReserveToolRecords(void** list, int32_t count, int32_t* capacity, int32_t first, size_t size);
// Starts the shown card's command with tooltip text `tip` as its button would, after setting
// g_ContinueFromLastPoint when `continueFromLastPoint`; a beep when the card has none.
void StartShownCommand(int32_t tip, int continueFromLastPoint);
