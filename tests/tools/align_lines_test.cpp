#include "tools_window_fixture.h"

#include "drawarea/overlay.h"
#include "frame/guide_mask.h"
#include "shell/settings_sections.h"
#include "tools/align_lines_tool.h"

#include "platform/draw.h"
#include "platform/paint.h"

#include <cstring>

namespace {

using AlignmentLines = ToolWindowTest;

TEST_F(AlignmentLines, NearestLines) {
    struct Case {
        std::vector<int32_t> columns;
        int32_t x;
        int32_t dx;
    };
    const Case cases[] = {
        {{}, 57, 57},      // no line: the left edge
        {{58}, 57, -1},    // one column to the right
        {{50, 64}, 57, 7}, // equal distance: the left one
        {{57}, 57, 0},     // on the line
        {{0}, 0, 0},       // column 0 only from the forward search
        {{0}, 9, 9},       // the backward search stops at column 1
        {{399}, 400, 1},   // x = width reads no flag at its own position
        {{10}, 401, 401},  // outside: unchanged
        {{10}, -3, -3},
    };
    for (const Case& c : cases) {
        std::memset(g_AlignColumnFlags, 0, size_t(g_AlignColumnCount));
        for (int32_t x : c.columns)
            g_AlignColumnFlags[x] = 1;
        EXPECT_EQ(FindNearestAlignmentLines(c.x, 20).x, c.dx) << c.x;
    }
    g_AlignRowFlags[100] = 1;
    EXPECT_EQ(FindNearestAlignmentLines(5, 300).y, 300 - 100); // y = height
    EXPECT_EQ(FindNearestAlignmentLines(5, 90).y, -10);
}

TEST_F(AlignmentLines, PlacedClearedSwitchedOffAndKept) {
    Start(MeasurementLinesProc);
    EXPECT_EQ(g_OverlayMode, 9);
    ASSERT_NE(g_GuideMask, nullptr);
    Mouse(WM_MOUSEMOVE, {120, 40});
    EXPECT_EQ(g_GuideMask[ImagePixelIndex(120, 0)], 1);
    EXPECT_EQ(g_GuideMask[ImagePixelIndex(120, 12)], 0); // the first gap
    EXPECT_EQ(g_GuideMask[ImagePixelIndex(120, 15)], 1);
    Mouse(WM_MOUSEMOVE, {130, 40});
    EXPECT_EQ(g_GuideMask[ImagePixelIndex(120, 0)], 0);
    Mouse(WM_LBUTTONDOWN, {130, 40}, MK_LBUTTON);
    MeasLinesDrawHLCmd();
    Mouse(WM_LBUTTONDOWN, {10, 70}, MK_LBUTTON);
    EXPECT_EQ(g_AlignColumnFlags[130], 1);
    EXPECT_EQ(g_AlignRowFlags[70], 1);
    EXPECT_EQ(g_AlignColumnFlags[10], 0);

    // The view shows them in green at 1:1.
    DispatchPendingMessages(1000);
    DcHandle dc = GetWindowDc(g_hDrawArea);
    EXPECT_EQ(GetPixelColour(dc, 130, 150), g_AlignLineColour);
    ReleaseWindowDc(g_hDrawArea, dc);

    // Off is written at once and read back; the flags stay and survive in the file.
    MeasLinesOnOffCmd();
    EXPECT_EQ(g_AlignLinesOn, 0);
    EXPECT_EQ(AlignmentLinesVisible(), 0);
    g_AlignLinesOn = 1;
    ReadSystemSettings(g_UserName);
    EXPECT_EQ(g_AlignLinesOn, 0);
    ASSERT_EQ(WriteLineGridMask(), 1);
    std::memset(g_AlignColumnFlags, 0, size_t(g_AlignColumnCount));
    ReadLineGridMask();
    EXPECT_EQ(g_AlignColumnFlags[130], 1);
    MeasLinesOnOffCmd();
    EXPECT_EQ(g_AlignLinesOn, 1);

    MeasLinesClearCmd();
    EXPECT_EQ(g_AlignColumnFlags[130], 0);
    EXPECT_EQ(g_AlignRowFlags[70], 0);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_OverlayMode, 1);
    EXPECT_EQ(g_GuideMask, nullptr);
}

// Each move shows the guide at the pointer's column and gives the column it left its own
// pixels back, on the screen itself.
TEST_F(AlignmentLines, TheGuideFollowsThePointerOnTheScreen) {
    auto shown = [](int32_t x, int32_t y) {
        DispatchPendingMessages(1000);
        DcHandle dc = GetWindowDc(g_hDrawArea);
        Colour c = GetPixelColour(dc, x, y);
        ReleaseWindowDc(g_hDrawArea, dc);
        return c;
    };
    const Colour before120 = shown(120, 0), before130Gap = shown(130, 12);
    const Colour green = MakeColour(0, 255, 0);
    Start(MeasurementLinesProc);
    MeasLinesDrawVLCmd();
    Mouse(WM_MOUSEMOVE, {120, 40});
    EXPECT_EQ(shown(120, 0), green);
    Mouse(WM_MOUSEMOVE, {130, 40});
    EXPECT_EQ(shown(130, 0), green);
    EXPECT_EQ(shown(130, 15), green);
    EXPECT_EQ(shown(130, 12), before130Gap); // the dash's gap
    EXPECT_EQ(shown(120, 0), before120);
    MeasLinesDrawHLCmd();
    Mouse(WM_MOUSEMOVE, {10, 70});
    EXPECT_EQ(shown(0, 70), green);
    EXPECT_NE(shown(130, 0), green); // the vertical guide has gone
}

TEST_F(AlignmentLines, ClicksBesideTheImageFlagNothing) {
    g_ZoomLevel = 0;
    SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, 0);
    Start(MeasurementLinesProc);
    Rect client;
    GetClientRect(g_hDrawArea, &client);
    for (Point p : {Point{client.right - 1, 5}, Point{5, client.bottom - 1}}) {
        Point image = WindowToImagePoint(g_hDrawArea, p.x, p.y);
        if (image.x < g_ImageWidth && image.y < g_ImageHeight) continue;
        MeasLinesDrawVLCmd();
        Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        MeasLinesDrawHLCmd();
        Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
    }
    for (int32_t x = 0; x < g_AlignColumnCount; ++x)
        ASSERT_EQ(g_AlignColumnFlags[x], 0) << x;
    for (int32_t y = 0; y < g_AlignRowCount; ++y)
        ASSERT_EQ(g_AlignRowFlags[y], 0) << y;
    MeasLinesDrawVLCmd();
}

} // namespace
