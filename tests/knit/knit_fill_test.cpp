// Knit Color Fill: regions of one colour and one stitch, filled with the current colour and the
// default stitch through the fill engine's walks.
#include "../support/knit_image.h"
#include "../support/window_classes.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "fill/colour_fill.h"
#include "fill/fill_engine.h"
#include "fill/multi_single_fill.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knitedit/knit_fill.h"
#include "knitedit/knit_undo.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Pictures by character: '.' the region's colour in jersey, 'r' that colour in reverse jersey,
// '#' a wall colour, 'p' the paint colour in jersey, 'q' the paint colour in reverse jersey,
// 'n' a colour that differs from the region's in its last byte only.
constexpr uint8_t kArea[3] = {10, 20, 30};
constexpr uint8_t kNear[3] = {10, 20, 31};
constexpr uint8_t kWall[3] = {200, 0, 0};
constexpr uint8_t kPaint[3] = {1, 2, 3};
constexpr uint8_t kFrameBits = 0x01 | 0x10;

using Picture = std::vector<std::string>;

class KnitFill : public ::testing::Test {
  protected:
    void SetUp() override {
        keys = CreateMessageWindow("KnitFillKeys", DefWindowProc);
        std::memcpy(g_CurrentColour, kPaint, 3);
        g_WorkMode = kWorkModeKnitS1;
        g_KnitGauge.reverseJersey = 0;
    }
    void TearDown() override {
        DestroyWindow(keys);
        FreeKnitPlanes();
        FreeImageBuffers();
        g_WorkMode = kWorkModeNormal;
        g_KnitGauge.reverseJersey = 0;
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
        SetUndoCountSetting(kDefaultUndoCount);
        CFillSubCommands[kCFillDiagonalsRecord].state = 0;
        g_FillDiagonals = 0;
    }

    void Allocate(int32_t width, int32_t height) {
        FreeKnitPlanes();
        FreeImageBuffers();
        ASSERT_EQ(AllocKnitImage(width, height), 1);
        std::memset(g_FramePlane, kFrameBits, Count());
        for (size_t i = 0; i < Count() * 2; ++i)
            g_KnitValuePlane[i] = uint8_t(i * 5 + 3);
    }

    void Load(const Picture& picture) {
        Allocate(int32_t(picture[0].size()), int32_t(picture.size()));
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                char c = picture[size_t(y)][size_t(x)];
                bool paint = c == 'p' || c == 'q';
                const uint8_t* colour = paint      ? kPaint
                                        : c == '#' ? kWall
                                        : c == 'n' ? kNear
                                                   : kArea;
                std::memcpy(Pixel(x, y), colour, 3);
                g_KnitStitchPlane[ImagePixelIndex(x, y)] = c == 'r' || c == 'q';
            }
        TakeUndoSnapshot(1);
    }

    // Pixels of the planes (the image buffer has a spare row, the knit planes none).
    static size_t Count() { return size_t(g_ImageWidth) * size_t(g_ImageHeight); }
    static uint8_t* Pixel(int32_t x, int32_t y) {
        return g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    }

    // '*' for a pixel of the paint colour in stitch `stitch`, the picture's own character
    // elsewhere.
    static Picture Result(const Picture& picture, uint8_t stitch = 0) {
        Picture out = picture;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                if (std::memcmp(Pixel(x, y), kPaint, 3) == 0 &&
                    g_KnitStitchPlane[ImagePixelIndex(x, y)] == stitch)
                    out[size_t(y)][size_t(x)] = '*';
        return out;
    }

    static bool PlaneClean() {
        for (size_t i = 0; i < Count(); ++i)
            if (g_FramePlane[i] != kFrameBits) return false;
        return true;
    }

    static bool ValuesUntouched() {
        for (size_t i = 0; i < Count() * 2; ++i)
            if (g_KnitValuePlane[i] != uint8_t(i * 5 + 3)) return false;
        return true;
    }

    WindowHandle keys = nullptr;
};

struct KnitFillCase {
    const char* name;
    Picture picture;
    Point seed;
    Picture painted4; // '*' the paint colour in jersey, 4-connected regions
    Picture painted8; // and 8-connected
};

TEST_F(KnitFill, FillsTheRegionOfTheSeedsColourAndStitch) {
    const KnitFillCase cases[] = {
        {"different stitches fill apart",
         {"..rr", "..rr"},
         {0, 0},
         {"**rr", "**rr"},
         {"**rr", "**rr"}},
        {"an enclosed pixel of another stitch stays",
         {"...", ".r.", "..."},
         {0, 0},
         {"***", "*r*", "***"},
         {"***", "*r*", "***"}},
        {"a corner joins only with diagonals", {".r", "r."}, {0, 0}, {"*r", "r."}, {"*r", "r*"}},
        {"one pixel", {"###", "#r#", "###"}, {1, 1}, {"###", "#*#", "###"}, {"###", "#*#", "###"}},
        {"seed right of a hole",
         {".......", "..rr...", "..#r...", "......."},
         {4, 1},
         {"*******", "**rr***", "**#r***", "*******"},
         {"*******", "**rr***", "**#r***", "*******"}},
        {"closed by the image's edges",
         {".....", ".#r#.", "....."},
         {4, 2},
         {"*****", "*#r#*", "*****"},
         {"*****", "*#r#*", "*****"}},
        {"the paint colour in another stitch takes the stitch",
         {"qqq", "q#q", "qqp"},
         {0, 0},
         {"***", "*#*", "***"},
         {"***", "*#*", "***"}},
    };
    for (const KnitFillCase& c : cases) {
        for (int diagonals = 0; diagonals < 2; ++diagonals) {
            SCOPED_TRACE(std::string(c.name) + (diagonals ? " (diagonals)" : ""));
            Load(c.picture);
            CFillSubCommands[kCFillDiagonalsRecord].state = diagonals;
            Rect fill;
            ASSERT_EQ(FloodFillAtPoint(c.seed.x, c.seed.y, &fill), 1);
            EXPECT_EQ(Result(c.picture), diagonals ? c.painted8 : c.painted4);
            EXPECT_NE(fill.left, -1);
            EXPECT_TRUE(PlaneClean());
            EXPECT_TRUE(ValuesUntouched());
        }
    }
}

TEST_F(KnitFill, NothingToDoWhenTheSeedHasTheColourAndTheDefaultStitch) {
    const Picture picture = {"pp.", "p.."};
    Load(picture);
    Rect fill;
    EXPECT_EQ(KnitFloodFillAtPoint(0, 0, &fill), 1);
    EXPECT_EQ(fill.left, -1);
    EXPECT_EQ(KnitFloodFillAtPoint(-1, 0, &fill), 1); // outside the image
    EXPECT_EQ(KnitFloodFillAtPoint(0, 2, &fill), 1);
    EXPECT_EQ(fill.left, -1);
    EXPECT_EQ(Result(picture), (Picture{"**.", "*.."}));
}

TEST_F(KnitFill, ReverseJerseyFillsWithStitchOneAndUndoBringsAllPlanesBack) {
    const Picture picture = {"..#", ".r#", "###"};
    Load(picture);
    std::vector<uint8_t> colour(g_ImageBits, g_ImageBits + Count() * 3);
    std::vector<uint8_t> stitch(g_KnitStitchPlane, g_KnitStitchPlane + Count());
    g_KnitGauge.reverseJersey = 1;
    Rect fill;
    ASSERT_EQ(FloodFillAtPoint(0, 0, &fill), 1);
    // The region's colour in reverse jersey is a region of its own and stays as it was.
    EXPECT_EQ(Result(picture, 1), (Picture{"**#", "*r#", "###"}));
    EXPECT_EQ(FillRectToImageRect(fill), (Rect{0, 0, 2, 2}));
    UndoRedo(0);
    EXPECT_TRUE(std::equal(colour.begin(), colour.end(), g_ImageBits));
    EXPECT_TRUE(std::equal(stitch.begin(), stitch.end(), g_KnitStitchPlane));
    EXPECT_TRUE(ValuesUntouched());
}

// Esc stops the walk; the caller's revert and mark clearing leave every plane as it was.
TEST_F(KnitFill, EscStopsTheFillAndTheRevertLeavesEveryPlaneAsItWas) {
    Allocate(4800, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 4800; ++x)
            std::memcpy(Pixel(x, y), kArea, 3);
    g_KnitStitchPlane[ImagePixelIndex(4500, 4)] = 3; // a hole of another stitch
    TakeUndoSnapshot(1);
    std::vector<uint8_t> colour(g_ImageBits, g_ImageBits + Count() * 3);
    std::vector<uint8_t> stitch(g_KnitStitchPlane, g_KnitStitchPlane + Count());
    PostMessage(keys, WM_KEYDOWN, VK_ESCAPE, 0);
    Rect fill;
    EXPECT_EQ(FloodFillAtPoint(4501, 4, &fill), 0);
    Message m;
    while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
    }
    UndoFailedFill(fill);
    EXPECT_TRUE(PlaneClean());
    EXPECT_TRUE(std::equal(colour.begin(), colour.end(), g_ImageBits));
    EXPECT_TRUE(std::equal(stitch.begin(), stitch.end(), g_KnitStitchPlane));
}

// The kernels alone, as Fill Stitch calls them: the outline, then the holes of the region.
TEST_F(KnitFill, TheKernelsMarkRunsAndHolesOfTheRegion) {
    Load({"....", ".r#.", "...."});
    Rect fill;
    int32_t row = g_ImageHeight - 1 - 0;
    ASSERT_EQ(KnitTraceFillOutline(g_ImageBits, g_FramePlane, 2, row, &fill), 1);
    EXPECT_EQ(fill.left, 0);
    EXPECT_EQ(fill.right, 3);
    ASSERT_EQ(KnitTraceFillHoles(g_ImageBits, g_FramePlane, fill, 10 | 20 << 8 | 30 << 16, 0), 1);
    // The middle row's runs are [0, 0] and [3, 3]; the island's ring marked both.
    size_t middle = size_t(1) * size_t(g_ImageWidth);
    EXPECT_EQ(g_FramePlane[middle + 0] & kRunMarks, kRunMarks);
    EXPECT_EQ(g_FramePlane[middle + 1] & kRunMarks, 0);
    EXPECT_EQ(g_FramePlane[middle + 3] & kRunMarks, kRunMarks);
    ASSERT_EQ(KnitPaintFillSpans(g_ImageBits, g_KnitStitchPlane, g_FramePlane, fill, nullptr), 1);
    EXPECT_EQ(Result({"....", ".r#.", "...."}), (Picture{"****", "*r#*", "****"}));
    EXPECT_TRUE(PlaneClean());
}

// The colour, stitch and value planes as they stand.
struct KnitPlanes {
    std::vector<uint8_t> colour, stitch, value;
    bool operator==(const KnitPlanes&) const = default;
};

KnitPlanes CurrentPlanes() {
    size_t n = size_t(g_ImageWidth) * size_t(g_ImageHeight);
    return {{g_ImageBits, g_ImageBits + n * 3},
            {g_KnitStitchPlane, g_KnitStitchPlane + n},
            {g_KnitValuePlane, g_KnitValuePlane + n * 2}};
}

// Wide enough for the sixteen-pixel scans, with islands on and beside their step boundaries.
const Picture kWidePicture = {
    "......................................", "...............r#..............rr.....",
    "..............#r...............#r.....", "................................#.....",
    "r....................................r",
};

// A fill over most of the image writes through planes traded with the undo level: the same
// planes as the plain route of copying the rows and painting the runs, and one exact Undo level.
TEST_F(KnitFill, AFillOverMostOfTheImageEqualsThePlainRouteAndUndoesExactly) {
    Load(kWidePicture);
    int32_t row = g_ImageHeight - 1;
    Rect fill;
    ASSERT_EQ(KnitTraceFillOutline(g_ImageBits, g_FramePlane, 0, row, &fill), 1);
    ASSERT_EQ(KnitTraceFillHoles(g_ImageBits, g_FramePlane, fill, 10 | 20 << 8 | 30 << 16, 0), 1);
    ASSERT_EQ(
        KnitPaintFillSpans(g_ImageBits, g_KnitStitchPlane, g_FramePlane, fill, g_UndoRowSpans), 1);
    const KnitPlanes plain = CurrentPlanes();

    Load(kWidePicture);
    const KnitPlanes before = CurrentPlanes();
    ASSERT_EQ(FloodFillAtPoint(0, 0, &fill), 1);
    EXPECT_TRUE(CurrentPlanes() == plain);
    EXPECT_TRUE(PlaneClean());
    UndoRedo(0);
    EXPECT_TRUE(CurrentPlanes() == before);
    UndoRedo(1);
    EXPECT_TRUE(CurrentPlanes() == plain);
}

// A level that holds a change already keeps it: the fill copies rows as usual, and one Undo
// takes back both.
TEST_F(KnitFill, AFillAfterAnotherChangeInTheLevelUndoesBoth) {
    Load(kWidePicture);
    const KnitPlanes before = CurrentPlanes();
    int32_t y = g_ImageHeight - 1; // the bottom image row
    KnitSaveUndoRowSpan(&g_UndoRowSpans[y], 0, 3, y);
    std::memcpy(Pixel(2, 4), kWall, 3);
    g_KnitValuePlane[ImagePixelIndex(2, 4) * 2] = 99;
    Rect fill;
    ASSERT_EQ(FloodFillAtPoint(0, 0, &fill), 1);
    EXPECT_EQ(Result(kWidePicture)[4].substr(0, 4), "r*.*"); // the wall pixel stays unpainted
    EXPECT_EQ(std::memcmp(Pixel(2, 4), kWall, 3), 0);
    UndoRedo(0);
    EXPECT_TRUE(CurrentPlanes() == before);
}

// Pictures of scattered islands of every kind, wide enough for the 32-pixel steps.
Picture RandomPicture(std::mt19937& random, int32_t width, int32_t height) {
    const char kinds[] = {'r', '#', 'p', 'q'};
    Picture picture(size_t(height), std::string(size_t(width), '.'));
    int32_t islands = int32_t(random() % 40);
    for (int32_t i = 0; i < islands; ++i) {
        int32_t x = int32_t(random() % uint32_t(width)), y = int32_t(random() % uint32_t(height));
        int32_t length = 1 + int32_t(random() % 4);
        char kind = kinds[random() % 4];
        for (int32_t k = 0; k < length && x + k < width; ++k)
            picture[size_t(y)][size_t(x + k)] = kind;
    }
    return picture;
}

// The one sweep that marks the holes and paints the runs, in place or over traded planes, leaves
// the planes and the marks as the two passes do.
TEST_F(KnitFill, TheOneSweepEqualsTheHoleScanThenThePaint) {
    std::mt19937 random(37);
    for (int c = 0; c < 150; ++c) {
        const Picture picture = RandomPicture(random, 70 + int32_t(random() % 60), 12);
        const int32_t sx = int32_t(random() % picture[0].size()), sy = int32_t(random() % 12);
        if (picture[size_t(sy)][size_t(sx)] == 'p') continue; // nothing to fill
        const int diagonals = c % 2;
        SCOPED_TRACE(testing::Message() << "case " << c << (diagonals ? " (diagonals)" : ""));
        CFillSubCommands[kCFillDiagonalsRecord].state = diagonals;
        g_FillDiagonals = diagonals;
        Load(picture);
        const int32_t row = g_ImageHeight - 1 - sy;
        uint32_t colour = FillPixelValue(g_ImageBits, sx, row);
        uint8_t stitch = g_KnitStitchPlane[size_t(row) * size_t(g_ImageWidth) + size_t(sx)];
        Rect fill;
        ASSERT_EQ(KnitTraceFillOutline(g_ImageBits, g_FramePlane, sx, row, &fill), 1);
        ASSERT_EQ(KnitTraceFillHoles(g_ImageBits, g_FramePlane, fill, colour, stitch), 1);
        ASSERT_EQ(KnitPaintFillSpans(g_ImageBits, g_KnitStitchPlane, g_FramePlane, fill, nullptr),
                  1);
        const KnitPlanes plain = CurrentPlanes();
        ASSERT_TRUE(PlaneClean());

        Load(picture);
        ASSERT_EQ(KnitTraceFillOutline(g_ImageBits, g_FramePlane, sx, row, &fill), 1);
        ASSERT_EQ(KnitScanAndPaintFillSpans(g_ImageBits, g_KnitStitchPlane, g_FramePlane, fill,
                                            colour, stitch, g_UndoRowSpans),
                  1);
        EXPECT_TRUE(CurrentPlanes() == plain) << "in place";
        EXPECT_TRUE(PlaneClean());

        Load(picture);
        ASSERT_EQ(KnitTraceFillOutline(g_ImageBits, g_FramePlane, sx, row, &fill), 1);
        ASSERT_EQ(KnitSaveEveryRowForRewrite(0), 1);
        ASSERT_EQ(KnitRepaintTradedPlanes(g_UndoBits, g_KnitStitchPlaneUndo, g_ImageBits,
                                          g_KnitStitchPlane, g_FramePlane, fill, colour, stitch),
                  1);
        EXPECT_TRUE(CurrentPlanes() == plain) << "traded";
        EXPECT_TRUE(PlaneClean());
    }
}

// The fill over traded planes leaves the value plane alone and takes no copy of it; a later
// change of values in the same level, and a revert, must still find them saved.
TEST_F(KnitFill, ValuesChangedAfterAFillOverMostOfTheImageAreUndoneWithIt) {
    Load(kWidePicture);
    const KnitPlanes before = CurrentPlanes();
    Rect fill;
    ASSERT_EQ(FloodFillAtPoint(0, 0, &fill), 1);
    const int32_t y = 2;
    KnitSaveUndoRowSpan(&g_UndoRowSpans[y], 5, 9, y);
    g_KnitValuePlane[ImagePixelIndex(6, y) * 2] ^= 0x5A;
    UndoRedo(0);
    EXPECT_TRUE(CurrentPlanes() == before);

    Load(kWidePicture);
    ASSERT_EQ(FloodFillAtPoint(0, 0, &fill), 1);
    const KnitPlanes filled = CurrentPlanes();
    UndoRedo(0);
    UndoRedo(1);
    EXPECT_TRUE(CurrentPlanes() == filled);
    RestoreImageFromUndo();
    EXPECT_TRUE(CurrentPlanes() == before);
}

// A begin mark inside a run, which no walk of the region leaves, sends its row back to the paint
// by the marks: the one sweep still leaves what the two passes leave.
TEST_F(KnitFill, TheOneSweepPaintsARowMarkedInsideARunByItsMarks) {
    std::mt19937 random(38);
    const Picture picture = RandomPicture(random, 100, 12);
    const auto traceWithInnerMark = [&](Rect* fill) {
        Load(picture);
        ASSERT_EQ(KnitTraceFillOutline(g_ImageBits, g_FramePlane, 0, 0, fill), 1);
        uint8_t* marks = g_FramePlane + size_t(g_ImageHeight - 1) * size_t(g_ImageWidth);
        for (int32_t x = 40; x < g_ImageWidth; ++x)
            if (picture[0][size_t(x - 1)] == picture[0][0] &&
                picture[0][size_t(x)] == picture[0][0] && !(marks[x - 1] & kRunMarks) &&
                !(marks[x] & kRunMarks)) {
                marks[x] |= kRunBeginMark;
                return;
            }
        FAIL() << "no run to mark inside";
    };
    ASSERT_NE(picture[0][0], 'p');
    g_FillDiagonals = 0;
    uint32_t colour = 0;
    uint8_t stitch = 0;
    Rect fill;
    traceWithInnerMark(&fill);
    colour = FillPixelValue(g_ImageBits, 0, g_ImageHeight - 1);
    stitch = g_KnitStitchPlane[size_t(g_ImageHeight - 1) * size_t(g_ImageWidth)];
    ASSERT_EQ(KnitTraceFillHoles(g_ImageBits, g_FramePlane, fill, colour, stitch), 1);
    ASSERT_EQ(KnitPaintFillSpans(g_ImageBits, g_KnitStitchPlane, g_FramePlane, fill, nullptr), 1);
    const KnitPlanes plain = CurrentPlanes();

    traceWithInnerMark(&fill);
    ASSERT_EQ(KnitScanAndPaintFillSpans(g_ImageBits, g_KnitStitchPlane, g_FramePlane, fill, colour,
                                        stitch, g_UndoRowSpans),
              1);
    EXPECT_TRUE(CurrentPlanes() == plain);
    EXPECT_TRUE(PlaneClean());
}

// Pixels of every kind at a random density: islands within islands, regions split by islands
// that reach the image's edges, one-pixel and one-row images.
Picture NoisyPicture(std::mt19937& random) {
    const char kinds[] = {'.', 'r', '#', 'p', 'q', 'n'};
    const int32_t width = 1 + int32_t(random() % 90), height = 1 + int32_t(random() % 14);
    const uint32_t density = random() % 60; // percent of pixels not of the ground
    Picture picture(size_t(height), std::string(size_t(width), '.'));
    for (std::string& line : picture)
        for (char& c : line)
            if (random() % 100 < density) c = kinds[random() % 6];
    return picture;
}

// The picture after a plain flood from the seed over its character, by `diagonals`; every
// character stands for one colour and stitch, and `filled` for the paint colour in the default
// stitch.
Picture PlainFlood(Picture picture, Point seed, int diagonals, char filled) {
    const char region = picture[size_t(seed.y)][size_t(seed.x)];
    if (region == filled) return picture;
    const int32_t width = int32_t(picture[0].size()), height = int32_t(picture.size());
    std::vector<Point> pending = {seed};
    picture[size_t(seed.y)][size_t(seed.x)] = filled;
    while (!pending.empty()) {
        const Point p = pending.back();
        pending.pop_back();
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const int32_t x = p.x + dx, y = p.y + dy;
                if ((dx != 0 && dy != 0 && !diagonals) || x < 0 || y < 0 || x >= width ||
                    y >= height || picture[size_t(y)][size_t(x)] != region)
                    continue;
                picture[size_t(y)][size_t(x)] = filled;
                pending.push_back({x, y});
            }
    }
    return picture;
}

// The planes read back as the characters of Load.
Picture PlanesAsPicture() {
    Picture out(size_t(g_ImageHeight), std::string(size_t(g_ImageWidth), '?'));
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            const uint8_t* pixel = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
            const bool reverse = g_KnitStitchPlane[ImagePixelIndex(x, y)] == 1;
            char& c = out[size_t(y)][size_t(x)];
            if (std::memcmp(pixel, kArea, 3) == 0) c = reverse ? 'r' : '.';
            if (std::memcmp(pixel, kPaint, 3) == 0) c = reverse ? 'q' : 'p';
            if (std::memcmp(pixel, kWall, 3) == 0 && !reverse) c = '#';
            if (std::memcmp(pixel, kNear, 3) == 0 && !reverse) c = 'n';
        }
    return out;
}

// Small regions are painted in place and large ones over traded planes: both leave what a plain
// flood leaves, and one Undo brings every plane back.
TEST_F(KnitFill, TheFillEqualsAPlainFloodAndUndoesExactly) {
    std::mt19937 random(86);
    for (int c = 0; c < 600; ++c) {
        const Picture picture = NoisyPicture(random);
        const Point seed = {int32_t(random() % picture[0].size()),
                            int32_t(random() % picture.size())};
        const int diagonals = int(random() % 2);
        g_KnitGauge.reverseJersey = int(random() % 4 == 0);
        SCOPED_TRACE(testing::Message() << "case " << c << (diagonals ? " (diagonals)" : "")
                                        << (g_KnitGauge.reverseJersey ? " (reverse)" : ""));
        CFillSubCommands[kCFillDiagonalsRecord].state = diagonals;
        Load(picture);
        const KnitPlanes before = CurrentPlanes();
        Rect fill;
        ASSERT_EQ(FloodFillAtPoint(seed.x, seed.y, &fill), 1);
        const char filled = g_KnitGauge.reverseJersey ? 'q' : 'p';
        ASSERT_EQ(PlanesAsPicture(), PlainFlood(picture, seed, diagonals, filled));
        EXPECT_TRUE(PlaneClean());
        EXPECT_TRUE(ValuesUntouched());
        UndoRedo(0);
        ASSERT_TRUE(CurrentPlanes() == before);
    }
}

} // namespace
