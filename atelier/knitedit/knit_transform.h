// Knit Resize and Rotate: the transformed pixels keep the stitch and cell position of the source
// pixel their colour comes from. The previews at zoom levels 3 to 5 of Knit S1 go through the
// knit preview engine; the applies write the three planes from the undo copies, row by row.
#pragma once

#include "knitedit/knit_tool_preview.h"

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

// The Resize preview's source: the colour plane and frame plane the Resize dispatcher chose;
// the stitch and value planes are the undo copies when the colours are, else the image's.
void SetKnitResizeSource(const uint8_t* colour, const uint8_t* plane);
// Needs the Resize column tables prepared for the target.
void KnitResizeRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out);
// The clipped target (inclusive); reapply 1: the caller has just taken back an earlier apply of
// this resize, whose undo level and copies (the source) stay. The caller redraws.
void KnitCommitResize(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t reapply);

// The Rotate previews' rules: about the defining centre and about the placing centre.
void KnitRotateRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out);
void KnitRotatePlacedRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out);
// The placed rectangle (inclusive, inside the image): one undo level; answers as
// PlaceRotatedImage does. Transparent pixels are neither written nor marked.
int KnitCommitRotate(Rect placed);

// Reshape's knit part: a reshaped pixel (plane index target) takes the stitch and value that
// the undo copies hold at its source pixel, as its colour comes from there.
void KnitReshapePixel(size_t target, size_t source);
