// Placing the fill pattern by hand (tool states 10 and 11): the pattern-sized rectangle follows
// the cursor by an anchor, a click fixes it, the cursor's direction from its centre turns it
// and a second click fixes the turn.
#pragma once

#include "platform/types.h"

#include <cstdint>

// 0 centred on the cursor; 1 to 4 the cursor at the bottom-left, bottom-right, top-right or
// top-left corner of the placed pattern.
extern int32_t g_DrapeAnchorKind;
// Inclusive image rectangles; left -1 = none.
extern Rect g_DrapePreviewRect;
extern Rect g_DrapePlacedRect;
extern Point g_DrapeRotationCentre;
extern Point g_DrapePatternHalfSize;
extern double g_DrapeRotationSin;
extern double g_DrapeRotationCos;
extern Rect g_DrapeRotatedRect;
// (left, bottom), (left, top), (right, top), (right, bottom) of the unturned rectangle, turned.
extern Point g_DrapeRotatedCorners[4];

Rect PlacePatternRect(int32_t x, int32_t y, int32_t anchorKind);
// The turn from the direction of the point seen from the rotation centre; on the centre the
// turn is kept.
void SetDrapeRotationFromPoint(int32_t x, int32_t y);
Rect RotateDrapeRect(Rect r);

// State 10: the preview follows image point p; a click fixes it (state 11).
void MovePlacedPatternPreview(Point p);
void FixPlacedPatternRect();
// State 11: the turned preview follows p (restore 0: the old one is already off the screen); a
// click fixes the turn (state 12).
void MoveTurnedPatternPreview(Point p, int restore);
void FixPatternTurn(Point p);
// The key D in state 10: the next anchor, the preview redrawn under the cursor.
void StepDrapeAnchorKind();
