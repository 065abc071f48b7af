// The run-wise search for small patches against a pixel-by-pixel flood over random pictures.
#include "../drawarea/fixture.h"

#include "transform/small_patches.h"

#include <random>
#include <vector>

namespace {

// Colours a byte apart in each place, so that every byte of a pixel takes part in the compare.
constexpr Bgr kPalette[] = {{5, 5, 5}, {5, 5, 6}, {5, 6, 5}, {6, 5, 5}};

// The reference: each unvisited pixel floods its patch through a stack of pixels, and a patch
// of fewer than `threshold` pixels is marked.
std::vector<uint8_t> FloodMarks(const Rect& b, int32_t threshold, int diagonals) {
    std::vector<uint8_t> marks(ImagePixelCount()), visited(ImagePixelCount());
    std::vector<Point> stack, patch;
    for (int32_t y = b.top; y < b.bottom; ++y)
        for (int32_t x = b.left; x < b.right; ++x) {
            if (visited[ImagePixelIndex(x, y)]) continue;
            const Bgr colour = ImagePixel(x, y);
            visited[ImagePixelIndex(x, y)] = 1;
            stack.assign(1, {x, y});
            patch.clear();
            while (!stack.empty()) {
                Point p = stack.back();
                stack.pop_back();
                patch.push_back(p);
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        Point q = {p.x + dx, p.y + dy};
                        if ((dx && dy && !diagonals) || !PointInRect(b, q)) continue;
                        size_t i = ImagePixelIndex(q.x, q.y);
                        if (visited[i] || !(ImagePixel(q.x, q.y) == colour)) continue;
                        visited[i] = 1;
                        stack.push_back(q);
                    }
            }
            if (int32_t(patch.size()) >= threshold) continue;
            for (Point p : patch)
                marks[ImagePixelIndex(p.x, p.y)] = kSmallPatchMark;
        }
    return marks;
}

// Rectangles of the palette over one colour, then specks: long runs, holes, rings, diagonal
// touches and patches cut by the box's edges.
void PaintRandomPicture(std::mt19937& random) {
    auto below = [&random](int32_t n) { return int32_t(random() % uint32_t(n)); };
    const int colours = 2 + below(3);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            SetImagePixel(x, y, kPalette[0]);
    for (int n = below(12); n > 0; --n) {
        int32_t x0 = below(g_ImageWidth), y0 = below(g_ImageHeight);
        int32_t x1 = std::min(g_ImageWidth, x0 + 1 + below(20));
        int32_t y1 = std::min(g_ImageHeight, y0 + 1 + below(8));
        Bgr c = kPalette[below(colours)];
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                SetImagePixel(x, y, c);
    }
    const int32_t speckPercent = below(60);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            if (below(100) < speckPercent) SetImagePixel(x, y, kPalette[below(colours)]);
}

struct SmallPatches : SmallImage {
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        SetUpImage(41, 19, 1);
    }
};

TEST_F(SmallPatches, RunsMarkWhatAFloodMarks) {
    std::mt19937 random(86);
    auto below = [&random](int32_t n) { return int32_t(random() % uint32_t(n)); };
    for (int round = 0; round < 3000; ++round) {
        PaintRandomPicture(random);
        // Every third box is the whole image, the others anywhere down to one pixel.
        Rect box = {0, 0, g_ImageWidth, g_ImageHeight};
        if (round % 3) {
            box.left = below(g_ImageWidth), box.top = below(g_ImageHeight);
            box.right = box.left + 1 + below(g_ImageWidth - box.left);
            box.bottom = box.top + 1 + below(g_ImageHeight - box.top);
        }
        const int32_t threshold = round % 7 ? 1 + below(12) : 1 + below(99);
        const int diagonals = round % 2;
        // Bits already in the plane, the mark's own among them, stay where they are.
        std::vector<uint8_t> expected = FloodMarks(box, threshold, diagonals);
        for (size_t i = 0; i < ImagePixelCount(); ++i) {
            g_UndoFramePlane[i] = uint8_t(random() % 3 ? random() & 0x7F : random());
            expected[i] |= g_UndoFramePlane[i];
        }
        MarkSmallPatches(box, threshold, diagonals);
        ASSERT_EQ(std::vector<uint8_t>(g_UndoFramePlane, g_UndoFramePlane + ImagePixelCount()),
                  expected)
            << "round " << round << " threshold " << threshold << " diagonals " << diagonals;
    }
}

} // namespace
