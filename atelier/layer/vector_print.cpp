/*
 * Builds one page bitmap at a time in g_PrintBitmap and sends it to g_PrinterDC. For each piece
 * from TilePrintPieces, PrintVectorLayers calls RenderVectorPrintTile, PrintBitmapPage and
 * FreeVectorPrintTile in that order. Rendering lays a black and white ground, then puts the base
 * slot and the object slot over it: rasters go through CopyLayerIntoPrintTile, objects through a
 * scaled device context. Image and device pixels are related by the printer's dots per inch over
 * g_PrintResolution.
 */
#include "layer/vector_print.h"

#include "drawarea/image_buffers.h"
#include "file/print_job.h"
#include "file/print_layout.h"
#include "file/print_page.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "layer/layer_table.h"
#include "layer/vector_render.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kTextPrintMemory = 1338;

// Owns the memory g_PrintBitmap.bits points to, so the two are set and cleared together; null
// means no tile is held.
BitmapHandle g_PrintTileSection = nullptr;

// Corner and size are in image pixels, the corner counted from the frame's. A length of n image
// pixels covers n * dpi / resolution device pixels: 100 at resolution 100 and 300 dpi give 300.
struct TileGeometry {
    int32_t x0, y0, tw, th;
    int32_t dpiX, dpiY, resolution;
};

// Bytes of each page row that lie inside the frame; the rest of the row is white.
int32_t InsideRowBytes(const TileGeometry& t, int32_t areaWidth, int32_t bw) {
    int32_t fw = g_FrameRect.right - g_FrameRect.left;
    // PrintVectorLayers passes the frame's own width, so its rows are inside over their full
    // length. A wider area is cut at the frame's edge: with fw = 500, x0 = 400, resolution 100 and
    // 300 dpi, (500 - 400) * 300 / 100 = 300 pixels are inside, or bw if that is less.
    if (areaWidth <= fw) return bw * kBytesPerPixel;
    if (t.x0 > fw) return 0;
    int64_t inside = int64_t(fw - t.x0) * t.dpiX / t.resolution;
    return int32_t(std::min<int64_t>(inside, bw) * kBytesPerPixel);
}

// Black inside the frame, white below it and right of it.
void LayGround(const TileGeometry& t, int32_t insideBytes) {
    const ImageBuffer& page = g_PrintBitmap;
    int32_t fh = g_FrameRect.bottom - g_FrameRect.top;
    size_t rowBytes = size_t(page.width) * kBytesPerPixel;
    for (int32_t k = 0; k < page.height; ++k) {
        // k counts page rows from the top, while the bitmap stores its bottom row first.
        uint8_t* row = page.bits + size_t(page.height - 1 - k) * size_t(page.stride);
        int below = t.y0 + int64_t(t.resolution) * k / t.dpiY > fh;
        size_t black = below ? 0 : size_t(insideBytes);
        // White alone is written; the black part relies on the new section's bits being zero.
        std::memset(row + black, 255, rowBytes - black);
    }
}

void DrawObjectsOnTile(const TileGeometry& t, const LayerRecord& layer) {
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, g_PrintTileSection);
    const ImageBuffer& page = g_PrintBitmap;
    int32_t left = g_FrameRect.left + t.x0, top = g_FrameRect.top + t.y0;
    // The mode comes before the extents, which MM_TEXT would ignore. The origin lets objects keep
    // their image coordinates: with tw = 100 on a page 300 wide, a point 10 pixels right of the
    // tile's edge lands in device column 30.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtent(dc, t.tw, t.th, nullptr);
    SetViewportExtent(dc, page.width, page.height, nullptr);
    SetWindowOrigin(dc, left, top, nullptr);
    const Rect tile = {left, top, left + t.tw, top + t.th};
    DrawLayerObjects(&layer, dc, 1, &tile);
    SetWindowOrigin(dc, 0, 0, nullptr);
    SetMapMode(dc, MM_TEXT);
    SelectObject(dc, old);
    DeleteDc(dc);
}

void CopyRasterOnTile(const TileGeometry& t, const LayerRecord& layer, int32_t slot,
                      int32_t insideBytes) {
    int32_t left = g_FrameRect.left + t.x0, top = g_FrameRect.top + t.y0;
    const Rect& b = layer.bounds;
    // The overlap is found in image coordinates, then counted from each corner: a tile from x =
    // 100 over a layer from x = 0 starts at tile column 0 and layer column 100.
    Rect part = {std::max(left, b.left), std::max(top, b.top), std::min(left + t.tw, b.right),
                 std::min(top + t.th, b.bottom)};
    if (part.right <= part.left || part.bottom <= part.top) return;
    const int32_t tilePart[4] = {part.left - left, part.top - top, part.right - left,
                                 part.bottom - top};
    const int32_t layerPart[4] = {part.left - b.left, part.top - b.top, part.right - b.left,
                                  part.bottom - b.top};
    CopyLayerIntoPrintTile(tilePart, layerPart, slot, insideBytes);
}

int TileFailed(CursorHandle cursor) {
    FreeVectorPrintTile();
    // After a cancel g_PrintContinue is 0, and the failure is not reported as a lack of memory.
    if (g_PrintContinue) WarnUiText(kTextPrintMemory);
    SetCursor(cursor);
    return 0;
}

// The resolution is kept at 1 or more because the conversions divide by it.
TileGeometry GeometryOf(int32_t x0, int32_t y0, int32_t tw, int32_t th) {
    return {x0,
            y0,
            tw,
            th,
            GetDeviceCaps(g_PrinterDC, LOGPIXELSX),
            GetDeviceCaps(g_PrinterDC, LOGPIXELSY),
            std::max(g_PrintResolution, 1)};
}

} // namespace

int PrintVectorLayers() {
    CursorHandle cursor = ShowWaitCursor();
    SetMapMode(g_PrinterDC, MM_TEXT);
    PrintPage page = MeasurePrintPage(g_PrinterDC);
    int32_t fw = g_FrameRect.right - g_FrameRect.left, fh = g_FrameRect.bottom - g_FrameRect.top;
    for (const PrintPiece& p : TilePrintPieces(page, fw, fh)) {
        if (!RenderVectorPrintTile(p.x, p.y, p.width, p.height, fw, fh, p.printedWidth,
                                   p.printedHeight))
            return TileFailed(cursor);
        if (!PrintBitmapPage(g_PrinterDC, &g_PrintBitmap, p.printedWidth, p.printedHeight,
                             g_PrintOffsetX, g_PrintOffsetY))
            return TileFailed(cursor);
        FreeVectorPrintTile();
        // Cancel between pages: the rest of the copy is not built at all.
        if (!g_PrintContinue) {
            SetCursor(cursor);
            return 0;
        }
    }
    SetCursor(cursor);
    return 1;
}

int RenderVectorPrintTile(int32_t x0, int32_t y0, int32_t tw, int32_t th, int32_t areaWidth,
                          int32_t areaHeight, int32_t bw, int32_t bh) {
    (void)areaHeight; // rows below the frame are told from the frame's own height
    // Releases a tile left from an earlier call before its handle is overwritten.
    FreeVectorPrintTile();
    if (bw < 1 || bh < 1 || tw < 1 || th < 1) return 0;
    uint8_t* bits = nullptr;
    // A positive height gives a bottom-up section, the row order that LayGround and
    // CopyLayerIntoPrintTile count on.
    g_PrintTileSection = CreateDibSection(bw, bh, 24, &bits);
    if (!g_PrintTileSection) return 0;
    TileGeometry t = GeometryOf(x0, y0, tw, th);
    g_PrintBitmap = {};
    g_PrintBitmap.width = bw;
    g_PrintBitmap.height = bh;
    g_PrintBitmap.bitsPerPixel = 24;
    g_PrintBitmap.stride = BitmapRowBytes(bw, 24);
    g_PrintBitmap.bottomUp = 1;
    g_PrintBitmap.xResolution = g_PrintBitmap.yResolution = t.resolution;
    g_PrintBitmap.bits = bits;
    int32_t insideBytes = InsideRowBytes(t, areaWidth, bw);
    LayGround(t, insideBytes);
    // No part of a row lies inside the frame, so the white page is already the finished tile.
    if (insideBytes == 0) return 1;
    // The base slot comes first so that the objects are painted over it.
    for (int32_t slot : {kBaseLayerSlot, kObjectLayerSlot}) {
        const LayerRecord& layer = g_LayerTable[slot];
        if (layer.kind == kLayerObjects)
            DrawObjectsOnTile(t, layer);
        else if (layer.bits)
            CopyRasterOnTile(t, layer, slot, insideBytes);
    }
    return 1;
}

void FreeVectorPrintTile() {
    if (!g_PrintTileSection) return;
    DeleteObject(g_PrintTileSection);
    g_PrintTileSection = nullptr;
    g_PrintBitmap = {};
}

void CopyLayerIntoPrintTile(const int32_t tilePart[4], const int32_t layerPart[4], int32_t slot,
                            int32_t rowBytes) {
    const LayerRecord& layer = g_LayerTable[slot];
    const ImageBuffer& page = g_PrintBitmap;
    // Just the dots per inch and the resolution are needed here, so the tile's own fields are
    // zero.
    TileGeometry t = GeometryOf(0, 0, 0, 0);
    int32_t wd = int32_t(int64_t(tilePart[2] - tilePart[0]) * t.dpiX / t.resolution);
    int32_t hd = int32_t(int64_t(tilePart[3] - tilePart[1]) * t.dpiY / t.resolution);
    // Keeps the copy within the page and within the row length the caller allows.
    wd = std::min({wd, page.width, rowBytes / kBytesPerPixel});
    hd = std::min(hd, page.height);
    int32_t layerWidth = layer.bounds.right - layer.bounds.left;
    int32_t layerHeight = layer.bounds.bottom - layer.bounds.top;
    // The column of every device pixel is worked out once for the tile.
    std::vector<int32_t> columns(size_t(std::max(wd, 0)));
    // At resolution 100 and 300 dpi, u = 0, 1 and 2 read the part's first column and u = 3 its
    // second. The limit stops at the layer's last column.
    for (int32_t u = 0; u < wd; ++u)
        columns[size_t(u)] =
            std::min(layerPart[0] + int32_t(int64_t(t.resolution) * u / t.dpiX), layerWidth - 1);
    Colour key = g_TransparentColour;
    const uint8_t kb = ColourBlue(key), kg = ColourGreen(key), kr = ColourRed(key);
    // Both store rows bottom-up; device row k from the bottom shows the part's bottom row
    // for k = 0, going up.
    for (int32_t k = 0; k < hd; ++k) {
        // For a layer 200 rows high and a part ending at row 150, k = 0 gives stored row 50, which
        // is row 149 from the top, the part's last.
        int32_t stored = layerHeight - layerPart[3] + int32_t(int64_t(t.resolution) * k / t.dpiY);
        if (stored < 0 || stored >= layerHeight) continue;
        // Layer rows are packed without padding, whereas page rows are stride bytes apart.
        const uint8_t* source = layer.bits + size_t(stored) * size_t(layerWidth) * kBytesPerPixel;
        uint8_t* row = page.bits + size_t(k) * size_t(page.stride);
        for (int32_t u = 0; u < wd; ++u) {
            const uint8_t* p = source + size_t(columns[size_t(u)]) * kBytesPerPixel;
            if (p[0] == kb && p[1] == kg && p[2] == kr) continue;
            std::memcpy(row + size_t(u) * kBytesPerPixel, p, 3);
        }
    }
}
