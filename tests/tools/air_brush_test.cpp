/*
 * Drives the air brush through window messages and checks what it paints, mostly by counting dots
 * in parts of the image. The AirBrush fixture prepares a grey image with an island of another
 * colour and sets the brush globals that the tool reads; its helpers start the tool, draw lines
 * and count. AirBrushPanels builds on it to type into the boxes of the status area and press the
 * arrows there, then compares the globals with the text shown. Undo is used both as something to
 * check and to clear the image between cases.
 */
#include "../colour/colour_tool_fixture.h"

#include "colour/colour_state.h"
#include "shell/panes.h"
#include "tools/air_brush.h"
#include "tools/air_brush_panels.h"
#include "tools/brush_colour_window.h"
#include "tools/pen_state.h"
#include "tools/random.h"

#include "platform/controls.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cmath>

namespace {

// Red is the low byte here. In the values of Bgr the third component is the high byte, so 0xFF0000
// is blue in this list but a red dot in Dot.
constexpr int32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

struct AirBrush : ColourToolTest {
    // The other suites of this binary load the module of their own.
    static void TearDownTestSuite() { FreeLanguageModule(); }
    void SetUp() override {
        ColourToolTest::SetUp();
        // A one-colour image with an island of another colour.
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                SetPixel(x, y, 200, 200, 200);
        // The island covers 8 x 8 pixels, columns 28 to 35 and rows 20 to 27. IslandKept reads the
        // same range, so the two must change together.
        for (int32_t y = 20; y < 28; ++y)
            for (int32_t x = 28; x < 36; ++x)
                SetPixel(x, y, 1, 2, 3);
        // The third component of 255 makes the dots 0xFF0000 in Bgr, the value that Dot looks for.
        g_CurrentColour[0] = 0, g_CurrentColour[1] = 0, g_CurrentColour[2] = 255;
        g_AirBrushWidth = 9;
        g_SprayIntensity = 99;
        g_LinearBrushStart = g_CircularBrushStart = 1;
        g_LinearBrushEnd = g_CircularBrushEnd = 99;
    }
    void TearDown() override {
        ColourToolTest::TearDown();
        // The settings are globals that outlive the test, so they are set back for whatever runs
        // next in the process.
        g_AirBrushWidth = 1;
        g_SprayIntensity = 1;
        g_LinearBrushEnd = g_CircularBrushEnd = 35;
    }
    static bool Dot(int32_t x, int32_t y) { return Bgr(x, y) == 0xFF0000u; }
    static bool Background(int32_t x, int32_t y) { return Bgr(x, y) == 0xC8C8C8u; }
    // Dots in the columns (or rows) from `from` to `to`, inclusive.
    static int DotsInColumns(int32_t from, int32_t to) {
        int n = 0;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = from; x <= to; ++x)
                n += Dot(x, y);
        return n;
    }
    static int DotsInRows(int32_t from, int32_t to) {
        int n = 0;
        for (int32_t y = from; y <= to; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                n += Dot(x, y);
        return n;
    }
    // The command seeds the generator with the time: the counts below want a fixed sequence.
    void StartAirBrush() {
        StartTool(AirBrushProc);
        SeedRandom(11);
    }
    void StartLinear() {
        StartAirBrush();
        BrushLCmd();
    }
    // The first click sets the start, the move draws the line out to its end, and the second click
    // fixes the end and starts the fill.
    void LinearLine(Point a, Point b) {
        Click(a);
        Move(b);
        Click(b);
    }
    static bool NoMarks() {
        // The top three bits of a frame plane byte are the marks that a fill must have cleared
        // when it ends.
        for (size_t i = 0; i < size_t(g_ImageWidth) * g_ImageHeight; ++i)
            if (g_FramePlane[i] & 0xE0) return false;
        return true;
    }
    static bool IslandKept() {
        for (int32_t y = 20; y < 28; ++y)
            for (int32_t x = 28; x < 36; ++x)
                if (Bgr(x, y) != 0x030201u) return false;
        return true;
    }
};

TEST(SprayColours, TheSetIsHandedOutInTurnFromTheOneAfterTheLast) {
    const int32_t set[3] = {kRed, kGreen, kBlue};
    std::copy(set, set + 3, g_BrushColours);
    g_BrushColourCount = 3;
    g_BrushColourPos = 0;
    std::vector<int32_t> handed;
    for (int i = 0; i < 6; ++i)
        handed.push_back(NextSprayColour());
    // From position 0 the first colour handed out is the second of the set, and after the last one
    // it wraps round. Six calls end at position 0 again, so with a count of 1 the only colour left
    // is the first, red.
    EXPECT_EQ(handed, (std::vector<int32_t>{kGreen, kBlue, kRed, kGreen, kBlue, kRed}));
    g_BrushColourCount = 1;
    EXPECT_EQ(NextSprayColour(), kRed);
    EXPECT_EQ(NextSprayColour(), kRed);
}

TEST_F(AirBrush, SprayIntensityIsTheShareOfDottedPixels) {
    StartTool(AirBrushProc);
    // The image is 64 x 48, or 3072 pixels. An intensity of 1 should dot about 31 of them, 50
    // about 1536 and 99 about 3041; the bounds leave room for chance.
    struct Case {
        double intensity;
        int least, most; // dots of 3072 pixels
    } cases[] = {{1, 10, 60}, {50, 1400, 1680}, {99, 2980, 3072}};
    for (const Case& c : cases) {
        // The image is made plain again for each intensity, or the dots of the case before would
        // be counted too.
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                SetPixel(x, y, 200, 200, 200);
        g_SprayIntensity = c.intensity;
        SeedRandom(7);
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            SprayRowSpan(0, g_ImageWidth - 1, y);
        int dots = DotsInColumns(0, g_ImageWidth - 1);
        EXPECT_GE(dots, c.least) << c.intensity;
        EXPECT_LE(dots, c.most) << c.intensity;
    }
}

TEST_F(AirBrush, APressSpraysOneDiscAndTheWholeSprayIsOneUndoLevel) {
    std::vector<uint8_t> before = Image();
    StartAirBrush();
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_NE(g_hBrushColourWindow, nullptr);
    Click({10, 10});
    EXPECT_EQ(g_ToolState, 2);
    // A brush 9 wide reaches about 4.5 pixels from the centre, so whatever is farther than 5 from
    // (10, 10) must still be background. The disc has some 64 pixels, and at an intensity of 99
    // more than 40 dots are certain to be expected.
    for (int32_t y = 0; y < 22; ++y)
        for (int32_t x = 0; x < 22; ++x)
            if (std::hypot(x - 10, y - 10) > 5) ASSERT_TRUE(Background(x, y)) << x << "," << y;
    EXPECT_GT(DotsInColumns(6, 14), 40);

    // A move with both buttons stops the spray until the next press.
    SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, WindowPoint({40, 10}));
    Move({50, 10}, MK_LBUTTON | MK_RBUTTON);
    Move({60, 10}, MK_LBUTTON);
    // The second move holds the left button alone and still sprays nothing, because the move
    // before it ended the spray.
    EXPECT_EQ(DotsInColumns(52, 63), 0);
    Move({30, 40});
    SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, WindowPoint({30, 40}));
    Move({50, 40}, MK_LBUTTON);
    EXPECT_GT(DotsInColumns(42, 46), 20);
    SendMessage(g_hDrawArea, WM_LBUTTONUP, 0, WindowPoint({50, 40}));
    // One undo takes back all three presses, so a new press of the same tool run must not open a
    // level of its own.
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(Image(), before);
}

TEST_F(AirBrush, AnEmptyBrushSetSpraysNothingAndFillsNothing) {
    std::vector<uint8_t> before = Image();
    StartTool(AirBrushProc);
    // With the set emptied there is no colour to hand out, so neither the spray nor the circular
    // fill may change a pixel, and the fill must still clear its marks.
    Press(g_hBrushColourWindow, kBrushDeleteAllButton);
    EXPECT_EQ(g_BrushColourCount, 0);
    Click({10, 10});
    Move({40, 30}, MK_LBUTTON);
    EXPECT_EQ(Image(), before);
    BrushCCmd();
    Click({5, 5});
    EXPECT_EQ(Image(), before);
    EXPECT_TRUE(NoMarks());
}

TEST_F(AirBrush, TheLinearRampRunsFromTheLineStartInItsDirection) {
    struct Case {
        Point a, b;
        bool byRows;
        bool growing; // dots grow from low to high columns (rows)
    } cases[] = {
        {{0, 10}, {63, 10}, false, true},
        {{63, 10}, {0, 10}, false, false},
        {{10, 0}, {10, 47}, true, true},
        {{10, 47}, {10, 0}, true, false},
    };
    StartLinear();
    for (const Case& c : cases) {
        LinearLine(c.a, c.b);
        // Compares the two ends of the image: ten columns of 48 pixels each (480), or eight rows
        // of 64 (512). On an even ramp from 1 to 99 the sparse end averages about 8 percent, some
        // 40 dots, and the dense end about 92 percent, well over 400.
        int low = c.byRows ? DotsInRows(0, 7) : DotsInColumns(0, 9);
        int high = c.byRows ? DotsInRows(40, 47) : DotsInColumns(54, 63);
        // The sparse end is the one where the line starts, so a line drawn backwards swaps the
        // two.
        EXPECT_LT(c.growing ? low : high, 60) << c.a.x << "," << c.a.y;
        EXPECT_GT(c.growing ? high : low, 300) << c.a.x << "," << c.a.y;
        EXPECT_TRUE(IslandKept());
        EXPECT_TRUE(NoMarks());
        // Takes the fill back, so that the next line starts on a plain image and its dots are
        // counted alone.
        SendMessage(main, UM_UNDO, 0, 0);
        EXPECT_EQ(DotsInColumns(0, 63), 0);
    }
}

TEST_F(AirBrush, TheCircularRampReachesItsEndAtTheFarthestCornerOnly) {
    StartAirBrush();
    BrushCCmd();
    EXPECT_EQ(g_ToolState, 5);
    Click({0, 0});
    int nearCorner = 0, farCorner = 0;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            // Both counts cover 8 x 8 pixels, the second one mirrored into the opposite corner.
            // The farthest corner is about 78.6 pixels from the click; the near square reaches at
            // most 9.9, where the ramp is still at about 13 percent.
            nearCorner += Dot(x, y);
            farCorner += Dot(63 - x, 47 - y);
        }
    EXPECT_LT(nearCorner, 10);
    EXPECT_GT(farCorner, 45);
    EXPECT_TRUE(IslandKept());
    // Beside the image: no trace and no undo level.
    int32_t levels = g_UndoLevels;
    SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(g_VisibleRect.right + 3, 5));
    EXPECT_EQ(g_UndoLevels, levels);
}

TEST_F(AirBrush, ALinearLineOfNoLengthPaintsNothing) {
    std::vector<uint8_t> before = Image();
    StartLinear();
    // Two clicks on one point give the ramp no direction, so the fill must leave the image alone.
    Click({20, 10});
    Click({20, 10});
    EXPECT_EQ(g_ToolState, 3);
    EXPECT_EQ(Image(), before);
}

struct AirBrushPanels : AirBrush {
    static WindowHandle Box(int id) { return FindChildById(g_hFunctionStatusArea, id); }
    static std::string Text(int id) {
        char text[16] = {};
        GetWindowText(Box(id), text, sizeof text);
        return text;
    }
    static void Type(int id, const char* text) { SetWindowText(Box(id), text); }
    static void Enter() { SendMessage(g_hFunctionStatusArea, WM_COMMAND, IDOK, 0); }
    // Gives a point inside an arrow. Arrows are numbered from 1, two to a row and 30 units between
    // rows, the odd one raising the value and the even one lowering it. Arrow 2 is in row 0 at y =
    // 39, arrow 5 in row 2 at y = 30 + 60 - 2 = 88. The offsets after scaling move the point in
    // from the arrow's corner.
    static Point Arrow(int arrowX, int arrow) {
        int row = (arrow - 1) / 2;
        int y = arrow % 2 ? 30 + 30 * row - 2 : 30 + 30 * row + 9;
        return {ScaleX(arrowX) + 3, ScaleY(y) + 2};
    }
    static void PressArrow(Point p) {
        SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(p.x, p.y));
        SendMessage(g_hFunctionStatusArea, WM_LBUTTONUP, 0, MakeLParam(p.x, p.y));
    }
};

TEST_F(AirBrushPanels, TheSprayPanelTakesEachValueAlone) {
    // Set before the tool starts, because the panel fills its boxes from these values when it
    // opens.
    g_SprayIntensity = 1;
    g_AirBrushWidth = 1;
    StartTool(AirBrushProc);
    EXPECT_EQ(Text(101), "1");
    EXPECT_EQ(Text(107), "1");
    EXPECT_EQ(SendMessage(Box(101), EM_GETLIMITTEXT, 0, 0), 2);
    // The cases build on each other, for a refused value leaves the one taken before. "0" is
    // refused while the 7 beside it is taken; then ".5" is taken and the width "0" leaves the 7.
    // After Enter a refused box shows the current value again.
    struct Case {
        const char *intensity, *width;
        double takenIntensity;
        int32_t takenWidth;
        const char *shownIntensity, *shownWidth;
    } cases[] = {
        {"0", "7", 1, 7, "1", "7"},       {".5", "0", 0.5, 7, ".5", "7"},
        {"99", "99", 99, 99, "99", "99"}, {"x", "1", 99, 1, "99", "1"},
        {"12", "a", 12, 1, "12", "1"},
    };
    for (const Case& c : cases) {
        Type(101, c.intensity);
        Type(107, c.width);
        Enter();
        EXPECT_EQ(g_SprayIntensity, c.takenIntensity) << c.intensity;
        EXPECT_EQ(g_AirBrushWidth, c.takenWidth) << c.width;
        EXPECT_EQ(Text(101), c.shownIntensity) << c.intensity;
        EXPECT_EQ(Text(107), c.shownWidth) << c.width;
    }
    EXPECT_EQ(GetFocus(), g_hDrawArea);
    Type(101, "5");
    // Cancel drops the typed 5 and shows the 12 taken last.
    SendMessage(g_hFunctionStatusArea, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(Text(101), "12");
}

TEST_F(AirBrushPanels, OneBadRampValueRefusesBothAndTheCircularPanelRefusesOne) {
    StartTool(AirBrushProc);
    BrushLCmd();
    // Start and end are taken together or not at all: "0" with "70" leaves 5 and 60, although 70
    // alone would do, and an empty end also refuses the 3.
    struct Case {
        const char *start, *end;
        double takenStart, takenEnd;
    } linear[] = {{"5", "60", 5, 60}, {"0", "70", 5, 60}, {"3", "", 5, 60}, {"1", "99", 1, 99}};
    for (const Case& c : linear) {
        Type(103, c.start);
        Type(104, c.end);
        Enter();
        EXPECT_EQ(g_LinearBrushStart, c.takenStart) << c.start << " " << c.end;
        EXPECT_EQ(g_LinearBrushEnd, c.takenEnd) << c.start << " " << c.end;
    }
    Type(103, "2");
    Type(104, "0");
    Enter();
    EXPECT_EQ(Text(103), "1");
    EXPECT_EQ(Text(104), "99");

    BrushCCmd();
    EXPECT_EQ(Text(112), "1");
    // A typed start of 1 is refused here, though it is the current value and the linear panel
    // takes it, and the end of 50 falls with it. With a start of 2 the same end is taken.
    Type(105, "1");
    Type(106, "50");
    Enter();
    EXPECT_EQ(g_CircularBrushStart, 1);
    EXPECT_EQ(g_CircularBrushEnd, 99);
    // A refusal shows both current values again.
    EXPECT_EQ(Text(106), "99");
    Type(105, "2");
    Type(106, "50");
    Enter();
    EXPECT_EQ(g_CircularBrushStart, 2);
    EXPECT_EQ(g_CircularBrushEnd, 50);
}

TEST_F(AirBrushPanels, ArrowsStepByOneAndBeepAtTheirLimits) {
    // The values lie one step from a limit or on it: 1.5 can go down once to 0.5, 99 cannot go up,
    // and 98 can go up once.
    g_CircularBrushStart = 1.5;
    g_CircularBrushEnd = 99;
    g_CircularBrushDotSize = 98;
    StartTool(AirBrushProc);
    BrushCCmd();
    PressArrow(Arrow(155, 2));
    EXPECT_EQ(g_CircularBrushStart, 0.5);
    EXPECT_EQ(Text(105), "0");
    int beeps = BeepCount();
    PressArrow(Arrow(155, 2));
    EXPECT_EQ(g_CircularBrushStart, 0.5);
    PressArrow(Arrow(155, 3));
    EXPECT_EQ(g_CircularBrushEnd, 99);
    PressArrow(Arrow(155, 5));
    EXPECT_EQ(g_CircularBrushDotSize, 99);
    PressArrow(Arrow(155, 5));
    EXPECT_EQ(g_CircularBrushDotSize, 99);
    // Three presses were refused: the start below 0.5, the end above 99 and the dot size above 99.
    // The step from 98 to 99 made no beep.
    EXPECT_EQ(BeepCount(), beeps + 3);

    // Held, the arrow steps on every tick while the cursor stays on it.
    Point down = Arrow(155, 6);
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(down.x, down.y));
    EXPECT_EQ(g_BrushPanelArrowPressed, 6);
    Point screen = down;
    // The cursor is set in screen coordinates, while the button message carries client ones.
    ClientToScreen(g_hFunctionStatusArea, &screen);
    SetCursorPos(screen);
    SendMessage(g_hFunctionStatusArea, WM_TIMER, 101, 0);
    // The press itself took the size from 99 to 98, and the tick took it to 97.
    EXPECT_EQ(g_CircularBrushDotSize, 97);
    // Forty pixels to the right the cursor is off the arrow, so the next tick must change nothing
    // although the button is still down.
    SetCursorPos({screen.x + 40, screen.y});
    SendMessage(g_hFunctionStatusArea, WM_TIMER, 101, 0);
    EXPECT_EQ(g_CircularBrushDotSize, 97);
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONUP, 0, MakeLParam(down.x, down.y));
    EXPECT_EQ(g_BrushPanelArrowPressed, 0);
    // The fixture's TearDown does not cover the dot size, so it is set back here.
    g_CircularBrushDotSize = 1;
}

} // namespace
