// Knit S2's floating previews in stitch cells: each preview's cells equal the drawing's own
// cells, laid out as a preview lays them, with the preview's pixels, stitches and values put
// in where it floats them.
#include "../support/small_float.h"
#include "knits2_fixture.h"

#include "drawarea/tool_preview.h"
#include "file/floating_image.h"
#include "frame/frame_settings.h"
#include "knit/knit_pattern_file.h"
#include "knit/stitch_cell.h"
#include "knitedit/knit_floating_image.h"
#include "knitedit/knit_repeat.h"
#include "knitedit/knit_tool_preview.h"
#include "knitedit/knit_transform.h"
#include "knits2/knits2_previews.h"
#include "knits2/knits2_render.h"
#include "repeat/repeat_tool.h"
#include "shell/view_toggles.h"
#include "transform/resize_geometry.h"
#include "transform/resize_rows.h"
#include "transform/rotate_geometry.h"

#include "platform/imaging.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

constexpr int32_t kW = 24, kH = 16; // step 9 at the default gauge

// Where target pixel (x, y) takes its pixel, stitch and value from: an image point, or
// {-1, -1} for its own.
using SourceOf = std::function<Point(int32_t x, int32_t y)>;

void OwnPixels(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    size_t at = ImagePixelIndex(left, y);
    for (int32_t i = 0; i < count; ++i)
        out[i] = KnitImagePixel(at + size_t(i));
}

class KnitS2PreviewTest : public KnitS2Image {
  protected:
    void SetUp() override { Open(12, 12); }

    void Open(int32_t w, int32_t h) {
        UseImage(w, h);
        g_ZoomLevel = 5;
        g_ViewClient = {0, 0, w * kW, h * kH};
        g_VisibleRect = {0, 0, w, h};
        g_FrameHighlightOn = 0;
        g_TransparencyOn = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                SetPixel(x, y, uint32_t(20 + 9 * x) | uint32_t(30 + 13 * y) << 8 | 0x500000u);
        // A 3 x 2 library stitch at (1..3, 7..8).
        auto colour = [](int32_t x, int32_t y) { return uint32_t(x * 3) | uint32_t(y * 7) << 8; };
        AddS2Stitch(2, 3, 2, MakeBitmap(18, 10, colour), MakeBitmap(72, 32, colour));
        BuildKnitS2StitchImages(2);
        for (int32_t r = 0; r < 2; ++r)
            for (int32_t c = 0; c < 3; ++c) {
                size_t i = ImagePixelIndex(1 + c, 7 + r);
                g_KnitStitchPlane[i] = 2;
                g_KnitValuePlane[2 * i] = uint8_t(c);
                g_KnitValuePlane[2 * i + 1] = uint8_t(r);
            }
        g_KnitStitchPlane[ImagePixelIndex(5, 4)] = 1; // a reverse jersey inside the frame
    }

    // Frame (2, 3)..(6, 6) with pixel (3, 4) outside its irregular shape.
    void FrameIt(Rect f = {2, 3, 6, 6}) {
        g_FrameRect = f;
        std::fill(frame.begin(), frame.end(), 0);
        for (int32_t y = f.top; y < f.bottom; ++y)
            for (int32_t x = f.left; x < f.right; ++x)
                g_FramePlane[ImagePixelIndex(x, y)] = kFrameInside;
        g_FramePlane[ImagePixelIndex(3, 4)] = 0;
    }

    // The cells of `visible` as the drawing's render shows them after `source` put its pixels
    // in, rows bottom-up, `stride` pixels a row.
    std::vector<uint8_t> Expected(const Rect& visible, const SourceOf& source, int32_t stride) {
        std::vector<uint8_t> colour = pixels;
        size_t n = size_t(g_ImageWidth) * size_t(g_ImageHeight);
        std::vector<uint8_t> stitch(g_KnitStitchPlane, g_KnitStitchPlane + n);
        std::vector<uint8_t> value(g_KnitValuePlane, g_KnitValuePlane + 2 * n);
        for (int32_t y = visible.top; y < visible.bottom; ++y)
            for (int32_t x = visible.left; x < visible.right; ++x) {
                Point s = source(x, y);
                if (s.x < 0) continue;
                size_t to = ImagePixelIndex(x, y), from = ImagePixelIndex(s.x, s.y);
                std::memcpy(g_ImageBits + to * 3, colour.data() + from * 3, 3);
                g_KnitStitchPlane[to] = stitch[from];
                std::memcpy(g_KnitValuePlane + to * 2, value.data() + from * 2, 2);
            }
        // The drawing's own cells as the preview engine lays them out: what the preview shows
        // where nothing floats.
        Rect place;
        EXPECT_EQ(KnitS2RenderToolPreview(
                      {visible.left, visible.top, visible.right - 1, visible.bottom - 1}, OwnPixels,
                      &place),
                  1);
        const ToolPreviewBuffer& b = g_ToolPreviewBuffer;
        std::vector<uint8_t> out(size_t(stride) * 3 * size_t(b.height));
        for (int32_t k = 0; k < b.height; ++k)
            std::memcpy(out.data() + size_t(k) * size_t(stride) * 3,
                        b.bits + size_t(k) * size_t(b.stride) * 3, size_t(b.width) * 3);
        pixels.swap(colour);
        g_ImageBits = pixels.data();
        std::memcpy(g_KnitStitchPlane, stitch.data(), n);
        std::memcpy(g_KnitValuePlane, value.data(), 2 * n);
        return out;
    }

    std::vector<uint8_t> Block(const Rect& visible, int32_t* stride) {
        *stride = (visible.right - visible.left) * kW + 8;
        return std::vector<uint8_t>(size_t(*stride) * 3 * size_t(visible.bottom - visible.top) * kH,
                                    0xAB);
    }

    // The tool preview buffer's rows as a block of its own stride.
    std::vector<uint8_t> ToolPreview(Rect inclusive, KnitPixelRule rule, int32_t* stride) {
        Rect place;
        EXPECT_EQ(KnitS2RenderToolPreview(inclusive, rule, &place), 1);
        const ToolPreviewBuffer& b = g_ToolPreviewBuffer;
        *stride = b.stride;
        return std::vector<uint8_t>(b.bits, b.bits + size_t(b.stride) * 3 * size_t(b.height));
    }

    // Frame source (x, y): framed and, with transparency on, not of the transparent colour.
    Point Framed(Point s) {
        const Rect& f = g_FrameRect;
        if (s.x < f.left || s.x >= f.right || s.y < f.top || s.y >= f.bottom) return {-1, -1};
        size_t i = ImagePixelIndex(s.x, s.y);
        if (!(g_FramePlane[i] & kFrameInside)) return {-1, -1};
        const uint8_t* p = g_ImageBits + i * 3;
        if (g_TransparencyOn && p[0] == ColourBlue(g_TransparentColour) &&
            p[1] == ColourGreen(g_TransparentColour) && p[2] == ColourRed(g_TransparentColour))
            return {-1, -1};
        return s;
    }
};

void ExpectSameCells(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int32_t strideA,
                     int32_t strideB, int32_t columns, int32_t rows) {
    for (int32_t k = 0; k < rows * kH; ++k) {
        ASSERT_EQ(std::memcmp(a.data() + size_t(k) * strideA * 3,
                              b.data() + size_t(k) * strideB * 3, size_t(columns) * kW * 3),
                  0)
            << "row " << k << " from the bottom";
    }
}

TEST_F(KnitS2PreviewTest, FloatingFrameInFourOrientationsWithAndWithoutTheRowBelow) {
    FrameIt();
    g_TransparencyOn = 1;
    g_TransparentColour = MakeColour(0x50, 30 + 13 * 5, 20 + 9 * 4); // pixel (4, 5)
    using Composer =
        void (*)(uint8_t*, int32_t, const Rect&, const Rect&, int32_t, int32_t, int32_t);
    struct Case {
        Composer composer;
        int mirrored, upsideDown;
    } cases[] = {{KnitS2DrawFloatingFrameCells, 0, 0},
                 {KnitS2DrawMirroredFrameCells, 1, 0},
                 {KnitS2DrawUpsideDownFrameCells, 0, 1},
                 {KnitS2DrawUpsideDownMirroredFrameCells, 1, 1}};
    // A target over the 3 x 2 stitch with a row below it, one on the last rows, and one whose
    // left column lies outside the view.
    struct Target {
        Rect whole, visible;
    } targets[] = {{{1, 6, 5, 9}, {1, 6, 5, 9}},
                   {{7, 9, 11, 12}, {7, 9, 11, 12}},
                   {{-1, 2, 3, 5}, {0, 2, 3, 5}}};
    for (const Case& c : cases)
        for (const Target& t : targets) {
            SCOPED_TRACE(testing::Message()
                         << c.mirrored << c.upsideDown << " at " << t.whole.left);
            const Rect& f = g_FrameRect;
            auto source = [&](int32_t x, int32_t y) {
                int32_t i = x - t.whole.left, j = y - t.whole.top;
                return Framed({c.mirrored ? f.right - 1 - i : f.left + i,
                               c.upsideDown ? f.bottom - 1 - j : f.top + j});
            };
            int32_t stride;
            std::vector<uint8_t> block = Block(t.visible, &stride);
            c.composer(block.data(), stride, t.visible, t.whole, 12, 12, 0);
            int32_t columns = t.visible.right - t.visible.left,
                    rows = t.visible.bottom - t.visible.top;
            ExpectSameCells(block, Expected(t.visible, source, columns * kW), stride, columns * kW,
                            columns, rows);
        }
}

// Runs of like cells are shaded once; a cell without a picture (a free slot) is flat in their
// midst. The same as drawing each cell on its own in split order, bottom row first.
TEST_F(KnitS2PreviewTest, FloatingFrameOfLikeCellsWithAFlatCellAmongThem) {
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x)
            SetPixel(x, y, x < 6 ? 0x304050u : 0x605040u);
    FrameIt({1, 2, 9, 8});
    g_KnitStitchPlane[ImagePixelIndex(3, 5)] = 9; // no record
    const Rect whole = {2, 1, 10, 7}, visible = {2, 1, 10, 7};
    int32_t stride;
    std::vector<uint8_t> block = Block(visible, &stride), want = block;
    KnitS2DrawFloatingFrameCells(block.data(), stride, visible, whole, 0, 0, 0);

    const int32_t columns = visible.right - visible.left, rows = visible.bottom - visible.top;
    const int32_t rowBytes = stride * 3, maskOffset = kH * rowBytes;
    const uint8_t* end = want.data() + int64_t(rows) * maskOffset;
    ClearKnitS2PreviewBlock(want.data(), stride, columns, rows);
    auto word = [&](size_t i) {
        const uint8_t* p = g_ImageBits + i * 3;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    };
    for (int32_t i = 0; i < columns; ++i) {
        size_t at = ImagePixelIndex(visible.left + i, visible.bottom);
        KnitS2DrawStitchCellMasked(g_KnitStitchPlane[at], want.data() + i * kW * 3, end, rowBytes,
                                   maskOffset, word(at), g_KnitValuePlane[2 * at],
                                   g_KnitValuePlane[2 * at + 1]);
    }
    for (int32_t k = 0; k < rows; ++k)
        for (int32_t i = 0; i < columns; ++i) {
            int32_t y = visible.bottom - 1 - k;
            size_t at = ImagePixelIndex(visible.left + i, y);
            size_t from = ImagePixelIndex(g_FrameRect.left + i, g_FrameRect.top + y - whole.top);
            size_t s = g_FramePlane[from] & kFrameInside ? from : at;
            KnitS2DrawStitchCell(g_KnitStitchPlane[s],
                                 want.data() + int64_t(k) * maskOffset + i * kW * 3, end, rowBytes,
                                 maskOffset, word(s), g_KnitValuePlane[2 * s],
                                 g_KnitValuePlane[2 * s + 1]);
        }
    ExpectSameCells(block, want, stride, stride, columns, rows);
}

// Cells over cells of another picture, and over what each kind of cell in the row below lays
// into them: the same as the split order over a black block, bordered or not.
TEST_F(KnitS2PreviewTest, FloatingFrameOverOtherPicturesAndEachKindOfCellBelow) {
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            uint8_t& stitch = g_KnitStitchPlane[ImagePixelIndex(x, y)];
            if (stitch != 2) stitch = uint8_t((x + 2 * y) % 3 == 0);
        }
    // Free slots, flat cells: one in the target, one in the row below it beside the library
    // stitch and the built-ins.
    g_KnitStitchPlane[ImagePixelIndex(4, 5)] = 9;
    g_KnitStitchPlane[ImagePixelIndex(5, 7)] = 9;
    FrameIt();
    const Rect whole = {1, 1, 7, 7};
    auto source = [&](int32_t x, int32_t y) {
        return Framed({g_FrameRect.left + x - whole.left, g_FrameRect.top + y - whole.top});
    };
    for (int32_t grid : {0, 1}) {
        SCOPED_TRACE(grid);
        g_GridState = grid;
        int32_t stride;
        std::vector<uint8_t> block = Block(whole, &stride);
        KnitS2DrawFloatingFrameCells(block.data(), stride, whole, whole, 0, 0, 0);
        ExpectSameCells(block, Expected(whole, source, 6 * kW), stride, 6 * kW, 6, 6);
    }
    g_GridState = 0;
}

TEST_F(KnitS2PreviewTest, OverlayKindThreeShowsTheFramesPlaceAsBlackJersey) {
    FrameIt();
    g_OverlayMode = 3;
    // The float two columns right of the frame: the frame's own place left of it shows black.
    const Rect whole = {4, 3, 8, 6}, visible = {2, 3, 8, 7};
    int32_t stride;
    std::vector<uint8_t> block = Block(visible, &stride);
    KnitS2DrawFloatingFrameCells(block.data(), stride, visible, whole, 0, 0, 0);
    g_OverlayMode = 1;
    // Frame pixel (2, 4) (and (2, 5) below it) show black; (3, 4), outside the irregular
    // shape, shows its own pixel.
    auto cellSum = [&](int32_t column, int32_t y) {
        int64_t sum = 0;
        const int32_t k0 = (visible.bottom - 1 - y) * kH;
        for (int32_t r = 0; r < kH; ++r)
            for (int32_t b = 0; b < kW * 3; ++b)
                sum += block[size_t(k0 + r) * stride * 3 + size_t(column) * kW * 3 + b];
        return sum;
    };
    EXPECT_EQ(cellSum(0, 4), 0);
    EXPECT_GT(cellSum(1, 4), 0);
    EXPECT_GT(cellSum(0, 6), 0); // below the frame
}

TEST_F(KnitS2PreviewTest, RepeatWrapsTheTileAndDropMovesEachTileColumnDown) {
    Open(130, 12);
    FrameIt({100, 2, 110, 10});
    g_VisibleRect = {85, 0, 130, 12};
    auto tile = [&](int32_t x, int32_t y) {
        const Rect& f = g_FrameRect;
        int32_t tw = f.right - f.left, th = f.bottom - f.top;
        auto wrap = [](int32_t v, int32_t n) { return ((v % n) + n) % n; };
        return Framed({f.left + wrap(x - f.left, tw), f.top + wrap(y - f.top, th)});
    };
    // Columns 99 -> 109, 90 -> 100, 110 -> 100, 125 -> 105.
    EXPECT_EQ(tile(99, 5).x, 109);
    EXPECT_EQ(tile(90, 5).x, 100);
    EXPECT_EQ(tile(110, 5).x, 100);
    EXPECT_EQ(tile(125, 5).x, 105);
    int32_t stride;
    Rect inclusive = {88, 1, 127, 11};
    std::vector<uint8_t> shown = ToolPreview(inclusive, KnitRepeatRule, &stride);
    Rect visible = {88, 1, 128, 12};
    ExpectSameCells(shown, Expected(visible, tile, 40 * kW), stride, 40 * kW, 40, 11);

    // Vertical drop of a quarter of the frame's height (2 rows): each tile column further right
    // shows the tile two rows further down.
    RepeatSubCommands[kReptHalfDrop].state = 1;
    g_DropShiftValue = 2;
    auto dropped = [&](int32_t x, int32_t y) {
        const Rect& f = g_FrameRect;
        int32_t n = (x - f.left) >= 0 ? (x - f.left) / 10 : -((f.left - x + 9) / 10);
        return tile(x, y - n * 2);
    };
    std::vector<uint8_t> drop = ToolPreview(inclusive, KnitRepeatAreaRule, &stride);
    ExpectSameCells(drop, Expected(visible, dropped, 40 * kW), stride, 40 * kW, 40, 11);
    RepeatSubCommands[kReptHalfDrop].state = 0;
}

TEST_F(KnitS2PreviewTest, ResizeSamplesNearestSourcePointsAndRotateByZeroIsTheFrameItself) {
    struct Case {
        Rect frame, target;
        std::vector<int32_t> columns;
    } cases[] = {{{1, 2, 11, 4}, {1, 6, 5, 7}, {1, 3, 5, 7, 9}},
                 {{1, 2, 6, 4}, {0, 6, 9, 7}, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}}};
    for (const Case& c : cases) {
        FrameIt(c.frame);
        const Rect& f = c.frame;
        const Rect& t = c.target;
        g_ResizeParams = {};
        g_ResizeParams.sourceLeft = f.left, g_ResizeParams.sourceTop = f.top;
        g_ResizeParams.sourceWidth = f.right - f.left,
        g_ResizeParams.sourceHeight = f.bottom - f.top;
        g_ResizeParams.target = t;
        g_ResizeParams.targetWidth = t.right - t.left + 1;
        g_ResizeParams.targetHeight = t.bottom - t.top + 1;
        for (int32_t i = 0; i < int32_t(c.columns.size()); ++i)
            EXPECT_EQ(NearestSourceColumn(t.left + i), c.columns[size_t(i)]);
        ASSERT_EQ(PrepareResizeColumns(t.left, t.right), 1);
        SetKnitResizeSource(g_ImageBits, g_FramePlane);
        int32_t stride;
        std::vector<uint8_t> shown = ToolPreview(t, KnitResizeRule, &stride);
        auto source = [&](int32_t x, int32_t y) {
            return Framed({NearestSourceColumn(x), NearestSourceRow(y)});
        };
        Rect visible = {t.left, t.top, t.right + 1, t.bottom + 1};
        int32_t columns = visible.right - visible.left;
        ExpectSameCells(shown, Expected(visible, source, columns * kW), stride, columns * kW,
                        columns, visible.bottom - visible.top);
    }

    FrameIt();
    RotationParams& r = g_RotationParams;
    r.definingCentre = r.sourceCentre = {4, 4};
    r.sin = 0, r.cos = 1;
    int32_t stride;
    std::vector<uint8_t> shown = ToolPreview({1, 2, 6, 6}, KnitRotateRule, &stride);
    ExpectSameCells(shown,
                    Expected(
                        {1, 2, 7, 7},
                        [&](int32_t x, int32_t y) {
                            return Framed({x, y});
                        },
                        6 * kW),
                    stride, 6 * kW, 6, 5);
}

TEST_F(KnitS2PreviewTest, FloatingCellsTakeTheReadPatternsStitchAndBothRowOrdersAgree) {
    // The read pattern's stitch 2 is another stitch than the drawing's stitch 2.
    auto grey = [](int32_t, int32_t) { return 0x808080u; };
    AddS2Stitch(3, 1, 1, MakeBitmap(6, 5, grey), MakeBitmap(24, 16, grey));
    std::swap(g_StitchTable[3], g_ReadStitchTable[2]);
    KnitS2BuildReadStitchImages(2);
    std::vector<uint8_t> cell(size_t(kW) * kH * 2 * 3, 0), want = cell;
    uint8_t* end = cell.data() + cell.size();
    const int32_t rowBytes = kW * 3, maskOffset = kH * rowBytes;
    KnitS2DrawFloatingImageCell(2, cell.data(), end, rowBytes, maskOffset, 0x102030, 0, 0);
    DrawStitchPicture(*KnitS2CellPicture(2, 0, 0, 9, 1), want.data(), want.data() + want.size(),
                      rowBytes, maskOffset, 0x102030);
    EXPECT_EQ(cell, want);
    std::fill(want.begin(), want.end(), 0);
    DrawStitchPicture(*KnitS2CellPicture(2, 0, 0, 9), want.data(), want.data() + want.size(),
                      rowBytes, maskOffset, 0x102030);
    std::vector<uint8_t> image(cell.size(), 0);
    KnitS2DrawStitchCell(2, image.data(), image.data() + image.size(), rowBytes, maskOffset,
                         0x102030, 0, 0);
    EXPECT_EQ(image, want);
    EXPECT_NE(image, cell);
    // A read record that is not a library stitch draws flat.
    g_ReadStitchTable[2]->state = kStitchUnusable;
    std::vector<uint8_t> flat(cell.size(), 0);
    KnitS2DrawFloatingImageCell(2, flat.data(), flat.data() + flat.size(), rowBytes, maskOffset,
                                0x102030, 0, 0);
    std::fill(want.begin(), want.end(), 0);
    DrawFlatCell(kW, kH, want.data(), want.data() + want.size(), rowBytes, 0x102030, 1);
    EXPECT_EQ(flat, want);
    g_ReadStitchTable[2]->state = kStitchLibrary;

    // The same float stored top-down and bottom-up: the same cells.
    MakeEmptyReadKnitPattern();
    g_ReadKnitStitchPlane[0] = 2;
    std::vector<uint8_t> shown[2];
    const Rect whole = {4, 9, 7, 11}, visible = whole;
    for (int bottomUp = 0; bottomUp < 2; ++bottomUp) {
        MakeSmallFloat(bottomUp);
        shown[bottomUp].assign(size_t(3 * kW) * 3 * size_t(2 * kH), 0);
        KnitDrawFloatingImageCells(shown[bottomUp].data(), 3 * kW, visible, whole, kW, kH, 0);
    }
    EXPECT_EQ(shown[0], shown[1]);
    FreeImage(&g_FloatBitmap);
    FreeReadKnitPattern();
    FreeKnitS2ReadStitchImages();
    std::swap(g_StitchTable[3], g_ReadStitchTable[2]);
}

} // namespace
