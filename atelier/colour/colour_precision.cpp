/*
 * Redraws an image rectangle with fewer colours and turns a colour group picked in that view back
 * into marks on the true pixels. The reductions start from g_UndoBits and write g_ImageBits, so
 * the saved pixels must already be there, and going from one precision to another loses nothing
 * more. MarkColourSetPixels needs both buffers at once: the shown pixel decides membership, the
 * saved colour decides what is marked. It must therefore run while the reduced view is still in
 * the image, before a restore.
 */
#include "colour/colour_precision.h"

#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "fill/colour_set.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/program_texts.h"

#include "platform/cursor.h"
#include "platform/imaging.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

int32_t g_ColourPrecision = kPrecisionHighColour;
Rect g_BackupRect = {-1, -1, -1, -1};
int32_t g_MarkInsideFrameOnly = 1;

namespace {

// The rectangle limited to the image; 0 when nothing is left.
int ClipRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    *left = std::max(*left, 0);
    *top = std::max(*top, 0);
    *right = std::min(*right, g_ImageWidth);
    *bottom = std::min(*bottom, g_ImageHeight);
    return *right > *left && *bottom > *top;
}

size_t RowOffset(int32_t x, int32_t y) {
    return ImagePixelIndex(x, y) * kBytesPerPixel;
}

void CopySavedRows(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y)
        std::memcpy(g_ImageBits + RowOffset(left, y), g_UndoBits + RowOffset(left, y),
                    size_t(right - left) * kBytesPerPixel);
}

// Distinct colours of the framed pixels of `bits` in the rectangle, counting stopped once
// `limit` is passed.
int32_t CountFramedColours(const uint8_t* bits, int32_t left, int32_t top, int32_t right,
                           int32_t bottom, int32_t limit) {
    uint8_t* seen = AllocColourSetBits();
    int32_t count = 0;
    // The limit is tested between rows, so the result can exceed it by more than one; use it only
    // to tell whether the limit was passed.
    for (int32_t y = top; y < bottom && count <= limit; ++y) {
        const uint8_t* plane = g_FramePlane + ImagePixelIndex(left, y);
        const uint8_t* p = bits + RowOffset(left, y);
        for (int32_t x = left; x < right; ++x, p += kBytesPerPixel, ++plane) {
            if (!(*plane & kFrameInside)) continue;
            uint32_t key = PixelKey(p);
            if (TestSetBit(key, seen)) continue;
            SetSetBit(key, seen);
            ++count;
        }
    }
    FreeBlock(seen);
    return count;
}

} // namespace

void PreviewColourPrecision(int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int32_t restoreAt24) {
    CursorHandle cursor = ShowWaitCursor();
    if (g_ColourPrecision == kPrecision256 || g_ColourPrecision == kPrecisionHighColour) {
        if (g_ColourPrecision == kPrecision256)
            ReduceRectTo256Colours(left, top, right, bottom);
        else
            ReduceRectTo15BitColour(left, top, right, bottom);
        RedrawViewInPlace();
    } else if (restoreAt24) {
        RestoreImageRect(left, top, right, bottom);
    }
    SetCursor(cursor);
}

int ReduceRectTo256Colours(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!ClipRect(&left, &top, &right, &bottom)) return 1;
    // The quantiser works in place, so a view left by another precision has to be replaced by the
    // saved pixels first. With 256 framed colours or fewer this copy is already the result.
    CopySavedRows(left, top, right, bottom);
    if (CountFramedColours(g_UndoBits, left, top, right, bottom, 256) <= 256) return 1;
    // The image rows lie bottom-up one image width apart: the rectangle's bottom row first.
    int result = QuantiseBgr24(g_ImageBits + RowOffset(left, bottom - 1), right - left,
                               bottom - top, int64_t(g_ImageWidth) * kBytesPerPixel, 256);
    if (result == IMAGING_OK) return 1;
    // The kit leaves the pixels as they were: the saved rows stay shown.
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kOwnTextReductionFailed,
                      ImagingErrorText(result));
    return 0;
}

void ReduceRectTo15BitColour(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!ClipRect(&left, &top, &right, &bottom)) return;
    size_t rowBytes = size_t(right - left) * kBytesPerPixel;
    for (int32_t y = top; y < bottom; ++y) {
        const uint8_t* from = g_UndoBits + RowOffset(left, y);
        uint8_t* to = g_ImageBits + RowOffset(left, y);
        // Clearing the low three bits leaves 32 levels per channel: 0x87 and 0x80 both become
        // 0x80.
        for (size_t i = 0; i < rowBytes; ++i)
            to[i] = from[i] & 0xF8;
    }
}

void MarkColourSetPixels(int32_t insideFrameOnly) {
    Rect r = g_BackupRect;
    // Comes before the early return, so it also runs when there is no set or nothing of the
    // rectangle lies on the image.
    ClearMaskFlagBits(r.left, r.top, r.right, r.bottom);
    if (!g_ColourSetBits || !ClipRect(&r.left, &r.top, &r.right, &r.bottom)) return;
    // With 0 the test below holds for every pixel, framed or not.
    uint8_t required = insideFrameOnly == 1 ? kFrameInside : 0;
    uint8_t* saved = AllocColourSetBits();
    // First pass: gathers the saved colours of which at least one pixel shows as a colour of the
    // set.
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const uint8_t* plane = g_FramePlane + ImagePixelIndex(r.left, y);
        const uint8_t* shown = g_ImageBits + RowOffset(r.left, y);
        const uint8_t* kept = g_UndoBits + RowOffset(r.left, y);
        for (int32_t x = r.left; x < r.right; ++x, ++plane, shown += 3, kept += 3)
            if ((*plane & required) == required && TestSetBit(PixelKey(shown), g_ColourSetBits))
                SetSetBit(PixelKey(kept), saved);
    }
    // Second pass: the gathered set must be complete first, since a colour may qualify only at a
    // later pixel. Two pixels saved alike are both marked even if the reduction shows just one of
    // them in a set colour.
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint8_t* plane = g_FramePlane + ImagePixelIndex(r.left, y);
        const uint8_t* kept = g_UndoBits + RowOffset(r.left, y);
        for (int32_t x = r.left; x < r.right; ++x, ++plane, kept += 3)
            if ((*plane & required) == required && TestSetBit(PixelKey(kept), saved))
                *plane |= kColourGroupMark;
    }
    FreeBlock(saved);
}

int32_t CountFramedColoursInRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The -1 has to be tested before ClipRect, which would raise it to 0 and count a rectangle
    // that was never set.
    if (left == -1 || !ClipRect(&left, &top, &right, &bottom)) return 0;
    CursorHandle cursor = ShowWaitCursor();
    int32_t count = CountFramedColours(g_ImageBits, left, top, right, bottom, INT32_MAX);
    SetCursor(cursor);
    return count;
}
