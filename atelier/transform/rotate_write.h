// Putting the rotated copy down: the frame's region written into the image at the placed
// rectangle from the undo copies, and the outline of what was written traced as the new frame.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Answers of PlaceRotatedImage.
constexpr int kRotateStopped = 0;       // Esc stopped the write or the trace
constexpr int kRotatePlaced = 1;        // written, traced, and the new frame set
constexpr int kRotateNothingPlaced = 2; // no pixel of the frame's region landed in the image

// placed: the cut placed rectangle (inclusive) of PlaceRotatedRectAtDragPoint, whose placing
// centre g_RotationParams holds. One undo level; on any answer but kRotatePlaced the caller
// takes the changes back.
int PlaceRotatedImage(Rect placed);

// Rows bottom-up, each saved for undo first: every pixel whose source (about placingCentre)
// lies in the old frame's region takes the source colour (transparent ones keep theirs) and the
// plane byte 0x01. The sources are read from sourcePixels and sourcePlane, image-shaped copies
// made before the write. seed gets the last pixel marked, x -1 when none was. Answers 0 when
// Esc stopped it; rows done stay written.
int RenderRotatedImage(const uint8_t* sourcePixels, const uint8_t* sourcePlane, Rect placed,
                       Point* seed);
