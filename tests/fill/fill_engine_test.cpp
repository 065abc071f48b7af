/*
 * Checks the fill kernels directly, with no tool window in between. A test puts a picture into the
 * global image buffers, runs a fill, and compares pixels, traced rectangle, frame plane and undo
 * data with a hand-drawn result or a plain per-pixel computation. The steps of a fill share the
 * frame plane: a trace marks runs there, and painting uses the marks and clears them. After an Esc
 * a fill returns 0, and the test itself restores the image and clears the marks. Traced rectangles
 * are inclusive and count rows from the bottom of the image, unlike picture coordinates.
 */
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
#include "fill/pattern_fill_tool.h"
#include "fill/pattern_map.h"
#include "fill/rotate_fill.h"
#include "fill/rotate_fill_geometry.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/view_toggles.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cmath>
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

// Owns the window that receives the Esc key and sets up the global buffers anew for each picture.
// Allocate or Load must run before anything that touches g_ImageBits or g_FramePlane, and TearDown
// puts back the image size, undo count and diagonals options, which outlive a test.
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
        // The size has to be set before the allocations, which take no size of their own. A failed
        // ASSERT here returns from Allocate only; the calling test goes on.
        ASSERT_EQ(SetDrawingAreaSize(width, height), 1);
        SetUndoCountSetting(1);
        AllocImageBuffers();
        AllocFramePlane();
        AllocUndoLevels();
        // The byte is the same for each pixel so that PlaneClean can compare whole bytes and catch
        // a lost frame bit as well as a mark left behind.
        std::memset(g_FramePlane, kFrameBits, ImagePixelCount());
        // The snapshot is taken before a test writes its pixels, so a later restore that gives
        // back the picture relies on rows saved after this point.
        TakeUndoSnapshot(1);
    }

    // The first row sets the width, so the rows must be of equal length and there must be at least
    // one. Row 0 is the top of the picture, and ImagePixelIndex turns it into a storage position.
    // A character other than '.' and '#' becomes kOther.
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

    // The key is posted, not sent, so it stays in the thread's queue until the fill looks for it.
    void PostEsc() { PostMessage(keys, WM_KEYDOWN, VK_ESCAPE, 0); }
    static void DropKeys() {
        Message m;
        // Empties the queue of key presses, since an Esc left over would stop the next fill as
        // well.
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
    // The two expected pictures differ only where parts meet at a corner. In the last case the
    // seed (1, 0) touches the rest of its area only diagonally: 4-connected paints that one pixel,
    // 8-connected all four round the centre.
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
            // A left of -1 is how a fill reports that it traced nothing.
            EXPECT_NE(fill.left, -1);
        }
    }
}

// Runs the steps of a fill one by one. The lone pixel is both the start and the end of its run, so
// it carries both run marks on top of the frame bits; the search then finds it, and painting sets
// its colour and clears the marks.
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
    // The queue grows while it is walked by index; a pixel enters once, because it is turned into
    // '*' before it is pushed.
    std::vector<Point> queue = {seed};
    picture[size_t(seed.y)][size_t(seed.x)] = '*';
    for (size_t i = 0; i < queue.size(); ++i)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // (dx == 0) == (dy == 0) holds for the centre and the four corners. The centre is
                // skipped in both modes, the corners pass only with diagonals.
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
    // One bit for each 24-bit colour: 2^24 bits are 2^21 bytes.
    std::vector<uint8_t> bits(1 << 21, 0);
    for (const uint8_t* c : {kArea, kOther}) {
        // kArea {10, 20, 30} gives 10 + 20 * 256 + 30 * 65536 = 1971210, which is byte 246401 and
        // bit 2 counted from the top bit, so the mask is 0x20.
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
        // About 38 in 100 pixels become walls, and a quarter of the rest, between 15 and 16 in
        // 100, the other colour.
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
                // The colour-set kernels are called directly and go by g_FillDiagonals, while
                // FloodFillAtPoint is steered through the command record's state.
                g_FillDiagonals = diagonals;
                // The kernels count rows from the bottom: with 14 rows, seed y 0 is storage row
                // 13.
                int32_t row = g_ImageHeight - 1 - seed.y;
                // The outline comes first because its rectangle is what the hole trace works in;
                // the islands add their marks there, and only then can painting tell where the
                // runs stop.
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

// The first four points lie one pixel outside a 3 x 2 image, one on each side; the fifth is inside
// but has the current colour already. All five count as success, not failure, with nothing traced.
TEST_F(FillEngine, NothingToDoOutsideTheImageOrInTheCurrentColour) {
    Load({"...", "..."});
    std::memcpy(Pixel(1, 1), kPaint, 3);
    const Point points[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {1, 1}};
    for (Point p : points) {
        // Starts at 0 so that the -1 checked below must have been written by the call.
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
        // The island is 2 x 2 pixels at x 4500 to 4501 and y 3 to 4. The seed at x 4502 touches
        // its right side; the one at x 100 is far from it.
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 4800; ++x)
                std::memcpy(Pixel(x, y), x >= 4500 && x < 4502 && y >= 3 && y < 5 ? kWall : kArea,
                            3);
        std::vector<uint8_t> before(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
        PostEsc();
        Rect fill;
        EXPECT_EQ(FloodFillAtPoint(seed.x, seed.y, &fill), 0);
        DropKeys();
        // After a return of 0 the caller has to clean up: the image is restored from undo and the
        // marks are cleared inside the traced rectangle, converted to image coordinates. If that
        // rectangle were too small, marks outside it would remain and PlaneClean would fail.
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
    // The expected picture below therefore shows '*' in the corner, although the fill itself does
    // not reach that pixel.
    std::memcpy(Pixel(0, 0), kPaint, 3); // a one-pixel pattern of the paint colour
    g_FrameRect = {0, 0, 1, 1};
    g_FloatSourceRect = BuildPatternFromFrame();
    // The mask plane belongs to the test here: one byte per image pixel, allocated for the current
    // size, so it is freed before the size changes.
    g_FillMaskPlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    Rect traced;
    // The two rectangles are inclusive and hold one pixel each: the pattern at (0, 0) and its
    // place at the seed (5, 2).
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

// Random pictures of long runs, walls and other colours as single pixels and clusters, so that
// rows hold runs of every length round the eight-pixel steps and areas reach the image's edges.
struct WideCase {
    int32_t width, height, wallPercent;
};
// The sizes include a single column, a single row, a width of exactly eight, widths one above a
// multiple of eight (9, 17, 41) and a longer one of 90.
constexpr WideCase kWideCases[] = {{1, 9, 15}, {9, 1, 10},  {8, 6, 8},
                                   {17, 9, 5}, {41, 13, 3}, {90, 7, 1}};

Picture RandomWidePicture(std::mt19937& random, const WideCase& c) {
    Picture picture(size_t(c.height), std::string(size_t(c.width), '.'));
    for (std::string& row : picture)
        for (char& ch : row) {
            // One number decides the pixel: with a wallPercent of 15, 0 to 14 give a wall, 15 to
            // 29 the other colour and 30 to 99 the area.
            int32_t n = int32_t(random() % 100);
            ch = n < c.wallPercent ? '#' : n < 2 * c.wallPercent ? '+' : '.';
        }
    return picture;
}

uint32_t ValueOf(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// The seed's area as a plain breadth-first fill of the image finds it, by storage index.
std::vector<bool> AreaOfSeed(Point seed, int diagonals) {
    const int32_t w = g_ImageWidth, h = g_ImageHeight;
    const uint32_t value = ValueOf(g_ImageBits + ImagePixelIndex(seed.x, seed.y) * 3);
    std::vector<bool> in(size_t(w) * size_t(h));
    std::vector<Point> queue = {seed};
    in[ImagePixelIndex(seed.x, seed.y)] = true;
    for (size_t i = 0; i < queue.size(); ++i)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                if ((dx == 0) == (dy == 0) && !(diagonals && dx && dy)) continue;
                int32_t x = queue[i].x + dx, y = queue[i].y + dy;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                size_t at = ImagePixelIndex(x, y);
                if (in[at] || ValueOf(g_ImageBits + at * 3) != value) continue;
                in[at] = true;
                queue.push_back({x, y});
            }
    return in;
}

// The area's bounds as the fills hand them back: inclusive, storage rows.
Rect BoundsOf(const std::vector<bool>& in) {
    // Starts inside out, so the first pixel found sets all four sides. An area holds at least its
    // seed, so these values do not survive.
    Rect r = {g_ImageWidth, g_ImageHeight, -1, -1};
    for (size_t i = 0; i < in.size(); ++i) {
        if (!in[i]) continue;
        int32_t x = int32_t(i % size_t(g_ImageWidth)), row = int32_t(i / size_t(g_ImageWidth));
        r = {std::min(r.left, x), std::min(r.top, row), std::max(r.right, x),
             std::max(r.bottom, row)};
    }
    return r;
}

// Undo holds every row of the traced rectangle across its width and nothing else, and gives
// back the picture before the fill; the frame plane has no run mark left.
void ExpectUndoOfTracedRows(const Rect& traced, const std::vector<uint8_t>& before) {
    // An unused span has its left beyond the image and its right at -1. Each row has a pair of
    // spans, and a single fill uses the first one.
    const RowSpanPair none = {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
    for (int32_t row = 0; row < g_ImageHeight; ++row) {
        const RowSpanPair saved = {traced.left, traced.right, g_ImageWidth + 1, -1};
        bool inside = row >= traced.top && row <= traced.bottom;
        // The spans are kept by image row from the top, the traced rectangle by storage row: in an
        // image of 9 rows, storage row 0 is entry 8.
        ASSERT_EQ(g_UndoRowSpans[g_ImageHeight - 1 - row], inside ? saved : none) << row;
    }
    for (size_t i = 0; i < size_t(g_ImageWidth) * size_t(g_ImageHeight); ++i)
        ASSERT_EQ(g_FramePlane[i] & kRunMarks, 0) << i;
    // This changes the image, so callers compare the painted pixels before they call this
    // function.
    RestoreImageFromUndo();
    ASSERT_TRUE(std::equal(before.begin(), before.end(), g_ImageBits));
}

std::vector<uint8_t> ImageCopy() {
    return {g_ImageBits, g_ImageBits + size_t(g_ImageWidth) * size_t(g_ImageHeight) * 3};
}

TEST_F(FillEngine, ColourFillsOfLongRunsMatchThePlainFillWithTheirBoundsAndUndo) {
    std::mt19937 random(86);
    for (const WideCase& c : kWideCases)
        for (int round = 0; round < 25; ++round) {
            Picture picture = RandomWidePicture(random, c);
            Point seed = {int32_t(random() % uint32_t(c.width)),
                          int32_t(random() % uint32_t(c.height))};
            picture[size_t(seed.y)][size_t(seed.x)] = '.';
            for (int diagonals = 0; diagonals < 2; ++diagonals) {
                SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " round "
                                                << round << " diagonals " << diagonals);
                Load(picture);
                const std::vector<uint8_t> before = ImageCopy();
                const std::vector<bool> in = AreaOfSeed(seed, diagonals);
                CFillSubCommands[kCFillDiagonalsRecord].state = diagonals;
                Rect fill;
                ASSERT_EQ(FloodFillAtPoint(seed.x, seed.y, &fill), 1);
                for (size_t i = 0; i < in.size(); ++i)
                    ASSERT_EQ(ValueOf(g_ImageBits + i * 3),
                              in[i] ? ValueOf(kPaint) : ValueOf(before.data() + i * 3))
                        << i;
                ASSERT_EQ(fill, BoundsOf(in));
                ExpectUndoOfTracedRows(fill, before);
            }
        }
}

// An Esc after the outline's walk, while the islands are scanned (and the rows painted, where
// the two go in one sweep), leaves a fill that the failed fill's restore takes back whole.
TEST_F(FillEngine, EscAfterTheOutlineWalkIsTakenBackWhole) {
    Allocate(200, 100);
    // One-pixel walls stand at x 5, 25 and so on to 185 and at y 5, 15 and so on to 95: 100
    // islands that the outline from (0, 0) does not touch.
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 200; ++x)
            std::memcpy(Pixel(x, y), (x % 20 == 5 && y % 10 == 5) ? kWall : kArea, 3);
    const std::vector<uint8_t> before = ImageCopy();
    PostEsc();
    Rect fill;
    EXPECT_EQ(FloodFillAtPoint(0, 0, &fill), 0);
    DropKeys();
    EXPECT_EQ(fill, (Rect{0, 0, 199, 99})); // the outline was walked whole
    Rect r = FillRectToImageRect(fill);
    RestoreImageFromUndo();
    ClearMaskFlagBits(r.left, r.top, r.right, r.bottom);
    EXPECT_TRUE(PlaneClean());
    EXPECT_EQ(ImageCopy(), before);
}

// A motif of random colours framed in the top-left corner with random pixels outside its shape,
// one of its colours the transparent one, over a random picture of long runs.
struct RandomPattern {
    Rect frame;
    std::vector<uint8_t> before;
};

RandomPattern FrameRandomMotif(std::mt19937& random, int32_t pw, int32_t ph) {
    RandomPattern m = {{0, 0, pw, ph}, {}};
    for (int32_t y = 0; y < ph; ++y)
        for (int32_t x = 0; x < pw; ++x) {
            // About one pixel in four gets 0x0000FF, which is 255 in the first byte, blue, and
            // matches the transparent colour set below.
            uint32_t v = random() % 4 ? random() & 0xFFFFFF : 0x0000FF;
            uint8_t* d = g_ImageBits + ImagePixelIndex(x, y) * 3;
            d[0] = uint8_t(v), d[1] = uint8_t(v >> 8), d[2] = uint8_t(v >> 16);
            // About one pixel in five leaves the shape, so the rectangle holds gaps which the
            // pattern must not paint.
            if (random() % 5 == 0) g_FramePlane[ImagePixelIndex(x, y)] &= uint8_t(~kFrameInside);
        }
    g_FrameRect = m.frame;
    g_TransparentColour = MakeColour(0, 0, 255);
    m.before = ImageCopy();
    return m;
}

// The settings the pattern fill tests change, as the program starts with them.
void RestorePatternSettings() {
    g_PatternShiftMode = 0;
    g_PatternShiftPercent = g_PatternDropPercent = 50;
    g_TransparencyOn = 0;
    g_TransparentColour = MakeColour(255, 255, 255);
    PFillSubCommands[kPFillDiagonalsRecord].state = 0;
    g_FrameRect = {-1, -1, -1, -1};
}

// The pixel a pattern point shows: its own inside the shape unless transparent, else `under`.
uint32_t PatternPixelOver(const uint8_t* pixels, const uint8_t* shape, size_t i, uint32_t under) {
    uint32_t v = ValueOf(pixels + i * 3);
    // 0x0000FF is MakeColour(0, 0, 255) in ValueOf's byte order, so this holds only while the
    // transparent colour set by FrameRandomMotif stands.
    if (!(shape[i] & kFrameInside) || (g_TransparencyOn && v == 0x0000FF)) return under;
    return v;
}

TEST_F(FillEngine, PatternFillsOfLongRunsLayEveryPixelAsItsOwnTilePointSays) {
    std::mt19937 random(87);
    for (const WideCase& c : kWideCases)
        for (int round = 0; round < 12; ++round) {
            const int32_t pw = 1 + int32_t(random() % 9), ph = 1 + int32_t(random() % 4);
            // The picture is at least two pixels wider and higher than the motif, so that some of
            // it is left beside the frame: the 1 x 9 case with a 5 x 3 motif becomes 7 x 9.
            Picture picture = RandomWidePicture(
                random, {std::max(c.width, pw + 2), std::max(c.height, ph + 2), c.wallPercent});
            Load(picture);
            RandomPattern m = FrameRandomMotif(random, pw, ph);
            // At 100 percent the pattern keeps the motif's size, so the index below can use pw as
            // the row length.
            g_PatternResizePercent = 100;
            g_FloatSourceRect = BuildPatternFromFrame();
            g_FillMaskPlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
            for (int fill = 0; fill < 2; ++fill) { // the second shows the mask of the first goes
                // The seed can land on a wall or on the motif itself; the area is then the
                // connected pixels of that colour.
                Point seed = {int32_t(random() % uint32_t(g_ImageWidth)),
                              int32_t(random() % uint32_t(g_ImageHeight))};
                g_PatternShiftMode = int32_t(random() % 3);
                g_PatternShiftPercent = double(random() % 101);
                g_PatternDropPercent = double(random() % 101);
                g_TransparencyOn = int32_t(random() % 2);
                PFillSubCommands[kPFillDiagonalsRecord].state = int32_t(random() % 2);
                SCOPED_TRACE(testing::Message()
                             << g_ImageWidth << " x " << g_ImageHeight << " round " << round
                             << " fill " << fill << " mode " << g_PatternShiftMode);
                // qx runs from -20 to 19 and qy from -10 to 9, so the tile may start left of or
                // above the image.
                const int32_t qx = int32_t(random() % 40) - 20, qy = int32_t(random() % 20) - 10;
                const Rect p = {0, 0, pw - 1, ph - 1}, q = {qx, qy, qx + pw - 1, qy + ph - 1};
                TakeUndoSnapshot(1);
                const std::vector<uint8_t> before = ImageCopy();
                const std::vector<bool> in =
                    AreaOfSeed(seed, PFillSubCommands[kPFillDiagonalsRecord].state);
                Rect traced;
                ASSERT_EQ(PatternFillRegion(seed.x, seed.y, p, q, &traced), 1);
                // The area is walked by storage row, so the tile's place has to be in storage rows
                // as well.
                const Rect qs = ToStorageRows(q, g_ImageHeight);
                for (size_t i = 0; i < in.size(); ++i) {
                    uint32_t expected = ValueOf(before.data() + i * 3);
                    int32_t x = int32_t(i % size_t(g_ImageWidth));
                    int32_t row = int32_t(i / size_t(g_ImageWidth));
                    if (in[i]) {
                        Point s = PatternFillSourcePoint(x, row, p, qs);
                        expected =
                            PatternPixelOver(g_PatternPixels, g_PatternMask,
                                             size_t(s.y) * size_t(pw) + size_t(s.x), expected);
                    }
                    ASSERT_EQ(ValueOf(g_ImageBits + i * 3), expected) << x << "," << row;
                    // The mask holds 1 for the whole area, also where a gap or the transparent
                    // colour left the pixel as it was.
                    ASSERT_EQ(g_FillMaskPlane[i], in[i] ? 1 : 0) << x << "," << row;
                }
                ASSERT_EQ(traced, BoundsOf(in));
                // Comes last because it restores the image, which gives the second fill the same
                // picture to start from.
                ExpectUndoOfTracedRows(traced, before);
            }
            FreePattern();
            FreeBlock(g_FillMaskPlane);
            g_FillMaskPlane = nullptr;
        }
    RestorePatternSettings();
}

// Makes the same comparison for the rotated pattern, whose expected pixels come from the framed
// part of the image and not from a built copy. The turn and the place go in through
// g_RotateFillParams, so the fields set here must be ready before the call.
TEST_F(FillEngine, RotatePatternFillsOfLongRunsTakeEveryPixelsOwnTurn) {
    std::mt19937 random(88);
    RotateFillParams& rp = g_RotateFillParams;
    for (const WideCase& c : kWideCases)
        for (int round = 0; round < 12; ++round) {
            const int32_t pw = 1 + int32_t(random() % 7), ph = 1 + int32_t(random() % 4);
            Picture picture = RandomWidePicture(
                random, {std::max(c.width, pw + 2), std::max(c.height, ph + 2), c.wallPercent});
            Load(picture);
            RandomPattern m = FrameRandomMotif(random, pw, ph);
            g_FillMaskPlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
            for (int fill = 0; fill < 2; ++fill) {
                Point seed = {int32_t(random() % uint32_t(g_ImageWidth)),
                              int32_t(random() % uint32_t(g_ImageHeight))};
                g_PatternShiftMode = random() % 4 ? 0 : 1 + int32_t(random() % 2);
                g_TransparencyOn = int32_t(random() % 2);
                g_FillDiagonals = int32_t(random() % 2); // the fill keeps the last one set
                const int32_t dx = int32_t(random() % 30) - 10, dy = int32_t(random() % 20) - 5;
                rp.defineRect = {dx, dy, dx + pw - 1, dy + ph - 1};
                // Whole-number division rounds the centre towards the first pixel: a width of 4
                // gives an offset of 1.
                rp.defineCentre = {dx + (pw - 1) / 2, dy + (ph - 1) / 2};
                // Twelfths of a circle put many points on whole numbers; others anywhere.
                double angle = random() % 2 ? M_PI * double(random() % 12) / 6
                                            : double(random() % 6283) / 1000;
                rp.sinAngle = std::sin(angle), rp.cosAngle = std::cos(angle);
                rp.placeCentre = {int32_t(random() % 120) - 10, int32_t(random() % 40) - 10};
                SCOPED_TRACE(testing::Message()
                             << g_ImageWidth << " x " << g_ImageHeight << " round " << round
                             << " fill " << fill << " angle " << angle);
                BackupImageRect(m.frame.left, m.frame.top, m.frame.right, m.frame.bottom);
                const std::vector<uint8_t> before = ImageCopy();
                const std::vector<bool> in = AreaOfSeed(seed, g_FillDiagonals);
                // This is the frame with inclusive right and bottom, the form passed to
                // RotateFillRegion, while BackupImageRect gets the exclusive one.
                const Rect f = {m.frame.left, m.frame.top, m.frame.right - 1, m.frame.bottom - 1};
                Rect traced;
                ASSERT_EQ(RotateFillRegion(seed.x, seed.y, f, rp.defineRect, &traced), 1);
                const Rect p = RotateFillPatternRect(), t = RotateFillTileRect();
                for (size_t i = 0; i < in.size(); ++i) {
                    uint32_t expected = ValueOf(before.data() + i * 3);
                    int32_t x = int32_t(i % size_t(g_ImageWidth));
                    int32_t row = int32_t(i / size_t(g_ImageWidth));
                    if (in[i]) {
                        // The source point is a position in the whole image in storage rows, so
                        // the index below multiplies by the image width and not by pw.
                        Point s = RotatedPatternSourcePoint(x, row, p, t);
                        // Pixels are looked up in the copy made before the fill, because the area
                        // may cover the motif and the fill then paints over it.
                        expected = PatternPixelOver(
                            before.data(), g_FramePlane,
                            size_t(s.y) * size_t(g_ImageWidth) + size_t(s.x), expected);
                    }
                    ASSERT_EQ(ValueOf(g_ImageBits + i * 3), expected) << x << "," << row;
                    ASSERT_EQ(g_FillMaskPlane[i], in[i] ? 1 : 0) << x << "," << row;
                }
                ASSERT_EQ(traced, BoundsOf(in));
                // Undo must give back the picture with its motif, so the second fill starts from
                // the same pixels as the first.
                RestoreImageFromUndo();
                ASSERT_EQ(ImageCopy(), before);
            }
            FreeBlock(g_FillMaskPlane);
            g_FillMaskPlane = nullptr;
        }
    RestorePatternSettings();
}

} // namespace
