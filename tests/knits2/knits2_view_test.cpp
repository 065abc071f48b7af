// Knit S2's geometry and cell rendering, checked on the mapping and the display buffer.
#include "knits2_fixture.h"

#include "drawarea/overlay.h"
#include "frame/frame_settings.h"
#include "knit/stitch_cell.h"
#include "knits2/knits2_geometry.h"
#include "knits2/knits2_render.h"

#include <algorithm>
#include <cstring>

namespace {

// Checks the Knit S2 view in two groups: geometry tests compare rectangles and points worked out
// from the view globals, and render tests draw into g_DisplayBuffer and read single pixels back.
// At zoom level 5 a cell is 24 x 16 window pixels, and many expected numbers follow from that.
// Each test sets up the view first, because the functions under test read it as shared state.
// Buffer coordinates count from the top left of the rendered rectangle, not of the window.
constexpr uint32_t kWhite = 0xFFFFFF;

// Rows are stored bottom-up with three bytes a pixel, and the stride counts pixels, so the whole
// sum is scaled by 3. With a height of 48, row 0 from the top is stored row 47. Nothing checks the
// range: the caller must stay inside the rendered rectangle.
uint32_t BufferPixel(int32_t x, int32_t yFromTop) {
    const DisplayBuffer& d = g_DisplayBuffer;
    const uint8_t* p =
        d.bits + (size_t(d.height - 1 - yFromTop) * size_t(d.stride) + size_t(x)) * 3;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// Puts blue in the low byte to match BufferPixel's order, so the two words compare directly
// whatever the packing of g_FrameColour.
uint32_t FrameWord() {
    return uint32_t(ColourBlue(g_FrameColour)) | uint32_t(ColourGreen(g_FrameColour)) << 8 |
           uint32_t(ColourRed(g_FrameColour)) << 16;
}

} // namespace

using KnitS2GeometryTest = KnitS2Image;

TEST_F(KnitS2GeometryTest, LevelFiveMappingVisibleRectPanAndZoomOrigin) {
    UseImage(1000, 1000);
    g_ZoomLevel = 5;
    g_ViewClient = {0, 0, 960, 672};
    g_VisibleRect = GetVisibleImageRect(nullptr, 100, 50);
    EXPECT_EQ(g_VisibleRect, (Rect{100, 50, 140, 92}));
    // 25 / 24 and 17 / 16 both round down to cell 1, which is added to the visible origin (100,
    // 50). A point left of the window gives the first column, not one before it.
    EXPECT_EQ(WindowToImagePoint(nullptr, 25, 17), (Point{101, 51}));
    EXPECT_EQ(WindowToImagePoint(nullptr, -5, 3), (Point{100, 50}));
    EXPECT_EQ(GetVisibleImageRect(nullptr, 990, 0).left, 960);
    EXPECT_EQ(GetVisibleImageRect(nullptr, 990, 0).right, 1000);
    EXPECT_EQ(GetVisibleImageRect(nullptr, -3, -3), (Rect{0, 0, 40, 42}));
    EXPECT_EQ(GetViewRectCentredOn(nullptr, 500, 500), (Rect{480, 479, 520, 521}));
    // The cursor is 240 / 24 = 10 cells across and 160 / 16 = 10 down, so an origin of 500 - 10
    // keeps the image point under it.
    EXPECT_EQ(ZoomOriginAtCursor(5, {240, 160}, {500, 500}), (Point{490, 490}));

    g_DrawAreaClient = {0, 0, 900, 900};
    struct Pan {
        int32_t level, percent, step;
    } pans[] = {{5, 0, 2}, {1, 0, 10}, {-1, 50, 24}, {-1, 90, 16}, {-1, 10, 400}};
    for (const Pan& p : pans) {
        g_ZoomLevel = p.level;
        if (p.percent) g_ViewPercent = p.percent;
        // The origin is put back for each case. The cursor is in the last column of the 900 wide
        // area but halfway down, so only x moves.
        g_VisibleRect = {500, 500, 510, 510};
        EXPECT_EQ(GetPanOrigin(899, 450), (Point{500 + p.step, 500}))
            << p.level << " " << p.percent;
    }
    g_ZoomLevel = 1;
    g_VisibleRect = {1, 1, 11, 11};
    EXPECT_EQ(GetPanOrigin(0, 0), (Point{0, 0}));
    g_ZoomLevel = 0;
    EXPECT_EQ(GetPanOrigin(0, 0), (Point{1, 1})); // the fit view is not panned
}

TEST_F(KnitS2GeometryTest, LayoutSizesTheWindowToWholeCells) {
    g_ZoomLevel = 5;
    Rect w;
    g_DrawAreaClient = {10, 0, 1010, 700};
    ASSERT_EQ(KnitS2CellLayoutRect(&w, 20), 1);
    // Taking 20 off the left and top leaves 980 x 680, room for 960 x 672 in whole cells. Half of
    // the remainder, 10 and 4, centres them: 10 + 20 + 10 = 40 and 20 + 4 = 24.
    EXPECT_EQ(w, (Rect{40, 24, 1000, 696})); // 40 x 42 cells, x = box left + 30
    g_ZoomLevel = -1;
    g_ViewPercent = 50;
    ASSERT_EQ(KnitS2CellLayoutRect(&w, 0), 1);
    EXPECT_EQ((w.right - w.left) % 6, 0);
    g_ViewPercent = 40;
    EXPECT_EQ(KnitS2CellLayoutRect(&w, 0), 0);
}

TEST_F(KnitS2GeometryTest, PartialCellsCountAndASmallImageStaysInside) {
    UseImage(1000, 1000);
    g_ZoomLevel = -1;
    g_ViewPercent = 50;
    g_ViewClient = {0, 0, 965, 400};
    // At 50 % a cell is 6 pixels wide; 160 cells take 960 of the 965, and the cut-off 161st still
    // counts as visible.
    EXPECT_EQ(GetVisibleImageRect(nullptr, 0, 0).right, 161);
    UseImage(10, 10);
    g_ZoomLevel = 5;
    g_ViewClient = {0, 0, 960, 672};
    g_VisibleRect = GetVisibleImageRect(nullptr, 5, 5);
    EXPECT_EQ(g_VisibleRect, (Rect{0, 0, 10, 10}));
    Rect place;
    ASSERT_EQ(KnitS2RenderImageRect({0, 0, 10, 10}, &place), 1);
    EXPECT_EQ(place, (Rect{0, 0, 240, 160}));
}

using KnitS2RenderTest = KnitS2Image;

TEST_F(KnitS2RenderTest, OnePixelRedrawsThreeCellRowsOfItsWidth) {
    View(5, 0, 2, 1);
    Rect place;
    ASSERT_EQ(KnitS2RenderImageRect({5, 4, 6, 5}, &place), 1);
    // Image column 5 is view column 5 - 2 = 3, and image rows 3 to 5 are view rows 2 to 4. The row
    // above must be redrawn too, since its cells show the pixel below them.
    EXPECT_EQ(place, (Rect{3 * 24, 2 * 16, 4 * 24, 5 * 16}));
    // At the view's top row only the pixel's row and the one below remain.
    ASSERT_EQ(KnitS2RenderImageRect({5, 1, 6, 2}, &place), 1);
    EXPECT_EQ(place, (Rect{3 * 24, 0, 4 * 24, 2 * 16}));
    EXPECT_EQ(KnitS2RenderImageRect({-1, 0, 0, 0}, &place), 0);
    EXPECT_EQ(KnitS2RenderImageRect({50, 50, 60, 60}, &place), 0);
}

TEST_F(KnitS2RenderTest, TheLastRowsStitchBelowIsBlackAndAboveItThePixelBelow) {
    View(5, 0, 0, 6);
    int32_t last = g_ImageHeight - 1;
    // Both pixels are white, so black at the foot of the last row cannot be the cell's own colour.
    SetPixel(0, last, kWhite);
    SetPixel(0, last - 1, kWhite);
    Rect place;
    ASSERT_EQ(KnitS2RenderImageRect({0, last, 1, last + 1}, &place), 1);
    // The jersey picture's bottom-left pixel shows the stitch below.
    EXPECT_EQ(BufferPixel(0, 2 * 16 - 1), 0u); // last row: black below
    const StitchPicture* p = KnitS2CellPicture(0, 0, 0, 9);
    // The multiplication copies one shaded value into all three bytes, which works because white
    // has equal channels.
    uint32_t shade = ShadeValue(255, p->pixels[0]) * 0x010101u;
    EXPECT_EQ(BufferPixel(0, 16 - 1), shade); // the row above: its white pixel below
}

TEST_F(KnitS2RenderTest, FrameOutlineOverlayKindsAndPlainViews) {
    View(5, 0, 0, 0);
    g_FrameHighlightOn = 1;
    frame[ImagePixelIndex(1, 1)] = 0x01 | 0x10 | 0x02; // top-left corner of a frame
    Rect place;
    ASSERT_EQ(KnitS2RenderImageRect({1, 1, 2, 2}, &place), 1);
    // Rendered rows 0..2 (the row above is row 0): the cell is the middle one.
    for (int32_t y = 16; y < 32; ++y)
        EXPECT_EQ(BufferPixel(0, y), FrameWord()) << y;
    for (int32_t x = 0; x < 24; ++x)
        EXPECT_EQ(BufferPixel(x, 16), FrameWord()) << x;
    EXPECT_NE(BufferPixel(23, 31), FrameWord()); // right and bottom edges untouched

    g_OverlayMode = 2;
    frame[ImagePixelIndex(1, 1)] = 0x20;
    ASSERT_EQ(KnitS2RenderImageRect({1, 1, 2, 2}, &place), 1);
    for (int32_t y = 16; y < 32; ++y)
        for (int32_t x = 0; x < 24; ++x)
            ASSERT_EQ(BufferPixel(x, y), FrameWord());

    g_OverlayMode = 3;
    // On a white pixel, a black left column can only come from the overlay.
    SetPixel(1, 1, kWhite);
    frame[ImagePixelIndex(1, 1)] = 0x01 | 0x10;
    ASSERT_EQ(KnitS2RenderImageRect({1, 1, 2, 2}, &place), 1);
    for (int32_t y = 16; y < 32; ++y)
        EXPECT_EQ(BufferPixel(0, y), 0u); // black, and no outline in kind 3
    g_OverlayMode = 1;
    g_FrameHighlightOn = 0;

    // Below 50 % the drawers draw nothing.
    View(-1, 40, 0, 0);
    // One cell of 24 x 16 pixels: 1152 bytes in rows of 72, all set to 7. A single byte changed by
    // either drawer lowers the count.
    std::vector<uint8_t> cell(24 * 16 * 3, 7);
    KnitS2DrawStitchCell(0, cell.data(), cell.data() + cell.size(), 72, 16 * 72, kWhite, 0, 0);
    KnitS2DrawStitchCellTwoColour(0, cell.data(), cell.data() + cell.size(), 72, 16 * 72, kWhite,
                                  kWhite, 0, 0);
    EXPECT_EQ(std::count(cell.begin(), cell.end(), 7), long(cell.size()));
}

TEST_F(KnitS2RenderTest, AStitchWithoutPicturesOrOutsideItsGridIsDrawnFlat) {
    View(5, 0, 0, 0);
    // Slot 2 holds a 2 x 1 stitch without a set; slot 3 nothing at all.
    AddS2Stitch(2, 2, 1, nullptr, nullptr);
    g_KnitStitchPlane[KnitPlaneIndex(0, 0)] = 2;
    g_KnitStitchPlane[KnitPlaneIndex(1, 0)] = 3;
    g_KnitStitchPlane[KnitPlaneIndex(2, 0)] = 0;
    g_KnitValuePlane[2 * KnitPlaneIndex(2, 0)] = 5; // jersey ignores its place
    for (int32_t x = 0; x < 3; ++x)
        SetPixel(x, 0, 0x3366CC);
    Rect place;
    ASSERT_EQ(KnitS2RenderImageRect({0, 0, 3, 1}, &place), 1);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 24; ++x)
                ASSERT_EQ(BufferPixel(c * 24 + x, y), 0x3366CCu) << c;
    EXPECT_NE(BufferPixel(2 * 24 + 1, 1), 0x3366CCu); // a shaded jersey picture
}
