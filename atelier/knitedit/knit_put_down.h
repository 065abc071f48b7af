// The knit put-downs of Copy and Move and Flip Right & Over: the floating frame carries colour,
// stitch and value together as whole pixels (never blended), with its frame-plane bytes turned
// by the orientation. The frame's area goes into the undo copies first and the writers read it
// from there, so a target may overlap the frame.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Columns x rows of the colour (3 bytes), stitch (1) and value (2) planes, row by row from the
// bottom row up; each pointer at the rectangle's bottom-left pixel, strides in pixels.
void KnitCopyPlaneRect(const uint8_t* colourSource, uint8_t* colour, const uint8_t* stitchSource,
                       uint8_t* stitch, const uint8_t* valueSource, uint8_t* value, int32_t columns,
                       int32_t rows, int32_t sourceStride, int32_t destinationStride);

// The frame's rows saved and copied whole into the four undo copies, its inside bytes taken off
// the frame plane; the Move form also leaves background-coloured jersey there (value words stay).
void KnitSaveFrameSourceRows();
void KnitClearMoveSourceRows();
// Writes the target (image pixels, right and bottom exclusive) from the undo copies; (srcX,
// srcY) is the source pixel shown at the target's top-left, walked leftwards when mirrored and
// upwards when upside down.
void KnitWriteFloatingRows(int32_t srcX, int32_t srcY, const Rect& target, int mirrored,
                           int upsideDown);

// The eight put-downs at a target of the frame's size inside the image, all four sides
// inclusive; afterwards the target is the frame. The caller redraws.
void KnitPutDownCopy(int32_t left, int32_t top, int32_t right, int32_t bottom);
void KnitPutDownCopyMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom);
void KnitPutDownCopyUpsideDown(int32_t left, int32_t top, int32_t right, int32_t bottom);
void KnitPutDownCopyUpsideDownMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom);
void KnitPutDownMove(int32_t left, int32_t top, int32_t right, int32_t bottom);
void KnitPutDownMoveMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom);
void KnitPutDownMoveUpsideDown(int32_t left, int32_t top, int32_t right, int32_t bottom);
void KnitPutDownMoveUpsideDownMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom);

// "Flip Right & Over": the frame, its mirror to the right, its upside-down copy below and both
// in the corner, cut by the image's edges, become one rectangular frame; the command ends.
void KnitCopyFlipRightOver();
