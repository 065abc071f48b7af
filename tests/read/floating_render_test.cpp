/*
 * Checks the pixels a floating picture's preview is made of, at several magnifications, with and
 * without the pixel grid, and through the table-driven renderer of the fit views. The fixture
 * plants two white pixels and one hole in the shape, so both reasons for showing the drawing
 * instead of the picture occur. Most tests render into a plain memory block and compare it with
 * the picture, the drawing or a second rendering; the last one draws into the window.
 */
#include "../support/window_pixels.h"
#include "file/floating_render.h"

#include "drawarea/refresh.h"
#include "file/floating_image.h"
#include "file/read_image_alloc.h"
#include "frame/frame_settings.h"
#include "picture_files.h"
#include "shell/alloc.h"

#include "../frame/frame_fixture.h"

namespace {

// A 12 x 9 floating picture of the test pattern, with white pixels and a shape hole.
class FloatingRenderTest : public FrameWindowTest {
  public:
    void SetUp() override {
        FrameWindowTest::SetUp();
        ASSERT_EQ(AllocReadImage(&g_FloatBitmap, 12, 9), 1);
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 12; ++x)
                PatternPixel(x, y, const_cast<uint8_t*>(FloatRow(y)) + x * 3);
        // Whitens two neighbouring pixels, (3, 2) and (4, 2): an offset of 3 pixels of 3 bytes,
        // then 6 bytes.
        std::memset(const_cast<uint8_t*>(FloatRow(2)) + 3 * 3, 255, 6);
        g_FloatShapePlane = static_cast<uint8_t*>(AllocQuiet(12 * 9, 0));
        std::memset(g_FloatShapePlane, 1, 12 * 9);
        // Cuts the hole at (5, 4). The plane stores its bottom row first, so y 4 of 9 rows is
        // stored row 9 - 1 - 4 = 4, and the byte is 4 * 12 + 5 = 53.
        g_FloatShapePlane[(9 - 1 - 4) * 12 + 5] = 0;
        g_FloatSourceRect = {0, 0, 12, 9};
        g_TransparentColour = MakeColour(255, 255, 255);
        g_TransparencyOn = 1;
    }
    void TearDown() override {
        FreeFloatingImage(1);
        g_TransparencyOn = 0;
        FrameWindowTest::TearDown();
    }

    // The block of `visible` inside the whole target (left, top) of the picture's size.
    static std::vector<uint8_t> Block(const Rect& visible, Point at, int32_t sx, int32_t sy,
                                      int32_t grid, int32_t* stride) {
        // The whole target stays 12 x 9 whatever part is visible, so the renderer can tell from it
        // which picture pixel each visible one shows.
        Rect whole = {at.x, at.y, at.x + 12, at.y + 9};
        int32_t width = (visible.right - visible.left) * sx;
        *stride = DisplayStride(width);
        std::vector<uint8_t> block(size_t(*stride) * 3 * size_t(visible.bottom - visible.top) *
                                   size_t(sy));
        RenderFloatingBlock(block.data(), *stride, visible, whole, sx, sy, grid);
        return block;
    }

    // Takes y from the top although the block's bottom row comes first: with height 9, y 0 reads
    // stored row 8. The height is in block pixels, already magnified.
    static Colour BlockPixel(const std::vector<uint8_t>& b, int32_t stride, int32_t height,
                             int32_t x, int32_t y) {
        const uint8_t* p = b.data() + (size_t(height - 1 - y) * size_t(stride) + size_t(x)) * 3;
        return MakeColour(p[2], p[1], p[0]);
    }

    // Reverses the stored row order and the view with it.
    static void FlipRows() {
        ImageBuffer& b = g_FloatBitmap;
        std::vector<uint8_t> rows(b.bits, b.bits + size_t(b.stride) * size_t(b.height));
        for (int32_t r = 0; r < b.height; ++r)
            std::memcpy(b.bits + size_t(r) * b.stride,
                        rows.data() + size_t(b.height - 1 - r) * b.stride, size_t(b.stride));
        b.bottomUp = !b.bottomUp;
    }

    static Colour ImageColour(int32_t x, int32_t y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
        return MakeColour(p[2], p[1], p[0]);
    }
    static Colour FloatColour(int32_t x, int32_t y) {
        const uint8_t* p = FloatRow(y) + x * 3;
        return MakeColour(p[2], p[1], p[0]);
    }
};

TEST_F(FloatingRenderTest, SkippedPixelsShowTheDrawingAndTheRestTheFloatingImage) {
    int32_t stride;
    // The target starts at (20, 30), so the white pixel (3, 2) lies over drawing pixel (23, 32)
    // and the hole (5, 4) over (25, 34).
    Rect whole = {20, 30, 32, 39};
    std::vector<uint8_t> b = Block(whole, {20, 30}, 1, 1, 0, &stride);
    EXPECT_EQ(BlockPixel(b, stride, 9, 0, 0), FloatColour(0, 0));
    EXPECT_EQ(BlockPixel(b, stride, 9, 11, 8), FloatColour(11, 8));
    // White with transparency on, and the shape's hole.
    EXPECT_EQ(BlockPixel(b, stride, 9, 3, 2), ImageColour(23, 32));
    EXPECT_EQ(BlockPixel(b, stride, 9, 5, 4), ImageColour(25, 34));
    g_TransparencyOn = 0;
    b = Block(whole, {20, 30}, 1, 1, 0, &stride);
    // Switching transparency off makes white an ordinary colour again.
    EXPECT_EQ(BlockPixel(b, stride, 9, 3, 2), MakeColour(255, 255, 255));
}

TEST_F(FloatingRenderTest, AClippedTargetShowsTheCropOfTheWholeTarget) {
    struct Geometry {
        int32_t sx, sy, grid;
    };
    const Geometry geometries[] = {{1, 1, 0},   {2, 2, 0},   {4, 4, 0},  {12, 12, 0},
                                   {12, 12, 1}, {20, 20, 0}, {20, 20, 1}};
    Rect whole = {20, 30, 32, 39};
    // Cuts 3 columns off the left, 1 row off the top, and 2 of each off the right and bottom,
    // leaving 7 x 6. The white pixel at the crop's left edge and the shape's hole both stay
    // inside.
    Rect clipped = {23, 31, 30, 37};
    for (const Geometry& g : geometries) {
        int32_t s1, s2;
        // The reference is rendered once, before the rows are flipped, so the second pass compares
        // a flipped picture with an unflipped one.
        std::vector<uint8_t> full = Block(whole, {20, 30}, g.sx, g.sy, g.grid, &s1);
        for (int32_t bottomUp : {1, 0}) {
            // The same picture stored top row first shows the same.
            if (!bottomUp) FlipRows();
            std::vector<uint8_t> part = Block(clipped, {20, 30}, g.sx, g.sy, g.grid, &s2);
            int32_t fullHeight = 9 * g.sy, partHeight = 6 * g.sy;
            for (int32_t y = 0; y < partHeight; ++y)
                for (int32_t x = 0; x < 7 * g.sx; ++x)
                    ASSERT_EQ(BlockPixel(part, s2, partHeight, x, y),
                              BlockPixel(full, s1, fullHeight, x + 3 * g.sx, y + 1 * g.sy))
                        << g.sx << (g.grid ? " grid " : " ") << bottomUp << " at " << x << "," << y;
        }
        // Undoes the second pass's flip, so the next magnification starts from the original row
        // order.
        FlipRows();
    }
}

TEST_F(FloatingRenderTest, GridCellsRingTheColourInBlackAndGrey) {
    g_TransparencyOn = 0;
    int32_t stride;
    Rect one = {20, 30, 21, 31};
    for (int32_t n : {12, 20}) {
        std::vector<uint8_t> b = Block(one, {20, 30}, n, n, 1, &stride);
        const Colour grey = MakeColour(128, 128, 128), black = MakeColour(0, 0, 0);
        for (int32_t y = 0; y < n; ++y) {
            for (int32_t x = 0; x < n; ++x) {
                // The distance to the nearest side of the cell, 0 on the outermost ring. With n =
                // 12, one grey and one black ring leave 8 x 8 pixels of the picture's colour.
                int32_t edge = std::min({x, y, n - 1 - x, n - 1 - y});
                Colour expected = edge == 0 ? grey : edge == 1 ? black : FloatColour(0, 0);
                ASSERT_EQ(BlockPixel(b, stride, n, x, y), expected) << n << ": " << x << "," << y;
            }
        }
    }
}

TEST_F(FloatingRenderTest, TheFitRendererWithOneToOneTablesEqualsTheOneToOneBlock) {
    Rect whole = {20, 30, 32, 39};
    Rect visible = {22, 31, 31, 38};
    int32_t stride;
    std::vector<uint8_t> expected = Block(visible, {20, 30}, 1, 1, 0, &stride);
    int32_t width = 9, height = 7;
    std::vector<uint32_t> columns, rows;
    // Each column entry is the drawing column that a block column shows.
    for (int32_t j = 0; j < width; ++j)
        columns.push_back(uint32_t(visible.left + j));
    // Each row entry is the index of a drawing row's first pixel, with the bottom row stored
    // first. For the 200 x 150 drawing k = 0 gives (150 - 38) * 200 = 22400, the start of row 37,
    // the lowest visible one.
    for (int32_t k = 0; k < height; ++k)
        rows.push_back(uint32_t(g_ImageHeight - visible.bottom + k) * uint32_t(g_ImageWidth));
    std::vector<uint8_t> fit(expected.size());
    RenderFloatingFit(fit.data(), width, height, stride, columns.data(), rows.data(), whole);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            ASSERT_EQ(BlockPixel(fit, stride, height, x, y),
                      BlockPixel(expected, stride, height, x, y))
                << x << "," << y;
    // Only the fit views apply the source rectangle's offset.
    g_FloatSourceRect = {3, 0, 12, 9};
    RenderFloatingFit(fit.data(), width, height, stride, columns.data(), rows.data(), whole);
    // The block's first pixel is drawing pixel (22, 31), which is (2, 1) within the target. The
    // source rectangle's left edge adds 3 columns, giving (5, 1).
    EXPECT_EQ(BlockPixel(fit, stride, height, 0, 0), FloatColour(5, 1));
}

TEST_F(FloatingRenderTest, TheDrawnPreviewReachesTheWindowAndOnlyItsVisiblePart) {
    g_TransparencyOn = 0;
    ShowLevel(2, {10, 20});
    // The corners are inclusive, so 31 and 38 are the picture's last column and row.
    DrawFloatingImage(area, 20, 30, 31, 38);
    // Image pixel (20, 30) is window (20, 20) at twice the size from origin (10, 20).
    EXPECT_EQ(WindowPixel(area, 20, 20), FloatColour(0, 0));
    EXPECT_EQ(WindowPixel(area, 21, 21), FloatColour(0, 0));
    // The last picture pixel covers window columns 42 and 43 and rows 36 and 37; this is its far
    // corner.
    EXPECT_EQ(WindowPixel(area, 43, 37), FloatColour(11, 8));
    // A target wholly outside the view draws nothing.
    Colour before = WindowPixel(area, 0, 0);
    // Columns 10 and 11 of this target would be in view, but its rows end at 8 and the view begins
    // at row 20.
    DrawFloatingImage(area, 0, 0, 11, 8);
    EXPECT_EQ(WindowPixel(area, 0, 0), before);
}

} // namespace
