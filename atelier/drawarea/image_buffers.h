// The working image: pixel buffer, bitmap headers, size and the frame plane's allocation.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kDefaultImageWidth = 5100;
constexpr int32_t kDefaultImageHeight = 3300;
constexpr int32_t kDefaultResolution = 300;
// The five digits of the size and resolution fields.
constexpr int32_t kMaxImageSide = 99999;
constexpr int32_t kMaxResolution = 99999;
// The header's 32-bit image size must hold the pixel buffer; this also keeps every pixel offset
// of the mapping tables within 32 bits.
constexpr uint64_t kMaxImageBytes = 0xFFFFFFFFull;
constexpr int32_t kBytesPerPixel = 3;

struct ImageInfoHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};

// The 1064-byte bitmap header block: the header and 256 colour entries (Blue, Green, Red, spare).
struct ImageInfoBlock {
    ImageInfoHeader header;
    uint8_t colours[256][4];
};
static_assert(sizeof(ImageInfoBlock) == 1064);

extern int32_t g_ImageWidth;
extern int32_t g_ImageHeight;
extern int32_t g_Resolution;
// Blue, Green, Red pixels, rows bottom-up without padding, plus one spare row above the top row
// so that a 4-byte access at the last pixel stays inside the buffer.
extern uint8_t* g_ImageBits;
extern ImageInfoBlock* g_ImageInfo;
extern ImageInfoBlock* g_ImageInfoCopy;
extern int32_t g_ImageChanged;
// Windows colour value (red in the low byte) a new image is filled with.
extern uint32_t g_BackgroundColour;

// Validated entry of the drawing-area size: answers 0 and keeps the size when a side is not in
// 1 .. kMaxImageSide, the pixel buffer would exceed kMaxImageBytes, or the image set is still
// allocated.
int SetDrawingAreaSize(int32_t width, int32_t height);
// Answers 0 and keeps the resolution when dpi is not in 1 .. kMaxResolution.
int SetDrawingAreaResolution(int32_t dpi);

// Pixels of w x (h + 1), the size of every image-shaped plane.
size_t ImagePixelCount();
// Pixel index of image point (x, y), y counted from the top; times 3 for the byte offset.
inline size_t ImagePixelIndex(int32_t x, int32_t y) {
    return (size_t(g_ImageHeight) - 1 - size_t(y)) * size_t(g_ImageWidth) + size_t(x);
}

// Fills the header block for the current size at 24 bits.
void WriteImageHeader(ImageInfoBlock* info);

// Header, header copy and background-filled pixel buffer of the current size (the normal work
// mode).
void AllocImageBuffers();
// Start-up: allocates and fills the pixel buffer of the current size and background on a
// worker thread, for the next AllocImageBuffers to take over.
void PrepareImageBitsAhead();
// The same without the layer steps: the knit-mode image and a new size chosen in a knit mode.
void AllocModeImageBuffers();
// Allocates the zeroed frame plane and resets the frame state.
void AllocFramePlane();
// Releases the image set (pixels, frame plane, undo levels, headers); harmless when freed.
void FreeImageBuffers();
void FreeModeImageBuffers();

// Writes n >= 1 pixels of colour (Blue in the low byte) and nothing after the n-th.
void FillPixels24(uint8_t* destination, size_t n, uint32_t colour);
