#include "drawarea/image_buffers.h"

#include "drawarea/overlay.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "layer/layer_table.h"
#include "repeat/split_reform.h"
#include "shell/alloc.h"

#include "platform/pixel_rows.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

int32_t g_ImageWidth = kDefaultImageWidth;
int32_t g_ImageHeight = kDefaultImageHeight;
int32_t g_Resolution = kDefaultResolution;
uint8_t* g_ImageBits = nullptr;
ImageInfoBlock* g_ImageInfo = nullptr;
ImageInfoBlock* g_ImageInfoCopy = nullptr;
int32_t g_ImageChanged = 0;
uint32_t g_BackgroundColour = 0xFFFFFF;

namespace {

// Below this the fill is done on the calling thread alone.
constexpr size_t kParallelFillBytes = size_t(16) << 20;
constexpr unsigned kMaxFillThreads = 4;

void CopyFirstRowDown(uint8_t* bits, size_t rowBytes, int32_t firstRow, int32_t endRow) {
    for (int32_t r = firstRow; r < endRow; ++r)
        std::memcpy(bits + size_t(r) * rowBytes, bits, rowBytes);
}

// Fills the width x height pixels of bits; the spare row stays zero. Most of the time goes
// into the kernel clearing each new page at its first write, so a large image is filled in
// bands on a few threads.
void FillBackground(uint8_t* bits, int32_t width, int32_t height, uint32_t colour) {
    if (colour == 0) return;
    uint32_t bgr = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    FillPixels24(bits, size_t(width), bgr);
    size_t rowBytes = size_t(width) * kBytesPerPixel;
    bool large = rowBytes * size_t(height) >= kParallelFillBytes;
    int32_t bands =
        large ? int32_t(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxFillThreads)) : 1;
    int32_t rowsPerBand = (height - 1 + bands - 1) / bands;
    std::vector<std::thread> helpers;
    for (int32_t b = 1; b < bands; ++b) {
        int32_t first = 1 + b * rowsPerBand;
        if (first >= height) break;
        int32_t end = std::min(first + rowsPerBand, height);
        try {
            helpers.emplace_back(CopyFirstRowDown, bits, rowBytes, first, end);
        } catch (const std::system_error&) {
            CopyFirstRowDown(bits, rowBytes, first, end); // no thread to spare: this one does it
        }
    }
    CopyFirstRowDown(bits, rowBytes, 1, std::min(1 + rowsPerBand, height));
    for (std::thread& t : helpers)
        t.join();
}

// The pixel block made ready ahead of AllocImageBuffers, for the size and background it was
// made for; the worker answers it through the future (a future of std::async also waits for
// its worker when the program ends before taking it).
struct PreparedBits {
    std::future<uint8_t*> bits;
    int32_t width, height;
    uint32_t colour;
};

PreparedBits g_Prepared = {};

// The prepared block when it fits the current size and background, else a new filled one.
uint8_t* TakeImageBits() {
    uint8_t* bits = g_Prepared.bits.valid() ? g_Prepared.bits.get() : nullptr;
    if (bits && g_Prepared.width == g_ImageWidth && g_Prepared.height == g_ImageHeight &&
        g_Prepared.colour == g_BackgroundColour)
        return bits;
    FreeBlock(bits);
    bits = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount() * kBytesPerPixel, 1));
    FillBackground(bits, g_ImageWidth, g_ImageHeight, g_BackgroundColour);
    return bits;
}

template <typename T> void Release(T*& block) {
    FreeBlock(block);
    block = nullptr;
}

} // namespace

int SetDrawingAreaSize(int32_t width, int32_t height) {
    // Every buffer is sized by these two: a new size comes between freeing and allocating.
    if (g_ImageBits) return 0;
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide) return 0;
    uint64_t bytes = uint64_t(width) * (uint64_t(height) + 1) * kBytesPerPixel;
    if (bytes > kMaxImageBytes) return 0;
    g_ImageWidth = width;
    g_ImageHeight = height;
    return 1;
}

int SetDrawingAreaResolution(int32_t dpi) {
    if (dpi < 1 || dpi > kMaxResolution) return 0;
    g_Resolution = dpi;
    return 1;
}

void WriteImageHeader(ImageInfoBlock* info) {
    std::memset(info, 0, sizeof(*info));
    ImageInfoHeader& h = info->header;
    h.size = sizeof(ImageInfoHeader);
    h.width = g_ImageWidth;
    h.height = g_ImageHeight + 1;
    h.planes = 1;
    h.bitCount = 24;
    h.sizeImage = uint32_t(ImagePixelCount() * kBytesPerPixel);
}

size_t ImagePixelCount() {
    return size_t(g_ImageWidth) * (size_t(g_ImageHeight) + 1);
}

void PrepareImageBitsAhead() {
    if (g_Prepared.bits.valid()) return;
    g_Prepared.width = g_ImageWidth;
    g_Prepared.height = g_ImageHeight;
    g_Prepared.colour = g_BackgroundColour;
    size_t bytes = ImagePixelCount() * kBytesPerPixel;
    try {
        // Quietly: a failure here is met again, with its message, on the main thread.
        PreparedBits& p = g_Prepared;
        p.bits = std::async(std::launch::async, [bytes, w = p.width, h = p.height, c = p.colour] {
            auto* bits = static_cast<uint8_t*>(AllocQuiet(bytes, 1));
            if (bits) FillBackground(bits, w, h, c);
            return bits;
        });
    } catch (const std::system_error&) {
        // No thread to spare: AllocImageBuffers does the work as before.
    }
}

void AllocImageBuffers() {
    if (g_LayerCount != 0) FreeAllLayers();
    AllocModeImageBuffers();
    PrepareLayeredImageSetup();
}

void AllocModeImageBuffers() {
    g_ImageInfo = static_cast<ImageInfoBlock*>(AllocOrWarn(sizeof(ImageInfoBlock), 0));
    WriteImageHeader(g_ImageInfo);
    g_ImageInfoCopy = static_cast<ImageInfoBlock*>(AllocOrWarn(sizeof(ImageInfoBlock), 0));
    g_ImageBits = TakeImageBits();
    std::memcpy(g_ImageInfoCopy, g_ImageInfo, sizeof(ImageInfoBlock));
    g_ImageChanged = 0;
}

void AllocFramePlane() {
    g_FramePlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    NoteFramePlaneChange();
    g_FrameHistoryDepth = 0;
    g_FrameHistoryPosition = 0;
    g_UndoSavedFrame = 0;
    g_FrameRect = {-1, 0, 0, 0};
    g_OverlayMode = 1;
    g_FrameHighlightOn = 1;
    g_LastSplitFrame = {-1, 0, 0, 0};
}

void FreeImageBuffers() {
    FreeModeImageBuffers();
    FreeLayeredBase();
}

void FreeModeImageBuffers() {
    Release(g_ImageBits);
    Release(g_FramePlane);
    FreeUndoLevels();
    Release(g_ImageInfo);
    Release(g_ImageInfoCopy);
}

void FillPixels24(uint8_t* destination, size_t n, uint32_t colour) {
    // The last pixel is written whatever n is, as callers have always had it.
    FillRow24(destination, n ? n : 1, colour);
}
