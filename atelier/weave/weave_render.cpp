/*
 * Draws the weave cloth for the overlay of the draw area, for the floating image and into the
 * frame of the image. Each way builds ClothMaps for its size, writes the rows with WriteClothRow
 * and frees the maps. The overlay borrows the buffer held by g_WeaveDocument, and RenderWeaveCloth
 * frees that buffer, so HandWeaveClothToDrawArea must follow each rendering, as in
 * RenderWeaveClothAndRefresh.
 */
#include "weave/weave_render.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "weave/weave_cloth_cache.h"
#include "weave/weave_cloth_rows.h"
#include "weave/weave_document.h"
#include "weave/weave_layout.h"

#include "platform/cursor.h"
#include "platform/loop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Cloth side for a repeat of `yarns`, no larger than the image: the overlay shows nothing
// beyond the image, and huge yarn counts must not size a huge buffer.
int32_t RepeatPixels(double yarns, int32_t imageSide) {
    // One yarn is one pixel: 250 yarns give 250 pixels, or 200 in an image 200 wide. The
    // comparison comes before the cast so that a huge count cannot overflow.
    double pixels = std::floor(yarns + 0.5);
    return pixels < double(imageSide) ? int32_t(pixels) : imageSide;
}

// On success the document takes over the buffer; on failure its cloth stays empty, as the caller
// left it. Rows are stored bottom-up without padding, which GetWeaveClothPixel counts on.
void WriteCloth(WeaveDocument& d, int32_t width, int32_t height, int fit) {
    if (width < 1 || height < 1) return;
    size_t stride = size_t(width) * 3;
    uint8_t* pixels = static_cast<uint8_t*>(AllocOrWarn(stride * size_t(height) + 10, 0));
    if (!pixels) return;
    ClothMaps maps;
    if (!BuildClothMaps(&maps, width, height, 0, fit, 0)) {
        FreeBlock(pixels);
        return;
    }
    for (int32_t y = 0; y < height; ++y)
        WriteClothRow(maps, y, pixels + size_t(height - 1 - y) * stride);
    FreeClothMaps(&maps);
    d.clothPixels = pixels;
    d.clothWidth = width;
    d.clothHeight = height;
}

} // namespace

void RenderWeaveCloth() {
    CursorHandle previous = SetCursor(LoadSystemCursor(IDC_WAIT));
    WeaveDocument& d = g_WeaveDocument;
    SumWeaveYarns(&d.totalWarpYarns, &d.totalWeftYarns);
    FreeBlock(d.clothPixels);
    // Cleared at once so that a rendering that fails below does not leave a pointer to freed
    // memory.
    d.clothPixels = nullptr;
    d.clothWidth = d.clothHeight = 0;
    int ready = d.warpCount > 0 && d.weftCount > 0 && d.structureGrid && d.structureWidth > 0 &&
                d.structureHeight > 0;
    // At zoom level 0 the cloth is fitted to the whole image; at other levels it is one repeat at
    // a pixel per yarn.
    int fit = g_ZoomLevel == 0;
    if (ready && fit) WriteCloth(d, g_ImageWidth, g_ImageHeight, 1);
    if (ready && !fit)
        WriteCloth(d, RepeatPixels(LaidOutYarns(d.warpBands, d.warpCount), g_ImageWidth),
                   RepeatPixels(LaidOutYarns(d.weftBands, d.weftCount), g_ImageHeight), 0);
    RememberWeaveClothInputs();
    SetCursor(previous);
}

void HandWeaveClothToDrawArea() {
    const WeaveDocument& d = g_WeaveDocument;
    g_OverlayBits = d.clothPixels;
    g_OverlayWidth = d.clothWidth;
    g_OverlayHeight = d.clothHeight;
    g_OverlayBytesPerPixel = 3;
    g_OverlayRect = {0, 0, d.clothWidth, d.clothHeight};
}

void RenderWeaveClothAndRefresh() {
    RenderWeaveCloth();
    HandWeaveClothToDrawArea();
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}

Colour GetWeaveClothPixel(int32_t x, int32_t y) {
    const Rect& r = g_OverlayRect;
    if (!g_OverlayBits || x < r.left || x >= r.right || y < r.top || y >= r.bottom) return 0;
    // Rows are bottom-up: with a height of 100 and the rectangle at 0, y = 0 reads row 99. Points
    // outside the rectangle have already returned 0.
    size_t row = size_t(g_OverlayHeight + r.top - y - 1);
    const uint8_t* p = g_OverlayBits + (row * size_t(g_OverlayWidth) + size_t(x - r.left)) * 3;
    return MakeColour(p[2], p[1], p[0]);
}

int RenderWeaveClothToFloat(int32_t width, int32_t height) {
    if (width < 1 || height < 1) return 0;
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    int32_t stride = (width * 3 + 3) & ~3;
    uint8_t* bits = static_cast<uint8_t*>(std::malloc(size_t(stride) * size_t(height)));
    ClothMaps maps;
    if (!bits || !BuildClothMaps(&maps, width, height, 1, 1, 1)) {
        std::free(bits);
        return 0;
    }
    for (int32_t y = 0; y < height; ++y)
        WriteClothRow(maps, y, bits + size_t(height - 1 - y) * size_t(stride));
    FreeClothMaps(&maps);
    // The old floating image is freed after the new one is complete, so a failure above leaves it
    // in place. g_FloatBitmap then owns the new pixels.
    FreeFloatingImage(0);
    g_FloatBitmap = {width, height, 24, stride, 1, g_Resolution, g_Resolution, bits};
    return 1;
}

// The area is cut to the image, and the result is the number of rows written, 0 when nothing was.
int32_t FillFrameWithWeaveCloth(int32_t width, int32_t height) {
    const Rect& f = g_FrameRect;
    if (height < 1 || f.left < 0 || f.top < 0) return 0;
    width = std::min(width, g_ImageWidth - f.left);
    height = std::min(height, g_ImageHeight - f.top);
    ClothMaps maps;
    if (width < 1 || height < 1 || !BuildClothMaps(&maps, width, height, 1, 1, 0)) return 0;
    int32_t undoRight = std::min(f.right, g_ImageWidth) - 1;
    for (int32_t y = 0; y < height; ++y) {
        int32_t row = f.top + y;
        // The row has to be saved for undo before it is overwritten; undoRight is the last column
        // and not one past it.
        if (g_UndoRowSpans) SaveUndoRowSpan(&g_UndoRowSpans[row], f.left, undoRight, row);
        WriteClothRow(maps, y, g_ImageBits + ImagePixelIndex(f.left, row) * 3);
    }
    FreeClothMaps(&maps);
    return height;
}
