// The pattern preview that follows the pointer in the pattern fills: a picture at a placement
// (inclusive, image rows) with the frame colour's outline, wiped from the back buffer.
#pragma once

#include "platform/types.h"

#include <cstdint>

using PatternPreviewDrawer = void (*)(WindowHandle window, int32_t left, int32_t top, int32_t right,
                                      int32_t bottom);

// Moves the preview from *shown (left -1 = none) to `next` and draws it there.
void MovePatternPreview(WindowHandle window, Rect* shown, const Rect& next,
                        PatternPreviewDrawer draw);
// Draws the preview at `next` over a screen that no longer shows an old one.
void ShowPatternPreview(WindowHandle window, Rect* shown, const Rect& next,
                        PatternPreviewDrawer draw);
// Takes the preview away; *shown keeps its place.
void HidePatternPreview(WindowHandle window, const Rect& shown);
// The image point under the cursor; 0 when the cursor is outside the window's client area.
int CursorImagePoint(WindowHandle window, Point* p);
