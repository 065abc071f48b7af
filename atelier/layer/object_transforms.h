// The object layer's share of the frame commands in Vector Mode: every object touching the
// source rectangle (right and bottom exclusive) is deleted, or cloned with the command's
// transform composed after its own. Targets are inclusive on all four sides.
#pragma once

#include "layer/vector_objects.h"

#include "platform/types.h"

#include <cstdint>

// The objects of the layer touching (or, with `touching` 0, not touching) the rectangle, in
// list order; null with count 0 when there are none. The caller frees the array.
VectorObject** CollectObjects(const Rect& rect, const LayerRecord* layer, int touching,
                              int32_t* count);
// `object`'s transform followed by `after`.
ObjectTransform ComposeTransforms(const ObjectTransform& object, const ObjectTransform& after);
VectorObject* CloneWithTransform(const VectorObject* object, LayerRecord* layer,
                                 const ObjectTransform& after);

void ClearObjectsInsideFrame(const Rect& frame, int32_t slot);
void ClearObjectsOutsideFrame(const Rect& frame, int32_t slot);
void ClearAllObjects(const Rect& frame, int32_t slot);

void PutDownCopyObjects(const Rect& source, const Rect& target, int32_t slot);
void PutDownCopyObjectsMirrored(const Rect& source, const Rect& target, int32_t slot);
void PutDownCopyObjectsUpsideDown(const Rect& source, const Rect& target, int32_t slot);
void PutDownCopyObjectsUpsideDownMirrored(const Rect& source, const Rect& target, int32_t slot);
void PutDownMoveObjects(const Rect& source, const Rect& target, int32_t slot);
void PutDownMoveObjectsMirrored(const Rect& source, const Rect& target, int32_t slot);
void PutDownMoveObjectsUpsideDown(const Rect& source, const Rect& target, int32_t slot);
void PutDownMoveObjectsUpsideDownMirrored(const Rect& source, const Rect& target, int32_t slot);
// The put-down twin of the orientation.
void PutDownObjects(const Rect& source, const Rect& target, int move, int mirrored, int upsideDown,
                    int32_t slot);

void CommitRepeatObjects(const Rect& source, const Rect& target, int diagonal, int32_t slot);
// Both skip the source tile's own position, as the regular repeat does: a clone there would
// only lie over its original.
void CommitRepeatObjectsDrop(const Rect& source, const Rect& target, int32_t drop, int32_t slot);
void CommitRepeatObjectsShift(const Rect& source, const Rect& target, int32_t shift, int32_t slot);

void ResizeObjects(const Rect& source, const Rect& target, int32_t slot);
void RotateObjects(const Rect& source, double sin, double cos, Point centre, Point placed,
                   int32_t slot);
// The Repeat commit's twin over the frame: regular, or the drop or shift the Repeat panel set.
void RepeatObjectsForCommit(const Rect& targetInclusive, int dropOrShift);
// Asks, when an object touches the rectangle, whether the operation may take objects along:
// 0 on No, 1 on Yes or when none is concerned.
int ConfirmVectorOperation(const Rect& rect, const LayerRecord* layer);
