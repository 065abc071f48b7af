// Collecting the colour set, shared by the multi-single fills: the whole image backed up as
// the sample rectangle, the colour-set window, rectangles dragged over the image (tool states
// 1 and 2), and the switches to filling (state 3) and back.
#pragma once

#include "platform/types.h"

#include <cstdint>

extern WindowHandle g_ColourSetWindow;
extern Point g_ColourSetCorner1;
extern Point g_ColourSetCorner2;

// Backs up the whole image and opens the window; the tool state is the caller's.
void StartColourSetCollecting();
// The messages of states 1 and 2 and the window's two switches; `handled` says whether this
// took the message.
void CollectColourSetMessage(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                             int* handled);
// Takes the outline and the reduced preview away and closes the window.
void EndColourSetCollecting();
// The image point of a mouse message, or 0 when it lies outside the image.
int ImagePointInside(WindowHandle window, LPARAM lParam, Point* p);
