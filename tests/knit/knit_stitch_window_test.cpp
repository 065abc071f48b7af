// Knit stitches and patterns through the main window: a stitch added from the frame in the
// library dialog, loaded and laid by Read Stitch; a knit pattern saved and read back; Convert To
// Bitmap placed in the normal drawing; and the new buttons' dialogs answered from the card.
#include "knit_window_fixture.h"

#include "stitch_fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "frame/frame_state.h"
#include "knit/convert_command.h"
#include "knit/knit_command_set.h"
#include "knit/knit_pattern_commands.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_planes.h"
#include "knit/stitch_library_dialog.h"
#include "knit/stitch_library_folders.h"
#include "knit/stitch_placement.h"
#include "shell/command_area.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"

#include "platform/msgbox.h"

namespace {

// Starts each test in knit S1 mode and holds the frame, click and dialog helpers the tests share.
// SetUp needs the second tab to reach the S1 button, then goes back to the first tab because the
// tests click buttons of KnitS1Card1 by their rectangles.
struct KnitStitchWindow : KnitWindow {
    void SetUp() override {
        KnitWindow::SetUp();
        Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1]));
        Click(g_hCommandArea, Centre(NormalCard2[19].rect));
        ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
        Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[0]));
    }

    // The rectangle and the border marks are set separately, so both calls are needed. r and b lie
    // one past the last column and row: (0, 0, 4, 2) frames four columns and two rows.
    void FrameAt(int32_t l, int32_t t, int32_t r, int32_t b) {
        SetFrameRect(l, t, r, b);
        MarkFrameBorder(l, t, r, b);
    }

    // The Drawing Area's window point that shows image point (x, y).
    Point WindowPointOf(int32_t x, int32_t y) {
        // Tries the window points row by row through WindowToImagePoint and returns the first
        // match, so no inverse of that mapping is needed. A point that is not on view gives (-1,
        // -1).
        Rect client;
        GetClientRect(g_hDrawArea, &client);
        for (int wy = 0; wy < client.bottom; ++wy)
            for (int wx = 0; wx < client.right; ++wx) {
                Point p = WindowToImagePoint(g_hDrawArea, wx, wy);
                if (p.x == x && p.y == y) return {wx, wy};
            }
        return {-1, -1};
    }

    void ClickImage(int32_t x, int32_t y) {
        Point p = WindowPointOf(x, y);
        // A failed assert leaves only this helper; the test carries on without the click.
        ASSERT_GE(p.x, 0);
        SendMessage(g_hDrawArea, WM_MOUSEMOVE, 0, MakeLParam(p.x, p.y));
        SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(p.x, p.y));
        SendMessage(g_hDrawArea, WM_LBUTTONUP, 0, MakeLParam(p.x, p.y));
        DispatchPendingMessages(1000);
    }

    static WindowHandle Library() { return OpenDialog("Knit Stitch Structure"); }
};

// The dialog script has three steps, each ending with OK: a refused name, a refused size, then a
// good entry. The stitch is then read back from its file, loaded by name and laid at a clicked
// point.
TEST_F(KnitStitchWindow, AStitchAddedFromTheFrameLoadsAndReadStitchLaysItAsTheFrame) {
    ASSERT_EQ(CreateStitchPage("1"), 1);
    for (int32_t x = 0; x < 4; ++x)
        g_KnitStitchPlane[KnitPlaneIndex(x, 0)] = 1;
    FrameAt(0, 0, 4, 2);
    int beeps = BeepCount();
    Click(g_hCommandArea, Centre(KnitS1Card1[29].rect),
          {
              []() {
                  SetDialogItemText(Library(), 1152, "a/b");
                  SetDialogItemText(Library(), 10070, "2");
                  SetDialogItemText(Library(), 10071, "1");
                  PressButton(Library(), IDOK);
              },
              []() {
                  ASSERT_NE(Library(), nullptr) << "a refused name keeps the dialog";
                  SetDialogItemText(Library(), 1152, "Moss");
                  SetDialogItemText(Library(), 10070, "257");
                  PressButton(Library(), IDOK);
              },
              []() {
                  // Only this field is typed again. The name Moss and the 1 in field 10071 stay
                  // from the steps before.
                  SetDialogItemText(Library(), 10070, "2");
                  PressButton(Library(), IDOK);
              },
          });
    EXPECT_EQ(BeepCount(), beeps + 2);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    std::string file = StitchLibraryFolder() + "1/Moss";
    StitchRecord r = ReadStitchFile(file.c_str(), kS1StitchMarker, kS2StitchMarker);
    ASSERT_EQ(r.state, kStitchLibrary);
    EXPECT_EQ(r.stitches, 2);
    // This record was read by the test itself and is not the one in g_StitchTable, so its parts
    // are released here.
    ReleaseStitchRecordParts(&r);

    // Load it by a name of another letter case, then lay one copy with Read Stitch.
    Click(g_hCommandArea, Centre(KnitS1Card1[28].rect));
    // The click only selects the tool. StitchStructureProc runs the dialog before it returns, so
    // the script has to be queued ahead of that call.
    ASSERT_EQ(g_ToolProc, KnitStitchLibraryProc);
    ScriptDialogs({[]() {
        SetDialogItemText(Library(), 1152, "MOSS");
        PressButton(Library(), IDOK);
    }});
    StitchStructureProc();
    ASSERT_GE(g_CurrentStitch, 2);
    EXPECT_STREQ(g_StitchTable[g_CurrentStitch]->name, "Moss");
    SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0); // anchor 4: top-left at the point
    ClickImage(10, 5);
    // With the top-left at (10, 5), pixel (11, 5) is the second column of the copy. The value
    // plane holds two bytes a pixel, column first, hence 1 at twice the index.
    EXPECT_EQ(g_KnitStitchPlane[KnitPlaneIndex(11, 5)], g_CurrentStitch);
    EXPECT_EQ(g_KnitValuePlane[2 * KnitPlaneIndex(11, 5)], 1);
    EXPECT_EQ(g_FrameRect.left, 10);
    EXPECT_EQ(g_FrameRect.right, 12);
    EXPECT_EQ(g_FrameRect.bottom, 6);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord) << "one click ends the command";
}

TEST_F(KnitStitchWindow, ASavedKnitPatternReadsBackWithItsPlanes) {
    for (int32_t x = 0; x < 6; ++x)
        g_KnitStitchPlane[KnitPlaneIndex(x, 1)] = 1;
    g_KnitValuePlane[2 * KnitPlaneIndex(2, 1)] = 9;
    FrameAt(0, 0, 6, 3);
    g_ImageChanged = 1;
    std::string path = (folder / "pattern").string();
    ASSERT_EQ(SaveKnitPattern(path.c_str(), 1), 1);
    EXPECT_EQ(g_ImageChanged, 0);
    // The save was given a name without an extension and wrote pattern.bmp, so the read needs it
    // added.
    path += ".bmp";
    // Cleared so that the stitches found after placing can only come from the file.
    for (int32_t x = 0; x < 6; ++x)
        g_KnitStitchPlane[KnitPlaneIndex(x, 1)] = 0;

    ASSERT_EQ(ReadKnitPattern(path.c_str()), 1) << "smaller than the drawing: it is placed";
    EXPECT_EQ(g_ReadKnitWidth, 6);
    SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0); // top-left at the point
    ClickImage(20, 10);
    // (20, 10) is the new top-left, so the saved (3, 1) lands on (23, 11) and the 9 from (2, 1) on
    // (22, 11).
    EXPECT_EQ(g_KnitStitchPlane[KnitPlaneIndex(23, 11)], 1);
    EXPECT_EQ(g_KnitValuePlane[2 * KnitPlaneIndex(22, 11)], 9);
    EXPECT_EQ(g_ReadKnitStitchPlane, nullptr) << "the put-down freed the read pattern";

    // A failed save shows its warning and leaves the image unsaved.
    g_ImageChanged = 1;
    // Queued first, because the warning box is answered while the save is still running.
    AnswerNextBox();
    ASSERT_EQ(SaveKnitPattern((folder / "no such folder" / "x.bmp").c_str(), 1), 0);
    EXPECT_EQ(g_ImageChanged, 1);
}

TEST_F(KnitStitchWindow, ConvertToBitmapPlacesTheFabricInTheNormalDrawing) {
    FrameAt(0, 0, 10, 10);
    Click(g_hCommandArea, Centre(KnitS1Card1[33].rect));
    ASSERT_EQ(g_ToolProc, ConvertKnitProc);
    StartConverting();
    ASSERT_EQ(g_WorkMode, kWorkModeNormal);
    ASSERT_EQ(g_ToolProc, PlaceConvertedBitmapProc);
    EXPECT_EQ(g_FloatBitmap.width, 75);
    EXPECT_EQ(g_FloatBitmap.height, 52);
    // This point lies outside the 60 by 40 knit image and inside the 200 by 150 normal drawing.
    // Whichever corner is held there, 75 by 52 fits: 100 + 75 = 175 and 80 + 52 = 132.
    ClickImage(100, 80);
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
    EXPECT_EQ(g_FrameRect.right - g_FrameRect.left, 75);
}

TEST_F(KnitStitchWindow, TheNewButtonsAnswerTheirDialogsAndEnd) {
    FrameAt(0, 0, 4, 4);
    Click(g_hCommandArea, Centre(KnitS1Card1[37].rect), {[]() { CancelNextFileDialog(); }});
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    Click(g_hCommandArea, Centre(KnitS1Card1[38].rect), {[]() { CancelNextFileDialog(); }});
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    Click(g_hCommandArea, Centre(KnitS1Card1[29].rect),
          {[]() { PressButton(Library(), IDCANCEL); }});
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    // A left edge of -1 stands for no frame, so the convert button has nothing to work on and
    // shows a box instead.
    g_FrameRect.left = -1;
    Click(g_hCommandArea, Centre(KnitS1Card1[33].rect), {[]() { AnswerNextBox(); }});
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord) << "no frame: UI text 1, the command ends";
}

} // namespace
