// A floating picture of the colour commands (a pasted combo, a chip table) that follows the
// cursor over the Drawing Area, hung from a drag point, with its outline.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Shows the floating picture hung at image point p, puts the screen back under the old
// rectangle `*shown` (inclusive, left -1 none) outside the new one and stores the new one.
void FollowFloatToPoint(WindowHandle window, Rect* shown, Point p, int32_t dragPoint, int outline);
// While the right button pans: the outline and the picture disappear.
void HideFloatForPan(WindowHandle window, const Rect& shown);
// 1 with the image point under the cursor when the cursor lies in the window's client area.
int CursorImagePointInside(WindowHandle window, Point* imagePoint);
