#include "overlay_fixture.h"

#include "drawarea/cell_renderers.h"
#include "drawarea/renderers.h"

#include <algorithm>

namespace {

struct PixelCase {
    int32_t mode;
    int32_t level;
    int32_t x, y; // window pixel from the top left
    Bgr colour;
};

// Image pixel (2, 3) lies on alignment column 2, carries frame byte 0x13 (inside, top and left
// edges) and guide-mask byte 1; pixel (5, 1) only lies on the alignment column 5 with a flag of
// 2, which is no line.
class OverlayPrecedence : public OverlayTest {
  protected:
    void SetUp() override {
        OverlayTest::SetUp();
        columnFlags[2] = 1;
        columnFlags[5] = 2;
        SetFrameByte(2, 3, 0x13);
        mask[ImagePixelIndex(2, 3)] = 1;
    }
};

TEST_F(OverlayPrecedence, ModesOneAndNineAtEachScale) {
    Bgr image = PointColour(2, 3);
    const PixelCase cases[] = {
        // 1:1: the frame beats the alignment line, the guide mask beats both.
        {1, 1, 2, 3, kFrameBgr},
        {9, 1, 2, 3, kGuideBgr},
        {1, 1, 2, 0, kAlignBgr},
        {1, 1, 5, 1, PointColour(5, 1)},
        {0, 1, 2, 3, image},
        // 2x: the block takes the alignment colour, the frame only its left column and top row.
        {1, 2, 4, 6, kFrameBgr},
        {1, 2, 5, 6, kFrameBgr},
        {1, 2, 4, 7, kFrameBgr},
        {1, 2, 5, 7, kAlignBgr},
        {9, 2, 5, 7, kGuideBgr},
        // 4x: the frame's left column and top row, the rest of the block the line colour.
        {1, 3, 8, 15, kFrameBgr},
        {1, 3, 9, 13, kAlignBgr},
        // Cells without grid: frame sides on the outer column and row of the 12 x 12 cell.
        {1, 4, 24, 47, kFrameBgr},
        {1, 4, 30, 36, kFrameBgr},
        {1, 4, 30, 40, kAlignBgr},
        {9, 4, 30, 40, kGuideBgr},
        // Mode 3 shows the inside black; mode 2 leaves pixels without the region bit.
        {3, 1, 2, 3, kBlackBgr},
        {2, 1, 2, 3, image},
    };
    for (const PixelCase& c : cases) {
        g_OverlayMode = c.mode;
        Render(c.level);
        EXPECT_EQ(DisplayPixel(c.x, c.y), c.colour)
            << "mode " << c.mode << " level " << c.level << " at " << c.x << "," << c.y;
    }
}

TEST_F(OverlayPrecedence, NoOutlineWithoutHighlight) {
    g_FrameHighlightOn = 0;
    columnFlags[2] = 0;
    Render(1);
    EXPECT_EQ(DisplayPixel(2, 3), PointColour(2, 3));
}

// Cell (1, 1) at level 4 with the grid: rings, then frame sides at the grid positions.
TEST_F(OverlayTest, GridRingsAndSidePositions) {
    g_GridState = 2;
    SetFrameByte(1, 1, 0x1F);
    Render(4);
    Bgr centre = PointColour(3, 3);
    // Cell of pixel (3, 3): columns 36..47, rows 36..47 from the top.
    EXPECT_EQ(DisplayPixel(36, 40), kGreyBgr);
    EXPECT_EQ(DisplayPixel(37, 40), kBlackBgr);
    EXPECT_EQ(DisplayPixel(38, 40), centre);
    EXPECT_EQ(DisplayPixel(45, 40), centre);
    EXPECT_EQ(DisplayPixel(46, 40), kBlackBgr);
    EXPECT_EQ(DisplayPixel(47, 40), kGreyBgr);
    EXPECT_EQ(DisplayPixel(40, 36), kGreyBgr);
    EXPECT_EQ(DisplayPixel(40, 37), kBlackBgr);
    // Cell of pixel (1, 1): columns and rows 12..23. Left on the second column, bottom on the
    // second row from the bottom, right and top on the outermost pixels.
    EXPECT_EQ(DisplayPixel(12, 16), kGreyBgr);
    EXPECT_EQ(DisplayPixel(13, 16), kFrameBgr);
    EXPECT_EQ(DisplayPixel(23, 16), kFrameBgr);
    EXPECT_EQ(DisplayPixel(16, 12), kFrameBgr);
    EXPECT_EQ(DisplayPixel(16, 23), kGreyBgr);
    EXPECT_EQ(DisplayPixel(16, 22), kFrameBgr);
    EXPECT_EQ(DisplayPixel(16, 16), PointColour(1, 1));
}

TEST_F(OverlayTest, RectangleOutlinesStayOneWindowPixelWide) {
    g_PageGuideRect = {1, 1, 4, 3};
    g_PageGuideDisplayOn = 1;
    Render(3);
    Bgr guide = {0, 0, 255};
    // Pixel (1, 1) is the top-left corner: its block's left column and top row only.
    EXPECT_EQ(DisplayPixel(4, 4), guide);
    EXPECT_EQ(DisplayPixel(7, 4), guide);
    EXPECT_EQ(DisplayPixel(4, 7), guide);
    EXPECT_EQ(DisplayPixel(5, 5), PointColour(1, 1));
    // The bottom side covers columns 1 to 3 on the bottom row of row 2's blocks, not column 4.
    EXPECT_EQ(DisplayPixel(13, 11), guide);
    EXPECT_EQ(DisplayPixel(17, 11), PointColour(4, 2));
}

TEST_F(OverlayTest, PictureModes) {
    // A 2 x 1 picture of 1-byte pixels placed at (3, 2).
    uint8_t picture[2] = {1, 2};
    uint8_t palette[256 * 4] = {};
    palette[4] = 10, palette[5] = 20, palette[6] = 30;  // entry 1: red 10, green 20, blue 30
    palette[8] = 40, palette[9] = 50, palette[10] = 60; // entry 2
    g_OverlayBits = picture;
    g_OverlayPalette = palette;
    g_OverlayBytesPerPixel = 1;
    g_OverlayWidth = 2;
    g_OverlayHeight = 1;
    g_OverlayRect = {3, 2, 5, 3};
    g_OverlayMode = 4;
    Render(1);
    EXPECT_EQ(DisplayPixel(3, 2), (Bgr{30, 20, 10}));
    EXPECT_EQ(DisplayPixel(4, 2), (Bgr{60, 50, 40}));
    EXPECT_EQ(DisplayPixel(5, 2), kBlackBgr);
    EXPECT_EQ(DisplayPixel(3, 1), kBlackBgr);
    g_OverlayBits = nullptr;
    Render(2);
    EXPECT_EQ(DisplayPixel(7, 5), kBlackBgr);
    g_OverlayPalette = nullptr;
    g_OverlayBytesPerPixel = 3;
}

TEST_F(OverlayTest, ModeEightOutlinesOverlayRect) {
    g_OverlayMode = 8;
    g_OverlayRect = {-1, 0, 0, 0};
    Render(1);
    EXPECT_EQ(DisplayPixel(0, 0), PointColour(0, 0));
    g_OverlayRect = {0, 0, 2, 2};
    Render(1);
    EXPECT_EQ(DisplayPixel(1, 0), kGuideBgr);
    EXPECT_EQ(DisplayPixel(2, 0), PointColour(2, 0));
}

// Above mode 12 the renderers write nothing; a refresh shows black.
TEST_F(OverlayTest, UnknownModeLeavesBufferUntouched) {
    g_OverlayMode = 13;
    uint8_t buffer[16 * 12 * 3 + 16];
    std::memset(buffer, 0x5A, sizeof buffer);
    RenderView1x(buffer, 8, 6, 8, 16, 0, 0, 8, 6);
    RenderView4x(buffer, 4, 4, 8, 8, 0, 0, 1, 1);
    RenderCellView12Grid(buffer, 12, 12, 8, 16, 0, 0, 1, 1);
    uint32_t columns[8] = {}, rows[6] = {};
    RenderFitView(g_ImageBits, buffer, 0, 0, 8, 6, 16, columns, rows);
    for (uint8_t b : buffer)
        ASSERT_EQ(b, 0x5A);
    Render(1);
    EXPECT_EQ(DisplayPixel(3, 3), kBlackBgr);
}

// Only whole cells are drawn: nothing below one cell's height, nothing right of the last
// whole cell.
TEST_F(OverlayTest, CellRenderersDrawWholeCellsOnly) {
    g_OverlayMode = 0;
    constexpr int32_t kStride = 32;
    std::vector<uint8_t> buffer(size_t(kStride) * 12 * 3 + 16, 0x5A);
    RenderCellView12(buffer.data(), 30, 11, 8, kStride, 0, 0, 3, 1);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0x5A), std::ptrdiff_t(buffer.size()));
    RenderCellView12(buffer.data(), 30, 12, 8, kStride, 0, 0, 3, 1);
    for (int32_t row = 0; row < 12; ++row) {
        const uint8_t* p = buffer.data() + size_t(row) * kStride * 3;
        EXPECT_EQ(p[23 * 3], PointColour(1, 0).b);
        EXPECT_EQ(p[24 * 3], 0x5A);
        EXPECT_EQ(p[29 * 3 + 2], 0x5A);
    }
}

// A 5100-pixel-wide image in a 1000-pixel fit view: window column 0 samples image column 0,
// column 1 image column 5, so columns 1 to 4 are no window column's sample.
class FitOverlay : public OverlayTest {
  protected:
    void SetUp() override {
        OverlayTest::SetUp();
        FreeImageBuffers();
        SetUpImage(5100, 4, 1);
        columnFlags.assign(5100, 0);
        rowFlags.assign(4, 0);
        mask.assign(ImagePixelCount(), 0);
        g_AlignColumnFlags = columnFlags.data();
        g_AlignRowFlags = rowFlags.data();
        g_OverlayMask = mask.data();
        g_ViewClient = {0, 0, 1000, 4};
    }

    int32_t CountColumns(int32_t row, Bgr colour) {
        int32_t n = 0;
        for (int32_t x = 0; x < 1000; ++x)
            n += DisplayPixel(x, row) == colour;
        return n;
    }
};

TEST_F(FitOverlay, UnsampledLinesAreDrawnOnTheLeftSample) {
    columnFlags[3] = 1;
    columnFlags[5099] = 1;
    Rect place = Render(0);
    ASSERT_EQ(place.right - place.left, 1000);
    for (int32_t y = 0; y < 4; ++y) {
        EXPECT_EQ(DisplayPixel(0, y), kAlignBgr);
        EXPECT_EQ(DisplayPixel(999, y), kAlignBgr);
        EXPECT_EQ(CountColumns(y, kAlignBgr), 2);
    }
}

// Frame edges need a defined frame in the fit view, not in the 1:1 view; the guide mask is
// scanned inside its tracked bounds only.
TEST_F(FitOverlay, FrameNeedsDefinitionAndGuideMaskItsBounds) {
    SetFrameByte(2, 1, 0x10);
    Render(0);
    EXPECT_NE(DisplayPixel(0, 1), kFrameBgr);
    g_VisibleRect = {0, 0, 1000, 4};
    Render(1);
    EXPECT_EQ(DisplayPixel(2, 1), kFrameBgr);
    g_VisibleRect = {0, 0, 5100, 4};
    g_FrameRect = {2, 1, 3, 2};
    g_OverlayMode = 9;
    g_GuideMask = mask.data();
    mask[ImagePixelIndex(4000, 2)] = 1;
    ClearGuideMaskBoxes();
    Render(0);
    EXPECT_EQ(DisplayPixel(0, 1), kFrameBgr);
    EXPECT_EQ(CountColumns(2, kGuideBgr), 0);
    AddGuideMaskBox({4000, 2, 4001, 3});
    Render(0);
    EXPECT_EQ(CountColumns(2, kGuideBgr), 1);
    g_GuideMask = nullptr;
}

// Past the box limit the boxes merge: every mark stays shown until the list is cleared.
TEST_F(FitOverlay, GuideMaskBoxesMergeWhenTooMany) {
    g_OverlayMode = 9;
    g_GuideMask = mask.data();
    for (int32_t i = 0; i < kGuideMaskBoxLimit + 2; ++i) {
        int32_t x = 300 + 500 * i;
        mask[ImagePixelIndex(x, 2)] = 1;
        AddGuideMaskBox({x, 2, x + 1, 3});
    }
    Render(0);
    EXPECT_EQ(CountColumns(2, kGuideBgr), kGuideMaskBoxLimit + 2);
    ClearGuideMaskBoxes();
    Render(0);
    EXPECT_EQ(CountColumns(2, kGuideBgr), 0);
}

// The fit view keeps the frame's edges between passes: each writer of the frame plane, in
// turn, must show in the next pass. The plane is written directly, as the tools do.
TEST_F(FitOverlay, FramePlaneWritersShowInTheNextPass) {
    // Twice, so that the one-level undo step saves this same frame and keeps it defined.
    SetFrameRect(0, 0, 5100, 4);
    SetFrameRect(0, 0, 5100, 4);
    Render(0);
    ASSERT_EQ(CountColumns(1, kFrameBgr), 0);
    const struct {
        const char* writer;
        void (*change)();
        int32_t shown;
    } steps[] = {
        {"tool edit",
         [] {
             TakeUndoSnapshot(2);
             SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[1], 3000, 3000, 1);
             g_FramePlane[ImagePixelIndex(3000, 1)] = 0x10;
         },
         1},
        {"undo", [] { UndoRedo(0); }, 0},
        {"redo", [] { UndoRedo(0); }, 1},
        {"frame area cleared",
         [] {
             TakeUndoSnapshot(2);
             SaveFrameAreaForUndo(0, 0, 0, 1);
         },
         0},
        {"frame area restored", [] { RestoreFramePlaneFromUndo(); }, 1},
    };
    for (const auto& s : steps) {
        s.change();
        ASSERT_NE(g_FrameRect.left, -1) << s.writer;
        Render(0);
        EXPECT_EQ(CountColumns(1, kFrameBgr), s.shown) << s.writer;
    }
}

} // namespace
