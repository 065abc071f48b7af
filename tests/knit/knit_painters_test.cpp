// The knit twins of the drawing tools' painters: the pixels they paint take the default stitch
// (or the clone source's), value words stay, rows are saved for undo, nothing outside the image
// is read or written.
#include "../support/knit_image.h"
#include "../support/window_classes.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "fill/fill_engine.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knitedit/knit_painters.h"
#include "tools/air_brush.h"
#include "tools/brush_ramp.h"
#include "tools/clone.h"
#include "tools/curve_geometry.h"
#include "tools/outline_tool.h"
#include "tools/pen_state.h"
#include "tools/random.h"
#include "tools/text_tool.h"
#include "tools/tool_settings.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Runs the painters directly on a small Knit S1 image of one grey and one stitch, then sorts its
// pixels into painted and untouched. Allocate builds that ground and takes the undo snapshot last,
// so an undo returns to exactly this state. The planes are stored with the bottom row first: tests
// that mark the frame plane turn image row y into plane row height - 1 - y, while the pixel
// helpers take image rows. Settings are globals, so a test sets pen width, gauge or brush range
// before it calls a painter.
constexpr uint8_t kGround[3] = {90, 90, 90};
constexpr uint8_t kPaint[3] = {1, 2, 3};

class KnitPainters : public ::testing::Test {
  protected:
    void SetUp() override {
        g_WorkMode = kWorkModeKnitS1;
        g_KnitGauge.reverseJersey = 0;
        savedPenWidth = g_PenWidth;
        std::memcpy(g_CurrentColour, kPaint, 3);
        g_BrushColours[0] = 0x010203; // COLORREF (red low) of kPaint
        g_BrushColourCount = 1;
        g_BrushColourPos = 0;
        Allocate(20, 12);
    }
    void TearDown() override {
        FreeKnitPlanes();
        FreeImageBuffers();
        g_WorkMode = kWorkModeNormal;
        g_KnitGauge.reverseJersey = 0;
        g_PenWidth = savedPenWidth;
        g_CurveRestoreMode = 0;
        g_BrushColourCount = 0;
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
        SetUndoCountSetting(kDefaultUndoCount);
    }

    // Frees the old buffers first, so a test can call it again for another size or a fresh ground.
    void Allocate(int32_t w, int32_t h) {
        FreeKnitPlanes();
        FreeImageBuffers();
        ASSERT_EQ(AllocKnitImage(w, h), 1);
        for (size_t i = 0; i < Pixels(); ++i) {
            std::memcpy(g_ImageBits + i * 3, kGround, 3);
            // Stitch 7 differs from both default stitches, 0 and 1 for reverse jersey, so a pixel
            // whose stitch was not written shows up.
            g_KnitStitchPlane[i] = 7;
            // The value word is the pixel's own index, low byte first: pixel 300 gets 44 and 1.
            // ValuesUntouched compares the high byte with i >> 8 uncut, so test images must stay
            // within 65536 pixels.
            g_KnitValuePlane[2 * i] = uint8_t(i), g_KnitValuePlane[2 * i + 1] = uint8_t(i >> 8);
        }
        TakeUndoSnapshot(1);
    }

    static size_t Pixels() { return size_t(g_ImageWidth) * size_t(g_ImageHeight); }
    static size_t At(int32_t x, int32_t y) { return ImagePixelIndex(x, y); }
    // Colour and stitch must both match. The stitch is 0 by default; tests that set reverseJersey
    // pass 1.
    static bool Painted(int32_t x, int32_t y, uint8_t stitch = 0) {
        return std::memcmp(g_ImageBits + At(x, y) * 3, kPaint, 3) == 0 &&
               g_KnitStitchPlane[At(x, y)] == stitch;
    }
    static bool Untouched(int32_t x, int32_t y) {
        return std::memcmp(g_ImageBits + At(x, y) * 3, kGround, 3) == 0 &&
               g_KnitStitchPlane[At(x, y)] == 7;
    }
    // Painted pixels as a rectangle (inclusive, image rows); every other pixel untouched.
    static Rect PaintedBox(uint8_t stitch = 0) {
        // With nothing painted the box keeps right = -1, which callers test for. A pixel with only
        // its colour or only its stitch changed counts as neither untouched nor painted and fails
        // the expectation below.
        Rect box = {INT32_MAX, INT32_MAX, -1, -1};
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                if (Untouched(x, y)) continue;
                EXPECT_TRUE(Painted(x, y, stitch)) << x << "," << y;
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        return box;
    }
    static bool ValuesUntouched() {
        for (size_t i = 0; i < Pixels(); ++i)
            if (g_KnitValuePlane[2 * i] != uint8_t(i) || g_KnitValuePlane[2 * i + 1] != i >> 8)
                return false;
        return true;
    }
    // The knit undo brings every plane back.
    static void ExpectUndoRestores() {
        UndoRedo(0);
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                EXPECT_TRUE(Untouched(x, y)) << x << "," << y;
    }

    int32_t savedPenWidth = 1;
};

TEST_F(KnitPainters, SprayPaintsByDensityWithTheDefaultStitch) {
    Allocate(200, 100);
    g_KnitGauge.reverseJersey = 1;
    double saved = g_SprayIntensity;
    // At 100 every pixel of the span is painted, so the clipping can be checked exactly: columns 0
    // to 9, the right end included.
    g_SprayIntensity = 100;
    KnitSprayDots(g_ImageBits, g_KnitStitchPlane, -5, 9, 0); // clipped at the left edge
    for (int32_t x = 0; x < 200; ++x)
        EXPECT_EQ(Painted(x, 0, 1), x <= 9) << x;
    g_SprayIntensity = 1.0;
    // A fixed seed makes the number of dots repeatable. At intensity 1 about one pixel in a
    // hundred is painted, some 198 of the 19800 in rows 1 to 99, and the limits below are half and
    // twice that.
    SeedRandom(7);
    for (int32_t y = 1; y < 100; ++y)
        KnitSprayDots(g_ImageBits, g_KnitStitchPlane, 0, 250, y); // past the right edge
    int painted = 0;
    for (int32_t y = 1; y < 100; ++y)
        for (int32_t x = 0; x < 200; ++x)
            painted += Painted(x, y, 1);
    EXPECT_GT(painted, 19800 / 200);
    EXPECT_LT(painted, 19800 * 2 / 100);
    EXPECT_TRUE(ValuesUntouched());
    // The last row is 99, so this call has nothing to paint and must not write past the planes.
    KnitSprayDots(g_ImageBits, g_KnitStitchPlane, 0, 5, 100); // a row below the image
    g_SprayIntensity = saved;
}

// Runs of one frame-plane row; '[' begins, ']' ends, '|' both, '-' inside.
TEST_F(KnitPainters, MarkedRunPaintersPaintTheRunsAndClearTheirMarks) {
    const char* marks = "..[--]..|..[]....[-";
    // Image row 4 of 12 is plane row 7, which is also the row the painter is given.
    int32_t row = g_ImageHeight - 1 - 4;
    for (int32_t x = 0; marks[x]; ++x) {
        uint8_t m = marks[x] == '[' ? kRunBeginMark : marks[x] == ']' ? kRunEndMark : 0;
        if (marks[x] == '|') m = kRunMarks;
        g_FramePlane[size_t(row) * 20 + size_t(x)] |= m;
    }
    g_LinearBrushStart = g_LinearBrushEnd = 101; // every pixel a dot
    ASSERT_EQ(SetupRampLine(&g_BrushRamp, 0, 0, 19, 11), 1);
    ComputeRampLineEnds(&g_BrushRamp, {0, 0, 19, 11});
    g_KnitGauge.reverseJersey = 1;
    ASSERT_EQ(KnitLinearBrush(g_ImageBits, g_FramePlane, 0, row, 19, row, g_UndoRowSpans), 1);
    const char* expected = "..****..*..**.......";
    for (int32_t x = 0; x < 20; ++x) {
        EXPECT_EQ(Painted(x, 4, 1), expected[x] == '*') << x;
        EXPECT_EQ(g_FramePlane[size_t(row) * 20 + size_t(x)] & kRunMarks, 0) << x;
    }
    EXPECT_TRUE(ValuesUntouched());
    ExpectUndoRestores();
    g_BrushColourCount = 0; // an empty set paints nothing and answers 0
    EXPECT_EQ(KnitCircularBrush(g_ImageBits, g_FramePlane, 0, 0, 19, 11, g_UndoRowSpans), 0);
}

// Esc stops a marked-run painter and the outline painter between rows; the rows done stay.
TEST_F(KnitPainters, EscStopsTheMarkedRunAndOutlinePainters) {
    WindowHandle keys = CreateMessageWindow("KnitPaintersKeys", DefWindowProc);
    Allocate(400, 40);
    for (int32_t row = 0; row < 40; ++row) {
        g_FramePlane[size_t(row) * 400] |= kRunBeginMark;
        // The last column serves both painters: the end mark closes the brush's run over the whole
        // row, the border mark gives the outline painter its dot.
        g_FramePlane[size_t(row) * 400 + 399] |= kRunEndMark | kOutlineBorderMark;
    }
    g_LinearBrushStart = g_LinearBrushEnd = 101;
    ASSERT_EQ(SetupRampLine(&g_BrushRamp, 0, 0, 399, 39), 1);
    ComputeRampLineEnds(&g_BrushRamp, {0, 0, 399, 39});
    for (int painter = 0; painter < 2; ++painter) {
        // Posted before the painter starts, so the key is already waiting when the painter looks
        // for it. The answer 0 means stopped.
        PostMessage(keys, WM_KEYDOWN, VK_ESCAPE, 0);
        int done = painter
                       ? KnitDrawOutline(g_ImageBits, g_FramePlane, 0, 0, 399, 39, nullptr)
                       : KnitLinearBrush(g_ImageBits, g_FramePlane, 0, 0, 399, 39, g_UndoRowSpans);
        EXPECT_EQ(done, 0) << painter;
        Message m;
        // Removes key messages that are still queued, so that the second painter meets only its
        // own Esc.
        while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
        }
    }
    // Plane row 0 is the image's bottom row and is painted first, so it is finished when Esc takes
    // effect, while the top row would come last.
    EXPECT_TRUE(Painted(0, 39, 0)); // the bottom row was done
    EXPECT_TRUE(Untouched(200, 0)); // the top row was not
    DestroyWindow(keys);
}

// The dot reaches width - 1 pixels to each side, a square of 2 * width - 1. Width 3 around (8, 5)
// gives reach 2 and the box {6, 3, 10, 7}, both ends included.
TEST_F(KnitPainters, OutlineDotsPaintOnlyAreaPixelsInASquareOfTwiceThePenWidth) {
    for (int32_t width : {1, 3}) {
        SCOPED_TRACE(width);
        Allocate(20, 12);
        std::memset(g_FramePlane, kOutlineAreaMark, Pixels());
        g_PenWidth = width;
        int32_t row = g_ImageHeight - 1 - 5;
        g_FramePlane[size_t(row) * 20 + 8] |= kOutlineBorderMark;
        ASSERT_EQ(KnitDrawOutline(g_ImageBits, g_FramePlane, 0, 0, 19, 11, nullptr), 1);
        int32_t reach = width - 1;
        EXPECT_EQ(PaintedBox(), (Rect{8 - reach, 5 - reach, 8 + reach, 5 + reach}));
        EXPECT_TRUE(ValuesUntouched());
        ExpectUndoRestores();
    }
    // A dot at the corner paints what lies inside; a non-area pixel stays.
    Allocate(20, 12);
    std::memset(g_FramePlane, kOutlineAreaMark, Pixels());
    g_FramePlane[At(1, 11)] = 0;
    g_PenWidth = 2;
    // Takes plane coordinates: (0, 0) is the image's bottom left pixel (0, 11). Pen width 2
    // reaches one pixel, which leaves columns 0 to 1 and rows 10 to 11 inside the image.
    KnitPenDotAt(0, 0);
    EXPECT_EQ(PaintedBox(), (Rect{0, 10, 1, 11}));
    EXPECT_TRUE(Untouched(1, 11));
}

// The centre is rounded first: (4.4, 6.6) becomes (4, 7). An even width has one pixel more before
// the centre than after it, so width 4 at (19.5, 11) is centred on (20, 11), spans columns 18 to
// 21 and rows 9 to 12, and is clipped to {18, 9, 19, 11}.
TEST_F(KnitPainters, CurveStampsPaintASquareOfThePenWidthAndRestoreFromUndo) {
    struct Case {
        int32_t width;
        double x, y;
        Rect box;
    } cases[] = {{1, 4.4, 6.6, {4, 7, 4, 7}},
                 {3, 10, 5, {9, 4, 11, 6}},
                 {3, 5, 0.2, {4, 0, 6, 1}},
                 {4, 19.5, 11, {18, 9, 19, 11}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Allocate(20, 12);
        g_PenWidth = c.width;
        g_KnitGauge.reverseJersey = 1;
        EXPECT_EQ(KnitStampPenDot(c.x, c.y, g_UndoRowSpans), c.box);
        EXPECT_EQ(PaintedBox(1), c.box);
        EXPECT_TRUE(ValuesUntouched());
        // Taking the stroke back puts the saved colour and stitch back.
        g_CurveRestoreMode = 1;
        // The same stamp in restore mode has to cover the same pixels, or part of the stroke would
        // remain. No spans are passed, as nothing new is to be saved.
        KnitStampPenDot(c.x, c.y, nullptr);
        g_CurveRestoreMode = 0;
        EXPECT_EQ(PaintedBox(1).right, -1);
    }
    EXPECT_EQ(KnitStampPenDot(-50, 3, nullptr).left, -1);
}

TEST_F(KnitPainters, CloneCopiesColourAndStitchAndLeavesPixelsWithoutASourceAlone) {
    std::memcpy(g_ImageBits + At(2, 3) * 3, kPaint, 3);
    g_KnitStitchPlane[At(2, 3)] = 5;
    g_CloneSource = {2, 3};
    g_CloneAnchor = {6, 3};
    // The source lies four columns left of the anchor, so columns 5 to 7 read columns 1 to 3. Only
    // column 6 meets the painted pixel; column 5 copies plain ground with its stitch 7.
    KnitCloneSpan(g_ImageBits, g_KnitStitchPlane, 5, 7, 3);
    EXPECT_TRUE(Painted(6, 3, 5));
    EXPECT_EQ(g_KnitStitchPlane[At(5, 3)], 7);
    EXPECT_TRUE(Painted(2, 3, 5));
    // Sources beyond the image's edges: nothing changes.
    std::vector<uint8_t> colour(g_ImageBits, g_ImageBits + Pixels() * 3);
    g_CloneAnchor = {2, 0};
    g_CloneSource = {2, -5};
    // Row 2 would read row 2 - 5 = -3, above the image. In the next call columns 0 to 19 would
    // read columns -22 to -3, left of it.
    KnitCloneSpan(g_ImageBits, g_KnitStitchPlane, 0, 19, 2);
    g_CloneSource = {-20, 3};
    KnitCloneSpan(g_ImageBits, g_KnitStitchPlane, 0, 19, 3);
    EXPECT_TRUE(std::equal(colour.begin(), colour.end(), g_ImageBits));
    EXPECT_TRUE(ValuesUntouched());
}

TEST_F(KnitPainters, TextInksWithTheDefaultStitchAndSkipsACharacterOutsideTheImage) {
    Allocate(80, 60);
    LogFont font = {-24, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"};
    g_KnitGauge.reverseJersey = 1;
    g_TextPen = {10, 40};
    Point next;
    Rect box = KnitDrawText(nullptr, "W", &next, font, 0x010203);
    ASSERT_NE(box.left, -1);
    EXPECT_GT(next.x, 10);
    EXPECT_EQ(next.y, 40);
    Rect ink = PaintedBox(1);
    // The returned box has exclusive right and bottom edges while PaintedBox includes its last
    // pixels, hence the strict comparisons there.
    EXPECT_GE(ink.left, box.left);
    EXPECT_LT(ink.right, box.right);
    EXPECT_GE(ink.top, box.top);
    EXPECT_LT(ink.bottom, box.bottom);
    EXPECT_TRUE(ValuesUntouched());
    ExpectUndoRestores();
    // Only five columns are left of the image's 80, too few for a W of this size. The character is
    // left out whole instead of being clipped, and left = -1 reports that nothing was drawn.
    g_TextPen = {75, 40};
    EXPECT_EQ(KnitDrawText(nullptr, "W", &next, font, 0x010203).left, -1);
    EXPECT_EQ(PaintedBox(1).right, -1);
}

} // namespace
