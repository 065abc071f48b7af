#include "../support/window_classes.h"
#include "colour/colour_state.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "fill/colour_fill.h"
#include "fill/colour_set_fill.h"
#include "fill/fill_engine.h"
#include "fill/pattern_fill.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Pictures by character: '.' the area's colour, '#' and '+' two others.
constexpr uint8_t kArea[3] = {10, 20, 30};
constexpr uint8_t kWall[3] = {200, 0, 0};
constexpr uint8_t kOther[3] = {0, 200, 0};
constexpr uint8_t kPaint[3] = {1, 2, 3};
// Frame bits that every pixel carries, so that a fill shows it keeps them.
constexpr uint8_t kFrameBits = 0x01 | 0x10;

using Picture = std::vector<std::string>;

class FillEngine : public ::testing::Test {
  protected:
    void SetUp() override {
        keys = CreateMessageWindow("FillEngineKeys", DefWindowProc);
        std::memcpy(g_CurrentColour, kPaint, 3);
    }
    void TearDown() override {
        DestroyWindow(keys);
        FreeImageBuffers();
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
        SetUndoCountSetting(kDefaultUndoCount);
        CFillSubCommands[kCFillDiagonalsRecord].state = 0;
        g_FillDiagonals = 0;
    }

    void Allocate(int32_t width, int32_t height) {
        FreeImageBuffers();
        ASSERT_EQ(SetDrawingAreaSize(width, height), 1);
        SetUndoCountSetting(1);
        AllocImageBuffers();
        AllocFramePlane();
        AllocUndoLevels();
        std::memset(g_FramePlane, kFrameBits, ImagePixelCount());
        TakeUndoSnapshot(1);
    }

    void Load(const Picture& picture) {
        Allocate(int32_t(picture[0].size()), int32_t(picture.size()));
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                char c = picture[size_t(y)][size_t(x)];
                std::memcpy(Pixel(x, y), c == '.' ? kArea : c == '#' ? kWall : kOther, 3);
            }
    }

    static uint8_t* Pixel(int32_t x, int32_t y) {
        return g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    }
    static bool Painted(int32_t x, int32_t y) { return std::memcmp(Pixel(x, y), kPaint, 3) == 0; }

    // '*' for a painted pixel, the picture's own character elsewhere.
    static Picture Result(const Picture& picture) {
        Picture out = picture;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                if (Painted(x, y)) out[size_t(y)][size_t(x)] = '*';
        return out;
    }

    // Every frame-plane byte holds exactly the frame bits again.
    static bool PlaneClean() {
        for (size_t i = 0; i < ImagePixelCount() - size_t(g_ImageWidth); ++i)
            if (g_FramePlane[i] != kFrameBits) return false;
        return true;
    }

    void PostEsc() { PostMessage(keys, WM_KEYDOWN, VK_ESCAPE, 0); }
    static void DropKeys() {
        Message m;
        while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
        }
    }

    WindowHandle keys = nullptr;
};

struct TraceCase {
    const char* name;
    Picture picture;
    Point seed;
    Picture painted4; // '*' painted with 4-connected areas
    Picture painted8; // and with 8-connected areas
};

TEST_F(FillEngine, PaintsTheSeedsAreaAndLeavesNoMark) {
    const TraceCase cases[] = {
        {"single pixel",
         {"###", "#.#", "###"},
         {1, 1},
         {"###", "#*#", "###"},
         {"###", "#*#", "###"}},
        {"area on every edge",
         {".....", ".#+#.", "....."},
         {2, 0},
         {"*****", "*#+#*", "*****"},
         {"*****", "*#+#*", "*****"}},
        {"one-pixel rows and columns",
         {"#.###", "#....", "#.#.#", "###.#"},
         {1, 0},
         {"#*###", "#****", "#*#*#", "###*#"},
         {"#*###", "#****", "#*#*#", "###*#"}},
        {"seed right of an island",
         {".......", "..##...", "..##...", "......."},
         {4, 1},
         {"*******", "**##***", "**##***", "*******"},
         {"*******", "**##***", "**##***", "*******"}},
        {"seed right of two islands",
         {".........", ".#.+.....", "........."},
         {4, 1},
         {"*********", "*#*+*****", "*********"},
         {"*********", "*#*+*****", "*********"}},
        {"island holding the area's colour",
         {".......", ".#####.", ".#...#.", ".#####.", "......."},
         {0, 0},
         {"*******", "*#####*", "*#...#*", "*#####*", "*******"},
         {"*******", "*#####*", "*#...#*", "*#####*", "*******"}},
        {"areas touching at a corner",
         {"..##", "..##", "##..", "##.."},
         {0, 0},
         {"**##", "**##", "##..", "##.."},
         {"**##", "**##", "##**", "##**"}},
        {"diagonal line",
         {".###", "#.##", "##.#", "###."},
         {0, 0},
         {"*###", "#.##", "##.#", "###."},
         {"*###", "#*##", "##*#", "###*"}},
        {"diagonal ring round an island",
         {"#.#", ".#.", "#.#"},
         {1, 0},
         {"#*#", ".#.", "#.#"},
         {"#*#", "*#*", "#*#"}},
    };
    for (const TraceCase& c : cases) {
        for (int diagonals = 0; diagonals < 2; ++diagonals) {
            SCOPED_TRACE(std::string(c.name) + (diagonals ? ", 8-connected" : ", 4-connected"));
            Load(c.picture);
            CFillSubCommands[kCFillDiagonalsRecord].state = diagonals;
            Rect fill;
            ASSERT_EQ(FloodFillAtPoint(c.seed.x, c.seed.y, &fill), 1);
            EXPECT_EQ(Result(c.picture), diagonals ? c.painted8 : c.painted4);
            EXPECT_TRUE(PlaneClean());
            EXPECT_NE(fill.left, -1);
        }
    }
}

TEST_F(FillEngine, ASinglePixelTakesFourStepsAndBothMarks) {
    Load({"###", "#.#", "###"});
    Rect r;
    ASSERT_EQ(TraceFillBoundary24(g_ImageBits, g_FramePlane, 1, 1, &r), 1);
    EXPECT_EQ(r, (Rect{1, 1, 1, 1}));
    EXPECT_EQ(g_FramePlane[ImagePixelIndex(1, 1)], kFrameBits | kRunMarks);
    Point p;
    EXPECT_EQ(FindNextMaskedPixel(g_FramePlane, r, &p), 1);
    EXPECT_TRUE(p.x == 1 && p.y == 1);
    ASSERT_EQ(PaintFillSpans(g_ImageBits, g_FramePlane, r, g_UndoRowSpans), 1);
    EXPECT_TRUE(Painted(1, 1));
    EXPECT_TRUE(PlaneClean());
}

// The area as a plain breadth-first fill finds it: '.' pixels, and '+' too with the set.
Picture ConnectedArea(Picture picture, Point seed, int diagonals, int withSet) {
    int32_t w = int32_t(picture[0].size()), h = int32_t(picture.size());
    std::vector<Point> queue = {seed};
    picture[size_t(seed.y)][size_t(seed.x)] = '*';
    for (size_t i = 0; i < queue.size(); ++i)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0) == (dy == 0) && !(diagonals && dx && dy)) continue;
                int32_t x = queue[i].x + dx, y = queue[i].y + dy;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                char& c = picture[size_t(y)][size_t(x)];
                if (c != '.' && !(withSet && c == '+')) continue;
                c = '*';
                queue.push_back({x, y});
            }
    return picture;
}

// The set of the area's colour and '+'.
std::vector<uint8_t> AreaAndOtherSet() {
    std::vector<uint8_t> bits(1 << 21, 0);
    for (const uint8_t* c : {kArea, kOther}) {
        uint32_t n = uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16;
        bits[n >> 3] |= uint8_t(0x80 >> (n & 7));
    }
    return bits;
}

// Color Fill and the colour-set kernels against a plain fill on random pictures.
TEST_F(FillEngine, MatchesTheConnectedAreaOnRandomPictures) {
    std::vector<uint8_t> bits = AreaAndOtherSet();
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        Picture picture(14, std::string(22, '.'));
        for (std::string& row : picture)
            for (char& c : row)
                c = random() % 100 < 38 ? '#' : random() % 100 < 25 ? '+' : '.';
        Point seed = {int32_t(random() % 22), int32_t(random() % 14)};
        picture[size_t(seed.y)][size_t(seed.x)] = '.';
        for (int mode = 0; mode < 4; ++mode) {
            int diagonals = mode & 1, withSet = mode >> 1;
            SCOPED_TRACE(testing::Message()
                         << "round " << round << " diagonals " << diagonals << " set " << withSet);
            Load(picture);
            Rect fill;
            if (withSet) {
                g_FillDiagonals = diagonals;
                int32_t row = g_ImageHeight - 1 - seed.y;
                ASSERT_EQ(TraceColourSetOutline(g_ImageBits, g_FramePlane, seed.x, row, bits.data(),
                                                &fill),
                          1);
                ASSERT_EQ(TraceColourSetHoles(g_ImageBits, g_FramePlane, fill, bits.data()), 1);
                ASSERT_EQ(PaintFillSpans(g_ImageBits, g_FramePlane, fill, g_UndoRowSpans), 1);
            } else {
                CFillSubCommands[kCFillDiagonalsRecord].state = diagonals;
                ASSERT_EQ(FloodFillAtPoint(seed.x, seed.y, &fill), 1);
            }
            ASSERT_EQ(Result(picture), ConnectedArea(picture, seed, diagonals, withSet));
            ASSERT_TRUE(PlaneClean());
        }
    }
}

TEST_F(FillEngine, NothingToDoOutsideTheImageOrInTheCurrentColour) {
    Load({"...", "..."});
    std::memcpy(Pixel(1, 1), kPaint, 3);
    const Point points[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {1, 1}};
    for (Point p : points) {
        Rect fill = {0, 0, 0, 0};
        EXPECT_EQ(FloodFillAtPoint(p.x, p.y, &fill), 1);
        EXPECT_EQ(fill.left, -1);
    }
    EXPECT_EQ(Result({"...", "..."}), (Picture{"...", ".*."}));
    Rect r;
    EXPECT_EQ(TraceFillBoundary(g_ImageBits, g_FramePlane, 5, 0, &r), 1);
    EXPECT_EQ(r.left, -1);
    EXPECT_TRUE(PlaneClean());
}

// The outer trace from the area's left edge meets the poll far from the first trace's ring, so
// only the union of both traces covers every mark.
TEST_F(FillEngine, EscStopsTheFillAndTheUnionOfItsTracesHoldsEveryMark) {
    const Point seeds[] = {{4502, 4}, {100, 4}}; // right of the island: a repeated trace
    for (Point seed : seeds) {
        SCOPED_TRACE(seed.x);
        Allocate(4800, 8);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 4800; ++x)
                std::memcpy(Pixel(x, y), x >= 4500 && x < 4502 && y >= 3 && y < 5 ? kWall : kArea,
                            3);
        std::vector<uint8_t> before(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
        PostEsc();
        Rect fill;
        EXPECT_EQ(FloodFillAtPoint(seed.x, seed.y, &fill), 0);
        DropKeys();
        Rect r = FillRectToImageRect(fill);
        RestoreImageFromUndo();
        ClearMaskFlagBits(r.left, r.top, r.right, r.bottom);
        EXPECT_TRUE(PlaneClean());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), g_ImageBits));
        EXPECT_LT(r.right, 4800); // the walk was stopped on its way
    }
}

TEST_F(FillEngine, AColourSetAreaIsFilledAsOne) {
    Load({"..+#", ".++#", "####"});
    std::vector<uint8_t> bits = AreaAndOtherSet();
    Rect fill;
    int32_t row = g_ImageHeight - 1 - 0;
    ASSERT_EQ(TraceColourSetOutline(g_ImageBits, g_FramePlane, 0, row, bits.data(), &fill), 1);
    ASSERT_EQ(TraceColourSetHoles(g_ImageBits, g_FramePlane, fill, bits.data()), 1);
    ASSERT_EQ(PaintFillSpans(g_ImageBits, g_FramePlane, fill, g_UndoRowSpans), 1);
    EXPECT_EQ(Result({"..+#", ".++#", "####"}), (Picture{"***#", "***#", "####"}));
    EXPECT_TRUE(PlaneClean());
    // A seed outside the set traces nothing.
    EXPECT_EQ(TraceColourSetBoundary(g_ImageBits, g_FramePlane, 3, row, bits.data(), &fill), 1);
    EXPECT_EQ(fill.left, -1);
}

// The pattern painter paints the runs the engine marked, and stops on Esc like the others.
TEST_F(FillEngine, APatternFillPaintsTheMarkedRunsAndStopsOnEsc) {
    const Picture picture = {"#.....", "..##..", "..#+#.", "..##..", "......"};
    Load(picture);
    std::memcpy(Pixel(0, 0), kPaint, 3); // a one-pixel pattern of the paint colour
    g_FrameRect = {0, 0, 1, 1};
    g_FloatSourceRect = BuildPatternFromFrame();
    g_FillMaskPlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    Rect traced;
    EXPECT_EQ(PatternFillRegion(5, 2, {0, 0, 0, 0}, {5, 2, 5, 2}, &traced), 1);
    EXPECT_EQ(Result(picture), (Picture{"******", "**##**", "**#+#*", "**##**", "******"}));
    EXPECT_TRUE(PlaneClean());
    FreeBlock(g_FillMaskPlane);

    Allocate(4800, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 4800; ++x)
            std::memcpy(Pixel(x, y), x >= 4500 && x < 4502 && y >= 3 && y < 5 ? kWall : kArea, 3);
    std::memcpy(Pixel(0, 0), kPaint, 3);
    g_FloatSourceRect = BuildPatternFromFrame();
    g_FillMaskPlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    std::vector<uint8_t> before(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
    PostEsc();
    EXPECT_EQ(PatternFillRegion(4502, 4, {0, 0, 0, 0}, {0, 0, 0, 0}, &traced), 0);
    DropKeys();
    Rect r = FillRectToImageRect(traced);
    RestoreImageFromUndo();
    ClearMaskFlagBits(r.left, r.top, r.right, r.bottom);
    EXPECT_TRUE(PlaneClean());
    EXPECT_EQ(std::vector<uint8_t>(g_ImageBits, g_ImageBits + ImagePixelCount() * 3), before);
    FreePattern();
    FreeBlock(g_FillMaskPlane);
    g_FillMaskPlane = nullptr;
    g_FrameRect = {-1, -1, -1, -1};
}

} // namespace
