/*
 * Holds the layer table and moves pixels between it and the image buffer. The active layer shares
 * g_ImageBits, while the others keep buffers of their own, cut to the box of their content.
 * Switching layers therefore first stores the image into the old active slot and then spreads the
 * new slot's rows over the image. This sharing also decides what may be freed: a layer's bits are
 * released only when they are not the image buffer or the base buffer.
 */
#include "layer/layer_table.h"

#include "drawarea/draw_area.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/loop.h"

#include <algorithm>
#include <cstring>

LayerRecord g_LayerTable[kLayerSlots] = {};
int32_t g_LayerCount = 0;
int32_t g_LayeredMode = 0;
int32_t g_ActiveLayer = 0;
Colour g_LayerGroundColour = 0;
uint8_t* g_LayerBaseBits = nullptr;

namespace {

const char kInitialLayerName[] = "Initial";

size_t RowBytes(int32_t width) {
    return size_t(width) * kBytesPerPixel;
}

// Image buffer row of the box's layer row i.
uint8_t* ImageRowOfBox(const Rect& box, int32_t i) {
    // Rows are stored bottom-up in both buffers, so layer row 0 is the box's lowest line: with an
    // image 100 high and box.bottom at 80 it is image row 20.
    size_t row = size_t(g_ImageHeight - box.bottom + i);
    return g_ImageBits + (row * size_t(g_ImageWidth) + size_t(box.left)) * kBytesPerPixel;
}

int IsGround(const uint8_t* p, const uint8_t ground[3]) {
    return p[0] == ground[0] && p[1] == ground[1] && p[2] == ground[2];
}

// The box of the image pixels that differ from the ground colour; left -1 when none.
Rect ContentBox() {
    uint8_t ground[3] = {ColourBlue(g_LayerGroundColour), ColourGreen(g_LayerGroundColour),
                         ColourRed(g_LayerGroundColour)};
    // The box starts inside out, so the first differing pixel sets all four sides: a lone pixel at
    // (5, 7) gives (5, 7, 6, 8). If right is still -1 after the scan, the image holds nothing but
    // ground.
    Rect box = {g_ImageWidth, g_ImageHeight, -1, -1};
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
        for (int32_t x = 0; x < g_ImageWidth; ++x, p += kBytesPerPixel) {
            if (IsGround(p, ground)) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    if (box.right < 0) return {-1, 0, 0, 0};
    return box;
}

void FillImageWithGround() {
    size_t pixels = size_t(g_ImageWidth) * size_t(g_ImageHeight);
    if (g_LayerGroundColour == 0) {
        std::memset(g_ImageBits, 0, pixels * kBytesPerPixel);
        return;
    }
    // The setting colour has red in its low byte while pixels start with blue, so the channels are
    // put together in reverse order.
    FillPixels24(g_ImageBits, pixels,
                 uint32_t(ColourBlue(g_LayerGroundColour)) |
                     uint32_t(ColourGreen(g_LayerGroundColour)) << 8 |
                     uint32_t(ColourRed(g_LayerGroundColour)) << 16);
}

void RedrawVisibleView() {
    if (!g_hMainWindow) return;
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}

// The old record is overwritten without freeing anything, so buffers it owned must be released
// before this.
void InitLayeredSlot(int32_t slot) {
    LayerRecord& l = g_LayerTable[slot];
    l = {};
    l.kind = kLayerRaster;
    std::strcpy(l.name, kInitialLayerName);
    l.index = slot;
    l.shown = 1;
}

} // namespace

void CopyImageHeaderToLayer(LayerRecord* layer, int32_t width, int32_t height) {
    if (!layer->info)
        layer->info = static_cast<ImageInfoBlock*>(AllocOrWarn(sizeof(ImageInfoBlock), 0));
    std::memcpy(layer->info, g_ImageInfo, sizeof(ImageInfoBlock));
    layer->info->header.width = width;
    layer->info->header.height = height;
    // The size counts unpadded rows: 10 x 4 pixels take 120 bytes, where rows padded to four bytes
    // would take 128.
    layer->info->header.sizeImage = uint32_t(RowBytes(width) * size_t(height));
}

// Meant for the slot that shares the image buffer, since the old bits pointer is replaced without
// being freed. The image itself is left as it is.
void StoreLayerFromImage(int32_t slot) {
    LayerRecord& l = g_LayerTable[slot];
    Rect box = ContentBox();
    if (box.left < 0) {
        // The old bits were the image buffer itself: nothing of the layer's to free.
        FreeBlock(l.info);
        l.info = nullptr;
        l.bits = nullptr;
        l.bounds = {0, 0, 0, 0};
        return;
    }
    int32_t w = box.right - box.left, h = box.bottom - box.top;
    CopyImageHeaderToLayer(&l, w, h);
    l.bits = static_cast<uint8_t*>(AllocOrWarn(RowBytes(w) * size_t(h), 0));
    for (int32_t i = 0; i < h; ++i)
        std::memcpy(l.bits + size_t(i) * RowBytes(w), ImageRowOfBox(box, i), RowBytes(w));
    l.bounds = box;
}

int LoadLayerIntoImage(int32_t slot) {
    LayerRecord& l = g_LayerTable[slot];
    FillImageWithGround();
    // A buffer of the layer's own is freed once its rows are in the image. The comparison keeps
    // the image buffer from being copied onto itself and freed.
    if (l.bits && l.bits != g_ImageBits) {
        int32_t w = l.bounds.right - l.bounds.left;
        for (int32_t i = 0; i < l.bounds.bottom - l.bounds.top; ++i)
            std::memcpy(ImageRowOfBox(l.bounds, i), l.bits + size_t(i) * RowBytes(w), RowBytes(w));
        FreeBlock(l.bits);
    }
    CopyImageHeaderToLayer(&l, g_ImageWidth, g_ImageHeight);
    l.bits = g_ImageBits;
    // The bits are now as large as the image, so the bounds must grow with them; LayerPixelAt
    // takes its row length from the bounds.
    l.bounds = {0, 0, g_ImageWidth, g_ImageHeight};
    return 0;
}

void SelectLayer(int32_t slot) {
    if (slot == g_ActiveLayer) return;
    // The store must come first, because loading fills the image with ground and would wipe the
    // old layer's only pixels.
    StoreLayerFromImage(g_ActiveLayer);
    g_ActiveLayer = slot;
    LoadLayerIntoImage(slot);
}

void SelectLayerAndRefresh(int32_t slot) {
    if (slot == g_ActiveLayer) return;
    SelectLayer(slot);
    RedrawVisibleView();
}

void NameAndSelectLayer(int32_t slot, const char* name) {
    LayerRecord& l = g_LayerTable[slot];
    l.kind = kLayerRaster;
    // The pointers are dropped, not freed, so the slot must own no buffers at this point.
    l.info = nullptr;
    l.bits = nullptr;
    std::memset(l.name, 0, sizeof l.name);
    // Copying at most 51 characters into the cleared field keeps the terminating zero when the
    // name is too long.
    std::strncpy(l.name, name, sizeof l.name - 1);
    l.shown = 1;
    l.index = slot;
    SelectLayerAndRefresh(slot);
}

void FreeLayerBuffers(LayerRecord* layer) {
    // The base buffer belongs to the image set-up, which releases it itself.
    if (layer->bits != g_ImageBits && layer->bits != g_LayerBaseBits) FreeBlock(layer->bits);
    FreeBlock(layer->info);
    layer->bits = nullptr;
    layer->info = nullptr;
}

// Must run while g_ImageBits and g_LayerBaseBits still hold their buffers' addresses, since these
// comparisons decide what is freed. The count drops to 0, so a second call does nothing.
void FreeAllLayers() {
    for (int32_t slot = 0; slot < g_LayerCount; ++slot)
        FreeLayerBuffers(&g_LayerTable[slot]);
    g_LayerCount = 0;
}

// The image size must already be set, because the base layer's bounds come from it. The base gets
// its own copy of the header but only borrows baseBits; the slots above it start without header or
// bits.
void InitLayerTable(const ImageInfoBlock* info, uint8_t* baseBits) {
    for (int32_t slot = 0; slot < kLayeredBaseSlot; ++slot)
        InitLayeredSlot(slot);
    InitLayeredSlot(kLayeredBaseSlot);
    LayerRecord& base = g_LayerTable[kLayeredBaseSlot];
    base.info = static_cast<ImageInfoBlock*>(AllocOrWarn(sizeof(ImageInfoBlock), 0));
    std::memcpy(base.info, info, sizeof(ImageInfoBlock));
    base.bits = baseBits;
    base.bounds = {0, 0, g_ImageWidth, g_ImageHeight};
    g_LayerCount = kLayeredSlots;
    g_ActiveLayer = kLayeredBaseSlot;
}

// Takes the record out and shifts those between by one place, correcting each index so that it
// still matches its position. Moving 1 to 3 puts 2 into 1, 3 into 2 and the kept record into 3.
// g_ActiveLayer is not adjusted; that is left to the caller.
int32_t MoveLayerInTable(int32_t from, int32_t to) {
    if (from == to) return to;
    LayerRecord kept = g_LayerTable[from];
    int32_t targetIndex = g_LayerTable[to].index;
    if (from < to) {
        for (int32_t s = from; s < to; ++s) {
            g_LayerTable[s] = g_LayerTable[s + 1];
            --g_LayerTable[s].index;
        }
    } else {
        for (int32_t s = from; s > to; --s) {
            g_LayerTable[s] = g_LayerTable[s - 1];
            ++g_LayerTable[s].index;
        }
    }
    kept.index = targetIndex;
    g_LayerTable[to] = kept;
    return to;
}
