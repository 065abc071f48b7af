// The knit floating frame's drag preview: each target cell shows the float's pixel by the
// orientation (framed, not transparent) or the image's, as flat blocks at level 3 and as the
// pixel's own stitch picture at level 4.
#include "knit_fixture.h"

#include "frame/frame_settings.h"
#include "frame/put_down.h"
#include "knit/stitch_cell.h"
#include "knitedit/knit_frame_preview.h"
#include "shell/view_toggles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using CellRenderer = void (*)(uint8_t*, int32_t, const Rect&, const Rect&, int32_t, int32_t,
                              int32_t);
// Indexed by mirrored + 2 x upside down.
constexpr std::array<CellRenderer, 4> kRenderers = {
    KnitDrawFloatingFrameCells, KnitDrawMirroredFrameCells, KnitDrawUpsideDownFrameCells,
    KnitDrawUpsideDownMirroredFrameCells};

class KnitFramePreview : public KnitImage {
  protected:
    void SetUp() override {
        UseImage(12, 12);
        savedPlane = g_FramePlane;
        planeStore.assign(144, 0);
        g_FramePlane = planeStore.data();
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 12; ++x)
                SetPixel(x, y, uint32_t(x * 20 + 1) | uint32_t(y * 20 + 1) << 8 | 0x400000);
        // A 4 x 3 frame with one pixel outside its shape and one of the transparent colour.
        for (int32_t y = kFrame.top; y < kFrame.bottom; ++y)
            for (int32_t x = kFrame.left; x < kFrame.right; ++x)
                g_FramePlane[ImagePixelIndex(x, y)] = kFrameInside;
        g_FramePlane[ImagePixelIndex(2, 4)] = 0;
        SetPixel(4, 5, 0xFFFFFF);
        g_FrameRect = kFrame;
        g_TransparentColour = MakeColour(255, 255, 255);
    }
    void TearDown() override {
        g_FramePlane = savedPlane;
        g_FrameRect = {-1, 0, 0, 0};
        g_TransparencyOn = 0;
        KnitImage::TearDown();
    }

    static constexpr Rect kFrame = {1, 3, 5, 6};
    std::vector<uint8_t> planeStore;
    uint8_t* savedPlane = nullptr;
};

// The pixel a target point shows, by the orientation table.
size_t ShownPixel(const Rect& f, const Rect& target, int32_t x, int32_t y, int mirrored,
                  int upsideDown, int transparency) {
    int32_t sx = mirrored ? f.right - 1 - (x - target.left) : f.left + (x - target.left);
    int32_t sy = upsideDown ? f.bottom - 1 - (y - target.top) : f.top + (y - target.top);
    size_t s = ImagePixelIndex(sx, sy);
    const uint8_t* p = g_ImageBits + s * 3;
    bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
    bool floats = (g_FramePlane[s] & kFrameInside) && !(transparency && white);
    return floats ? s : ImagePixelIndex(x, y);
}

TEST_F(KnitFramePreview, Level3BlocksShowTheTurnedFloatOrTheImage) {
    g_ZoomLevel = 3;
    const Rect target = {6, 7, 10, 10};
    for (int turn = 0; turn < 4; ++turn)
        for (int transparency = 0; transparency < 2; ++transparency) {
            SCOPED_TRACE(testing::Message() << "turn " << turn << " transparency " << transparency);
            g_TransparencyOn = transparency;
            // Only the lower two rows are visible: the mapping stays anchored to the whole.
            const Rect visible = {6, 8, 10, 10};
            const int32_t stride = 4 * 4 + 1;
            std::vector<uint8_t> block(size_t(stride) * 3 * 6 + 3, 0xEE);
            kRenderers[size_t(turn)](block.data(), stride, visible, target, 4, 3, 0);
            for (int32_t y = visible.top; y < visible.bottom; ++y)
                for (int32_t x = visible.left; x < visible.right; ++x) {
                    const uint8_t* want =
                        g_ImageBits +
                        ShownPixel(kFrame, target, x, y, turn & 1, turn >> 1, transparency) * 3;
                    for (int32_t r = 0; r < 3; ++r)
                        for (int32_t c = 0; c < 4; ++c) {
                            size_t row = size_t(visible.bottom - 1 - y) * 3 + size_t(r);
                            const uint8_t* got = block.data() + row * size_t(stride) * 3 +
                                                 size_t(x - visible.left) * 12 + size_t(c) * 3;
                            ASSERT_EQ(std::memcmp(got, want, 3), 0) << x << "," << y;
                        }
                }
            EXPECT_EQ(block.back(), 0xEE); // nothing past the area
        }
}

// At level 4 every cell is the stitch picture of the pixel it shows, drawn bottom-up as the
// view draws (see-through pixels reach into the cell above), over the row below's.
TEST_F(KnitFramePreview, Level4CellsAreTheShownPixelsStitchPictures) {
    g_ZoomLevel = 4;
    AddLibraryStitch(5, 1, 1, "grey");
    g_KnitStitchPlane[ImagePixelIndex(3, 4)] = 5; // a float pixel in the library stitch
    const StitchPicture* jersey = StitchCellPicture(kStitchJersey, 0, 0);
    ASSERT_NE(jersey, nullptr);
    const int32_t cw = jersey->width, ch = jersey->height;
    const Rect target = {6, 0, 10, 3};
    const int32_t stride = 4 * cw, rowBytes = stride * 3;
    std::vector<uint8_t> block(size_t(rowBytes) * size_t(3 * ch), 0), want = block;
    KnitDrawFloatingFrameCells(block.data(), stride, target, target, cw, ch, 0);
    uint8_t* end = want.data() + want.size();
    auto colourOf = [](size_t s) {
        const uint8_t* p = g_ImageBits + s * 3;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    };
    for (int32_t x = target.left; x < target.right; ++x) {
        size_t s = ImagePixelIndex(x, target.bottom); // the image's row below, not the float's
        DrawStitchCellMasked(g_KnitStitchPlane[s], want.data() + (x - target.left) * cw * 3, end,
                             rowBytes, ch * rowBytes, colourOf(s), 0, 0);
    }
    for (int32_t y = target.bottom - 1; y >= target.top; --y)
        for (int32_t x = target.left; x < target.right; ++x) {
            size_t s = ShownPixel(kFrame, target, x, y, 0, 0, 0);
            uint8_t* cell = want.data() + size_t((target.bottom - 1 - y) * ch) * size_t(rowBytes) +
                            size_t((x - target.left) * cw * 3);
            DrawStitchCell(g_KnitStitchPlane[s], cell, end, rowBytes, ch * rowBytes, colourOf(s),
                           g_KnitValuePlane[s * 2], g_KnitValuePlane[s * 2 + 1]);
        }
    EXPECT_EQ(block, want);
    EXPECT_EQ(ShownPixel(kFrame, target, 8, 1, 0, 0, 0), ImagePixelIndex(3, 4));
}

// Wide runs of like cells, cells whose picture differs from the one below, solid library cells
// and many pictures a row: the queued drawing equals the plain split order cell by cell. A
// cell without a picture turns the queueing off from there on.
TEST_F(KnitFramePreview, QueuedLevel4CellsEqualThePlainSplitOrder) {
    g_ZoomLevel = 4;
    AddLibraryStitch(5, 1, 1, "solid");
    AddLibraryStitch(6, 3, 2, "three by two");
    AddLibraryStitch(7, 3, 2, "three by two again");
    AddLibraryStitch(8, 1, 1, "see-through below", 2);
    AddLibraryStitch(9, 1, 1, "see-through below again", 3);
    const StitchPicture* jersey = StitchCellPicture(kStitchJersey, 0, 0);
    ASSERT_NE(jersey, nullptr);
    const int32_t cw = jersey->width, ch = jersey->height;
    const Rect target = {0, 0, 11, 9};
    const int32_t stride = 11 * cw + 3, rowBytes = stride * 3;
    for (int missing = 0; missing < 2; ++missing) {
        SCOPED_TRACE(testing::Message() << "missing " << missing);
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 12; ++x) {
                size_t i = ImagePixelIndex(x, y);
                SetPixel(x, y, x == 6 ? 0x102030 : y % 3 ? 0x406080 : 0x804020);
                g_KnitStitchPlane[i] = uint8_t((y % 2 == 0 && x >= 2 && x < 5) ? 1 : 0);
                g_KnitValuePlane[2 * i] = g_KnitValuePlane[2 * i + 1] = 0;
            }
        for (int32_t x = 7; x < 10; ++x)
            for (int32_t y = 2; y < 5; ++y)
                g_KnitStitchPlane[ImagePixelIndex(x, y)] = 5;
        for (int32_t x = 0; x < 12; ++x) {
            size_t i = ImagePixelIndex(x, 7);
            g_KnitStitchPlane[i] = uint8_t(6 + x % 2);
            g_KnitValuePlane[2 * i] = uint8_t(x / 2 % 3);
            g_KnitValuePlane[2 * i + 1] = uint8_t(x / 6);
        }
        // Two pictures with see-through pixels over one another, a run of each below.
        for (int32_t x = 0; x < 11; ++x) {
            g_KnitStitchPlane[ImagePixelIndex(x, 1)] = x < 5 ? 8 : 9;
            g_KnitStitchPlane[ImagePixelIndex(x, 2)] = x < 8 ? 8 : 9;
            g_KnitStitchPlane[ImagePixelIndex(x, 3)] = 9;
        }
        if (missing) g_KnitStitchPlane[ImagePixelIndex(4, 5)] = 77;
        std::vector<uint8_t> block(size_t(rowBytes) * size_t(9 * ch), 0x5A), want = block;
        KnitDrawFloatingFrameCells(block.data(), stride, target, target, cw, ch, 0);
        uint8_t* end = want.data() + want.size();
        auto colourOf = [](size_t s) {
            const uint8_t* p = g_ImageBits + s * 3;
            return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        };
        for (int32_t x = target.left; x < target.right; ++x) {
            size_t s = ImagePixelIndex(x, target.bottom);
            DrawStitchCellMasked(g_KnitStitchPlane[s], want.data() + x * cw * 3, end, rowBytes,
                                 ch * rowBytes, colourOf(s), g_KnitValuePlane[s * 2],
                                 g_KnitValuePlane[s * 2 + 1]);
        }
        for (int32_t y = target.bottom - 1; y >= target.top; --y)
            for (int32_t x = target.left; x < target.right; ++x) {
                size_t s = ShownPixel(kFrame, target, x, y, 0, 0, 0);
                uint8_t* cell = want.data() + size_t((target.bottom - 1 - y) * ch) * rowBytes +
                                size_t(x * cw * 3);
                DrawStitchCell(g_KnitStitchPlane[s], cell, end, rowBytes, ch * rowBytes,
                               colourOf(s), g_KnitValuePlane[s * 2], g_KnitValuePlane[s * 2 + 1]);
            }
        EXPECT_EQ(block, want);
    }
}

// Every orientation of a frame as wide as the area, its rows' stitches, values and colours in
// runs of several lengths and one pixel outside its shape: the cells read in target order
// equal the shown pixels' plain split order.
TEST_F(KnitFramePreview, TurnedWideFramesEqualThePlainSplitOrder) {
    g_ZoomLevel = 4;
    AddLibraryStitch(6, 3, 2, "three by two");
    const StitchPicture* jersey = StitchCellPicture(kStitchJersey, 0, 0);
    ASSERT_NE(jersey, nullptr);
    const int32_t cw = jersey->width, ch = jersey->height;
    const Rect frame = {0, 2, 11, 12}, target = {1, 0, 12, 10};
    const int32_t stride = 11 * cw, rowBytes = stride * 3;
    std::fill(planeStore.begin(), planeStore.end(), 0);
    for (int32_t y = frame.top; y < frame.bottom; ++y)
        for (int32_t x = frame.left; x < frame.right; ++x)
            g_FramePlane[ImagePixelIndex(x, y)] = kFrameInside;
    g_FramePlane[ImagePixelIndex(4, 6)] = 0;
    g_FrameRect = frame;
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            size_t i = ImagePixelIndex(x, y);
            SetPixel(x, y, (x + y) % 5 ? 0x406080 : uint32_t(0x100000 * x + y));
            g_KnitStitchPlane[i] = uint8_t((x * 3 + y) % 7 < 2 ? 1 : (x + y) % 9 == 0 ? 6 : 0);
            g_KnitValuePlane[2 * i] = uint8_t(x % 3);
            g_KnitValuePlane[2 * i + 1] = uint8_t(y % 2);
        }
    auto colourOf = [](size_t s) {
        const uint8_t* p = g_ImageBits + s * 3;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    };
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(testing::Message() << "turn " << turn);
        std::vector<uint8_t> block(size_t(rowBytes) * size_t(10 * ch), 0x5A), want = block;
        kRenderers[size_t(turn)](block.data(), stride, target, target, cw, ch, 0);
        uint8_t* end = want.data() + want.size();
        for (int32_t x = target.left; x < target.right; ++x) {
            size_t s = ImagePixelIndex(x, target.bottom);
            DrawStitchCellMasked(g_KnitStitchPlane[s], want.data() + (x - target.left) * cw * 3,
                                 end, rowBytes, ch * rowBytes, colourOf(s), g_KnitValuePlane[s * 2],
                                 g_KnitValuePlane[s * 2 + 1]);
        }
        for (int32_t y = target.bottom - 1; y >= target.top; --y)
            for (int32_t x = target.left; x < target.right; ++x) {
                size_t s = ShownPixel(frame, target, x, y, turn & 1, turn >> 1, 0);
                uint8_t* cell = want.data() + size_t((target.bottom - 1 - y) * ch) * rowBytes +
                                size_t((x - target.left) * cw * 3);
                DrawStitchCell(g_KnitStitchPlane[s], cell, end, rowBytes, ch * rowBytes,
                               colourOf(s), g_KnitValuePlane[s * 2], g_KnitValuePlane[s * 2 + 1]);
            }
        EXPECT_EQ(block, want);
    }
}

} // namespace
