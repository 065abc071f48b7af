/*
 * Drives the circle, ellipse, square and rectangle tools with clicks, moves and commands, then
 * checks painted pixels, tool state and the read-out panel. Further tests cover unit conversion
 * with its captions and the repainting of the circle read-out. A shape takes two points: the first
 * click moves g_ToolState from 1 to 2, the second paints and returns it to 1. Modes, units and
 * alignment flags are globals that outlive a test, so they are set back by hand at its end.
 */
#include "tools_window_fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/rulers.h"
#include "knit/knit_tension.h"
#include "shell/ui_painters.h"
#include "tools/circle_tool.h"
#include "tools/measure_units.h"
#include "tools/rect_tool.h"
#include "tools/size_readouts.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using ShapeTools = ToolWindowTest;

TEST_F(ShapeTools, EachCircleIsOneUndoLevelAndLastCentreReusesItsCentre) {
    std::vector<uint8_t> before = ImageCopy();
    Start(DrawCircleProc);
    DrawCircleNCmd();
    EXPECT_EQ(g_CircleOutlineMode, 1);
    EXPECT_EQ(g_EllipseOutlineMode, 0);
    LastCentreCmd(); // nothing drawn yet: nothing happens
    EXPECT_EQ(g_ToolState, 1);
    Click({100, 100});
    EXPECT_EQ(g_PanelProc, CircleReadoutPanelProc);
    Mouse(WM_MOUSEMOVE, {130, 20});
    // The pointer is 30 across and 80 up from the centre; the 80 is ignored and the radius point
    // becomes 30 right and 30 down.
    EXPECT_TRUE(Same(g_CircleRadiusPoint, {130, 130})); // the radius is the horizontal distance
    DrawEllipseSCmd();                                  // the read-out follows the kind at once
    EXPECT_EQ(g_PanelProc, EllipseReadoutPanelProc);
    DrawCircleNCmd();
    Click({130, 20});
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_TRUE(Painted(130, 100) && Painted(70, 100) && !Painted(100, 100));
    std::vector<uint8_t> first = ImageCopy();
    LastCentreCmd();
    // The remembered centre stands in for the first click, so the tool goes straight to waiting
    // for the radius.
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_TRUE(Same(g_CircleCentre, {100, 100}));
    DrawCircleSCmd();
    // A solid circle of radius 10 inside the ring covers the centre, which the outline had left
    // unpainted.
    Click({110, 100});
    EXPECT_TRUE(Painted(100, 100));
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), first);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
    DrawEllipseNCmd();
}

TEST_F(ShapeTools, SquaresTakeTheirSideAcrossAndRectanglesSnap) {
    Start(DrawRectProc);
    DrawSqNCmd();
    g_PenWidth = 1;
    Click({50, 80});
    Mouse(WM_MOUSEMOVE, {90, 80}); // level with the first corner: upwards
    // The side is the distance across, 90 - 50 = 40, so the second corner's row is 80 - 40 = 40.
    // In the next move the side is 30 and the row 80 + 30 = 110.
    EXPECT_TRUE(Same(g_RectSecondCorner, {90, 40}));
    Mouse(WM_MOUSEMOVE, {20, 150});
    EXPECT_TRUE(Same(g_RectSecondCorner, {20, 110}));
    Click({90, 80});
    EXPECT_TRUE(Painted(50, 40) && Painted(90, 60) && !Painted(70, 60));
    DrawRectSCmd();
    // Each pointer position below is 4 columns and 3 rows off its guides, near enough to snap:
    // (196, 147) goes to (200, 150) and (34, 22) to (30, 25).
    g_AlignColumnFlags[200] = g_AlignRowFlags[150] = 1;
    g_AlignColumnFlags[30] = g_AlignRowFlags[25] = 1;
    Mouse(WM_MOUSEMOVE, {196, 147});
    // The command carries no coordinates, so the corner comes from the pointer's last move.
    SendMessage(main, WM_COMMAND, 50032, 0);
    EXPECT_TRUE(Same(g_RectFirstCorner, {200, 150}));
    Mouse(WM_MOUSEMOVE, {34, 22});
    SendMessage(main, WM_COMMAND, 50032, 0);
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_TRUE(Painted(200, 150) && Painted(30, 25) && Painted(100, 100));
    // Both corners belong to the rectangle, and at pen width 1 the very next column stays
    // unpainted.
    EXPECT_FALSE(Painted(29, 25) || Painted(201, 150));
    g_AlignColumnFlags[200] = g_AlignRowFlags[150] = 0;
    g_AlignColumnFlags[30] = g_AlignRowFlags[25] = 0;
    DrawRectNCmd();
}

TEST_F(ShapeTools, UnitsAndCaptions) {
    struct Case {
        int32_t mode, unit;
        double pixels;
        const char* value;
        const char* caption;
    };
    // At 300 to the inch 450 pixels are 1.5 inches, 3.81 cm or 38.1 mm, shown with two, one and no
    // decimals. In the knit modes 8 stitches make the inch, so 12 give 1.50.
    g_Resolution = 300;
    g_KnitGauge.stitchesPerInch = 8;
    const Case cases[] = {
        {kWorkModeNormal, 0, 450, "1.50", "I n c h"}, {kWorkModeNormal, 1, 450, "3.8", "C M"},
        {kWorkModeNormal, 2, 450, "38", "M M"},       {kWorkModeNormal, 3, 450, "450", "P i x e l"},
        {kWorkModeKnitS1, 0, 12, "1.50", "I n c h"},  {kWorkModeKnitS1, 3, 12, "12", "S t i t c h"},
        {kWorkModeKnitS2, 1, 8, "2.5", "C M"},        {kWorkModeWeaving, 2, 300, "25", "M M"},
    };
    for (const Case& c : cases) {
        g_WorkMode = c.mode;
        g_MeasureUnit = c.unit;
        char text[32];
        // The count per inch depends on the work mode, so it is asked for after the mode is set.
        FormatUnitValue(text, sizeof text, c.pixels, CountPerInchX());
        EXPECT_STREQ(text, c.value) << c.mode << "/" << c.unit;
        EXPECT_STREQ(UnitCaption(), c.caption);
        EXPECT_STREQ(PixelCaption(), c.mode == kWorkModeKnitS1 || c.mode == kWorkModeKnitS2
                                         ? "S t i t c h e s"
                                         : "P i x e l s");
    }
    g_WorkMode = kWorkModeNormal;
    g_MeasureUnit = 5;
    // A unit without a caption gives null and not an empty text.
    EXPECT_EQ(UnitCaption(), nullptr);
    g_MeasureUnit = 2;
    // The command steps through four units and wraps, so four calls end where they began.
    for (int i = 0; i < 4; ++i)
        ChangeUnitCmd();
    EXPECT_EQ(g_MeasureUnit, 2);
    g_MeasureUnit = 0;
}

} // namespace

namespace {

// Pixels lighter than the panel's ground: what a wipe in another colour leaves of old values
// (the new text is black, its glyph edges darker than the ground).
int CountPaleTrace(const std::vector<uint8_t>& bits) {
    int n = 0;
    // One pixel is three bytes and counts once, however many of its channels are lighter.
    for (size_t i = 0; i + 2 < bits.size(); i += 3)
        n += bits[i] > ColourBlue(kUiBackground) || bits[i + 1] > ColourGreen(kUiBackground) ||
             bits[i + 2] > ColourRed(kUiBackground);
    return n;
}

// The read-out painted on the panel's ground into a picture, which is read once the context
// lets it go.
std::vector<uint8_t> PaintedCircleReadout() {
    uint8_t* bits = nullptr;
    BitmapHandle picture = CreateDibSection(256, 140, 24, &bits);
    // A row takes 256 * 3 = 768 bytes, already a multiple of four, so there is no padding and n
    // covers the whole picture.
    size_t n = size_t(256 * 3) * 140;
    for (size_t i = 0; i + 2 < n; i += 3)
        bits[i] = ColourBlue(kUiBackground), bits[i + 1] = ColourGreen(kUiBackground),
        bits[i + 2] = ColourRed(kUiBackground);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle previous = SelectObject(dc, picture);
    PaintCircleReadout(nullptr, dc, 0, 0, 256, 140);
    SelectObject(dc, previous);
    DeleteDc(dc);
    // The bits belong to the bitmap and go with it, so they are copied out before it is deleted.
    std::vector<uint8_t> out(bits, bits + n);
    DeleteObject(picture);
    return out;
}

TEST_F(ShapeTools, AChangedValueLeavesNoTraceOfItsOldText) {
    g_MeasureUnit = 3;
    g_CircleCentre = {100, 100};
    g_CircleRadiusPoint = {110, 100};
    // This paint is thrown away: it makes the next one a repaint of an unchanged value. Each call
    // gets a new picture, so pale pixels can come only from what the read-out itself draws.
    PaintedCircleReadout();
    std::vector<uint8_t> same = PaintedCircleReadout();
    g_CircleRadiusPoint = {188, 100};
    std::vector<uint8_t> changed = PaintedCircleReadout();
    EXPECT_NE(same, changed);
    EXPECT_EQ(CountPaleTrace(same), 0);
    EXPECT_EQ(CountPaleTrace(changed), 0);
    g_MeasureUnit = 0;
}

} // namespace
