/*
 * Checks the arithmetic and text formatting behind the main window: pane layout, status line,
 * progress bar, title, shortcut-card positions and tablet pressure. The tests call the functions
 * directly with literal inputs and compare the results, mostly from tables of cases. Metrics and
 * title inputs travel through globals, so a test sets those it depends on before calling, and what
 * it leaves there stays for later tests in the same process.
 */
#include "colour/colour_entry.h"
#include "drawarea/draw_area.h"
#include "shell/main_window.h"
#include "shell/status_area.h"
#include "shell/tablet.h"
#include "shell/ui_metrics.h"
#include "shell/user_settings.h"

#include "platform/types.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(UiMetrics, FollowTheScreenSizeAndLayOutThePanes) {
    struct Case {
        int w, h;
        int sizeClass, fontHeight;
        double scaleX, scaleY;
        // The expected rectangles follow from the size: the drawing area takes three quarters of
        // the width, and the status strip takes the font height plus 8 from the bottom. For 800 by
        // 600 that is 600 across and 600 - (10 + 8) = 582 down.
        Rect drawArea, colourBox, commandArea;
    } cases[] = {
        {800,
         600,
         1,
         10,
         0.78125,
         0.78125,
         {0, 0, 600, 582},
         {600, 0, 800, 159},
         {600, 159, 800, 582}},
        {1024, 768, 2, 12, 1.0, 1.0, {0, 0, 768, 748}, {768, 0, 1024, 204}, {768, 204, 1024, 748}},
        {1280,
         1024,
         3,
         16,
         1.25,
         1024 / 768.0,
         {0, 0, 960, 1000},
         {960, 0, 1280, 272},
         {960, 272, 1280, 1000}},
    };
    for (const Case& c : cases) {
        // Must come before ComputePaneRects, which is given only the client rectangle while the
        // expected strip height depends on the font height set here.
        SetUiMetrics(c.w, c.h);
        EXPECT_EQ(g_ScreenSizeClass, c.sizeClass) << c.w;
        EXPECT_EQ(g_UiFontHeight, c.fontHeight) << c.w;
        EXPECT_DOUBLE_EQ(g_UiScaleX, c.scaleX) << c.w;
        // 1024 / 768 has no exact binary value, so this scale gets a tolerance; the horizontal
        // scales, such as 0.78125, are exact.
        EXPECT_NEAR(g_UiScaleY, c.scaleY, 1e-12) << c.w;
        PaneRects p = ComputePaneRects({0, 0, c.w, c.h});
        EXPECT_TRUE(p.drawArea == c.drawArea)
            << c.w << ": " << p.drawArea.right << "," << p.drawArea.bottom;
        EXPECT_TRUE(p.colourBoxArea == c.colourBox) << c.w << ": " << p.colourBoxArea.bottom;
        EXPECT_TRUE(p.commandArea == c.commandArea) << c.w;
        EXPECT_TRUE((p.statusArea == Rect{0, c.drawArea.bottom, c.w, c.h})) << c.w;
        EXPECT_EQ(p.statusArea.bottom - p.statusArea.top, c.fontHeight + 8);
    }
    SetUiMetrics(599, 599);
    EXPECT_EQ(g_ScreenSizeClass, 0);
    EXPECT_EQ(g_UiFontHeight, 8);
}

TEST(StatusArea, PositionCountsRowsFromTheBottom) {
    char text[64];
    // The row is flipped against the image height: 3300 - 1 - 3299 = 0, so the last row reads 0
    // and row 0 reads 3299.
    FormatCursorPosText(text, sizeof text, MakeLParam(12, 3299), 3300);
    EXPECT_STREQ(text, " X :   12 Y :    0");
    FormatCursorPosText(text, sizeof text, MakeLParam(0, 0), 3300);
    EXPECT_STREQ(text, " X :    0 Y : 3299");
}

TEST(StatusArea, ColourTextShowsThePrinterColourOnlyWhenItDiffers) {
    ColourEntry e = {};
    e.screen[2] = 255; // Blue, Green, Red
    std::memcpy(e.printer, e.screen, 4);
    char text[96];
    FormatColourText(text, sizeof text, e);
    EXPECT_STREQ(text, "255-0-0");
    // Byte 0 is blue and is printed last, so this one change turns the printer part into 255-0-7
    // and makes both parts appear.
    e.printer[0] = 7;
    FormatColourText(text, sizeof text, e);
    EXPECT_STREQ(text, "[S] 255-0-0   [P] 255-0-7");
}

TEST(StatusArea, ProgressBarWidth) {
    // The half pixel is dropped, 150.5 becoming 150; fractions outside 0 to 1 are clamped to an
    // empty or a full bar.
    EXPECT_EQ(ProgressBarWidth(301, 0.5), 150);
    EXPECT_EQ(ProgressBarWidth(300, 0), 0);
    EXPECT_EQ(ProgressBarWidth(300, 1.5), 300);
    EXPECT_EQ(ProgressBarWidth(300, -1), 0);
}

TEST(MainWindowTitle, NamesTheUserAndTheDocument) {
    g_WindowTitle = "Quillora (R)  Atelier Version 1.29";
    g_UserName = "DefaultUser";
    std::string spec;
    EXPECT_EQ(ComposeDocumentTitle("/home/d/designs/flower.bmp", &spec),
              "Quillora (R)  Atelier Version 1.29 ( Current User: DefaultUser ) - flower.bmp");
    EXPECT_EQ(spec, "flower.bmp");
    // A wildcard pattern still comes back through spec, but adds no file name to the title.
    EXPECT_EQ(ComposeDocumentTitle("*.pcx", &spec),
              "Quillora (R)  Atelier Version 1.29 ( Current User: DefaultUser )");
    EXPECT_EQ(spec, "*.pcx");
    g_UserName = "Zo\xC3\xAB"; // the folder's UTF-8 name; the title is Windows-1252
    EXPECT_EQ(ComposeDocumentTitle("*.pcx", &spec),
              "Quillora (R)  Atelier Version 1.29 ( Current User: Zo\xEB )");
    g_UserName = "DefaultUser";
}

TEST(MainWindowKeys, CardPositionsFollowTheShortcutsCard) {
    struct Case {
        // A position of -1 means the command has no place on the card in that mode; the same
        // command can sit at different positions in different modes.
        int command, mode, position;
    } cases[] = {
        {40040, kWorkModeNormal, 4},   {40040, kWorkModeKnitS1, 3},  {40040, kWorkModeKnitS2, 3},
        {40040, kWorkModeWeaving, -1}, {40040, kWorkModeVector, -1}, {40107, kWorkModeNormal, 3},
        {40107, kWorkModeKnitS1, -1},  {40106, kWorkModeNormal, 0},  {40106, kWorkModeKnitS2, 0},
        {40103, kWorkModeNormal, 36},  {40103, kWorkModeKnitS1, 38}, {40104, kWorkModeNormal, 35},
        {40104, kWorkModeKnitS2, 37},  {40110, kWorkModeNormal, 9},  {40110, kWorkModeKnitS1, 10},
        {40111, kWorkModeNormal, 40},  {40111, kWorkModeKnitS1, -1}, {40112, kWorkModeNormal, 41},
        {40109, kWorkModeKnitS2, 8},   {40015, kWorkModeNormal, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCardPosition(c.command, c.mode), c.position)
            << c.command << " mode " << c.mode;
    }
}

TEST(Tablet, PressureScalesFromThePressMarkOrTheAxisMinimum) {
    // The pressed range runs from the mark at 100 to 1023, a span of 923, and maps to 0 to 32.
    // Without the button the whole axis is used, so 512 gives 512 * 32 / 1023, which is 16.
    TabletPressureScale s = {0, 0, 1023, 100, 923};
    EXPECT_EQ(ScaleTabletPressure(s, 1, 100), 0);
    EXPECT_EQ(ScaleTabletPressure(s, 1, 1023), 32);
    EXPECT_EQ(ScaleTabletPressure(s, 0, 1023), 32);
    EXPECT_EQ(ScaleTabletPressure(s, 0, 512), 16);
    EXPECT_EQ(ScaleTabletPressure(s, 1, 50), 0) << "below the mark is clamped";
    s.pressureButton = 0xFF;
    EXPECT_EQ(ScaleTabletPressure(s, 0xFFFFFFFF, 0), 0);
    EXPECT_EQ(ReadTabletPressure(), 0) << "no tablet: no samples";
    EXPECT_STREQ(g_TabletCursorName, "");
}

} // namespace
