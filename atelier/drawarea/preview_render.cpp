#include "drawarea/preview_render.h"

#include "drawarea/cell_renderers.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/renderers.h"
#include "knit/knit_stitch_view.h"
#include "shell/alloc.h"

#include <algorithm>

namespace {

using ZoomedRenderer = void (*)(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                                int32_t stride, int32_t left, int32_t top, int32_t right,
                                int32_t bottom);

struct PreviewCell {
    int32_t width, height;
    ZoomedRenderer render;
};

// By kind -1 .. 5. The 4 x 3, 8 x 5 and 20 x 13 cells are the stitch pictures of the knit
// tension preview; elsewhere the renderers draw their own cells into them.
constexpr PreviewCell kPreviewCells[] = {
    {1, 1, RenderView1x}, {1, 1, RenderView1x},     {1, 1, RenderView1x},      {2, 2, RenderView2x},
    {4, 3, RenderView4x}, {8, 5, RenderCellView12}, {20, 13, RenderCellView20}};

Rect InsideImage(const Rect& r) {
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g_ImageWidth),
            std::min(r.bottom, g_ImageHeight)};
}

} // namespace

uint8_t* RenderRegionForPreview(WindowHandle, Rect r, int32_t* width, int32_t* height,
                                int32_t kind) {
    if (r.left == -1) return nullptr;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    if (*width <= 0 || *height <= 0 || kind < -1 || kind > 5) return nullptr;
    // A region reaching past the image would make the renderers read outside it.
    r = InsideImage(r);
    *width = std::max(r.right - r.left, 0);
    *height = std::max(r.bottom - r.top, 0);
    if (*width == 0 || *height == 0) return nullptr;
    const PreviewCell& cell = kPreviewCells[kind + 1];
    int32_t w = cell.width * *width, h = cell.height * *height;
    int32_t stride = DisplayStride(w);
    auto* buffer =
        static_cast<uint8_t*>(AllocOrWarn(size_t(stride) * size_t(h) * kBytesPerPixel, 1));
    // In the knit modes the cells are stitch pictures, which the cell renderers leave to the knit
    // stitch view.
    if (KnitWorkMode() && kind >= 4)
        RenderKnitStitchView(buffer, w, h, g_ImageWidth, stride, r.left, r.top, r.right, r.bottom,
                             g_ImageInfo->colours[0]);
    else
        cell.render(buffer, w, h, g_ImageWidth, stride, r.left, r.top, r.right, r.bottom);
    *width = w;
    *height = h;
    return buffer;
}
