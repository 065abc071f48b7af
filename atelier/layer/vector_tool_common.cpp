#include "layer/vector_tool_common.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "layer/vector_render.h"
#include "shell/private_messages.h"

#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>

LayerRecord* ActiveObjectLayer() {
    return &g_LayerTable[g_ActiveLayer];
}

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

LRESULT PainterPanel(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                     PanelPainter painter) {
    if (message == UM_PANEL_OPEN) {
        SendMessage(GetParent(window), UM_SET_PANEL_PAINTER, 0, LPARAM(painter));
        return 0;
    }
    if (message == UM_PANEL_UPDATE) {
        InvalidateRect(window, nullptr, false);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
