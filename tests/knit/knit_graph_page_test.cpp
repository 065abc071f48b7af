// Knit graph pages rendered offscreen: cells, grid, thick lines, numbering and outlines, and
// page tiles that together equal one render of the whole printout.
#include "stitch_fixture.h"

#include "knit/knit_graph_page.h"
#include "knit/knit_graph_pixels.h"
#include "knit/knit_print_pages.h"
#include "knit/knit_settings.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct GraphPage : StitchImage {
    void SetUp() override {
        StitchImage::SetUp();
        g_GraphHandKnit = 1;
        g_GraphReversed = 0;
        g_GraphFilledSquares = 1;
        g_GraphNoGrid = g_GraphNoOuterMarkings = 0;
        std::memset(g_GraphGridColour, 0, 3);
        Frame(0, 0, 20, 16);
        g = GraphLifeSize({100, 100, 850, 1100}, 8.0, 11.43, 20, 16);
    }
    void TearDown() override {
        g_GraphReversed = 1;
        g_GraphFilledSquares = 0;
        StitchImage::TearDown();
    }
    void Frame(int32_t l, int32_t t, int32_t r, int32_t b) {
        g_FrameRect = {l, t, r, b};
        MarkFrameBorder(l, t, r, b);
        g = GraphLifeSize({100, 100, 850, 1100}, 8.0, 11.43, r - l, b - t);
    }
    // The tile's pixels, Blue Green Red, top row first.
    std::vector<uint32_t> Render(const Rect& tile, const GraphPageStyle& s) {
        KnitPagePicture page;
        EXPECT_EQ(RenderGraphTile(&page, tile, g, s), 1);
        std::vector<uint32_t> out;
        const ImageBuffer& v = page.view;
        for (int32_t y = 0; y < v.height; ++y) {
            const uint8_t* row = v.bits + size_t(v.height - 1 - y) * size_t(v.stride);
            for (int32_t x = 0; x < v.width; ++x)
                out.push_back(uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 |
                              uint32_t(row[3 * x + 2]) << 16);
        }
        FreeKnitPagePicture(&page);
        return out;
    }
    uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y) * g.width + x]; }
    // The centre of cell (i, j) on the printout.
    Point CellCentre(int i, int j) {
        return {int(g.mx + (i + 0.5) * g.cw), int(g.my + (j + 0.5) * g.ch)};
    }
    // Dark pixels along row y within 4 of column x.
    int DarkAround(const std::vector<uint32_t>& p, int x, int y) {
        int n = 0;
        for (int k = x - 4; k <= x + 4; ++k)
            n += At(p, k, y) == 0;
        return n;
    }
    Rect Whole() { return {0, 0, g.width, g.height}; }
    GraphLayout g;
    GraphPageStyle colour{1, 100, 1, 2, 5};
};

TEST_F(GraphPage, CellsShowTheirColoursMirroredWhenReversedAndWhiteOutsideTheShape) {
    for (int32_t x = 0; x < 20; ++x)
        for (int32_t y = 0; y < 16; ++y)
            SetPixel(x, y, x == 0 ? 0x0000FF : 0x00FF00); // red column 0, green elsewhere
    g_FramePlane[ImagePixelIndex(5, 5)] &= uint8_t(~0x01);
    auto p = Render(Whole(), colour);
    Point c0 = CellCentre(0, 3), c5 = CellCentre(5, 5), c19 = CellCentre(19, 3);
    EXPECT_EQ(At(p, c0.x, c0.y), 0x0000FFu);
    EXPECT_EQ(At(p, c5.x, c5.y), 0xFFFFFFu) << "outside the frame's shape";
    EXPECT_EQ(At(p, c19.x, c19.y), 0x00FF00u);
    g_GraphReversed = 1;
    p = Render(Whole(), colour);
    EXPECT_EQ(At(p, c19.x, c19.y), 0x0000FFu);
    EXPECT_EQ(At(p, c0.x, c0.y), 0x00FF00u);
}

TEST_F(GraphPage, NoGridFillsWholeCellsAndFilledSquaresOffLeavesACentredBlock) {
    for (int32_t x = 0; x < 20; ++x)
        for (int32_t y = 0; y < 16; ++y)
            SetPixel(x, y, 0x808080);
    int boundary = int(g.mx + 3 * g.cw); // between cells 2 and 3
    int y = CellCentre(2, 4).y;
    EXPECT_EQ(At(Render(Whole(), colour), boundary, y), 0u) << "the grid line";
    g_GraphNoGrid = 1;
    EXPECT_EQ(At(Render(Whole(), colour), boundary, y), 0x808080u);
    g_GraphNoGrid = 0;
    g_GraphFilledSquares = 0;
    auto p = Render(Whole(), colour);
    EXPECT_EQ(At(p, boundary + 2, y), 0xFFFFFFu) << "the block is inset by a quarter cell";
    EXPECT_EQ(At(p, CellCentre(3, 4).x, y), 0x808080u);
}

TEST_F(GraphPage, ThickLinesFollowTheColumnNumbering) {
    Frame(0, 0, 8, 16);
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 16; ++y)
            SetPixel(x, y, 0xFFFFFF);
    GraphPageStyle bw{0, 100, 1, 2, 5};
    int y = CellCentre(0, 7).y;
    int at4 = int(g.mx + 4 * g.cw), at5 = int(g.mx + 5 * g.cw), at2 = int(g.mx + 2 * g.cw);
    auto hand = Render(Whole(), bw);
    EXPECT_GT(DarkAround(hand, at5, y), DarkAround(hand, at2, y)) << "column 5 of Hand Knit";
    EXPECT_EQ(DarkAround(hand, at4, y), DarkAround(hand, at2, y));
    g_GraphHandKnit = 0; // Machine Intarsia: -4 .. 3, 0 at column 4
    auto intarsia = Render(Whole(), bw);
    EXPECT_GT(DarkAround(intarsia, at4, y), DarkAround(intarsia, at2, y));
    EXPECT_EQ(DarkAround(intarsia, at5, y), DarkAround(intarsia, at2, y));
    g_GraphNoOuterMarkings = 1;
    auto plain = Render(Whole(), bw);
    EXPECT_EQ(DarkAround(plain, at4, y), DarkAround(plain, at2, y));
}

TEST_F(GraphPage, TilesRenderedApartEqualOneRender) {
    std::mt19937 random(7);
    for (int32_t x = 0; x < 20; ++x)
        for (int32_t y = 0; y < 16; ++y)
            SetPixel(x, y, random() % 3 == 0 ? 0x2040C0 : 0xC0C0C0);
    g_FramePlane[ImagePixelIndex(7, 9)] &= uint8_t(~0x01);
    for (const GraphPageStyle& s : {colour, GraphPageStyle{1, 100, 1, 4, 9}}) {
        auto whole = Render(Whole(), s);
        int midX = g.width / 2 + 3, midY = g.height / 2 - 5;
        for (Rect tile : {Rect{0, 0, midX, midY}, Rect{midX, 0, g.width, midY},
                          Rect{0, midY, midX, g.height}, Rect{midX, midY, g.width, g.height}}) {
            auto part = Render(tile, s);
            int w = tile.right - tile.left, mismatches = 0;
            for (int y = tile.top; y < tile.bottom; ++y)
                for (int x = tile.left; x < tile.right; ++x)
                    mismatches +=
                        part[size_t(y - tile.top) * w + (x - tile.left)] != At(whole, x, y);
            EXPECT_EQ(mismatches, 0) << tile.left << "," << tile.top;
        }
    }
}

// The tile drawn on a 24-bit section through the drawing calls, or straight into its bits.
std::vector<uint8_t> RenderSection(const Rect& tile, const GraphLayout& g, const GraphPageStyle& s,
                                   bool direct) {
    int w = tile.right - tile.left, h = tile.bottom - tile.top;
    uint8_t* bits = nullptr;
    BitmapHandle section = CreateDibSection(w, h, 24, &bits);
    EXPECT_NE(section, nullptr);
    if (!section) return {};
    ImageBuffer view;
    view.width = w, view.height = h, view.bitsPerPixel = 24, view.bottomUp = 1;
    view.stride = BitmapRowBytes(w, 24);
    view.bits = bits;
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, section);
    RenderGraphPage(dc, direct ? &view : nullptr, tile, g, s);
    SelectObject(dc, old);
    DeleteDc(dc);
    std::vector<uint8_t> out(bits, bits + size_t(view.stride) * size_t(h));
    DeleteObject(section);
    return out;
}

// Bytes where the direct page path and the drawing calls differ in tile (all, when their sizes
// differ).
size_t DirectPathMismatches(const Rect& tile, const GraphLayout& g, const GraphPageStyle& s) {
    std::vector<uint8_t> direct = RenderSection(tile, g, s, true);
    std::vector<uint8_t> calls = RenderSection(tile, g, s, false);
    if (direct.size() != calls.size()) return SIZE_MAX;
    size_t mismatches = 0;
    for (size_t i = 0; i < direct.size(); ++i)
        mismatches += direct[i] != calls[i];
    return mismatches;
}

// Every option, pen widths the files may choose, cells of a few pixels and of less than one,
// and tiles cutting through cells and numbers: the page's own pixels equal the drawing calls'.
TEST_F(GraphPage, PixelsDrawnStraightEqualTheDrawingCalls) {
    for (int32_t width : {2, 3, 4, 5, 6}) {
        PenFootprint pen;
        EXPECT_EQ(MeasurePenFootprint(width, &pen), 1) << "the pixel path takes pen " << width;
    }
    std::mt19937 random(3);
    for (int32_t x = 0; x < 20; ++x)
        for (int32_t y = 0; y < 16; ++y)
            SetPixel(x, y, random() % 4 == 0 ? 0x2040C0 : random() % 2 ? 0xC0C0C0 : 0x10E010);
    g_FramePlane[ImagePixelIndex(7, 9)] &= uint8_t(~0x01);
    g_GraphGridColour[0] = 0x30, g_GraphGridColour[1] = 0x60, g_GraphGridColour[2] = 0x90;
    struct Case {
        int handKnit, reversed, filled, noGrid, noMarkings;
    } options[] = {{1, 0, 1, 0, 0}, {0, 1, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 0, 1, 0, 1}};
    const GraphPageStyle styles[] = {
        {1, 100, 1, 2, 5}, {0, 100, 1, 3, 4}, {1, 300, 1, 6, 2}, {1, 100, 1, 1, 1}};
    const GraphLayout layouts[] = {g, GraphToInches({100, 100, 850, 1100}, 20, 16, 1.6, 1.2),
                                   GraphToInches({100, 100, 850, 1100}, 20, 16, 0.1, 0.1),
                                   GraphToInches({300, 300, 2409, 3306}, 20, 16, 6.5, 9.5)};
    for (const GraphLayout& layout : layouts)
        for (int k = 0; k < 8; ++k) {
            bool large = layout.width > 1000; // far from the origin: a part, twice, suffices
            if (large && k >= 2) continue;
            const Case& o = options[k % 4];
            const GraphPageStyle& s = styles[(k + k / 4) % 4];
            g_GraphHandKnit = o.handKnit, g_GraphReversed = o.reversed;
            g_GraphFilledSquares = o.filled, g_GraphNoGrid = o.noGrid;
            g_GraphNoOuterMarkings = o.noMarkings;
            int midX = layout.width / 2 + 3, midY = layout.height / 3;
            std::vector<Rect> tiles = {{0, 0, layout.width, layout.height},
                                       {midX, midY, layout.width, layout.height},
                                       {7, 5, midX, midY}};
            if (large) tiles = {{1500, 2100, 1900, 2500}, {1900, 2900, layout.width, 3306}};
            for (const Rect& tile : tiles) {
                EXPECT_EQ(DirectPathMismatches(tile, layout, s), 0u)
                    << "cells " << layout.cw << " x " << layout.ch << ", pens " << s.thick << " "
                    << s.outline << ", options " << o.handKnit << o.reversed << o.filled << o.noGrid
                    << o.noMarkings << ", tile " << tile.left;
            }
        }
}

} // namespace

namespace {

// Cells tall enough that their middle rows are drawn once and copied: rows through the
// numbers on both sides, each kind of fill and the widest pens equal the drawing calls.
TEST_F(GraphPage, CopiedMiddleRowsEqualTheDrawingCalls) {
    std::mt19937 random(5);
    for (int32_t x = 0; x < 20; ++x)
        for (int32_t y = 0; y < 16; ++y)
            SetPixel(x, y, random() % 3 == 0 ? 0x2040C0 : random() % 2 ? 0xC0C0C0 : 0x10E010);
    g_FramePlane[ImagePixelIndex(3, 4)] &= uint8_t(~0x01);
    const GraphLayout layout = GraphToInches({300, 300, 2409, 3306}, 20, 16, 6.5, 9.5);
    struct Case {
        int filled, noGrid;
        GraphPageStyle style;
    } cases[] = {
        {1, 0, {1, 300, 1, 2, 5}},  {0, 0, {1, 300, 1, 6, 3}},
        {0, 1, {1, 300, 1, 4, 6}},  {1, 0, {0, 300, 1, 3, 4}},
        {1, 0, {1, 300, 1, 2, 18}}, {0, 0, {1, 300, 1, 30, 3}}}; // pens reaching the numbers
    for (const Case& c : cases) {
        g_GraphFilledSquares = c.filled, g_GraphNoGrid = c.noGrid;
        for (const Rect& tile : {Rect{0, 1200, layout.width, 1700}, Rect{0, 0, 900, 420}}) {
            EXPECT_EQ(DirectPathMismatches(tile, layout, c.style), 0u)
                << "filled " << c.filled << ", no grid " << c.noGrid << ", tile " << tile.top;
        }
    }
}

// Tiles inside the cells, whose middle rows are copied whole in doubling blocks: cells from a
// few rows to fifty rows tall give runs of every length, each equal to the drawing calls.
TEST_F(GraphPage, WholeCopiedRowsOfEveryRunLengthEqualTheDrawingCalls) {
    std::mt19937 random(13);
    for (int32_t x = 0; x < 20; ++x)
        for (int32_t y = 0; y < 16; ++y)
            SetPixel(x, y, random() % 3 == 0 ? 0x2040C0 : random() % 2 ? 0xC0C0C0 : 0x10E010);
    const KnitPrintTarget page = {100, 100, 850, 1100};
    struct Case {
        int filled;
        GraphPageStyle style;
    } cases[] = {{1, {1, 100, 1, 2, 5}}, {0, {1, 100, 1, 3, 4}}, {1, {0, 100, 1, 6, 2}}};
    for (const Case& c : cases)
        for (double rowsHigh = 7.3; rowsHigh < 52; rowsHigh *= 1.23) {
            g_GraphFilledSquares = c.filled;
            GraphLayout layout = GraphToInches(page, 20, 16, 6.0, rowsHigh * 16 / 100);
            // Columns 3 to 16 and rows 2 to 13: no number and no edge of the graph nearby.
            Rect tile = {int(layout.mx + 3 * layout.cw), int(layout.my + 2 * layout.ch),
                         int(layout.mx + 16 * layout.cw), int(layout.my + 13 * layout.ch)};
            EXPECT_EQ(DirectPathMismatches(tile, layout, c.style), 0u)
                << "rows " << layout.ch << ", pens " << c.style.thick << " " << c.style.outline
                << ", filled " << c.filled;
        }
}

// A printout of 3 x 3 pages, each page its own tile: the bottom and right edges that the next
// row or cell draws again, over blocks of one colour and single cells, in every style, equal
// the drawing calls on every page.
TEST_F(GraphPage, PagesOfALargePrintoutEqualTheDrawingCalls) {
    std::mt19937 random(9);
    const uint32_t colours[] = {0x2040C0, 0xC0C0C0, 0x10E010};
    for (int32_t x = 0; x < 20; ++x)
        for (int32_t y = 0; y < 16; ++y)
            SetPixel(x, y, random() % 4 ? colours[(x / 3 + y / 2) % 3] : colours[random() % 3]);
    g_FramePlane[ImagePixelIndex(6, 5)] &= uint8_t(~0x01);
    g_GraphGridColour[0] = 0x30, g_GraphGridColour[1] = 0x60, g_GraphGridColour[2] = 0x90;
    const KnitPrintTarget page = {100, 100, 850, 1100};
    struct Case {
        int handKnit, reversed, filled, noGrid, noMarkings;
        GraphPageStyle style;
        double inchesWide, inchesHigh; // the graph's size, cells tall or of a few pixels
    } cases[] = {{1, 0, 1, 0, 0, {1, 100, 1, 2, 5}, 24.5, 32.0},
                 {0, 1, 0, 0, 0, {1, 100, 1, 3, 4}, 24.5, 32.0},
                 {1, 0, 1, 1, 0, {1, 100, 1, 2, 5}, 24.5, 32.0},
                 {0, 0, 1, 0, 1, {0, 100, 1, 6, 2}, 24.5, 32.0},
                 {1, 1, 1, 0, 0, {1, 100, 1, 4, 9}, 2.5, 2.0}};
    for (const Case& c : cases) {
        g_GraphHandKnit = c.handKnit, g_GraphReversed = c.reversed;
        g_GraphFilledSquares = c.filled, g_GraphNoGrid = c.noGrid;
        g_GraphNoOuterMarkings = c.noMarkings;
        GraphLayout layout = GraphToInches(page, 20, 16, c.inchesWide, c.inchesHigh);
        for (int32_t top = 0; top < layout.height; top += page.pageHeight)
            for (int32_t left = 0; left < layout.width; left += page.pageWidth) {
                Rect tile = {left, top, std::min(left + page.pageWidth, layout.width),
                             std::min(top + page.pageHeight, layout.height)};
                EXPECT_EQ(DirectPathMismatches(tile, layout, c.style), 0u)
                    << "pens " << c.style.thick << " " << c.style.outline << ", options "
                    << c.handKnit << c.reversed << c.filled << c.noGrid << c.noMarkings << ", tile "
                    << left << "," << top;
            }
    }
}

} // namespace

namespace {

// Runs and blocks of every length from one pixel to past the widest pattern, starting at each
// phase and cut by the picture's right edge: exactly their own pixels take the colour.
TEST(GraphPixelsRuns, RunsAndBlocksCoverExactlyTheirPixels) {
    constexpr int32_t kWidth = 130, kHeight = 4;
    const int32_t stride = BitmapRowBytes(kWidth, 24);
    std::vector<uint8_t> bits(size_t(stride) * kHeight), expected(bits.size());
    GraphPixels page = {bits.data(), kWidth, kHeight, stride, {-2, 0}};
    const uint32_t colour = 0x3A5C7E;
    auto paint = [&](std::vector<uint8_t>& to, int32_t y, int32_t from, int32_t last) {
        for (int32_t x = std::max(from, 0); x <= std::min(last, kWidth - 1); ++x) {
            uint8_t* p = to.data() + size_t(kHeight - 1 - y) * size_t(stride) + size_t(x) * 3;
            p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16);
        }
    };
    for (int32_t length = 1; length <= 120; ++length)
        for (int32_t start : {0, 1, 2, 130 - length}) {
            std::fill(bits.begin(), bits.end(), uint8_t(0xA5));
            expected = bits;
            // Device columns start + 2 ..: the origin lies two to the left.
            GraphThinLine(page, {start, 1}, {start + length, 1}, colour);
            paint(expected, 1, start + 2, start + 1 + length);
            GraphFillRect(page, {start, 2, start + length, 4}, colour);
            paint(expected, 2, start + 2, start + 1 + length);
            paint(expected, 3, start + 2, start + 1 + length);
            ASSERT_EQ(bits, expected) << "length " << length << ", start " << start;
        }
}

} // namespace
