// Deferred copies between drawing contexts: a back buffer that follows its window.
#pragma once

#include "platform/types.h"

// Makes the bitmap of memory context `to` take `area` of `from`'s pixels as they are now, as a
// BitBlt would (both contexts map the area one to one onto the same device pixels); the copy is
// made only where and when either side is next drawn on or read, so an area mirrored again before
// that is never copied. Only the part on `to`'s drawable rectangle is taken. False where that
// cannot be (other mappings, a clip of many rectangles, sections, monochrome): the caller copies
// at once.
bool MirrorArea(DcHandle from, DcHandle to, const Rect& area);
// Drops the copy of `area` that a mirror still owes: `from` is about to draw there anew and
// mirror it again.
bool ForgetMirroredArea(DcHandle from, DcHandle to, const Rect& area);
