// Drawing vector objects: into an object layer's raster, scaled into the view buffer, and into
// a 1-bit mask that tells whether an object touches a rectangle.
#pragma once

#include "layer/vector_objects.h"

#include "platform/types.h"

#include <cstdint>

constexpr int32_t kHandleHalf = 3; // handles are 7 x 7 device pixels

struct ObjectMask {
    BitmapHandle bitmap;
    DcHandle dc;
    uint8_t* bits;
    size_t byteSize;
    Rect rect;
};

// An image rectangle (right and bottom exclusive) that holds every pixel the object draws,
// handles and pen included, through its transform.
Rect ObjectRenderBox(const VectorObject* o);
// The objects of the layer from first to last through their transforms.
// With `within`, only the objects whose render box meets that image rectangle.
void DrawLayerObjects(const LayerRecord* layer, DcHandle dc, int32_t noMarks, const Rect* within);
// Every pixel of the rectangle of the slot's bits is rewritten (black where no object lies),
// then the rectangle is repainted. Nothing for an empty or off-image rectangle.
void RenderObjectsIntoLayer(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t slot);
// The image rectangle of shownWidth x shownHeight at (imageLeft, imageTop) fills
// viewWidth x viewHeight view pixels; the target holds bufferWidth x targetHeight pixels
// (rows bottom-up) and its top-left pixel is view pixel (offsetX, offsetY).
struct ObjectViewMapping {
    int32_t viewWidth, viewHeight;
    int32_t shownWidth, shownHeight;
    int32_t imageLeft, imageTop;
    int32_t bufferWidth, targetHeight;
    int32_t offsetX, offsetY;
};
// Copies the non-black pixels of the slot's objects, drawn at the view's scale, into the target.
void OverlayObjectsAtZoom(uint8_t* target, const ObjectViewMapping& m, int32_t slot);
// The 7 x 7 outline around the logical point, in device pixels whatever the mapping.
void DrawHandleSquare(DcHandle dc, int32_t x, int32_t y);

// Answers 0 for an empty rectangle; the mask is all zero.
int CreateObjectMaskBitmap(int32_t left, int32_t top, int32_t right, int32_t bottom,
                           ObjectMask* mask);
void DeleteMaskBitmap(ObjectMask* mask);
void DrawObjectIntoMask(VectorObject* object, ObjectMask* mask, uint32_t colour);
// The image box (right and bottom exclusive) of the pixels the object draws inside `outer`,
// drawn white as into a test mask; 0 when it draws none there.
int DrawnObjectBox(VectorObject* object, const Rect& outer, Rect* box);
int ObjectTouchesRect(VectorObject* object, ObjectMask* mask);
int AnyObjectInRect(const Rect& rect, const LayerRecord* layer);
void DrawTextPaths(DcHandle dc, const TextData* text, int32_t ownColours, Colour colour);
