// The layer table of Vector Mode and the layered Drawing Area mode. The image buffer always
// holds the active layer's pixels; a layer that is not active keeps its own buffer.
#pragma once

#include "drawarea/image_buffers.h"
#include "platform/types.h"

#include <cstdint>

constexpr int32_t kLayerSlots = 12;
// Vector Mode's slots.
constexpr int32_t kObjectLayerSlot = 8;
constexpr int32_t kBaseLayerSlot = 9;
// The layered mode's slots: 0 to 4 above the "Initial" base layer in slot 5.
constexpr int32_t kLayeredSlots = 6;
constexpr int32_t kLayeredBaseSlot = 5;

constexpr int32_t kLayerFree = 0;
constexpr int32_t kLayerRaster = 1;
constexpr int32_t kLayerObjects = 2;

constexpr int32_t kLayerNameSize = 52;

struct VectorObject;

// The first five fields are what the Drawing Area's layer renderers read.
struct LayerRecord {
    int32_t kind;
    int32_t shown;        // 0 = not drawn
    ImageInfoBlock* info; // the slot's own header copy: the bitmap's width and height
    uint8_t* bits;        // Blue, Green, Red, rows bottom-up, no padding; null = no bitmap
    Rect bounds;          // the part of the image the bitmap covers, right and bottom exclusive
    char name[kLayerNameSize];
    int32_t index;    // the slot number
    int32_t selected; // the layer's check box in the Layers Control dialog
    // Object layers: the head sentinel, the last object (the sentinel when empty), the count
    // and the box of every object ever added ((image width, image height, -1, -1) when none).
    VectorObject* head;
    VectorObject* tail;
    int32_t objectCount;
    Rect objectBounds;
    // A layer read from a pattern-layer block: the saved frame's top-left corner, which its
    // object coordinates are relative to (the record's reserved words in the file).
    Point savedFrameCorner;
};

// The 200-byte record as pattern-layer blocks and layer files store it; its pointer fields
// carry nothing a reader may use.
#pragma pack(push, 1)
struct LayerRecordFile {
    int32_t kind;
    char name[kLayerNameSize];
    int32_t index;
    int32_t shown;
    int32_t selected;
    uint32_t info;
    uint32_t bits;
    int32_t bounds[4];
    int32_t reserved1;
    uint32_t head;
    uint32_t tail;
    int32_t reserved2;
    int32_t objectCount;
    int32_t reserved3[2];
    int32_t objectBounds[4];
    uint8_t reserved4[64];
};
#pragma pack(pop)
static_assert(sizeof(LayerRecordFile) == 200);

extern LayerRecord g_LayerTable[kLayerSlots];
// Slots in use in the layered mode; 0 outside it.
extern int32_t g_LayerCount;
extern int32_t g_LayeredMode;
// The slot whose pixels the image buffer holds.
extern int32_t g_ActiveLayer;
// Windows colour value of the layers' empty pixels.
extern Colour g_LayerGroundColour;
// The "Initial" layer's buffer in the layered mode.
extern uint8_t* g_LayerBaseBits;

// Gives the layer a header if it has none and copies the image header into it with the
// given width and height.
void CopyImageHeaderToLayer(LayerRecord* layer, int32_t width, int32_t height);

// Layered mode: the image cut to the box of its pixels that differ from the ground colour
// goes into the layer (no header and no bits when there are none).
void StoreLayerFromImage(int32_t slot);
// Layered mode: the layer's rows back into an image of ground colour; the layer then shares
// the image buffer. Answers 0.
int LoadLayerIntoImage(int32_t slot);
void SelectLayer(int32_t slot);
void SelectLayerAndRefresh(int32_t slot);
void NameAndSelectLayer(int32_t slot, const char* name);
// Frees the layer's bits unless they are the image buffer, then its header.
void FreeLayerBuffers(LayerRecord* layer);
void FreeAllLayers();
// Prepares the six layered-mode slots on the given image-sized buffer.
void InitLayerTable(const ImageInfoBlock* info, uint8_t* baseBits);
// Answers the target slot.
int32_t MoveLayerInTable(int32_t from, int32_t to);

// The layered mode's set-up (layered_slots.cpp). Nothing in the program sets the start-up
// flag, so the image set-up never prepares the six slots; tests set it.
extern int32_t g_LayeredStartUp;
// The image's own bits while SwapImageBitsWithLayer has pointed the image elsewhere.
extern uint8_t* g_SavedImageBits;
// Image set-up: with the start-up flag, the base buffer (ground colour) and the six slots;
// while the layer window exists, the image shows the active layer's bits.
void PrepareLayeredImageSetup();
// Releases the base buffer at image release.
void FreeLayeredBase();
// 1: the image gets its own bits back; 2: the image points at the active layer's bits;
// 3: the image gets a fresh zeroed buffer. Modes 2 and 3 keep the image's own bits aside.
void SwapImageBitsWithLayer(int32_t mode);
// MoveLayerInTable, then the target slot active, the layer window repainted and the view
// redrawn.
void MoveLayerAndRefresh(int32_t from, int32_t to);
