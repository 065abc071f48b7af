/*
 * Draws small knit images into plain byte buffers and reads single pixels back, to pin down cell
 * positions, frame overlays and stitch pictures. The fixture supplies the frame plane and overlay
 * mode, Render picks the flat or the stitch renderer by cell width, and At fetches a pixel as one
 * number. Buffers are filled from the bottom image row up, so the expected positions count image
 * rows backwards. The last two tests draw nothing: they check the lookup of the pixel below and
 * the rectangle given to the drawing area.
 */
#include "knit_fixture.h"

#include "drawarea/overlay.h"
#include "drawarea/view_layout.h"
#include "frame/frame_settings.h"
#include "knit/knit_layout.h"
#include "knit/knit_stitch_view.h"
#include "knit/knit_view.h"
#include "shell/view_toggles.h"

namespace {

// Lends g_FramePlane a vector owned by the test. TearDown puts the old pointer back before the
// base fixture cleans up, so the base never meets the vector's memory. A test that resizes the
// image must resize the vector, with one row beyond the image, and set g_FramePlane again, since
// assign may move the storage.
class KnitView : public KnitImage {
  protected:
    void SetUp() override {
        KnitImage::SetUp();
        frame.assign(size_t(g_ImageWidth) * size_t(g_ImageHeight + 1), 0);
        savedFrame = g_FramePlane;
        g_FramePlane = frame.data();
        savedMode = g_OverlayMode;
        g_OverlayMode = 1;
        g_FrameHighlightOn = 1;
    }
    void TearDown() override {
        g_FramePlane = savedFrame;
        g_OverlayMode = savedMode;
        KnitImage::TearDown();
    }

    // The whole image at cell size cw x ch, 4-byte aligned rows.
    std::vector<uint8_t> Render(int32_t cw, int32_t ch, int32_t* stride) {
        // The stride is counted in pixels: the padded byte length divided by 3, rounded up. A
        // width of 10 takes 30 bytes, padded to 32, so 11 pixels. With cells 4 or 8 wide the width
        // is a multiple of 4 and the stride equals it.
        int32_t w = g_ImageWidth * cw, h = g_ImageHeight * ch;
        *stride = (w * 3 + 3) / 4 * 4 / 3 + ((w * 3 + 3) / 4 * 4 % 3 != 0);
        std::vector<uint8_t> out(size_t(*stride) * 3 * size_t(h), 0x77);
        if (cw == 4)
            RenderKnitZoom3(out.data(), w, h, g_ImageWidth, *stride, 0, 0, g_ImageWidth,
                            g_ImageHeight);
        else
            RenderKnitStitchView(out.data(), w, h, g_ImageWidth, *stride, 0, 0, g_ImageWidth,
                                 g_ImageHeight, nullptr);
        return out;
    }

    std::vector<uint8_t> frame;
    uint8_t* savedFrame = nullptr;
    int32_t savedMode = 0;
};

// The first byte becomes the lowest, so 0xFF0000 has its 0xFF in the third byte. Row 0 is the
// first row in the buffer.
uint32_t At(const std::vector<uint8_t>& b, int32_t stride, int32_t x, int32_t row) {
    const uint8_t* p = b.data() + (size_t(row) * size_t(stride) + size_t(x)) * 3;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

TEST_F(KnitView, Zoom3ShowsFlatCellsFromTheBottomRowUp) {
    SetPixel(0, 2, 0x112233);
    SetPixel(3, 0, 0x445566);
    int32_t stride;
    auto b = Render(4, 3, &stride);
    // In the 4 by 3 image, (0, 2) fills columns 0 to 3 of buffer rows 0 to 2, and (3, 0) fills
    // columns 12 to 15 of rows 6 to 8. Two opposite corners of each cell are read.
    EXPECT_EQ(At(b, stride, 0, 0), 0x112233u);
    EXPECT_EQ(At(b, stride, 3, 2), 0x112233u);
    EXPECT_EQ(At(b, stride, 12, 6), 0x445566u);
    EXPECT_EQ(At(b, stride, 15, 8), 0x445566u);
}

TEST_F(KnitView, OverlaysAndFrameEdges) {
    g_FrameColour = MakeColour(255, 0, 0);
    SetPixel(1, 1, 0x00FF00);
    // One pixel carries all three bits, so only the mode and the view decide what shows in its
    // cell.
    frame[ImagePixelIndex(1, 1)] = 0x20 | 0x10 | 0x08;
    struct Case {
        int32_t mode, cw, ch;
        bool edges, inside;
    } cases[] = {{2, 4, 3, false, true}, {4, 4, 3, false, false}, {9, 4, 3, true, false},
                 {2, 8, 5, false, true}, {4, 8, 5, false, false}, {7, 8, 5, true, false},
                 {1, 8, 5, true, false}, {1, 4, 3, true, false}};
    for (const Case& k : cases) {
        g_OverlayMode = k.mode;
        g_FrameRegionColour = 0x0000FF;
        int32_t stride;
        auto b = Render(k.cw, k.ch, &stride);
        // Image row 1 of 3 is also the second cell row of the buffer, so an 8 by 5 cell starts at
        // column 8, row 5.
        int32_t left = k.cw, bottom = k.ch; // the cell of (1, 1)
        uint32_t red = 0xFF0000;
        if (k.edges) {
            EXPECT_EQ(At(b, stride, left, bottom + 1), red) << k.mode;
            EXPECT_EQ(At(b, stride, left + 2, bottom), red) << k.mode;
        } else if (!k.inside) {
            EXPECT_NE(At(b, stride, left + 2, bottom), red) << k.mode;
        }
        if (k.inside) {
            // The inside colour reads back differently in the two views: 0x0000FF from the flat
            // one, 0xFF0000 from the stitch one.
            uint32_t fill = k.cw == 4 ? 0x0000FFu : red;
            EXPECT_EQ(At(b, stride, left + 2, bottom + 1), fill) << k.mode;
        }
        if (k.mode == 4) {
            EXPECT_EQ(At(b, stride, left + 2, bottom + 1), 0u);
        }
        if (k.mode == 1 && k.cw == 4) {
            EXPECT_EQ(At(b, stride, left + 2, bottom + 1), 0x00FF00u);
        }
    }
}

TEST_F(KnitView, StitchViewShowsALibraryStitchBlock) {
    UseImage(6, 4);
    frame.assign(size_t(6 * 5), 0);
    g_FramePlane = frame.data();
    AddLibraryStitch(2, 3, 2, "Rib");
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            // The two value bytes give the column and row in the 3 by 2 stitch, which repeats
            // twice each way over the 6 by 4 image. White pixels let the picture's greys through
            // unchanged.
            size_t i = KnitPlaneIndex(x, y);
            g_KnitStitchPlane[i] = 2;
            g_KnitValuePlane[i * 2] = uint8_t(x % 3);
            g_KnitValuePlane[i * 2 + 1] = uint8_t(y % 2);
            SetPixel(x, y, 0xFFFFFF);
        }
    int32_t stride;
    auto b = Render(8, 5, &stride);
    // Image row y sits in cell row 3 - y; each cell's grey is 60 + 30 x its grid index.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            // For (4, 1) the grid index is 1 + 3 * 1 = 4, so the grey is 60 + 120 = 180, read near
            // the middle of the cell at column 35, row 12.
            uint32_t grey = uint32_t(60 + 30 * ((x % 3) + 3 * (y % 2))) * 0x010101u;
            EXPECT_EQ(At(b, stride, x * 8 + 3, (3 - y) * 5 + 2), grey) << x << "," << y;
        }
}

// Twelve pictures side by side in one row: more than the render keeps prepared at once, so
// the row's queued cells must not be shaded from a slot a later picture took over.
TEST_F(KnitView, ARowOfTwelvePicturesShadesEachCellFromItsOwn) {
    UseImage(12, 2);
    frame.assign(size_t(12 * 3), 0);
    g_FramePlane = frame.data();
    AddLibraryStitch(2, 3, 2, "Rib");
    AddLibraryStitch(3, 3, 2, "Moss");
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            size_t i = KnitPlaneIndex(x, y);
            // Six grid places in each of two stitches make the twelve pictures. Column 10 has k =
            // 4: stitch 3, grid column 1, grid row 1.
            int32_t k = x % 6;
            g_KnitStitchPlane[i] = uint8_t(x < 6 ? 2 : 3);
            g_KnitValuePlane[i * 2] = uint8_t(k % 3);
            g_KnitValuePlane[i * 2 + 1] = uint8_t(k / 3);
            SetPixel(x, y, 0xFFFFFF);
        }
    int32_t stride;
    auto b = Render(8, 5, &stride);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            uint32_t grey = uint32_t(60 + 30 * (x % 6)) * 0x010101u;
            EXPECT_EQ(At(b, stride, x * 8 + 3, (1 - y) * 5 + 2), grey) << x << "," << y;
        }
}

// Pixels that change from row to row: each row's runs follow its own pixels and those below,
// so the whole view equals each row drawn on its own.
TEST_F(KnitView, EveryRowOfTheViewEqualsThatRowDrawnAlone) {
    UseImage(16, 6);
    frame.assign(size_t(16 * 7), 0);
    g_FramePlane = frame.data();
    // Even rows are one flat colour. Odd rows alternate in runs of 1, 2 and 4 pixels for y = 1, 3
    // and 5, so runs break at different columns from row to row.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 16; ++x)
            SetPixel(x, y, y % 2 ? ((x >> (y / 2)) & 1 ? 0xC04020 : 0x2040C0) : 0x808080);
    int32_t stride;
    auto whole = Render(8, 5, &stride);
    const size_t rowBytes = size_t(16 * 8) * 3, cellRows = 5;
    for (int32_t y = 0; y < 6; ++y) {
        std::vector<uint8_t> alone(size_t(stride) * 3 * cellRows, 0x77);
        RenderKnitStitchView(alone.data(), 16 * 8, 5, 16, stride, 0, y, 16, y + 1, nullptr);
        for (size_t r = 0; r < cellRows; ++r) {
            const uint8_t* in = whole.data() + ((5 - y) * cellRows + r) * size_t(stride) * 3;
            EXPECT_EQ(std::memcmp(in, alone.data() + r * size_t(stride) * 3, rowBytes), 0)
                << "row " << y << ", line " << r;
        }
    }
}

TEST_F(KnitView, BottomRowHasBlackBelow) {
    uint32_t colour, below;
    SetPixel(2, 2, 0x123456);
    SetPixel(2, 1, 0x654321);
    // y grows downwards here: row 2 is the last of three and has nothing under it, while the pixel
    // below (2, 1) is (2, 2).
    GetPixelAndPixelBelow(g_ImageBits + ImagePixelIndex(2, 2) * 3, g_ImageWidth, &colour, &below);
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(below, 0u);
    GetPixelAndPixelBelow(g_ImageBits + ImagePixelIndex(2, 1) * 3, g_ImageWidth, &colour, &below);
    EXPECT_EQ(below, 0x123456u);
}

TEST_F(KnitView, LayoutKeepsWholeCellsAtEveryLevel) {
    Rect savedPane = g_DrawAreaClient;
    int32_t savedRulers = g_RulersOn;
    // A pane of 1000 by 700. At level 4 without rulers the result is 992 by 695, which is 124
    // cells of 8 by 139 cells of 5; the pixels left over become margin.
    g_DrawAreaClient = {10, 20, 1010, 720};
    struct Case {
        int32_t level, rulers;
        Rect expected;
    } cases[] = {
        {1, 0, {10, 20, 1010, 720}}, {2, 1, {30, 40, 1010, 720}}, {3, 0, {12, 22, 1008, 718}},
        {3, 1, {32, 42, 1008, 717}}, {4, 0, {14, 22, 1006, 717}}, {4, 1, {32, 42, 1008, 717}},
        {5, 0, {20, 25, 1000, 714}}, {5, 1, {40, 42, 1000, 718}},
    };
    for (const Case& k : cases) {
        g_ZoomLevel = k.level;
        g_RulersOn = k.rulers;
        Rect r = KnitDrawAreaRect(96, 96);
        EXPECT_EQ(r, k.expected) << "level " << k.level << " rulers " << k.rulers << ": " << r.left
                                 << "," << r.top << "," << r.right << "," << r.bottom;
        if (k.level >= 4) {
            EXPECT_EQ((r.right - r.left) % g_KnitCellWidth, 0);
            EXPECT_EQ((r.bottom - r.top) % g_KnitCellHeight, 0);
        }
    }
    // Fit: a 4 x 3 image in a 1000 x 700 pane is 933 x 700 at equal dpi.
    g_ZoomLevel = 0;
    g_RulersOn = 0;
    // 933 by 700 less 4 each way is 929 by 696, centred in the pane: 22 + 718 equals 20 + 720.
    EXPECT_EQ(KnitDrawAreaRect(96, 96), (Rect{45, 22, 974, 718}));
    g_DrawAreaClient = savedPane;
    g_RulersOn = savedRulers;
}

} // namespace
