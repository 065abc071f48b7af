#include "transform/remove_dots_passes.h"
#include "transform/small_patches.h"

#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"

#include "platform/cursor.h"
#include "platform/pixel_rows.h"

#include <algorithm>

int32_t g_DotsThreshold = 3;

namespace {

constexpr uint8_t kRemove = kSmallPatchMark;

// The frame rectangle cut to the image, in image points.
int FrameBox(Rect* b) {
    const Rect& f = g_FrameRect;
    if (f.left == -1 || !g_UndoFramePlane) return 0;
    *b = {std::max(f.left, 0), std::max(f.top, 0), std::min(f.right, g_ImageWidth),
          std::min(f.bottom, g_ImageHeight)};
    return b->right > b->left && b->bottom > b->top;
}

void SaveBoxForUndo(const Rect& b) {
    for (int32_t y = b.bottom - 1; y >= b.top; --y)
        SaveUndoRowSpan(&g_UndoRowSpans[y], b.left, b.right - 1, y);
}

uint8_t* Pixel(size_t i) {
    return g_ImageBits + i * kBytesPerPixel;
}

int SameColour(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

void CopyColour(uint8_t* to, const uint8_t* from) {
    to[0] = from[0], to[1] = from[1], to[2] = from[2];
}

// The start pixel of a walk that can reach nothing unmarked keeps its colour.
void KeepStartColour(int32_t x, int32_t y, int64_t* remaining) {
    size_t start = ImagePixelIndex(x, y);
    if (g_UndoFramePlane[start] & kRemove) --*remaining;
    g_UndoFramePlane[start] &= uint8_t(~kRemove);
}

enum Heading { kDown, kRight, kUp, kLeft };

// The walker of the recolouring: it moves only onto marked pixels and paints its pixel from
// an unmarked neighbour, filling a marked area from its rim inwards.
struct Walker {
    const Rect& b;
    int32_t x, y;
    int64_t* remaining;
    int64_t movesSinceCopy = 0;

    int Marked(int32_t px, int32_t py) const {
        return g_UndoFramePlane[ImagePixelIndex(px, py)] & kRemove;
    }
    void CopyFrom(int32_t px, int32_t py) {
        size_t i = ImagePixelIndex(x, y);
        CopyColour(Pixel(i), Pixel(ImagePixelIndex(px, py)));
        if (!(g_UndoFramePlane[i] & kRemove)) return;
        g_UndoFramePlane[i] &= uint8_t(~kRemove);
        --*remaining;
        movesSinceCopy = 0;
    }
    void Move(int32_t dx, int32_t dy) {
        x += dx, y += dy;
        ++movesSinceCopy;
    }
    Heading Down() {
        if (y == b.bottom - 1) return kRight;
        if (!Marked(x, y + 1)) return CopyFrom(x, y + 1), kRight;
        Move(0, 1);
        if (x == b.left) return kDown;
        if (!Marked(x - 1, y)) return CopyFrom(x - 1, y), kDown;
        Move(-1, 0);
        CopyFrom(x, y - 1);
        return kLeft;
    }
    Heading Right() {
        if (x == b.right - 1) return kUp;
        if (!Marked(x + 1, y)) return CopyFrom(x + 1, y), kUp;
        Move(1, 0);
        if (y == b.bottom - 1 || !Marked(x, y + 1)) return kRight;
        Move(0, 1);
        CopyFrom(x - 1, y);
        return kDown;
    }
    Heading Up() {
        if (y == b.top) return kLeft;
        if (!Marked(x, y - 1)) return CopyFrom(x, y - 1), kLeft;
        Move(0, -1);
        if (x == b.right - 1 || !Marked(x + 1, y)) return kUp;
        Move(1, 0);
        CopyFrom(x, y + 1);
        return kRight;
    }
    Heading Left() {
        if (x == b.left) return kDown;
        if (!Marked(x - 1, y)) return CopyFrom(x - 1, y), kDown;
        Move(-1, 0);
        if (y == b.top || !Marked(x, y - 1)) return kLeft;
        Move(0, -1);
        CopyFrom(x + 1, y);
        return kUp;
    }
    int Alone() const {
        return (y == b.bottom - 1 || !Marked(x, y + 1)) &&
               (x == b.right - 1 || !Marked(x + 1, y)) && (y == b.top || !Marked(x, y - 1)) &&
               (x == b.left || !Marked(x - 1, y));
    }
    // From a pixel with no marked neighbour the walk copies each neighbour the box holds in
    // turn, below, right, above and left, and is back at its start: the last one gives the
    // colour, and a pixel with none keeps its own.
    void TakeLastNeighbour() {
        if (x > b.left) return CopyFrom(x - 1, y);
        if (y > b.top) return CopyFrom(x, y - 1);
        if (x < b.right - 1) return CopyFrom(x + 1, y);
        if (y < b.bottom - 1) return CopyFrom(x, y + 1);
        KeepStartColour(x, y, remaining);
    }
};

// Where nothing unmarked can be reached the walk would go round for ever: more than four moves
// per still-marked pixel since the last mark went ends it. A walk back where it last turned down
// with no mark gone (round a one-row box) would be taken again and again unchanged.
void RecolourFrom(const Rect& b, int32_t x, int32_t y, int64_t* remaining) {
    Walker w{b, x, y, remaining};
    if (w.Alone()) return w.TakeLastNeighbour();
    const int64_t marksBefore = *remaining;
    Heading heading = kDown;
    int32_t lastX = -1, lastY = -1;
    for (;;) {
        if (w.movesSinceCopy > 4 * *remaining) return KeepStartColour(x, y, remaining);
        switch (heading) {
        case kDown:
            if (w.x == lastX && w.y == lastY) {
                if (*remaining == marksBefore) KeepStartColour(x, y, remaining);
                return;
            }
            lastX = w.x, lastY = w.y;
            heading = w.Down();
            break;
        case kRight:
            heading = w.Right();
            break;
        case kUp:
            heading = w.Up();
            break;
        case kLeft:
            heading = w.Left();
            break;
        }
    }
}

// The marked pixels of the box, counted row by row in 32 bits so that the loop vectorises.
int64_t CountMarked(const Rect& b) {
    int64_t count = 0;
    for (int32_t y = b.bottom - 1; y >= b.top; --y) {
        const uint8_t* plane = g_UndoFramePlane + ImagePixelIndex(b.left, y);
        uint32_t inRow = 0;
        for (int32_t x = 0; x < b.right - b.left; ++x)
            inRow += (plane[x] & kRemove) != 0;
        count += inRow;
    }
    return count;
}

void Recolour(const Rect& b) {
    int64_t remaining = CountMarked(b);
    const size_t rowBytes = size_t(b.right - b.left) * kBytesPerPixel;
    for (int32_t y = b.bottom - 1; y >= b.top && remaining > 0; --y) {
        const uint8_t* plane = g_UndoFramePlane + ImagePixelIndex(0, y);
        // The next row is read and written at scattered places: asked for now, it is in the
        // caches by the time its walks come.
        if (y > b.top) PrefetchRow(Pixel(ImagePixelIndex(b.left, y - 1)), rowBytes);
        for (int32_t x = b.left;; ++x) {
            x += int32_t(FindMarkedByte(plane + x, size_t(b.right - x), kRemove));
            if (x == b.right) break;
            while (plane[x] & kRemove)
                RecolourFrom(b, x, y, &remaining);
        }
    }
}

// The run rule along `count` pixels `step` bytes apart: a run shorter than the threshold gives
// its first half to the run before it and the rest to the pixel that ended it; a run with none
// before it takes the colour after it whole, and the last run stays.
void CleanRuns(uint8_t* first, ptrdiff_t step, int32_t count, int32_t threshold) {
    uint8_t before[3], runColour[3];
    int hasBefore = 0;
    int32_t start = 0;
    CopyColour(runColour, first);
    for (int32_t i = 1; i < count; ++i) {
        uint8_t* p = first + i * step;
        if (SameColour(p, runColour)) continue;
        int32_t k = i - start;
        if (k < threshold) {
            int32_t toBefore = hasBefore ? k / 2 : 0;
            for (int32_t j = 0; j < k; ++j)
                CopyColour(first + (start + j) * step, j < toBefore ? before : p);
        }
        CopyColour(before, runColour);
        hasBefore = 1;
        CopyColour(runColour, p);
        start = i;
    }
}

} // namespace

int RemoveScatteredDots(int32_t threshold, int ignoreDiagonals) {
    Rect b;
    if (!FrameBox(&b)) return 0;
    CursorHandle cursor = ShowWaitCursor();
    // The pass leaves the frame plane without scratch marks, whatever an earlier tool left.
    ClearMaskFlagBits(b.left, b.top, b.right, b.bottom);
    SaveBoxForUndo(b);
    MarkSmallPatches(b, threshold, !ignoreDiagonals);
    Recolour(b);
    SetCursor(cursor);
    return 1;
}

int CleanDotsHorizontally(int32_t threshold) {
    Rect b;
    if (!FrameBox(&b)) return 0;
    CursorHandle cursor = ShowWaitCursor();
    for (int32_t y = b.bottom - 1; y >= b.top; --y) {
        SaveUndoRowSpan(&g_UndoRowSpans[y], b.left, b.right - 1, y);
        CleanRuns(Pixel(ImagePixelIndex(b.left, y)), kBytesPerPixel, b.right - b.left, threshold);
    }
    SetCursor(cursor);
    return 1;
}

int CleanDotsVertically(int32_t threshold) {
    Rect b;
    if (!FrameBox(&b)) return 0;
    CursorHandle cursor = ShowWaitCursor();
    SaveBoxForUndo(b);
    // Up a column is one image row further on in memory.
    ptrdiff_t up = ptrdiff_t(g_ImageWidth) * kBytesPerPixel;
    for (int32_t x = b.left; x < b.right; ++x)
        CleanRuns(Pixel(ImagePixelIndex(x, b.bottom - 1)), up, b.bottom - b.top, threshold);
    SetCursor(cursor);
    return 1;
}
