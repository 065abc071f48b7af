// What the vector tools share: the object layer they work on and the rectangles they
// re-render after a change.
#pragma once

#include "layer/layer_table.h"
#include "layer/vector_objects.h"

#include "platform/types.h"

#include <cstdint>

// The active layer, which the vector tools make slot 8 while they run.
LayerRecord* ActiveObjectLayer();
// The active layer's last object, null when its list is empty.
VectorObject* LastVectorObject();
// The normalised box of two points (right and bottom are the larger coordinates).
Rect BoxOfPoints(Point a, Point b);
// The smallest rectangle holding both (no left of -1 stands for none here).
Rect JoinRects(const Rect& a, const Rect& b);
Rect GrowRect(const Rect& r, int32_t by);
Rect ClipRectToImage(const Rect& r);
// The rectangle, cut to the image, re-rendered into the active layer.
void RenderObjectRect(const Rect& r);
// The visible image area re-rendered into the active layer.
void RenderVisibleObjects();
// The whole image re-rendered into the active layer.
void RenderAllObjects();
