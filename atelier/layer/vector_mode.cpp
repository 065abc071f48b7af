/*
 * Runs Vector Mode on two layer slots, a base raster and an object layer, that take turns in
 * owning the image buffer. SelectVectorLayer does the exchange: the outgoing slot keeps
 * g_ImageBits and the incoming slot supplies the next one. Entry sets both slots up and ends on
 * the base layer; leaving goes back to the base raster, releases the object layer's buffers and
 * restores the earlier active layer. The pixel lookups read both slots' buffers directly.
 */
#include "layer/vector_mode.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_settings.h"
#include "layer/layer_table.h"
#include "layer/vector_command_set.h"
#include "layer/vector_objects.h"
#include "layer/vector_render.h"
#include "shell/alloc.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/ui_string.h"

#include "platform/window.h"

#include <cstring>

int32_t g_VectorModeFirstEntry = 1;
int32_t g_SavedActiveLayer = 0;

namespace {

// Yes returns to save, No discards the changes and enters.
constexpr int kTextEntryLosesChanges = kOwnTextVectorEntryLosesChanges;

int CoversImage(const LayerRecord& l) {
    return l.bounds.left == 0 && l.bounds.top == 0 && l.bounds.right == g_ImageWidth &&
           l.bounds.bottom == g_ImageHeight;
}

uint8_t* NewImageSizedBuffer() {
    return static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount() * kBytesPerPixel, 1));
}

void PrepareBaseLayer() {
    LayerRecord& base = g_LayerTable[kBaseLayerSlot];
    base.kind = kLayerRaster;
    base.index = kBaseLayerSlot;
    base.shown = 1;
    CopyImageHeaderToLayer(&base, g_ImageWidth, g_ImageHeight);
    // The base starts empty on every entry; the image before it is not carried in. Any old
    // bits pointer is the image buffer, which the object layer takes next.
    base.bits = NewImageSizedBuffer();
    base.bounds = {0, 0, g_ImageWidth, g_ImageHeight};
}

int TransparentAt(const uint8_t* p, const uint8_t key[3]) {
    return p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
}

uint32_t PackBgr(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

} // namespace

int ConfirmVectorModeEntry(WindowHandle owner) {
    if (!g_ImageChanged) return 1;
    GetUiString(kTextEntryLosesChanges, g_MessageBuffer);
    int answer = ShowMessageBox(owner, MB_TASKMODAL | MB_ICONWARNING | MB_YESNO, nullptr, "%s",
                                g_MessageBuffer);
    return answer == IDNO;
}

void EnterVectorMode() {
    BuildVectorModeTable();
    // The object list is created once, so objects drawn in an earlier visit are still there on the
    // next entry.
    if (g_VectorModeFirstEntry) {
        InitObjectLayer(kObjectLayerSlot, "");
        g_VectorModeFirstEntry = 0;
    }
    PrepareBaseLayer();
    g_WorkMode = kWorkModeVector;
    LayerRecord& objects = g_LayerTable[kObjectLayerSlot];
    CopyImageHeaderToLayer(&objects, g_ImageWidth, g_ImageHeight);
    // The object layer takes the present image buffer, so PrepareBaseLayer must already have given
    // the base a buffer of its own.
    objects.bits = g_ImageBits;
    objects.bounds = {0, 0, g_ImageWidth, g_ImageHeight};
    g_SavedActiveLayer = g_ActiveLayer;
    // Makes the following SelectVectorLayer store the image buffer in the object slot. With
    // another slot active it would go there, or no exchange would happen at all.
    g_ActiveLayer = kObjectLayerSlot;
    RenderObjectsIntoLayer(0, 0, g_ImageWidth, g_ImageHeight, kObjectLayerSlot);
    SelectVectorLayer(kBaseLayerSlot);
}

void LeaveVectorMode() {
    // Must come first: with the object layer active, g_ImageBits would be the very buffer that is
    // about to be released.
    SelectVectorLayer(kBaseLayerSlot);
    LayerRecord& objects = g_LayerTable[kObjectLayerSlot];
    FreeLayerBuffers(&objects);
    // The image owns the base raster's buffer from now on: it may be freed or replaced in
    // another mode, so the slot must not keep pointing at it.
    g_LayerTable[kBaseLayerSlot].bits = nullptr;
    g_ActiveLayer = g_SavedActiveLayer;
}

void StoreVectorLayer(int32_t slot) {
    LayerRecord& l = g_LayerTable[slot];
    CopyImageHeaderToLayer(&l, g_ImageWidth, g_ImageHeight);
    // The buffer changes hands instead of being copied: the layer keeps the image's pixels.
    l.bits = g_ImageBits;
    l.bounds = {0, 0, g_ImageWidth, g_ImageHeight};
}

// A full-size buffer of the slot's own is taken over as it is. A smaller one is copied into a new
// image-sized buffer and freed. A slot without one, or whose pointer equals g_ImageBits, gets the
// new buffer with nothing copied.
int LoadVectorLayer(int32_t slot) {
    LayerRecord& l = g_LayerTable[slot];
    if (l.bits && l.bits != g_ImageBits && CoversImage(l)) {
        g_ImageBits = l.bits;
    } else {
        uint8_t* fresh = NewImageSizedBuffer();
        if (l.bits && l.bits != g_ImageBits) {
            int32_t w = l.bounds.right - l.bounds.left;
            for (int32_t i = 0; i < l.bounds.bottom - l.bounds.top; ++i) {
                // Rows are stored bottom-up, while bounds count from the top. With image height
                // 100 and bounds.bottom 80, the layer's first row lands in row 20.
                size_t row = size_t(g_ImageHeight - l.bounds.bottom + i);
                std::memcpy(fresh + (row * size_t(g_ImageWidth) + size_t(l.bounds.left)) * 3,
                            l.bits + size_t(i) * size_t(w) * 3, size_t(w) * 3);
            }
            FreeBlock(l.bits);
        }
        g_ImageBits = fresh;
    }
    CopyImageHeaderToLayer(&l, g_ImageWidth, g_ImageHeight);
    l.bits = g_ImageBits;
    l.bounds = {0, 0, g_ImageWidth, g_ImageHeight};
    return 0;
}

void SelectVectorLayer(int32_t slot) {
    // Going on with the same slot would lose its pixels: after the store its bits equal
    // g_ImageBits, and the load would replace them with a new buffer.
    if (slot == g_ActiveLayer) return;
    StoreVectorLayer(g_ActiveLayer);
    g_ActiveLayer = slot;
    LoadVectorLayer(slot);
}

uint32_t GetVectorCompositePixel(size_t pixelIndex) {
    Colour t = g_TransparentColour;
    const uint8_t key[3] = {ColourBlue(t), ColourGreen(t), ColourRed(t)};
    // The base pixel wins over the object pixel. If both are transparent or have no buffer, the
    // answer is the transparent colour itself.
    for (int32_t slot : {kBaseLayerSlot, kObjectLayerSlot}) {
        const uint8_t* bits = g_LayerTable[slot].bits;
        if (!bits) continue;
        const uint8_t* p = bits + pixelIndex * kBytesPerPixel;
        if (!TransparentAt(p, key)) return PackBgr(p);
    }
    return PackBgr(key);
}

uint32_t GetVectorPixelColour(int32_t x, int32_t y) {
    uint32_t bgr = GetVectorCompositePixel(ImagePixelIndex(x, y));
    // Swaps the byte order: packed 0xFF8000 is red 255, green 128, blue 0.
    return MakeColour(uint8_t(bgr >> 16), uint8_t(bgr >> 8), uint8_t(bgr));
}

LRESULT VectorModeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    g_WorkMode = kWorkModeVector;
    return 0;
}
