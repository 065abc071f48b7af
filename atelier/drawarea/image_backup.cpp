/*
 * Copies a rectangle between the image and its undo copy, so that a change can be taken back and
 * tried again. Saving and restoring both clip to the image first, then use one byte offset for
 * both buffers, which share layout and stride, and copy row by row from the bottom one. The image
 * header travels with the pixels in both directions. A restore relies on an earlier backup, since
 * it copies back whatever the undo buffer holds.
 */
#include "drawarea/image_backup.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/loop.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps the low five bits of each of eight bytes; it must agree with kFrameMarkBits, which masks
// the tail.
constexpr uint64_t kMarkBitsWord = 0x1F1F1F1F1F1F1F1Full;

// Limits a rectangle to the image; 0 when nothing of it is left.
int ClipToImage(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    *left = std::max(*left, 0);
    *top = std::max(*top, 0);
    *right = std::min(*right, g_ImageWidth);
    *bottom = std::min(*bottom, g_ImageHeight);
    return *right > *left && *bottom > *top;
}

// With width 10, height 100, left 2 and bottom 100, the last row is 99, the pixel index 2 and the
// offset 6.
size_t BottomRowOffset(int32_t left, int32_t bottom) {
    return ImagePixelIndex(left, bottom - 1) * kBytesPerPixel;
}

void ClearScratchBits(uint8_t* p, size_t n) {
    size_t i = 0;
    // A run of 19 bytes takes two words and three single bytes; memcpy allows any alignment of p.
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        word &= kMarkBitsWord;
        std::memcpy(p + i, &word, 8);
    }
    for (; i < n; ++i)
        p[i] &= kFrameMarkBits;
}

} // namespace

void BackupImageRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Taken even when clipping then leaves nothing to copy.
    TakeUndoSnapshot(1);
    if (!ClipToImage(&left, &top, &right, &bottom)) return;
    size_t at = BottomRowOffset(left, bottom);
    CopyRowsToBackup(g_ImageBits + at, g_UndoBits + at, right - left, bottom - top, g_ImageWidth,
                     g_ImageWidth, left, top, right, bottom);
}

void CopyRowsToBackup(const uint8_t* source, uint8_t* destination, int32_t width, int32_t rows,
                      int32_t sourceStride, int32_t destinationStride, int32_t left, int32_t top,
                      int32_t right, int32_t bottom) {
    size_t rowBytes = size_t(width) * kBytesPerPixel;
    int32_t y = bottom - 1;
    for (int32_t i = 0; i < rows; ++i, --y) {
        // Memory rows go up the image, so y counts down to find each row's span entry.
        if (y >= top) SaveUndoRowSpan(&g_UndoRowSpans[y], left, right - 1, y);
        std::memcpy(destination, source, rowBytes);
        source += size_t(sourceStride) * kBytesPerPixel;
        destination += size_t(destinationStride) * kBytesPerPixel;
    }
    *g_ImageInfoCopy = *g_ImageInfo;
}

void RestoreImageRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (ClipToImage(&left, &top, &right, &bottom)) {
        size_t at = BottomRowOffset(left, bottom);
        RestoreRowsFromBackup(g_UndoBits + at, g_ImageBits + at, right - left, bottom - top,
                              g_ImageWidth, g_ImageWidth);
    }
    // Set before the message, because SendMessage returns only once the window has handled it.
    g_OverlayMode = 1;
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}

void RestoreRowsFromBackup(const uint8_t* source, uint8_t* destination, int32_t width, int32_t rows,
                           int32_t sourceStride, int32_t destinationStride) {
    size_t rowBytes = size_t(width) * kBytesPerPixel;
    for (int32_t i = 0; i < rows; ++i) {
        std::memcpy(destination, source, rowBytes);
        source += size_t(sourceStride) * kBytesPerPixel;
        destination += size_t(destinationStride) * kBytesPerPixel;
    }
    *g_ImageInfo = *g_ImageInfoCopy;
}

void ClearMaskFlagBits(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!ClipToImage(&left, &top, &right, &bottom)) return;
    for (int32_t y = top; y < bottom; ++y) {
        // The plane has one byte a pixel, so the index is not scaled.
        ClearScratchBits(g_FramePlane + ImagePixelIndex(left, y), size_t(right - left));
    }
}
