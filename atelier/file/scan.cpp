/*
 * Acquires a picture from a scanner and puts it at the top left of the working image, with undo
 * and a frame around it. ScanAcqProc starts the work, ScanOnePicture holds the scan session, and
 * PlaceAcquiredScan either places the picture as it came or, in the knit modes, asks for a size
 * first. PlaceScanAtSize then scales through packed bottom-up buffers before placing. Both ways
 * meet in PlaceScan, and g_ScanBitmap carries the picture between the steps until one of them
 * frees it.
 */
#include "file/scan.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/read_image_alloc.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"

#include "platform/dialog.h"
#include "platform/scan.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

// Filled by AcquireScan. PlaceAcquiredScan or PlaceScanAtSize frees it, depending on the way
// taken.
ImageBuffer g_ScanBitmap;
int32_t g_ScanTargetWidth = 0;
int32_t g_ScanTargetHeight = 0;
// 1 picks ScaleScanNearest, 0 picks ScaleScanSmooth.
int32_t g_ScanScaleNearest = 1;

namespace {

constexpr const char* kScanSizeTemplate = "EnterScanSize";

// Row 0 is the top of the picture whichever way it is stored: in a bottom-up bitmap of height 100
// it is stored row 99.
const uint8_t* BitmapRowFromTop(const ImageBuffer* bitmap, int32_t i) {
    int32_t row = bitmap->bottomUp ? bitmap->height - 1 - i : i;
    return bitmap->bits + size_t(row) * size_t(bitmap->stride);
}

void PlaceAtTopLeft(const ImageBuffer* bitmap) {
    // The smaller of both sizes keeps the copy inside image and bitmap alike. The corners passed
    // on are inclusive, hence the minus 1.
    int32_t w = std::min(g_ImageWidth, bitmap->width);
    int32_t h = std::min(g_ImageHeight, bitmap->height);
    PlaceScan(0, 0, w - 1, h - 1, bitmap);
}

// The knit modes' size dialog and resize, or the picture as it came.
void PlaceAcquiredScan(WindowHandle window) {
    if (KnitWorkMode()) {
        intptr_t answer = RunModalDialogByName(g_hLanguageModule, kScanSizeTemplate, g_hMainWindow,
                                               EnterScanSizeDlgProc, 0);
        // An answer of 0 means go on. PlaceScanAtSize frees the bitmap itself, so just the other
        // branch frees it here.
        if (answer == 0)
            PlaceScanAtSize(window);
        else
            FreeImage(&g_ScanBitmap);
        return;
    }
    PlaceAtTopLeft(&g_ScanBitmap);
    FreeImage(&g_ScanBitmap);
    RedrawViewInPlace();
}

void ScanOnePicture(WindowHandle window) {
    if (!OpenScanSession()) return;
    char device[256];
    if (SelectScanSource(g_hMainWindow, device, sizeof device) &&
        AcquireScan(device, g_Resolution, &g_ScanBitmap))
        PlaceAcquiredScan(window);
    // Reached whether or not a picture was acquired, so an opened session gets closed.
    CloseScanSession();
}

// The scan's top row becomes the canvas's top row (the canvas is bottom-up, packed).
void CopyScanToCanvas(uint8_t* canvas, const ImageBuffer* bitmap) {
    size_t rowBytes = size_t(bitmap->width) * 3;
    for (int32_t i = 0; i < bitmap->height; ++i)
        std::memcpy(canvas + size_t(bitmap->height - 1 - i) * rowBytes, BitmapRowFromTop(bitmap, i),
                    rowBytes);
}

void CopyPixel(uint8_t* to, const uint8_t* from) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// Between source pixels g and g + 1 of the row (the row's last pixel past its end), rounded
// toward the first.
void WidenPixel(uint8_t* out, const uint8_t* row, int32_t g, int32_t j, int32_t sw, int32_t tw) {
    // Target columns d up to, but not including, o come from source pixel g. Widening 2 pixels to
    // 4 gives pixel 0 the columns 0 and 1, so between values 100 and 200 they become 100 and 150.
    int32_t d = int32_t((int64_t(g) * tw + sw - 1) / sw);
    int32_t o = int32_t(std::min<int64_t>((int64_t(g) + 1) * tw / sw, tw));
    const uint8_t* start = row + size_t(g) * 3;
    const uint8_t* end = row + size_t(std::min(g + 1, sw - 1)) * 3;
    for (int c = 0; c < 3; ++c) {
        // The range can be empty: for widths 3 to 4 and g = 1, both d and o are 2. The test then
        // avoids dividing by zero and keeps the source pixel.
        double step = o > d ? double(end[c] - start[c]) * (j - d) / (o - d) : 0.0;
        out[c] = uint8_t(int(start[c] + step));
    }
}

// Averages the source block of columns g to l and rows c to h, both ends included, so the count is
// at least 1 as long as l >= g and h >= c.
void AveragePixel(uint8_t* out, const uint8_t* source, int32_t sw, int32_t g, int32_t l, int32_t c,
                  int32_t h) {
    int64_t sum[3] = {0, 0, 0};
    for (int32_t y = c; y <= h; ++y) {
        const uint8_t* p = source + (size_t(y) * size_t(sw) + size_t(g)) * 3;
        for (int32_t x = g; x <= l; ++x, p += 3)
            for (int k = 0; k < 3; ++k)
                sum[k] += p[k];
    }
    int64_t count = int64_t(l - g + 1) * (h - c + 1);
    for (int k = 0; k < 3; ++k)
        out[k] = uint8_t(sum[k] / count);
}

} // namespace

// The rectangle includes its right and bottom edges. It must be no wider than the bitmap, since
// whole spans are copied and just the height is checked here; PlaceAtTopLeft sees to that.
void CopyScanIntoImage(const Rect& r, const ImageBuffer* bitmap) {
    if (bitmap->bitsPerPixel != 24) return;
    size_t bytes = size_t(r.right - r.left + 1) * kBytesPerPixel;
    for (int32_t i = 0; i <= r.bottom - r.top && i < bitmap->height; ++i) {
        int32_t y = r.top + i;
        // The old pixels must be recorded before the copy below overwrites them.
        SaveUndoRowSpan(&g_UndoRowSpans[y], r.left, r.right, y);
        std::memcpy(g_ImageBits + ImagePixelIndex(r.left, y) * kBytesPerPixel,
                    BitmapRowFromTop(bitmap, i), bytes);
    }
}

void PlaceScan(int32_t left, int32_t top, int32_t right, int32_t bottom,
               const ImageBuffer* bitmap) {
    TakeUndoSnapshot(3);
    // The old frame's marks are cleared while g_FrameRect still describes it; after SetFrameRect
    // their place would be lost.
    ClearFrameBorderMarks(g_FrameRect.left, g_FrameRect.top, g_FrameRect.right, g_FrameRect.bottom);
    CopyScanIntoImage({left, top, right, bottom}, bitmap);
    // The frame rectangle ends one past the last pixel: a scan placed at 0, 0 to 99, 79 gets the
    // frame 0, 0, 100, 80.
    SetFrameRect(left, top, right + 1, bottom + 1);
    MarkFrameBorder(g_FrameRect.left, g_FrameRect.top, g_FrameRect.right, g_FrameRect.bottom);
}

LRESULT ScanAcqProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    ScanOnePicture(window);
    // Sent after a failed or cancelled scan too, so the command ends in each case.
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}

void PlaceScanAtSize(WindowHandle) {
    int32_t sw = g_ScanBitmap.width, sh = g_ScanBitmap.height;
    int32_t tw = g_ScanTargetWidth, th = g_ScanTargetHeight;
    auto* canvas = static_cast<uint8_t*>(AllocOrWarn(size_t(sw) * size_t(sh) * 3, 0));
    std::memset(canvas, 255, size_t(sw) * size_t(sh) * 3);
    CopyScanToCanvas(canvas, &g_ScanBitmap);
    auto* target = static_cast<uint8_t*>(AllocOrWarn(size_t(tw) * size_t(th) * 3, 0));
    std::memset(target, 255, size_t(tw) * size_t(th) * 3);
    if (g_ScanScaleNearest)
        ScaleScanNearest(canvas, target, sw, sh, tw, th);
    else
        ScaleScanSmooth(canvas, target, sw, sh, tw, th);
    // The canvas now has its own copy of the pixels, so the scan can go before the second image
    // buffer is allocated.
    FreeImage(&g_ScanBitmap);
    ImageBuffer sized;
    if (AllocReadImage(&sized, tw, th)) {
        // The scaled rows are packed, while the image buffer has its own stride, so they are
        // copied one at a time.
        for (int32_t i = 0; i < th; ++i)
            std::memcpy(sized.bits + size_t(i) * size_t(sized.stride),
                        target + size_t(i) * size_t(tw) * 3, size_t(tw) * 3);
        PlaceAtTopLeft(&sized);
        FreeImage(&sized);
    }
    RedrawViewInPlace();
    FreeBlock(canvas);
    FreeBlock(target);
}

// Target column j takes source column j * sw / tw, rounded down: widening 3 to 6 reads 0, 0, 1, 1,
// 2, 2. The product is formed in 64 bits, and j < tw keeps the result below sw.
void ScaleScanNearest(const uint8_t* source, uint8_t* target, int32_t sw, int32_t sh, int32_t tw,
                      int32_t th) {
    for (int32_t i = 0; i < th; ++i) {
        const uint8_t* row = source + size_t(int64_t(i) * sh / th) * size_t(sw) * 3;
        uint8_t* out = target + size_t(i) * size_t(tw) * 3;
        for (int32_t j = 0; j < tw; ++j, out += 3)
            CopyPixel(out, row + size_t(int64_t(j) * sw / tw) * 3);
    }
}

void ScaleScanSmooth(const uint8_t* source, uint8_t* target, int32_t sw, int32_t sh, int32_t tw,
                     int32_t th) {
    for (int32_t i = 0; i < th; ++i) {
        int32_t c = int32_t(int64_t(i) * sh / th);
        int32_t h = int32_t(std::min<int64_t>((int64_t(i) + 1) * sh / th, sh - 1));
        const uint8_t* row = source + size_t(c) * size_t(sw) * 3;
        uint8_t* out = target + size_t(i) * size_t(tw) * 3;
        for (int32_t j = 0; j < tw; ++j, out += 3) {
            int32_t g = int32_t(int64_t(j) * sw / tw);
            // The widths alone decide. A widened row blends along source row c, without mixing
            // rows; otherwise a block is averaged.
            if (sw < tw) {
                WidenPixel(out, row, g, j, sw, tw);
                continue;
            }
            // The block reaches to the column where the next one starts, capped at the last:
            // narrowing 4 to 2 averages columns 0 to 2, then 2 to 3.
            int32_t l = int32_t(std::min<int64_t>((int64_t(j) + 1) * sw / tw, sw - 1));
            AveragePixel(out, source, sw, g, l, c, h);
        }
    }
}
