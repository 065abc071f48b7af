#include "../colour/colour_tool_fixture.h"
#include "../support/frame_plane.h"

#include "drawarea/image_backup.h"
#include "drawarea/overlay.h"
#include "drawarea/tool_preview.h"
#include "file/floating_place.h"
#include "fill/pattern_fill.h"
#include "fill/pattern_map.h"
#include "fill/rotate_fill.h"
#include "fill/rotate_fill_geometry.h"
#include "fill/rotate_fill_preview.h"
#include "fill/rotate_fill_tool.h"
#include "frame/drag_placement.h"
#include "frame/frame_settings.h"
#include "shell/panes.h"
#include "shell/view_toggles.h"

#include "platform/msgbox.h"
#include "platform/paint.h"
#include "shell/alloc.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

RotateFillParams& Params() {
    return g_RotateFillParams;
}

// The pointer at `degrees` clockwise from straight up, far from the centre.
Point PointerAt(Point c, double degrees) {
    double a = degrees * 3.14159265358979 / 180.0;
    return {c.x + int32_t(std::lround(1000 * std::sin(a))),
            c.y - int32_t(std::lround(1000 * std::cos(a)))};
}

double AngleDegrees() {
    return std::atan2(Params().sinAngle, Params().cosAngle) * 57.29577951471995;
}

TEST(RotateFillAngle, StepModeSnapsToThirtyDegreesHalvesAwayFromZero) {
    Params().defineCentre = {32, 24};
    const struct {
        double pointer, snapped;
    } cases[] = {{16, 30}, {-16, -30}, {14, 0}, {46, 60}, {180, 180}, {-104, -90}};
    for (auto c : cases) {
        Point p = PointerAt(Params().defineCentre, c.pointer);
        SetRotateFillAngle(p.x, p.y, 1);
        EXPECT_NEAR(std::fabs(AngleDegrees()), std::fabs(c.snapped), 1e-6) << c.pointer;
        if (c.snapped != 0 && c.snapped != 180) {
            EXPECT_EQ(AngleDegrees() < 0, c.snapped < 0) << c.pointer;
        }
    }
}

TEST(RotateFillAngle, APointerRightIsAnExactQuarterTurnAndTheCentreKeepsTheAngle) {
    Params().defineCentre = {32, 24};
    SetRotateFillAngle(40, 24, 0);
    EXPECT_EQ(Params().sinAngle, 1.0);
    EXPECT_EQ(Params().cosAngle, 0.0);
    SetRotateFillAngle(32, 24, 0);
    EXPECT_EQ(Params().sinAngle, 1.0);
    EXPECT_EQ(Params().cosAngle, 0.0);
    SetRotateFillAngle(32, 10, 0); // straight up is upright
    EXPECT_EQ(Params().sinAngle, 0.0);
    EXPECT_EQ(Params().cosAngle, 1.0);
}

// A 64 x 48 image with a 4 x 3 motif of distinct colours framed at (2, 2), and a flat area
// (20, 16)-(60, 44) inside a border of another colour.
struct RotateFill : ColourToolTest {
    static constexpr uint32_t kArea = 0x203040, kBorder = 0x102030;
    static constexpr Rect kFilled = {20, 16, 60, 44};

    void SetUp() override {
        ColourToolTest::SetUp();
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                Put(x, y, InArea(x, y) ? kArea : kBorder);
        for (int32_t y = 2; y < 5; ++y)
            for (int32_t x = 2; x < 6; ++x)
                Put(x, y, 0x800000u + uint32_t(x * 16 + y));
        SetRectangularFrame({2, 2, 6, 5});
        before = Image();
        g_PatternShiftMode = 0;
    }
    void TearDown() override {
        FreeBlock(g_FillMaskPlane);
        g_FillMaskPlane = nullptr;
        g_PatternShiftMode = 0;
        ColourToolTest::TearDown();
    }
    static bool InArea(int32_t x, int32_t y) {
        return x >= kFilled.left && x < kFilled.right && y >= kFilled.top && y < kFilled.bottom;
    }
    static void Put(int32_t x, int32_t y, uint32_t v) {
        SetPixel(x, y, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16));
    }
    uint32_t Before(int32_t x, int32_t y) const { return PixelOf(before, x, y); }
    static uint32_t PixelOf(const std::vector<uint8_t>& image, int32_t x, int32_t y) {
        const uint8_t* p = image.data() + ImagePixelIndex(x, y) * 3;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    // Pixels of the last placing preview of image rectangle r (inclusive, in the view at 1:1)
    // other than the direct inverse of each pixel gives over the image: the turned frame where
    // its source is framed and not the transparent colour (blue), else the image.
    static int WrongPlacedPixels(Rect r) {
        const std::vector<uint8_t> image = Image();
        const ToolPreviewBuffer& b = g_ToolPreviewBuffer;
        if (b.width != r.right - r.left + 1 || b.height != r.bottom - r.top + 1) return -1;
        int wrong = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x) {
                uint32_t expected = PixelOf(image, x, y);
                if (RotateFillSourcePointPlaced(x, y)) {
                    Point s = Params().lastSource;
                    uint32_t v = PixelOf(image, s.x, s.y);
                    if ((g_FramePlane[ImagePixelIndex(s.x, s.y)] & kFrameInside) &&
                        (!g_TransparencyOn || v != 0xFFu))
                        expected = v;
                }
                const uint8_t* shown =
                    b.bits + (size_t(r.bottom - y) * size_t(b.stride) + size_t(x - r.left)) * 3;
                wrong += (uint32_t(shown[0]) | uint32_t(shown[1]) << 8 |
                          uint32_t(shown[2]) << 16) != expected;
            }
        return wrong;
    }
    // The upright copy picked up at `define`, turned by `degrees`, the pattern placed at point.
    void Prepare(Rect define, double degrees, Point place) {
        RotateFillParams& p = Params();
        p.defineRect = define;
        p.defineCentre = {(define.left + define.right) / 2, (define.top + define.bottom) / 2};
        p.sourceCentre = {(g_FrameRect.left + g_FrameRect.right) / 2,
                          (g_FrameRect.top + g_FrameRect.bottom) / 2};
        p.sinAngle = std::sin(degrees * 0.017453292519444445);
        p.cosAngle = std::cos(degrees * 0.017453292519444445);
        p.dragPoint = 0;
        p.fixedRotatedBounds = RotatedFillBounds(define);
        PlaceRotatedFillRect(place.x, place.y);
    }
    int FillAt(Point p) {
        const Rect& f = g_FrameRect;
        BackupImageRect(f.left, f.top, f.right, f.bottom);
        Rect traced;
        return RotateFillRegion(p.x, p.y, {f.left, f.top, f.right - 1, f.bottom - 1},
                                Params().defineRect, &traced);
    }
    std::vector<uint8_t> before;
};

// The placing preview at 1:1 against the direct inverse of every pixel: the turned frame
// where its source is framed and not transparent, else the image; lastSource is the last
// pixel's source.
TEST_F(RotateFill, ThePlacingPreviewShowsTheTurnedFrameWhereItsSourceIsFramedAndOpaque) {
    SetRectangularFrame({20, 16, 44, 34});
    for (int32_t y = 16; y < 34; ++y)
        for (int32_t x = 20; x < 44; ++x)
            Put(x, y, 0x400000u + uint32_t(x * 256 + y));
    g_FramePlane[ImagePixelIndex(30, 20)] = 0; // irregular: one hole
    Put(25, 25, 0x0000FFu);
    before = Image();
    g_TransparencyOn = 1;
    g_TransparentColour = MakeColour(0, 0, 0xFF);
    g_GridState = 0;
    g_VisibleRect = {0, 0, g_ImageWidth, g_ImageHeight};
    const Rect whole = {0, 0, g_ImageWidth - 1, g_ImageHeight - 1};
    for (double degrees : {0.0, 30.0, 90.0, 135.0, 263.7}) {
        Prepare({20, 16, 43, 33}, degrees, {31, 23});
        DrawRotateFillPlaced(nullptr, whole);
        Point last = Params().lastSource;
        EXPECT_EQ(WrongPlacedPixels(whole), 0) << degrees;
        RotateFillSourcePointPlaced(g_ImageWidth - 1, 0);
        EXPECT_EQ(last.x, Params().lastSource.x) << degrees;
        EXPECT_EQ(last.y, Params().lastSource.y) << degrees;
    }
    g_TransparencyOn = 0;
}

// The copy kept between moves: each move, whichever columns and rows of the turned frame it
// newly reaches, equals the copy turned afresh at the new centre.
TEST_F(RotateFill, EveryMoveOfThePlacedCopyEqualsTheCopyTurnedAtTheNewCentre) {
    SetRectangularFrame({20, 16, 44, 34});
    for (int32_t y = 16; y < 34; ++y)
        for (int32_t x = 20; x < 44; ++x)
            Put(x, y, 0x400000u + uint32_t(x * 256 + y));
    g_FramePlane[ImagePixelIndex(30, 20)] = 0;
    Put(25, 25, 0x0000FFu);
    g_TransparencyOn = 1;
    g_TransparentColour = MakeColour(0, 0, 0xFF);
    g_GridState = 0;
    g_VisibleRect = {0, 0, g_ImageWidth, g_ImageHeight};
    // A part of the view smaller than the copy: each centre asks for other columns and rows.
    const Rect part = {18, 12, 42, 32};
    for (double degrees : {30.0, 90.0}) {
        Prepare({20, 16, 43, 33}, degrees, {31, 23});
        for (Point c : {Point{31, 23}, Point{40, 23}, Point{20, 23}, Point{31, 32}, Point{31, 12},
                        Point{60, 45}, Point{31, 23}}) {
            Params().placeCentre = c;
            DrawRotateFillPlaced(nullptr, part);
            EXPECT_EQ(WrongPlacedPixels(part), 0) << degrees << " at " << c.x << "," << c.y;
        }
    }
    // Transparency switched off between moves shows the blue pixel.
    g_TransparencyOn = 0;
    DrawRotateFillPlaced(nullptr, part);
    EXPECT_EQ(WrongPlacedPixels(part), 0);
}

TEST_F(RotateFill, TheTileRectangleWrapsIntoThePatternFromEverySide) {
    Prepare({30, 30, 33, 32}, 0, {32, 31}); // placeCentre on defineCentre
    Rect p = RotateFillPatternRect(), t = RotateFillTileRect();
    const struct {
        Point target, frame;
    } cases[] = {
        {{30, 30}, {2, 2}}, // the tile's top-left is the frame's
        {{29, 30}, {5, 2}}, // a column left of it: the frame's rightmost column
        {{30, 29}, {2, 4}}, // a row above it: the frame's bottom row
        {{33, 32}, {5, 4}}, // the tile's bottom-right
        {{-7, 60}, {5, 2}}, // far away, still inside the pattern
    };
    for (auto c : cases) {
        int64_t i = RotatedPatternPixelIndex(c.target.x, g_ImageHeight - 1 - c.target.y, p, t);
        EXPECT_EQ(i, int64_t(ImagePixelIndex(c.frame.x, c.frame.y)))
            << c.target.x << "," << c.target.y;
    }
}

TEST_F(RotateFill, AtAngleZeroTheFillIsPatternFillsTilingAtThePlacedCentre) {
    g_FillMaskPlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    Prepare({40, 8, 43, 10}, 0, {33, 30});
    ASSERT_EQ(FillAt({33, 30}), 1);
    Point c = Params().placeCentre;
    Rect q = {c.x - 1, c.y - 1, c.x + 2, c.y + 1}; // the placed rectangle of a 4 x 3 frame
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            uint32_t expected = Before(x, y);
            if (InArea(x, y))
                expected = Before(2 + FloorMod(x - q.left, 4), 2 + FloorMod(y - q.top, 3));
            ASSERT_EQ(Bgr(x, y), expected) << x << "," << y;
            ASSERT_EQ(g_FillMaskPlane[ImagePixelIndex(x, y)], InArea(x, y) ? 1 : 0);
        }
}

TEST_F(RotateFill, AQuarterTurnTakesTheColumnRightFromTheRowAbove) {
    g_FillMaskPlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    Prepare({40, 8, 43, 10}, 90, {33, 30});
    Point c = Params().placeCentre;
    ASSERT_EQ(FillAt({33, 30}), 1);
    // Seen from placeCentre, a step right reads one pattern row up of the same column.
    for (int32_t k = -3; k <= 3; ++k) {
        Point s = {41 + 0, 9 - k}; // defineCentre is (41, 9)
        uint32_t expected = Before(2 + FloorMod(s.x - 40, 4), 2 + FloorMod(s.y - 8, 3));
        EXPECT_EQ(Bgr(c.x + k, c.y), expected) << k;
    }
}

// The fill steps the turn along each row: every source pixel must be the one that the turn of
// its target alone gives, over the pointer's angles and the turns by twelfths of a circle
// (whose sines and cosines put many points on or a hair beside whole numbers), near and far
// centres, tile sizes and long rows.
TEST_F(RotateFill, TheSteppedRowTakesTheSourcePixelOfEveryPixelsOwnTurn) {
    std::vector<std::pair<double, double>> angles;
    for (int twelfths = 0; twelfths < 12; ++twelfths)
        angles.push_back({std::sin(M_PI * twelfths / 6), std::cos(M_PI * twelfths / 6)});
    std::mt19937 random(86);
    for (int i = 0; i < 30; ++i) {
        Params().defineCentre = {0, 0};
        SetRotateFillAngle(int32_t(random() % 201) - 100, int32_t(random() % 201) - 100, i % 2);
        angles.push_back({Params().sinAngle, Params().cosAngle});
    }
    const struct {
        Rect p, t; // storage rows
    } tiles[] = {{{2, 43, 5, 45}, {2, 43, 5, 45}}, {{2, 45, 2, 45}, {-7, 30, -7, 30}}};
    const Point centres[][2] = {{{32, 24}, {3, 3}}, {{-5000, 70000}, {50000, -20000}}};
    std::vector<int64_t> stepped(2000);
    for (const auto& [sine, cosine] : angles)
        for (const auto& tile : tiles)
            for (const auto& centre : centres)
                for (int32_t first : {-1000, 97000})
                    for (int32_t r : {0, 17, 23, 47}) {
                        Params().sinAngle = sine, Params().cosAngle = cosine;
                        Params().placeCentre = centre[0];
                        Params().defineCentre = centre[1];
                        int32_t last = first + int32_t(stepped.size()) - 1;
                        RotatedPatternRowIndices(first, last, r, tile.p, tile.t, stepped.data());
                        for (int32_t x = first; x <= last; ++x)
                            ASSERT_EQ(stepped[size_t(x - first)],
                                      RotatedPatternPixelIndex(x, r, tile.p, tile.t))
                                << "sin " << sine << " cos " << cosine << " at " << x << "," << r;
                    }
}

TEST_F(RotateFill, TwoFillsLeaveOnlyTheSecondInTheMask) {
    g_FillMaskPlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    Prepare({40, 8, 43, 10}, 30, {33, 30});
    ASSERT_EQ(FillAt({33, 30}), 1);
    // The border around the area is the second region.
    ASSERT_EQ(FillAt({10, 40}), 1);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            bool second = !InArea(x, y) && !(x >= 2 && x < 6 && y >= 2 && y < 5);
            ASSERT_EQ(g_FillMaskPlane[ImagePixelIndex(x, y)], second ? 1 : 0) << x << "," << y;
        }
    // A seed outside the image fills nothing.
    EXPECT_EQ(FillAt({-1, 5}), 0);
}

TEST_F(RotateFill, VerticalDropOfHalfOfAnOddHeightDropsTheTruncatedHalf) {
    // A 1 x 7 frame: half of 7 rows is a drop of 3.
    SetRectangularFrame({2, 2, 3, 9});
    Prepare({30, 20, 30, 26}, 0, {30, 23});
    g_PatternShiftMode = 2;
    g_PatternDropPercent = 50.0;
    Rect p = RotateFillPatternRect(), t = RotateFillTileRect();
    auto frameRow = [&](int32_t x, int32_t y) {
        int64_t i = RotatedPatternPixelIndex(x, g_ImageHeight - 1 - y, p, t);
        return g_ImageHeight - 1 - int32_t(i / g_ImageWidth);
    };
    EXPECT_EQ(frameRow(30, 20), 2);
    EXPECT_EQ(frameRow(31, 23), 2); // the next tile column starts 3 rows lower
    EXPECT_EQ(frameRow(29, 17), 2); // the one left of it 3 rows higher
    EXPECT_EQ(frameRow(29, 20), 5);
    g_PatternShiftMode = 0;
}

TEST_F(RotateFill, BoundsAreCutToTheImageAndThePlacedRectangleKeptInside) {
    // Turned by 45 degrees, the corner (63, 47) would reach row 48.
    Prepare({60, 45, 63, 47}, 45, {0, 0});
    EXPECT_EQ(Params().rotatedBounds.bottom, g_ImageHeight - 1);
    Rect placed = PlaceRotatedFillRect(200, 200);
    EXPECT_EQ(placed.right, g_ImageWidth - 1);
    EXPECT_EQ(placed.bottom, g_ImageHeight - 1);
    // Drag point 2 hangs the turned bottom-right corner at the pointer.
    Prepare({30, 20, 33, 22}, 30, {0, 0});
    Params().dragPoint = 2;
    Rect r = PlaceRotatedFillRect(35, 30);
    Point corner = Params().rotatedCorners[3];
    EXPECT_EQ(r.left, Params().rotatedBounds.left - corner.x + 35);
    EXPECT_EQ(r.top, Params().rotatedBounds.top - corner.y + 30);
}

// Every area pixel as the turned tiling about `centre` gives it, the rest as before.
void ExpectRotatedFill(const RotateFill& t, Point centre) {
    Params().placeCentre = centre;
    Rect p = RotateFillPatternRect(), q = RotateFillTileRect();
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            uint32_t expected = t.Before(x, y);
            if (RotateFill::InArea(x, y)) {
                Point s = RotatedPatternSourcePoint(x, g_ImageHeight - 1 - y, p, q);
                expected = t.Before(s.x, g_ImageHeight - 1 - s.y);
            }
            ASSERT_EQ(RotateFill::Bgr(x, y), expected) << x << "," << y;
        }
}

bool Same(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

CommandRecord& Sub(int record) {
    return RotateFillCmdSubCommands[record];
}

TEST_F(RotateFill, CentreAngleFillAndPositionThroughTheWindow) {
    Sub(kRotateFillStepRecord).state = 0;
    StartTool(RotateFillCmdProc);
    ASSERT_EQ(g_ToolState, 1);
    ASSERT_NE(g_FillMaskPlane, nullptr);
    // State 1: the upright copy follows the pointer; a click picks its centre.
    Move({41, 9});
    EXPECT_EQ(Params().previewRect, (Rect{39, 8, 42, 10}));
    Click({41, 9});
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_EQ(g_PanelProc, RotateFillPanelProc);
    EXPECT_EQ(Params().defineRect, (Rect{39, 8, 42, 10}));
    EXPECT_TRUE(Same(Params().defineCentre, {40, 9}));
    EXPECT_TRUE(Same(Params().sourceCentre, {4, 3}));
    // State 2: the pointer right of the centre is a quarter turn.
    Move({50, 9});
    EXPECT_EQ(Params().sinAngle, 1.0);
    Click({50, 9});
    EXPECT_EQ(g_ToolState, 3);
    EXPECT_EQ(g_PanelProc, DragPointIndicatorProc);
    // State 3: a click fills the area and stays in state 3.
    Move({33, 30});
    Click({33, 30});
    EXPECT_EQ(g_ToolState, 3);
    EXPECT_EQ(g_LastFillRect, kFilled);
    Point filledAt = Params().fillPosition;
    ExpectRotatedFill(*this, filledAt);
    EXPECT_EQ(Params().lastSin, 1.0);
    // State 4: the pattern slides inside the last fill; a click commits it.
    RunHandlerRecord(&Sub(kRotateFillPositionRecord));
    EXPECT_EQ(g_ToolState, 4);
    EXPECT_EQ(g_OverlayMode, 12);
    RunHandlerRecord(&Sub(kRotateFillPositionRecord)); // pressed again: still positioning
    EXPECT_EQ(g_ToolState, 4);
    Move({5, 40}); // outside the fill: ignored
    EXPECT_TRUE(Same(Params().fillPosition, filledAt));
    Move({37, 33});
    EXPECT_FALSE(Same(Params().fillPosition, filledAt));
    Point moved = Params().fillPosition;
    Click({37, 33});
    EXPECT_EQ(g_ToolState, 3);
    EXPECT_EQ(g_OverlayMode, 1);
    ExpectRotatedFill(*this, moved);
    // Undo takes the fill and its new position back together.
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(Image(), before);
    RunHandlerRecord(&Sub(kRotateFillPositionRecord));
    EXPECT_EQ(g_ToolState, 3); // the fill is no longer on the current level
    // Re-define goes back to picking the centre; Mirrored Last Angle turns the other way.
    RunHandlerRecord(&Sub(kRotateFillBackStepRecord));
    EXPECT_EQ(g_ToolState, 1);
    RunHandlerRecord(&Sub(kRotateFillMirrorRecord));
    EXPECT_EQ(g_ToolState, 3);
    EXPECT_EQ(Params().sinAngle, -1.0);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_FillMaskPlane, nullptr);
}

// The strip that no card holds, started from its own record: the main tool's fill in the shift
// mode it finds, without a fill mask or a position mode.
TEST_F(RotateFill, TheHalfDropStripFillsInThePresentModeWithoutMaskOrPosition) {
    auto fillWith = [&](CommandRecord* record, int dropToggle) {
        SendMessage(main, UM_COMMAND_START, 0, LPARAM(record));
        if (dropToggle) RunHandlerRecord(&Sub(kRotateFillDropRecord));
        EXPECT_EQ(g_PatternShiftMode, 2);
        Move({41, 9});
        Click({41, 9});
        Move({50, 9});
        Click({50, 9});
        EXPECT_EQ(g_ToolState, 3);
        Move({33, 30});
        Click({33, 30});
        std::vector<uint8_t> filled = Image();
        SendMessage(main, UM_UNDO, 0, 0);
        EXPECT_EQ(Image(), before);
        return filled;
    };
    Sub(kRotateFillStepRecord).state = 0;
    FillRotateFillCmdSubCommands(RotateFillCmdSubCommands);
    CommandRecord mainRecord = {};
    SetCommandRecord(&mainRecord, 862, 0, "RotateFillCmd", "RotateFillCmd", kKindTool, 0, 7, 0,
                     TableAction(RotateFillCmdSubCommands));
    SetCommandRecord(&RotateFillCmdSubCommands[0], 862, 0, "RotateFillCmd", "RotateFillCmd",
                     kKindImmediate, 0, 0, 0, ToolAction(RotateFillCmdProc));
    std::vector<uint8_t> byMainTool = fillWith(&mainRecord, 1);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    ASSERT_NE(byMainTool, before);

    g_PatternShiftMode = 2;
    FillHalfDropRotateFillSubCommands(HalfDropRotateFillSubCommands);
    std::vector<uint8_t> byStrip = fillWith(&g_HalfDropRotateFillRecord, 0);
    EXPECT_EQ(g_ToolProc, HalfDropRotateFillCmdProc);
    EXPECT_EQ(g_SubCommandCount, 3);
    EXPECT_EQ(g_PanelProc, RotateFillShiftPanelProc);
    EXPECT_EQ(g_FillMaskPlane, nullptr);
    EXPECT_EQ(g_LastFillRect.left, -1);
    EXPECT_EQ(byStrip, byMainTool);
    RunHandlerRecord(&Sub(kRotateFillPositionRecord)); // not this strip's: only released
    EXPECT_EQ(g_ToolState, 3);
    // Its own step toggle snaps the angle.
    SendMessage(g_hFunctionStatusArea, UM_PRESS_SUBCOMMAND, kHalfDropRotateFillBackStepRecord, 0);
    EXPECT_EQ(g_ToolState, 1);
    SendMessage(g_hFunctionStatusArea, UM_PRESS_SUBCOMMAND, kHalfDropRotateFillStepRecord, 0);
    EXPECT_EQ(HalfDropRotateFillSubCommands[kHalfDropRotateFillStepRecord].state, 1);
    Move({41, 9});
    Click({41, 9});
    Move({50, 6}); // about 71 degrees: 60 in steps
    EXPECT_NEAR(std::asin(Params().sinAngle) * 57.29577951308232, 60.0, 1e-6);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    HalfDropRotateFillSubCommands[kHalfDropRotateFillStepRecord].state = 0;
}

// The preview shows the frame's present content: a fill that paints part of the frame shows in
// the next move, and so does its undo.
TEST_F(RotateFill, AFillOverTheFrameShowsInTheNextPlacingPreview) {
    SetRectangularFrame({2, 2, 8, 6}); // the motif and a strip of the border
    StartTool(RotateFillCmdProc);
    Click({41, 9});
    Click({50, 9});
    ASSERT_EQ(g_ToolState, 3);
    Move({33, 30});
    ASSERT_EQ(WrongPlacedPixels(Params().previewRect), 0);
    Click({10, 40}); // the border, the frame's strip with it
    ASSERT_NE(Image(), before);
    Move({34, 30});
    EXPECT_EQ(WrongPlacedPixels(Params().previewRect), 0);
    SendMessage(main, UM_UNDO, 0, 0);
    ASSERT_EQ(Image(), before);
    Move({33, 30});
    EXPECT_EQ(WrongPlacedPixels(Params().previewRect), 0);
    SendMessage(main, UM_COMMAND_END, 0, 0);
}

TEST_F(RotateFill, LastAngleBeforeThePointerCameCentresTheCopyInTheView) {
    Params().lastSin = 0.5, Params().lastCos = std::sqrt(0.75);
    StartTool(RotateFillCmdProc);
    RunHandlerRecord(&Sub(kRotateFillLastAngleRecord));
    EXPECT_EQ(g_ToolState, 3);
    const Rect& v = g_VisibleRect;
    Rect d = Params().defineRect;
    EXPECT_EQ(d.left, (v.left + v.right) / 2 - 2);
    EXPECT_EQ(d.top, (v.top + v.bottom) / 2 - 1);
    EXPECT_EQ(d.right - d.left + 1, 4);
    EXPECT_EQ(Params().sinAngle, 0.5);
    // D cycles the drag point through the centre and the four corners.
    for (int32_t expected : {1, 2, 3, 4, 0}) {
        SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
        EXPECT_EQ(Params().dragPoint, expected);
    }
    Params().lastSin = 0, Params().lastCos = 1;
}

TEST_F(RotateFill, TheAnglePanelShowsAndTakesTheAngle) {
    StartTool(RotateFillCmdProc);
    Click({41, 9});
    // Nearly straight down: an angle past a quarter turn shows as itself.
    Move({42, 30});
    UpdateWindow(g_hFunctionStatusArea);
    WindowHandle owner = g_hFunctionStatusArea;
    WindowHandle field = FindChildById(owner, 101);
    ASSERT_NE(field, nullptr);
    char text[16] = {};
    GetWindowText(field, text, sizeof text);
    double shown = std::atof(text);
    EXPECT_GT(shown, 170.0);
    SetWindowText(field, text);
    SendMessage(owner, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(g_ToolState, 3);
    EXPECT_NEAR(AngleDegrees(), shown, 0.01);
    EXPECT_DOUBLE_EQ(TypedRotateFillAngle("x12"), 0.0);
    EXPECT_DOUBLE_EQ(TypedRotateFillAngle("nan"), 0.0);
    EXPECT_DOUBLE_EQ(TypedRotateFillAngle("-30.5"), -30.5);
}

TEST_F(RotateFill, TheShiftPanelEditsThePercentOfItsMode) {
    StartTool(RotateFillCmdProc);
    Click({41, 9});
    Click({41, 2});
    RunHandlerRecord(&Sub(kRotateFillDropRecord));
    EXPECT_EQ(g_PatternShiftMode, 2);
    EXPECT_EQ(g_PanelProc, RotateFillShiftPanelProc);
    WindowHandle owner = g_hFunctionStatusArea;
    WindowHandle field = FindChildById(owner, 103);
    ASSERT_NE(field, nullptr);
    const struct {
        const char* typed;
        double kept;
    } cases[] = {{"25", 25}, {"0", 25}, {"100", 25}, {"abc", 25}, {"99.5", 99.5}};
    for (auto c : cases) {
        SetWindowText(field, c.typed);
        SendMessage(owner, WM_COMMAND, IDOK, 0);
        EXPECT_DOUBLE_EQ(g_PatternDropPercent, c.kept) << c.typed;
    }
    g_PatternDropPercent = 50.0;
    RunHandlerRecord(&Sub(kRotateFillShiftRecord));
    EXPECT_EQ(g_PatternShiftMode, 1);
    EXPECT_EQ(Sub(kRotateFillDropRecord).state, 0);
    RunHandlerRecord(&Sub(kRotateFillShiftRecord));
    EXPECT_EQ(g_PanelProc, DragPointIndicatorProc);
}

TEST_F(RotateFill, WithoutAFrameTheCommandSaysSoAndEnds) {
    g_FrameRect = {-1, -1, -1, -1};
    std::string said = AnsweringBox([&] { StartTool(RotateFillCmdProc); });
    EXPECT_NE(said.find("Frame has not been defined"), std::string::npos);
    EXPECT_EQ(g_FillMaskPlane, nullptr);
}

} // namespace
