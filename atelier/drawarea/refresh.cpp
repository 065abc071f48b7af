#include "drawarea/refresh.h"

#include "drape/drape_fill_view.h"
#include "drawarea/block_view.h"
#include "drawarea/cell_renderers.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/layer_renderers.h"
#include "drawarea/overlay.h"
#include "drawarea/renderers.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "knits2/knits2_images.h"
#include "knits2/knits2_render.h"
#include "layer/layer_table.h"
#include "layer/vector_render.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/mirror.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <vector>

DisplayBuffer g_DisplayBuffer = {};

namespace {

// Lets the renderers store a 4-byte word at the last pixel whatever the stride.
constexpr size_t kDisplaySpareBytes = 10;

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

int IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Vector Mode draws the base layer, then the object layer over it.
constexpr int32_t kVectorSlots[] = {kBaseLayerSlot, kObjectLayerSlot};

// The renderers start from black where they leave pixels: the layer walk and modes that draw
// nothing.
int StartsFromBlack() {
    return g_WorkMode == kWorkModeVector || g_OverlayMode < 0 || g_OverlayMode > kMaxOverlayMode;
}

void ClearDisplayBuffer() {
    const DisplayBuffer& d = g_DisplayBuffer;
    std::memset(d.bits, 0, size_t(d.stride) * size_t(d.height) * kBytesPerPixel);
}

void RenderFitLayers(const Rect& w, const Size& extent, int32_t width, int32_t height,
                     const ZoomTables& t) {
    for (int32_t slot : kVectorSlots) {
        // Scaled down, object layers are drawn from their objects, not sampled from the raster.
        if (g_LayerTable[slot].kind == kLayerObjects) {
            ObjectViewMapping m = {extent.cx, extent.cy, g_ImageWidth,           g_ImageHeight,
                                   0,         0,         g_DisplayBuffer.stride, height,
                                   w.left,    w.top};
            OverlayObjectsAtZoom(g_DisplayBuffer.bits, m, slot);
            continue;
        }
        RenderLayer(g_hDrawArea, w, g_DisplayBuffer.bits, g_DisplayBuffer.stride, width, height,
                    t.columns, t.rows, t.reverseColumns, t.reverseRows, slot);
    }
}

// The image range that the window rectangle w, widened by two window pixels, samples.
void RenderFitOverlayFor(const Rect& w, const Size& extent, const ZoomTables& t) {
    int32_t We = extent.cx, He = extent.cy, W = g_ImageWidth;
    int32_t firstColumn = int32_t(t.columns[std::max(w.left - 2, 0)]);
    int32_t lastColumn = int32_t(t.columns[std::min(We - 1, w.right + 2)]);
    int32_t firstRow = int32_t(t.rows[std::max(He - w.bottom - 2, 0)] / uint32_t(W));
    int32_t lastRow = int32_t(t.rows[std::min(He - 1, He - w.top + 1)] / uint32_t(W));
    RenderFitOverlay(g_DisplayBuffer.bits, g_FramePlane, firstColumn, lastColumn, firstRow, lastRow,
                     w.left, He - w.bottom, w.right - w.left, w.bottom - w.top,
                     g_DisplayBuffer.stride, t.reverseColumns, t.reverseRows);
}

// Levels -1 and 0: the rectangle sampled through the tables of the scaled image.
int RenderScaled(const Rect& r, int32_t level, Rect* windowRect) {
    Size extent = level == -1 ? ShownImageSize()
                              : Size{g_ViewClient.right - g_ViewClient.left,
                                     g_ViewClient.bottom - g_ViewClient.top};
    if (extent.cx < 1 || extent.cy < 1) return 0;
    const ZoomTables& t = GetZoomTables(extent.cx, extent.cy, 2);
    Rect whole = {0, 0, extent.cx, extent.cy};
    Rect w = ImageRectToWindowRect(whole, r, t.reverseColumns, t.reverseRows);
    if (IsEmpty(w)) return 0;
    Rect place = w;
    if (level == -1) {
        Rect origin = ImageRectToWindowRect(whole, g_VisibleRect, t.reverseColumns, t.reverseRows);
        place = {w.left - origin.left, w.top - origin.top, w.right - origin.left,
                 w.bottom - origin.top};
    }
    int32_t width = w.right - w.left, height = w.bottom - w.top;
    uint8_t* buffer = ReserveDisplayBuffer(width, height);
    if (StartsFromBlack()) ClearDisplayBuffer();
    if (g_WorkMode == kWorkModeVector) {
        RenderFitLayers(w, extent, width, height, t);
    } else {
        RenderFitView(g_ImageBits, buffer, w.left, extent.cy - w.bottom, width, height,
                      g_DisplayBuffer.stride, t.columns, t.rows);
    }
    RenderFitOverlayFor(w, extent, t);
    *windowRect = place;
    return 1;
}

// Levels 1 to 5 in Vector Mode: each slot for the part of r inside its bounds.
void RenderZoomedLayers(const Rect& r, int32_t cw, int32_t ch) {
    for (int32_t slot : kVectorSlots) {
        Rect i = Intersect(r, g_LayerTable[slot].bounds);
        if (IsEmpty(i)) continue;
        size_t row = size_t(r.bottom - i.bottom) * size_t(ch);
        size_t column = size_t(i.left - r.left) * size_t(cw);
        uint8_t* target =
            g_DisplayBuffer.bits + (row * size_t(g_DisplayBuffer.stride) + column) * kBytesPerPixel;
        RenderLayer(g_hDrawArea, i, target, g_DisplayBuffer.stride, (i.right - i.left) * cw,
                    (i.bottom - i.top) * ch, nullptr, nullptr, nullptr, nullptr, slot);
    }
}

void RenderZoomedImage(uint8_t* buffer, int32_t level, int32_t width, int32_t height,
                       const Rect& r) {
    int32_t stride = g_DisplayBuffer.stride, w = g_ImageWidth;
    int32_t l = r.left, t = r.top, rt = r.right, b = r.bottom;
    if (level == 1) RenderView1x(buffer, width, height, w, stride, l, t, rt, b);
    if (level == 2) RenderView2x(buffer, width, height, w, stride, l, t, rt, b);
    if (level == 3) RenderView4x(buffer, width, height, w, stride, l, t, rt, b);
    if (level == 4 && g_GridState)
        RenderCellView12Grid(buffer, width, height, w, stride, l, t, rt, b);
    if (level == 4 && !g_GridState) RenderCellView12(buffer, width, height, w, stride, l, t, rt, b);
    if (level == 5 && g_GridState)
        RenderCellView20Grid(buffer, width, height, w, stride, l, t, rt, b);
    if (level == 5 && !g_GridState) RenderCellView20(buffer, width, height, w, stride, l, t, rt, b);
}

} // namespace

int32_t DisplayStride(int32_t width) {
    return width / 8 * 8 + 8;
}

uint8_t* ReserveDisplayBuffer(int32_t width, int32_t height) {
    int32_t stride = DisplayStride(width);
    size_t bytes = size_t(stride) * size_t(height) * 3 + kDisplaySpareBytes;
    if (bytes > g_DisplayBuffer.capacity) {
        FreeBlock(g_DisplayBuffer.bits);
        g_DisplayBuffer.bits = static_cast<uint8_t*>(AllocOrWarn(bytes, 1));
        g_DisplayBuffer.capacity = bytes;
    }
    g_DisplayBuffer.width = width;
    g_DisplayBuffer.height = height;
    g_DisplayBuffer.stride = stride;
    return g_DisplayBuffer.bits;
}

void PrepareDisplayBufferFor(WindowHandle window) {
    Rect client;
    if (!window || !GetClientRect(window, &client)) return;
    const uint8_t* before = g_DisplayBuffer.bits;
    if (!ReserveDisplayBuffer(client.right, client.bottom) || g_DisplayBuffer.bits == before)
        return;
    // Touched now, with the zeros the kernel hands the pages over: a fresh block's contents
    // stay the same.
    std::memset(g_DisplayBuffer.bits, 0, g_DisplayBuffer.capacity);
}

void FreeDisplayBuffer() {
    FreeBlock(g_DisplayBuffer.bits);
    g_DisplayBuffer = {};
}

int RenderImageRect(Rect r, Rect* windowRect) {
    if (r.left == -1 || !g_ImageBits) return 0;
    // The view may reach past a small image; only image pixels are ever read.
    r = Intersect(Intersect(r, g_VisibleRect), {0, 0, g_ImageWidth, g_ImageHeight});
    if (IsEmpty(r)) return 0;
    int32_t level = EffectiveZoomLevel();
    if (g_WorkMode == kWorkModeKnitS2 && KnitS2CurrentStep() >= 0)
        return KnitS2RenderImageRect(r, windowRect);
    if (level == -1 || level == 0) return RenderScaled(r, level, windowRect);
    // A knit cell's picture reaches into the rows above and below it.
    if (KnitWorkMode() && level >= 4) {
        Rect widened = {r.left, r.top - 1, r.right, r.bottom + 1};
        r = Intersect(Intersect(widened, g_VisibleRect), {0, 0, g_ImageWidth, g_ImageHeight});
    }
    int32_t cw, ch;
    ZoomCellSize(level, &cw, &ch);
    int32_t width = (r.right - r.left) * cw, height = (r.bottom - r.top) * ch;
    int32_t x = (r.left - g_VisibleRect.left) * cw, y = (r.top - g_VisibleRect.top) * ch;
    uint8_t* buffer = ReserveDisplayBuffer(width, height);
    if (StartsFromBlack()) ClearDisplayBuffer();
    if (g_WorkMode == kWorkModeVector) {
        RenderZoomedLayers(r, cw, ch);
    } else {
        RenderZoomedImage(buffer, level, width, height, r);
    }
    *windowRect = {x, y, x + width, y + height};
    return 1;
}

namespace {

// The window area that shows image rectangle r at the current level; 0 when it is empty.
int WindowAreaOf(Rect r, Rect* area) {
    int32_t level = EffectiveZoomLevel();
    if (level == -1 || level == 0) {
        Size extent = level == -1 ? ShownImageSize()
                                  : Size{g_ViewClient.right - g_ViewClient.left,
                                         g_ViewClient.bottom - g_ViewClient.top};
        if (extent.cx < 1 || extent.cy < 1) return 0;
        const ZoomTables& t = GetZoomTables(extent.cx, extent.cy, 2);
        Rect whole = {0, 0, extent.cx, extent.cy};
        Rect w = ImageRectToWindowRect(whole, r, t.reverseColumns, t.reverseRows);
        if (IsEmpty(w)) return 0;
        if (level == -1) {
            Rect o = ImageRectToWindowRect(whole, g_VisibleRect, t.reverseColumns, t.reverseRows);
            w = {w.left - o.left, w.top - o.top, w.right - o.left, w.bottom - o.top};
        }
        *area = w;
        return 1;
    }
    if (g_WorkMode == kWorkModeKnitS1 && level >= 4) r = {r.left, r.top - 1, r.right, r.bottom + 1};
    int32_t cw, ch;
    ZoomCellSize(level, &cw, &ch);
    int32_t x = (r.left - g_VisibleRect.left) * cw, y = (r.top - g_VisibleRect.top) * ch;
    *area = {x, y, x + (r.right - r.left) * cw, y + (r.bottom - r.top) * ch};
    return 1;
}

// A memory context holding the back buffer, for copies between it and the window.
struct BackBufferDc {
    DcHandle memory;
    GdiHandle previous;
};

BackBufferDc OpenBackBufferDc(DcHandle windowDc) {
    if (!g_hBackBuffer) return {};
    DcHandle memory = CreateMemoryDc(windowDc);
    return {memory, SelectObject(memory, g_hBackBuffer)};
}

void CloseBackBufferDc(const BackBufferDc& b) {
    if (!b.memory) return;
    SelectObject(b.memory, b.previous);
    DeleteDc(b.memory);
}

// The window's area is about to be drawn anew: the back buffer's copy of it that is still owed
// would only be overwritten.
void ForgetBackBufferCopy(DcHandle windowDc, const Rect& area) {
    if (!g_BackBufferSync) return;
    BackBufferDc b = OpenBackBufferDc(windowDc);
    if (b.memory) ForgetMirroredArea(windowDc, b.memory, area);
    CloseBackBufferDc(b);
}

} // namespace

void ShowDisplayBuffer(WindowHandle window, const Rect& place) {
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    ForgetBackBufferCopy(dc, place);
    const DisplayBuffer& d = g_DisplayBuffer;
    BlitBgrBuffer(dc, place.left, place.top, {d.bits, d.width, d.height, d.stride * kBytesPerPixel},
                  nullptr);
    ReleaseWindowDc(window, dc);
    if (g_BackBufferSync) CopyWindowToBackBuffer(window, place);
}

namespace {

// Levels 1 to 3 outside Knit mode draw each image row from that row alone, so they can be
// rendered a band at a time into a display buffer that stays in the caches, each band converted
// straight into the window's surface.
constexpr int32_t kBandPixelRows = 32;

int DrawsInBands(int32_t level) {
    return level >= 1 && level <= 3 && g_WorkMode != kWorkModeKnitS1;
}

void ConvertBand(const PixelRows& surface, const Rect& area, const Rect& place) {
    const DisplayBuffer& d = g_DisplayBuffer;
    size_t rowBytes = size_t(d.stride) * kBytesPerPixel;
    for (int32_t k = 0; k < d.height; ++k) {
        // The display buffer is bottom-up.
        const uint8_t* source = d.bits + size_t(d.height - 1 - k) * rowBytes;
        ConvertBgrRow(surface, place.top - area.top + k, source);
    }
}

// The image's rows lie an image width apart: the hardware's prefetch ends with each row, so
// that every row would begin by waiting for its first lines. The next row is asked for while
// this one is converted.
void PrefetchImageRow(int32_t x0, int32_t count, int32_t y) {
    const uint8_t* p = g_ImageBits + ImagePixelIndex(x0, y) * kBytesPerPixel;
    for (size_t i = 0; i < size_t(count) * kBytesPerPixel; i += 64)
        __builtin_prefetch(p + i);
}

// At 1:1 with nothing drawn over the image, its rows go to the window as they are, without the
// display buffer between.
void ConvertImageRows(const PixelRows& surface, const Rect& r) {
    for (int32_t y = r.top; y < r.bottom; ++y) {
        if (y + 1 < r.bottom) PrefetchImageRow(r.left, r.right - r.left, y + 1);
        ConvertBgrRow(surface, y - r.top,
                      g_ImageBits + ImagePixelIndex(r.left, y) * kBytesPerPixel);
    }
}

// A row with frame edges taken through here first, so that the window's row is written once.
std::vector<uint8_t> g_EdgedRow;

// Whether row y's columns of r hold an edge pixel; a row found without one is remembered, so
// that the next refresh does not read its plane bytes again.
int RowHasFrameEdges(const Rect& r, int32_t y) {
    if (EdgeFreeColumnsKnown(y, r.left, r.right)) return 0;
    if (FrameEdgesInRow(r.left, r.right - r.left, y)) return 1;
    KeepEdgeFreeColumns(y, r.left, r.right);
    return 0;
}

// At 1:1 with only the frame's edges over the image: rows without an edge pixel go to the window
// as they are, the others with their edges painted over a copy.
void ConvertImageRowsUnderEdges(const PixelRows& surface, const Rect& r) {
    int32_t width = r.right - r.left;
    size_t rowBytes = size_t(width) * kBytesPerPixel;
    // The row conversion may read a word at the last pixel.
    if (g_EdgedRow.size() < rowBytes + kDisplaySpareBytes)
        g_EdgedRow.resize(rowBytes + kDisplaySpareBytes);
    BeginEdgeFreeRows(g_FramePlane, g_ImageWidth, g_ImageHeight);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const uint8_t* source = g_ImageBits + ImagePixelIndex(r.left, y) * kBytesPerPixel;
        if (y + 1 < r.bottom) {
            if (!EdgeFreeColumnsKnown(y + 1, r.left, r.right))
                PrefetchFrameRow(r.left, width, y + 1);
            PrefetchImageRow(r.left, width, y + 1);
        }
        if (RowHasFrameEdges(r, y)) {
            std::memcpy(g_EdgedRow.data(), source, rowBytes);
            PaintFrameEdgesOfRow(g_EdgedRow.data(), r.left, width, y);
            source = g_EdgedRow.data();
        }
        ConvertBgrRow(surface, y - r.top, source);
    }
}

// Mode 10 at 1:1 over its kept picture: the picture's rows go to the window as the image's do.
int ConvertKeptDrapeRows(const PixelRows& surface, const Rect& r) {
    const uint8_t* kept = KeptDrapeFillView();
    if (!kept || r.right > g_OverlayWidth || r.bottom > g_OverlayHeight) return 0;
    size_t rowBytes = size_t(g_OverlayWidth) * kBytesPerPixel;
    for (int32_t y = r.top; y < r.bottom; ++y)
        ConvertBgrRow(surface, y - r.top,
                      kept + size_t(g_OverlayHeight - 1 - y) * rowBytes +
                          size_t(r.left) * kBytesPerPixel);
    return 1;
}

// At 1:1 outside Vector Mode, the image's rows (or the kept picture's) go to the window without
// the display buffer where nothing but the frame's edges is drawn over them; answers 0 where
// they cannot.
int ConvertRowsDirectly(const PixelRows& surface, const Rect& r) {
    if (EffectiveZoomLevel() != 1 || g_WorkMode == kWorkModeVector) return 0;
    if (g_OverlayMode == 10 && ConvertKeptDrapeRows(surface, r)) return 1;
    if (BlockViewCopiesImageRows(1)) {
        ConvertImageRows(surface, r);
        return 1;
    }
    if (!BlockViewCopiesImageRowsUnderEdges()) return 0;
    ConvertImageRowsUnderEdges(surface, r);
    return 1;
}

void RenderBands(const PixelRows& surface, const Rect& r, const Rect& area) {
    if (ConvertRowsDirectly(surface, r)) return;
    int32_t level = EffectiveZoomLevel();
    int32_t cw, ch;
    ZoomCellSize(level, &cw, &ch);
    int32_t bandRows = std::max(kBandPixelRows / ch, 1);
    for (int32_t top = r.top; top < r.bottom; top += bandRows) {
        Rect band = {r.left, top, r.right, std::min(top + bandRows, r.bottom)};
        Rect place;
        if (RenderImageRect(band, &place)) ConvertBand(surface, area, place);
    }
}

// Answers 0 where the refresh must go through the whole display buffer.
int RefreshInBands(WindowHandle window, Rect r) {
    if (!g_ImageBits || !DrawsInBands(EffectiveZoomLevel())) return 0;
    r = Intersect(Intersect(r, g_VisibleRect), {0, 0, g_ImageWidth, g_ImageHeight});
    Rect area;
    if (IsEmpty(r) || !WindowAreaOf(r, &area)) return 0;
    DcHandle dc = GetWindowDc(window);
    if (!dc) return 0;
    ForgetBackBufferCopy(dc, area);
    PixelRows surface;
    int opened = OpenPixelRows(dc, area, &surface);
    if (opened) {
        RenderBands(surface, r, area);
        ClosePixelRows(dc, area);
    }
    ReleaseWindowDc(window, dc);
    // Unchanged when the rows did not open: the copy forgotten is owed again.
    if (g_BackBufferSync) CopyWindowToBackBuffer(window, area);
    return opened;
}

} // namespace

void CopyWindowToBackBuffer(WindowHandle window, const Rect& area) {
    if (!g_hBackBuffer || IsEmpty(area)) return;
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    BackBufferDc b = OpenBackBufferDc(dc);
    // Copied only where a later drawing on either side needs it.
    if (!MirrorArea(dc, b.memory, area))
        BitBlt(b.memory, area.left, area.top, area.right - area.left, area.bottom - area.top, dc,
               area.left, area.top, SRCCOPY);
    CloseBackBufferDc(b);
    ReleaseWindowDc(window, dc);
}

void RefreshImageRect(WindowHandle window, Rect r) {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2RefreshImageRect(window, r);
    RefreshPlainImageRect(window, r);
}

void RefreshPlainImageRect(WindowHandle window, Rect r) {
    if (r.left == -1) return;
    if (g_OverlayMode == 10) PrepareKeptDrapeFillView();
    Rect place;
    if (window && RefreshInBands(window, r)) {
    } else if (RenderImageRect(r, &place) && window) {
        ShowDisplayBuffer(window, place);
    }
    if (g_hRepeatArea) SendMessage(g_hRepeatArea, UM_REDRAW_VIEW, 0, 0);
}

void UpdateBackBufferRect(WindowHandle window, Rect r) {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2UpdateBackBufferRect(window, r);
    UpdatePlainBackBufferRect(window, r);
}

void UpdatePlainBackBufferRect(WindowHandle window, Rect r) {
    if (IsEmpty(r)) return;
    Rect area;
    if (WindowAreaOf(r, &area)) CopyWindowToBackBuffer(window, area);
}
