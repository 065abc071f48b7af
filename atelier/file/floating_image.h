// The floating image: every picture that comes into the drawing from a file passes through it.
// The loader reads any file the imaging kit or the program's own readers read into one 24-bit
// picture with an optional shape; the commit writes it into the drawing as the new frame.
#pragma once

#include "platform/imaging.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

// The floating pixels, Blue, Green, Red; bottomUp says which row comes first in memory. Read
// in place by the composite and the previews.
extern ImageBuffer g_FloatBitmap;
// Null, or one byte per floating pixel in the frame plane's bottom-up order and meanings: a
// zero byte is outside the shape.
extern uint8_t* g_FloatShapePlane;
// The size of the picture the last load read.
extern int32_t g_FloatWidth;
extern int32_t g_FloatHeight;
// The file being loaded, and the file the calling command read (named in the title after a
// commit).
extern std::string g_LoadedFilePath;
extern std::string g_ReadFilePath;
// The placed part (right and bottom exclusive); its size is the size of every placed rectangle.
extern Rect g_FloatSourceRect;
// 1: the composite writes every pixel inside the shape, the transparent colour as near black.
extern int32_t g_ChangeBlackToNearBlack;

// Why the last load was unreadable: the kit's ImagingResult, and the picture's size when the
// kit read its header (0 x 0 when it did not).
struct LoadFailure {
    int32_t result = IMAGING_ERROR_FORMAT;
    int32_t width = 0;
    int32_t height = 0;
};
extern LoadFailure g_LoadFailure;

constexpr int kLoadRead = 0;
constexpr int kLoadUnreadable = 1;
constexpr int kLoadStopped = 2;

// kLoadRead, kLoadUnreadable or kLoadStopped (Esc); shows no message. Overwrites the floating
// image without freeing it.
int LoadFileToFloatingImage(const char* path);
// Sets g_FloatShapePlane from the file's window block, or leaves it null.
void ReadFloatShapePlane(const char* path);
// Rectangles are inclusive, inside the image and no larger than the floating image, which is
// taken from its top-left corner.
void CompositeFloatingImage(int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int32_t knitFlag);
// Undo snapshot, composite, and the rectangle becomes the frame.
void CommitFloatingImage(int32_t left, int32_t top, int32_t right, int32_t bottom);
void FreeFloatingImage(int32_t withKnit);

// Floating row fy (0 the top row) in place.
inline const uint8_t* FloatRow(int32_t fy) {
    const ImageBuffer& b = g_FloatBitmap;
    int32_t row = b.bottomUp ? b.height - 1 - fy : fy;
    return b.bits + size_t(row) * size_t(b.stride);
}
// The shape bytes of floating row fy, or null without a shape.
inline const uint8_t* FloatShapeRow(int32_t fy) {
    if (!g_FloatShapePlane) return nullptr;
    return g_FloatShapePlane + size_t(g_FloatBitmap.height - 1 - fy) * size_t(g_FloatBitmap.width);
}
