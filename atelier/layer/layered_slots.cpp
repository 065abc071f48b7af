/*
 * Points g_ImageBits at the image's own buffer, the active layer's buffer or a fresh one, and sets
 * up and frees the base buffer of the layer table. The first switch away parks the original
 * pointer in g_SavedImageBits and later switches leave it there, so mode 1 can go back from either
 * of the other modes.
 */
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "layer/layer_table.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/loop.h"
#include "platform/paint.h"

#include <cstring>

int32_t g_LayeredStartUp = 0;
uint8_t* g_SavedImageBits = nullptr;

namespace {

// The buffer mode 3 gave the image: nobody else owns it, so mode 1 frees it.
uint8_t* g_FreshImageBits = nullptr;

size_t ImageBytes() {
    return ImagePixelCount() * kBytesPerPixel;
}

void FillWithGround(uint8_t* bits) {
    if (g_LayerGroundColour == 0) return; // the buffer came zeroed
    FillPixels24(bits, ImagePixelCount(),
                 uint32_t(ColourBlue(g_LayerGroundColour)) |
                     uint32_t(ColourGreen(g_LayerGroundColour)) << 8 |
                     uint32_t(ColourRed(g_LayerGroundColour)) << 16);
}

// Keeps the first pointer only: when mode 3 follows mode 2, g_ImageBits is already a layer's
// buffer, and saving that would lose the image's own.
void KeepImageBits() {
    if (!g_SavedImageBits) g_SavedImageBits = g_ImageBits;
}

} // namespace

void PrepareLayeredImageSetup() {
    if (g_LayeredStartUp && !g_LayerBaseBits) {
        g_LayerBaseBits = static_cast<uint8_t*>(AllocOrWarn(ImageBytes(), 1));
        if (!g_LayerBaseBits) return;
        FillWithGround(g_LayerBaseBits);
        InitLayerTable(g_ImageInfo, g_LayerBaseBits);
    }
    if (g_LayerWindow) SwapImageBitsWithLayer(2);
}

void FreeLayeredBase() {
    // Records that share the base buffer are cleared first, so that none is left pointing at freed
    // memory.
    for (LayerRecord& l : g_LayerTable)
        if (l.bits == g_LayerBaseBits) l.bits = nullptr;
    FreeBlock(g_LayerBaseBits);
    g_LayerBaseBits = nullptr;
}

void SwapImageBitsWithLayer(int32_t mode) {
    if (mode == 1) {
        if (g_SavedImageBits) g_ImageBits = g_SavedImageBits;
        g_SavedImageBits = nullptr;
        FreeBlock(g_FreshImageBits);
        g_FreshImageBits = nullptr;
        return;
    }
    if (mode == 2) {
        uint8_t* bits = g_LayerTable[g_ActiveLayer].bits;
        if (!bits) return;
        KeepImageBits();
        g_ImageBits = bits;
        return;
    }
    if (mode != 3) return;
    auto* fresh = static_cast<uint8_t*>(AllocOrWarn(ImageBytes(), 1));
    if (!fresh) return;
    KeepImageBits();
    // The earlier fresh buffer goes after the new one exists, so a failed allocation leaves the
    // image as it was.
    FreeBlock(g_FreshImageBits);
    g_ImageBits = g_FreshImageBits = fresh;
}

void MoveLayerAndRefresh(int32_t from, int32_t to) {
    g_ActiveLayer = MoveLayerInTable(from, to);
    if (g_LayerWindow) InvalidateRect(g_LayerWindow, nullptr, true);
    if (!g_hMainWindow) return;
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}
