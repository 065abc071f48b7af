/*
 * Helpers shared by the vector tools: finding the active layer's newest object, rectangle
 * arithmetic, and redrawing part of that layer. The render functions all go through
 * RenderObjectRect, which clips to the image first.
 */
#include "layer/vector_tool_common.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "layer/vector_render.h"

#include <algorithm>

LayerRecord* ActiveObjectLayer() {
    return &g_LayerTable[g_ActiveLayer];
}

// The list's first node does not count as an object, so a layer holding only that node gives null.
VectorObject* LastVectorObject() {
    LayerRecord* layer = ActiveObjectLayer();
    if (!layer->head || layer->tail == layer->head) return nullptr;
    return layer->tail;
}

Rect BoxOfPoints(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

Rect JoinRects(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Rect GrowRect(const Rect& r, int32_t by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// A rectangle wholly outside comes out inverted, such as left 120 and right 100, which
// RenderObjectsIntoLayer treats as nothing to draw.
Rect ClipRectToImage(const Rect& r) {
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g_ImageWidth),
            std::min(r.bottom, g_ImageHeight)};
}

void RenderObjectRect(const Rect& r) {
    Rect c = ClipRectToImage(r);
    RenderObjectsIntoLayer(c.left, c.top, c.right, c.bottom, g_ActiveLayer);
}

void RenderVisibleObjects() {
    RenderObjectRect(g_VisibleRect);
}

void RenderAllObjects() {
    RenderObjectRect({0, 0, g_ImageWidth, g_ImageHeight});
}
