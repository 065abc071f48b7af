// The Repeated View window: its cell size, tiling, strip, closing and the put-down of a floating
// Copy wrapped into the registered tile.
#include "../support/window_pixels.h"
#include "repeat_fixture.h"

#include "drawarea/refresh.h"
#include "frame/copy_move.h"
#include "shell/normal_command_set.h"

#include "platform/bars.h"
#include "platform/draw.h"
#include "platform/paint.h"

namespace {

// The longer side of the tile becomes 100 pixels and the other follows in proportion, so 600 x 300
// gives 100 x 50. A tile smaller than the box is enlarged: 40 x 40 fills it. For 1 x 1000 the
// width would come to 0.1 pixel, which is raised to 1.
TEST(RepeatViewCell, TheTileIsFittedIntoAHundredPixelBoxKeepingItsProportions) {
    struct CellCase {
        int32_t tileW, tileH, dpi;
        int32_t cellW, cellH;
    };
    const CellCase cases[] = {
        {600, 300, 96, 100, 50},
        {300, 600, 96, 50, 100},
        {40, 40, 96, 100, 100},
        // Each side stays at least one pixel, however long and thin the tile.
        {1, 1000, 96, 1, 100},
        {1000, 1, 96, 100, 1},
    };
    SetUiMetrics(1024, 768);
    for (const CellCase& c : cases) {
        FitRepeatViewCell(c.tileW, c.tileH, c.dpi, c.dpi);
        EXPECT_EQ(g_RepeatViewCellWidth, c.cellW) << c.tileW << " x " << c.tileH;
        EXPECT_EQ(g_RepeatViewCellHeight, c.cellH) << c.tileW << " x " << c.tileH;
    }
}

class RepeatViewTest : public RepeatManagementTest {
  protected:
    // Registers the tile first, so that key R has a kind and a position to show, and looks for the
    // window only after the pending messages have run. The result is null if no view opened, so
    // callers assert it before use.
    WindowHandle OpenView(Rect tile) {
        Register(tile);
        SendMessage(g_hMainWindow, WM_COMMAND, 40102, 0); // key R
        DispatchPendingMessages(1000);
        return FindWindowByClass("RepeatArea", nullptr);
    }
    // UpdateWindow makes an outstanding paint happen now. Without it the pixel read could still be
    // from before the last change.
    static Colour ShownAt(WindowHandle view, int x, int y) {
        UpdateWindow(view);
        return WindowPixel(view, x, y);
    }
    // Turns an image pixel into the form WindowPixel returns, so that the two can be compared
    // directly.
    static Colour ImageColour(int32_t x, int32_t y) {
        Bgr p = At(x, y);
        return MakeColour(p.r, p.g, p.b);
    }
    static std::string Label() {
        char text[64] = {};
        GetWindowText(FindChildById(g_hRepeatViewStrip, 108), text, sizeof text);
        return text;
    }
    // Looks the record up by its name on the card and starts it by message, without a click. If no
    // record has that name, nothing is sent and the command stays as it was.
    static void StartCopy() {
        for (CommandRecord& r : NormalCard1)
            if (std::string(r.nameUp) == "Copy")
                SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&r));
        DispatchPendingMessages(1000);
    }
};

TEST_F(RepeatViewTest, KeyROpensTheViewOnceAndItTilesTheRegisteredKind) {
    WindowHandle view = OpenView({100, 100, 110, 110});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, g_hRepeatArea);
    EXPECT_EQ(Label(), "Normal Repeat");
    // The second key R must find the window already open and leave the same handle in place.
    SendMessage(g_hMainWindow, WM_COMMAND, 40102, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(FindWindowByClass("RepeatArea", nullptr), view);
    int32_t cw = g_RepeatViewCellWidth, ch = g_RepeatViewCellHeight;
    // The shift check below divides by cw - 1, so a cell one pixel wide has to stop the test here.
    ASSERT_GT(cw, 1);
    EXPECT_EQ(ShownAt(view, 0, 0), ImageColour(100, 100));
    EXPECT_EQ(ShownAt(view, cw, ch), ImageColour(100, 100));
    // The last pixel of the cell shows the last pixel of the 10 x 10 tile, offset (9, 9).
    EXPECT_EQ(ShownAt(view, cw - 1, ch - 1), ImageColour(109, 109));

    // Each row lies half a cell further right than the row above it.
    g_RepeatKind = REPEAT_KIND_SHIFT;
    // Assigning the kind changes only the variable. This message makes the window take up the new
    // label and layout.
    SendMessage(g_hMainWindow, UM_REPEAT_CHANGED, 0, 0);
    EXPECT_EQ(Label(), "Shift : 50.00%");
    int32_t half = cw / 2;
    EXPECT_EQ(ShownAt(view, half, ch), ImageColour(100, 100));
    // The left edge of the second row shows the middle of a shifted cell. With a cell 100 wide,
    // half is 50 and 50 * 9 / 99 is 4 in whole numbers, so image column 104 is expected.
    EXPECT_EQ(ShownAt(view, 0, ch), ImageColour(100 + half * 9 / (cw - 1), 100));
    EXPECT_EQ(ShownAt(view, 0, 0), ImageColour(100, 100));
}

TEST_F(RepeatViewTest, TheUpDownStepsTheSmallerSideAndKeepsItsPosition) {
    WindowHandle view = OpenView({100, 100, 160, 130});
    ASSERT_NE(view, nullptr);
    WindowHandle upDown = FindChildById(g_hRepeatViewStrip, 109);
    ASSERT_NE(upDown, nullptr);
    struct StepCase {
        int32_t w, h, delta, nextW, nextH;
    };
    // One step moves the smaller side by 5 pixels and scales the other by the cell's present
    // proportions: 50 becomes 55, so 100 becomes 110. From 6 x 12 a step down leaves 1 x 2, but
    // from 4 x 8 the smaller side would fall below 1, so the size stays.
    const StepCase cases[] = {{100, 50, 1, 110, 55}, {100, 100, 1, 105, 105}, {100, 50, -1, 90, 45},
                              {6, 12, -1, 1, 2},     {4, 8, -1, 4, 8},        {1, 1, -1, 1, 1}};
    for (const StepCase& c : cases) {
        g_RepeatViewCellWidth = c.w, g_RepeatViewCellHeight = c.h;
        UpDownNotify n;
        n.header = {upDown, 109, UDN_DELTAPOS};
        n.pos = 5, n.delta = c.delta;
        // The notification is sent by hand. A nonzero answer to UDN_DELTAPOS tells the control not
        // to move its own position, so it can go on being stepped in both directions.
        EXPECT_EQ(SendMessage(g_hRepeatViewStrip, WM_NOTIFY, 109, LPARAM(&n)), 1);
        EXPECT_EQ(g_RepeatViewCellWidth, c.nextW) << c.w << " x " << c.h << " by " << c.delta;
        EXPECT_EQ(g_RepeatViewCellHeight, c.nextH) << c.w << " x " << c.h << " by " << c.delta;
    }
    // UDM_GETPOS carries the position in the low word and an error flag in the high word.
    EXPECT_EQ(LowWord(SendMessage(upDown, UDM_GETPOS, 0, 0)), 5);
}

TEST_F(RepeatViewTest, ClosingTheViewLeavesRefreshesAndCopyAlone) {
    WindowHandle view = OpenView({100, 100, 110, 110});
    ASSERT_NE(view, nullptr);
    SendMessage(view, WM_CLOSE, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_FALSE(IsWindow(view));
    EXPECT_EQ(g_hRepeatArea, nullptr);
    // With g_hRepeatArea null, a refresh of the image and a complete Copy command both have to run
    // without the view.
    RefreshImageRect(g_hDrawArea, {0, 0, 50, 50});
    Frame({10, 10, 20, 20});
    StartCopy();
    ASSERT_EQ(g_ToolProc, CopyProc);
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(FindWindowByClass("RepeatArea", nullptr), nullptr);
}

TEST_F(RepeatViewTest, ACopyPutDownAcrossTheTileCornerWrapsIntoTheTile) {
    const Rect tile = {100, 100, 140, 140};
    WindowHandle view = OpenView(tile);
    ASSERT_NE(view, nullptr);
    // The client points below are worked out for a cell of exactly 100 pixels.
    ASSERT_EQ(g_RepeatViewCellWidth, 100);
    Frame({10, 10, 20, 20});
    StartCopy();
    ASSERT_EQ(g_CopyMoveActive, 1);
    std::vector<uint8_t> before = ImageCopy();
    // The cell's top-left point is the tile's: the 10 x 10 copy is centred on it.
    SendMessage(view, WM_MOUSEMOVE, 0, MakeLParam(0, 0));
    // The copy covers (95, 95) to (105, 105) and so touches four tiles that meet at the corner,
    // one piece for each.
    EXPECT_EQ(g_ViewPieces.count, 4);
    SendMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(0, 0));
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(At(100, 100), At(before, 15, 15));
    EXPECT_EQ(At(104, 104), At(before, 19, 19));
    // Point (95, 95) lies in the tile above and to the left. Adding the tile's 40 pixels to both
    // coordinates gives (135, 135), which receives the copy's first pixel.
    EXPECT_EQ(At(135, 135), At(before, 10, 10));
    EXPECT_EQ(At(139, 100), At(before, 14, 15));
    // This point is under the copy as placed but outside the tile, so it keeps its pixel. The next
    // one is inside the tile but just beyond the copy.
    EXPECT_EQ(At(97, 97), At(before, 97, 97));
    EXPECT_EQ(At(106, 106), At(before, 106, 106));
    Undo();
    EXPECT_EQ(ImageCopy(), before);
}

TEST_F(RepeatViewTest, APutDownOfADropRepeatFollowsTheDroppedColumn) {
    const Rect tile = {100, 100, 140, 140};
    WindowHandle view = OpenView(tile);
    ASSERT_NE(view, nullptr);
    g_RepeatKind = REPEAT_KIND_DROP; // 50 %: the column to the right lies 20 rows lower
    Frame({10, 10, 20, 20});
    StartCopy();
    std::vector<uint8_t> before = ImageCopy();
    // Client point (99, 50) is tile point (39, 19): the copy covers (134, 114) to (144, 124).
    // Its right part lands in the column on the right, which lies 20 rows lower, so it wraps
    // to the tile's first columns at rows 0 to 3 and, from the tile above it, 34 to 39.
    SendMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(99, 50));
    DispatchPendingMessages(1000);
    EXPECT_EQ(At(139, 120), At(before, 15, 16));
    // Column 140 is the first of the next tile. Row 120 less the drop of 20 is tile row 0, and it
    // is 6 rows below the copy's top at 114, hence source (16, 16).
    EXPECT_EQ(At(100, 100), At(before, 16, 16));
    // Row 114 lies 6 above the dropped tile's top at 120, so it is row 40 - 6 = 34 of the tile
    // above.
    EXPECT_EQ(At(100, 134), At(before, 16, 10));
    EXPECT_EQ(At(100, 110), At(before, 100, 110));
}

} // namespace

namespace {

TEST_F(RepeatViewTest, WithRepeatDropOnACopyOverTheTileEdgeWrapsIntoTheTileAndNowhereElse) {
    Register({100, 100, 140, 140});
    // The messages carry the addresses of these records, so both live until the end of the test.
    CommandRecord drop = {}, stop = {};
    SetCommandRecord(&drop, 808, 0, "", "", kKindTool, 0, 0, 0, ToolAction(RepeatDropProc));
    SetCommandRecord(&stop, 809, 0, "", "", kKindTool, 0, 0, 0, ToolAction(StopRepeatDropProc));
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&drop));
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_RepeatDropOn, 1);
    // The command only switches the flag on and ends at once. The flag then acts on the commands
    // that follow.
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    Frame({10, 10, 20, 20});
    StartCopy();
    std::vector<uint8_t> before = ImageCopy();
    Click({140, 120}); // the copy covers (135, 115) to (145, 125)
    DispatchPendingMessages(1000);
    EXPECT_EQ(At(135, 115), At(before, 10, 10));
    // Column 140 is the tile's right edge, which is exclusive, so the copy's sixth column wraps to
    // column 100.
    EXPECT_EQ(At(100, 115), At(before, 15, 10));
    EXPECT_EQ(At(104, 124), At(before, 19, 19));
    // The unwrapped copy would have covered this point, but nothing is written outside the tile.
    EXPECT_EQ(At(142, 120), At(before, 142, 120));
    EXPECT_EQ(At(105, 115), At(before, 105, 115));
    Undo();
    EXPECT_EQ(ImageCopy(), before);
    // The flag outlasts the copy and its undo, so it takes the second command to clear it.
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&stop));
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_RepeatDropOn, 0);
}

} // namespace
