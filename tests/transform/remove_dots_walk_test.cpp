// The patch pass of Remove Scattered Dots against the plain pixel walk it was written as, over
// random pictures: image, both planes and the undo record come out the same.
#include "../drawarea/fixture.h"

#include "drawarea/image_backup.h"
#include "transform/remove_dots_passes.h"
#include "transform/small_patches.h"

#include <random>
#include <vector>

namespace {

constexpr uint8_t kRemove = kSmallPatchMark;

int Marked(int32_t x, int32_t y) {
    return g_UndoFramePlane[ImagePixelIndex(x, y)] & kRemove;
}

enum Heading { kDown, kRight, kUp, kLeft };

// The reference walker: every step names its pixels by their points.
struct PointWalker {
    const Rect& b;
    int32_t x, y;
    int64_t* remaining;
    int64_t movesSinceCopy = 0;

    void CopyFrom(int32_t px, int32_t py) {
        std::memcpy(PixelAt(x, y), PixelAt(px, py), kBytesPerPixel);
        size_t i = ImagePixelIndex(x, y);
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
};

void KeepStartColour(int32_t x, int32_t y, int64_t* remaining) {
    size_t start = ImagePixelIndex(x, y);
    if (g_UndoFramePlane[start] & kRemove) --*remaining;
    g_UndoFramePlane[start] &= uint8_t(~kRemove);
}

// A walk ends after more than four moves per still-marked pixel since the last mark went, or
// back where it last turned down; with no mark gone its start keeps its colour.
void ReferenceWalk(const Rect& b, int32_t x, int32_t y, int64_t* remaining) {
    PointWalker w{b, x, y, remaining};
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

// The whole pass as it was: scratch bits cleared, the box saved, small patches marked, then a
// walk from every marked pixel in row order, bottom row first.
void ReferencePass(const Rect& b, int32_t threshold, int ignoreDiagonals) {
    ClearMaskFlagBits(b.left, b.top, b.right, b.bottom);
    for (int32_t y = b.bottom - 1; y >= b.top; --y)
        SaveUndoRowSpan(&g_UndoRowSpans[y], b.left, b.right - 1, y);
    MarkSmallPatches(b, threshold, !ignoreDiagonals);
    int64_t remaining = 0;
    for (int32_t y = b.top; y < b.bottom; ++y)
        for (int32_t x = b.left; x < b.right; ++x)
            remaining += Marked(x, y) != 0;
    for (int32_t y = b.bottom - 1; y >= b.top && remaining > 0; --y)
        for (int32_t x = b.left; x < b.right; ++x)
            while (Marked(x, y))
                ReferenceWalk(b, x, y, &remaining);
}

// What the pass leaves: the image, both planes, and the undo spans with the bytes they hold.
struct PassResult {
    std::vector<uint8_t> image, framePlane, undoPlane, undoBytes;
    std::vector<RowSpanPair> spans;
    bool operator==(const PassResult&) const = default;
};

PassResult Result() {
    PassResult r;
    const size_t n = ImagePixelCount();
    r.image.assign(g_ImageBits, g_ImageBits + n * kBytesPerPixel);
    r.framePlane.assign(g_FramePlane, g_FramePlane + n);
    r.undoPlane.assign(g_UndoFramePlane, g_UndoFramePlane + n);
    r.spans.assign(g_UndoRowSpans, g_UndoRowSpans + g_ImageHeight);
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        const RowSpanPair& e = g_UndoRowSpans[y];
        for (auto [left, right] : {std::pair{e.left1, e.right1}, std::pair{e.left2, e.right2}})
            for (int32_t x = left; x <= right; ++x) {
                const uint8_t* p = g_UndoBits + ImagePixelIndex(x, y) * kBytesPerPixel;
                r.undoBytes.insert(r.undoBytes.end(), p, p + kBytesPerPixel);
            }
    }
    return r;
}

struct RemoveDotsWalk : SmallImage {
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        SetUpImage(37, 23, 1);
    }
    void TearDown() override {
        g_FrameRect = {-1, 0, 0, 0};
        SmallImage::TearDown();
    }
};

// Few colours in blobs and specks, so that patches of every size touch one another, and stray
// bits in both planes, the walk's own mark among them.
void PaintRandomState(std::mt19937& random) {
    auto below = [&random](int32_t n) { return int32_t(random() % uint32_t(n)); };
    const int colours = 2 + below(3);
    const int32_t speckPercent = below(70), blob = 1 + below(6);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            const int32_t c =
                below(100) < speckPercent ? below(colours) : (x / blob + y / blob) % colours;
            SetImagePixel(x, y, {uint8_t(c), uint8_t(c * 3), 9});
        }
    const int strayMarks = below(3);
    for (size_t i = 0; i < ImagePixelCount(); ++i) {
        g_FramePlane[i] = uint8_t(random());
        g_UndoFramePlane[i] = uint8_t(strayMarks && below(40) == 0 ? random() : random() & 0x7F);
    }
}

TEST_F(RemoveDotsWalk, ThePassLeavesWhatThePointWalkLeaves) {
    std::mt19937 random(2886);
    auto below = [&random](int32_t n) { return int32_t(random() % uint32_t(n)); };
    for (int round = 0; round < 3000; ++round) {
        PaintRandomState(random);
        // Every fourth box is the whole image, the others anywhere down to one pixel.
        Rect box = {0, 0, g_ImageWidth, g_ImageHeight};
        if (round % 4) {
            box.left = below(g_ImageWidth), box.top = below(g_ImageHeight);
            box.right = box.left + 1 + below(g_ImageWidth - box.left);
            box.bottom = box.top + 1 + below(g_ImageHeight - box.top);
        }
        const int32_t threshold = round % 5 ? 2 + below(8) : 1 + below(99);
        const int ignoreDiagonals = round % 2;
        g_FrameRect = box;
        const PassResult before = Result();
        TakeUndoSnapshot(1);
        ASSERT_EQ(RemoveScatteredDots(threshold, ignoreDiagonals), 1);
        const PassResult pass = Result();
        std::memcpy(g_ImageBits, before.image.data(), before.image.size());
        std::memcpy(g_FramePlane, before.framePlane.data(), before.framePlane.size());
        std::memcpy(g_UndoFramePlane, before.undoPlane.data(), before.undoPlane.size());
        TakeUndoSnapshot(1);
        ReferencePass(box, threshold, ignoreDiagonals);
        ASSERT_TRUE(pass == Result()) << "round " << round << " threshold " << threshold
                                      << " ignoring diagonals " << ignoreDiagonals;
    }
}

} // namespace
