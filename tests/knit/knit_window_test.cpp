// Knit S1 through the main window: entered from normal card 2, zoomed to stitch pictures,
// the grid key, a new tension, the Tension Preview, and back to the bitmap mode.
#include "knit_window_fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/view_geometry.h"
#include "knit/knit_command_set.h"
#include "knit/knit_mode.h"
#include "knit/knit_planes.h"
#include "knit/knit_settings.h"
#include "knit/knit_tension.h"
#include "knit/stitch_table.h"
#include "knit/tension_dialogs.h"
#include "knit/tension_preview.h"
#include "knits2/knits2_mode.h"
#include "knits2/knits2_settings.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "shell/work_mode_switch.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/paint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// One long walk with no resets between its steps: the zoom reached here is what the preview is
// later expected to open at, so the blocks cannot be reordered freely.
TEST_F(KnitWindow, EnterZoomGridTensionPreviewAndBack) {
    Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1]));
    // The tab comes first because the click goes to a screen position, which must belong to card 2
    // at that moment.
    Click(g_hCommandArea, Centre(NormalCard2[19].rect));
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    ASSERT_EQ(g_CommandSet, &KnitS1CommandSet);
    EXPECT_EQ(g_ImageWidth, 60);

    // Twenty tries bound the loop, so a zoom that stops responding ends in the failed assertion
    // below instead of a hang.
    for (int i = 0; i < 20 && g_ZoomLevel < 4; ++i)
        SendMessage(g_hDrawArea, UM_ZOOM_IN, 1, 0);
    ASSERT_EQ(g_ZoomLevel, 4);
    UpdateWindow(g_hDrawArea);

    // Kept to compare with afterwards, so the check does not depend on which grid state the mode
    // starts in.
    int32_t grid = g_GridState;
    SendMessage(g_hCommandArea, UM_KEY_F11, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_NE(g_GridState, grid);
    EXPECT_EQ(KnitS1Card1[kKnitGridPosition].state, 1);

    // Card 1 of the knit set: Change Tension at 48, a new tension made current.
    Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[0]));
    // The steps follow the nesting of the dialogs: the first opens the edit dialog from Change
    // Tension, the second fills and closes it, and the third confirms the outer one.
    Click(g_hCommandArea, Centre(KnitS1Card1[48].rect),
          {
              []() { PressButton(ChangeTension(), 10040); },
              []() {
                  WindowHandle edit = EditTension();
                  SetDialogItemText(edit, 10060, "Fine Gauge");
                  SetDialogItemText(edit, 10055, "12");
                  SetDialogItemText(edit, 10056, "16");
                  PressButton(edit, IDOK);
              },
              []() { PressButton(ChangeTension(), IDOK); },
          });
    // The two numbers differ on purpose: with 12 and 16, swapped stitch and row fields would fail
    // here.
    EXPECT_DOUBLE_EQ(g_KnitGauge.stitchesPerInch, 12.0);
    EXPECT_DOUBLE_EQ(g_KnitGauge.rowsPerInch, 16.0);
    // Closing the dialogs must also end the command, leaving the default one current.
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);

    // The preview opens linked to the Drawing Area, once.
    Click(g_hCommandArea, Centre(KnitS1Card1[41].rect));
    ASSERT_NE(g_hKnitView, nullptr);
    ASSERT_NE(g_hZoomPreview, nullptr);
    // Remembered so that the second click can be shown to keep this window and not replace it.
    WindowHandle view = g_hKnitView;
    // 4 is the level the Drawing Area was zoomed to above.
    EXPECT_EQ(g_KnitViewZoom, 4);
    UpdateWindow(g_hZoomPreview);
    Click(g_hCommandArea, Centre(KnitS1Card1[41].rect));
    EXPECT_EQ(g_hKnitView, view);
    // Shift+Z over the linked preview zooms the Drawing Area too; with its own zoom only itself.
    SendMessage(g_hZoomPreview, UM_ZOOM_IN, 0, 0);
    EXPECT_EQ(g_KnitViewZoom, 5);
    EXPECT_EQ(g_ZoomLevel, 5);
    g_KnitViewOwnZoom = 1;
    SendMessage(g_hZoomPreview, UM_ZOOM_OUT, 0, 0);
    // From 5 and 5, a zoom still linked would bring both to 4; the Drawing Area staying at 5
    // proves the separation.
    EXPECT_EQ(g_KnitViewZoom, 4);
    EXPECT_EQ(g_ZoomLevel, 5);
    g_KnitViewOwnZoom = 0;
    // A very small view paints and pans without dividing by its size.
    MoveWindow(view, 0, 0, 40, 40);
    // Handles what the resize left queued before the mouse input arrives.
    DispatchPendingMessages(1000);
    InjectMouse(g_hZoomPreview, InjectedMouse::Down, MK_RBUTTON, {0, 0}, MK_RBUTTON);
    InjectMouse(g_hZoomPreview, InjectedMouse::Up, MK_RBUTTON, {0, 0}, 0);
    DispatchPendingMessages(1000);
    UpdateWindow(g_hZoomPreview);

    Click(g_hCommandArea, Centre(KnitS1Card1[34].rect));
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(g_hKnitView, nullptr) << "leaving the mode closes the preview";
    EXPECT_EQ(g_CommandSet, &NormalCommandSet);
}

} // namespace

namespace {

// A marked pixel and a remembered record address are carried through S1, S2 and S1 again: the mark
// tells the modes' planes apart, the address shows the table is shared.
TEST_F(KnitWindow, PlanesStartAsJerseyAndBothModesShareOneStitchTable) {
    Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1]));
    Click(g_hCommandArea, Centre(NormalCard2[19].rect));
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    size_t pixels = size_t(g_ImageWidth) * size_t(g_ImageHeight);
    // The OR is zero just when the stitch entry and both value entries of the pixel are zero; the
    // value plane holds two entries a pixel, so pixel 5 has 10 and 11.
    for (size_t i = 0; i < pixels; ++i)
        ASSERT_EQ(g_KnitStitchPlane[i] | g_KnitValuePlane[2 * i] | g_KnitValuePlane[2 * i + 1], 0);
    const StitchRecord* jersey = g_StitchTable[kStitchJersey];
    ASSERT_NE(jersey, nullptr);
    // Written straight into the plane while S1 is active; it has to differ from the starting
    // stitch, or neither later check could tell kept planes from fresh ones.
    g_KnitStitchPlane[5] = kStitchReverseJersey;
    Click(g_hCommandArea, Centre(KnitS1Card1[34].rect));
    ASSERT_EQ(g_WorkMode, kWorkModeNormal);

    Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1]));
    Click(g_hCommandArea, Centre(NormalCard2[20].rect));
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS2);
    EXPECT_EQ(g_StitchTable[kStitchJersey], jersey) << "Knit S2 finds the table built";
    EXPECT_EQ(g_KnitStitchPlane[5], kStitchJersey) << "its planes are its own";
    // The way out is record 32 here but 34 on the S1 card, so the indexes cannot be exchanged.
    Click(g_hCommandArea, Centre(KnitS2Card1[32].rect));
    ASSERT_EQ(g_WorkMode, kWorkModeNormal);

    Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1]));
    Click(g_hCommandArea, Centre(NormalCard2[19].rect));
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    // Planes cleared on re-entry would read jersey here, so the mark shows that S1 keeps its
    // stitches while another mode runs.
    EXPECT_EQ(g_KnitStitchPlane[5], kStitchReverseJersey);
    EXPECT_EQ(g_StitchTable[kStitchJersey], jersey);
}

} // namespace
