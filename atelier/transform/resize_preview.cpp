#include "transform/resize_preview.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "knitedit/knit_transform.h"
#include "layer/layer_table.h"
#include "shell/alloc.h"
#include "transform/resize_geometry.h"
#include "transform/resize_rows.h"

#include "platform/draw.h"
#include "platform/paint.h"

#include <algorithm>

namespace {

ResizeSource g_PreviewSource = {};
// The object layer's row of the Vector Mode pass, kept between moves.
uint8_t* g_ObjectRow = nullptr;
int32_t g_ObjectRowCapacity = 0;

const uint8_t* ObjectLayerBits() {
    if (g_WorkMode != kWorkModeVector) return nullptr;
    return g_LayerTable[kObjectLayerSlot].bits;
}

uint8_t* ReserveObjectRow(int32_t count) {
    if (count > g_ObjectRowCapacity) {
        FreeBlock(g_ObjectRow);
        g_ObjectRow = static_cast<uint8_t*>(AllocOrWarn(size_t(count) * 3, 0));
        g_ObjectRowCapacity = g_ObjectRow ? count : 0;
    }
    return g_ObjectRow;
}

// The objects' row laid over the raster's: black is no object.
void LayObjects(const uint8_t* row, int32_t count, uint8_t* out) {
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* c = row + size_t(i) * 3;
        if (c[0] | c[1] | c[2]) std::copy(c, c + 3, out + size_t(i) * 3);
    }
}

// Vector Mode: the objects resized by the same rule over the raster; black is no object.
void OverlayObjects(const uint8_t* objects, int32_t left, int32_t y, int32_t count, uint8_t* out) {
    uint8_t* row = ReserveObjectRow(count);
    if (!row) return;
    const uint8_t* own = objects + ImagePixelIndex(left, y) * kBytesPerPixel;
    ResizeRow({objects, g_PreviewSource.plane}, left, y, count, row, own);
    LayObjects(row, count, out);
}

void ResizeRowRule(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    const uint8_t* own = g_PreviewSource.bits + ImagePixelIndex(left, y) * kBytesPerPixel;
    ResizeRow(g_PreviewSource, left, y, count, out, own);
    if (const uint8_t* objects = ObjectLayerBits()) OverlayObjects(objects, left, y, count, out);
}

// The scaled views: only the shown columns, their tables built once per render.
int32_t g_SampledCount = 0;

int ResizeSampledColumns(const uint32_t* columns, int32_t width) {
    g_SampledCount = width;
    if (ObjectLayerBits() && !ReserveObjectRow(width)) return 0;
    return PrepareResizeSampledColumns(columns, width);
}

void ResizeSampledRule(int32_t y, uint8_t* out) {
    ResizeSampledRow(g_PreviewSource, y, out);
    const uint8_t* objects = ObjectLayerBits();
    if (!objects) return;
    ResizeSampledRow({objects, g_PreviewSource.plane}, y, g_ObjectRow);
    LayObjects(g_ObjectRow, g_SampledCount, out);
}

constexpr PreviewSampledRule kResizeRule = {ResizeRowRule, ResizeSampledColumns, ResizeSampledRule};

// The target's columns inside the image: the preview draws no further.
int PrepareFor(const Rect& target, const uint8_t* source, const uint8_t* sourcePlane) {
    // A target of no width or height samples nothing (and would divide by its size).
    const ResizeParams& p = g_ResizeParams;
    if (target.left == -1 || p.targetWidth < 1 || p.targetHeight < 1) return 0;
    int32_t left = std::max(target.left, 0), right = std::min(target.right, g_ImageWidth - 1);
    g_PreviewSource = {source, sourcePlane};
    return PrepareResizeColumns(left, right);
}

} // namespace

int RenderResize(Rect target, const uint8_t* source, const uint8_t* sourcePlane, Rect* place) {
    if (!PrepareFor(target, source, sourcePlane)) return 0;
    return RenderToolPreviewSampled(target, kResizeRule, place);
}

void DrawResize(WindowHandle window, Rect target, const uint8_t* source,
                const uint8_t* sourcePlane) {
    if (!PrepareFor(target, source, sourcePlane)) return;
    SetKnitResizeSource(source, sourcePlane);
    if (DrawKnitToolPreview(window, target, KnitResizeRule)) return;
    DrawToolPreviewSampled(window, target, kResizeRule);
}
