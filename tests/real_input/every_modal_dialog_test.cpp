// Every modal dialog of the program, opened as its command opens it, above the main window
// and ended by a real click on OK, on Cancel and on its close box: the dialog goes, and the
// program answers the next click.
#include "dialog_cases.h"

#include "colour/colour_box_area.h"
#include "drawarea/draw_area.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/rulers.h"
#include "file/floating_place.h"
#include "file/page_guide.h"
#include "file/save_preview.h"
#include "frame/def_rect_win.h"
#include "frame/frame_state.h"
#include "knit/knit_graph_dialog.h"
#include "knit/stitch_library_dialog.h"
#include "platform/loop.h"
#include "repeat/repeat_management.h"
#include "shell/command_records.h"
#include "shell/keyboard_shortcuts.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/system_settings_window.h"
#include "shell/view_toggles.h"
#include "shell/work_mode_switch.h"
#include "tools/measure_units.h"
#include "tools/text_tool.h"

#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <string>

namespace {

using EveryModalDialog = RunningProgram;

// The frame tool's first corner, then F4, its Frame Dimension key, as the designer presses it.
void OpenFrameDimensions() {
    TestLater([] { RunningProgram::ClickCommand("DefRectWin"); });
    TestLater(
        [] {
            TestClick(g_hDrawArea, Point{50, 60});
        },
        [] { return g_ToolProc == DefRectWinProc; });
    TestLater([] { TestKey(VK_F1 + 3); }, [] { return g_ToolState == 2; });
}

void OpenSavePreview() {
    MakeFrame();
    TestLater([] { RunningProgram::ClickCommand("Save"); },
              [] { return g_ToolProc != DefRectWinProc; });
}

// The preview's Go Ahead leads on to the file dialog.
void OpenSave() {
    OpenSavePreview();
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), kGoAheadButtonId)); },
              [] { return TestTopDialog() != nullptr; });
    TestLater([] {},
              [] {
                  WindowHandle d = TestTopDialog();
                  return d && !GetDialogItem(d, kGoAheadButtonId);
              });
}

// A frame saved to the disk clipboard, which its browser then shows.
void OpenDiskClipboard() {
    MakeFrame();
    TestLater([] { RunningProgram::ClickCommand("SaveDiskClip"); },
              [] { return g_ToolProc != DefRectWinProc; });
    TestLater([] { RunningProgram::ClickCommand("ReadDiskClip"); });
}

void OpenPrint() {
    MakeFrame();
    TestLater([] { RunningProgram::ClickCommand("Print"); },
              [] { return g_ToolProc != DefRectWinProc; });
}

// The Text tool's Select Font, its F1.
void OpenFont() {
    TestLater([] { RunningProgram::ClickCommand("Text"); });
    TestLater([] { TestKey(VK_F1); }, [] { return g_ToolProc == TextProc; });
}

// Knit rulers on, then clicks on their corner step the unit round to the hand-knit one.
void OpenRulerSettings() {
    TestLater([] {
        if (!g_RulersOn) ClickShown("RulerOff");
    });
    TestLater(
        [] {
            int clicks = g_KnitRulerUnit >= 1 && g_KnitRulerUnit < 3 ? 3 - g_KnitRulerUnit : 3;
            for (int i = 0; i < clicks; ++i)
                TestClick(g_hRulerUnit, Point{2, 2});
        },
        [] { return g_hRulerUnit && IsWindowVisible(g_hRulerUnit); });
}

void OpenNewUser() {
    TestLater([] { RunningProgram::ClickCommand("SysSetting"); });
    TestLater([] { TestClick(GetDialogItem(g_hSystemSettingsWnd, kSettingsNewUser)); },
              [] { return g_hSystemSettingsWnd && IsWindowVisible(g_hSystemSettingsWnd); });
}

const DialogCase kDialogs[] = {
    {"Keyboard Shortcuts",
     [] { TestLater([] { KeyboardShortcutsProc(g_hMainWindow, UM_COMMAND_START, 0, 0); }); }, IDOK,
     0},
    {"Register Drop/Shift", [] { TestLater(RunRegisterDropShiftDialog); }, 10057, IDCANCEL},
    {"Page Guide", [] { TestLater([] { OpenPageGuideDialog(); }); }, 1026, IDCANCEL, 0,
     [] {
         TestClick(GetDialogItem(TestTopDialog(), 1121), Point{20, 6});
     },
     nullptr, [] { return g_PageGuideWidth > 0; }}, // the first of all guides, by its Select
    {"Graph Print", [] { TestLater([] { RunGraphPrintDialog(0); }); }, 0, IDCANCEL},
    {"Knit Stitch Structure", [] { TestLater(StitchStructureProc); }, 0, IDCANCEL},
    {"Disk Clipboard", OpenDiskClipboard, IDOK, IDCANCEL, 0,
     [] { TestClick(GetDialogItem(TestTopDialog(), 10014)); }, nullptr,
     [] { return g_ToolProc == PlaceFloatingImageProc; }}, // its first clip, to be placed
    {"Read", [] { TestLater([] { RunningProgram::ClickCommand("Read"); }); }, IDOK, IDCANCEL, 0,
     [] { TypeInto(1152, (g_Folder + "/white.bmp").c_str()); }, nullptr,
     [] { return g_ToolProc == PlaceFloatingImageProc; }}, // the picture read, to be placed
    {"Save Preview", OpenSavePreview, 0, IDCANCEL},
    {"Save", OpenSave, IDOK, IDCANCEL, 0, [] { TypeInto(1152, (g_Folder + "/saved.bmp").c_str()); },
     "saved.bmp"},
    {"Change Tension", [] { TestLater([] { ClickShown("ChangeTension"); }); }, IDOK, IDCANCEL, 2},
    {"Change Yarn Density", [] { TestLater([] { ClickShown("YARNDENSITY"); }); }, IDOK, IDCANCEL,
     1},
    {"Apply new density and re-size", [] { TestLater([] { ClickShown("RESIZEWEAVE"); }); }, IDOK,
     IDCANCEL, 1, [] { TypeInto(10055, "50"); }}, // the percentage
    {"Input Frame Dimensions", OpenFrameDimensions, IDOK, IDCANCEL, 0,
     [] {
         // Its Change Unit button steps inches, cm, mm, pixels; the sides are typed in pixels.
         for (int unit = g_MeasureUnit; unit != 3; unit = (unit + 1) % 4)
             TestClick(GetDialogItem(TestTopDialog(), 1024));
         TypeInto(1152, "20");
         TypeInto(1153, "30");
     },
     nullptr,
     [] {
         return g_FrameRect == Rect{50, 60, 70, 90};
     }},
    {"Print", OpenPrint, 0, IDCANCEL},
    {"Font", OpenFont, IDOK, IDCANCEL},
    {"Create New User", OpenNewUser, IDOK, IDCANCEL, 0, [] { TypeInto(10055, "tester"); }},
    {"Edit Colour Cards",
     [] { TestLater([] { TestClick(g_hColourBoxArea, Centre(g_EditColourCardRecord.rect)); }); },
     107, 0},
    // Last: the rulers it turns on stay.
    {"Ruler Settings", OpenRulerSettings, IDOK, IDCANCEL, 2},
};

TEST_F(EveryModalDialog, EndsByOkCancelOrItsCloseBoxAndTheProgramAnswersTheNextClick) {
    PrepareDialogFolder(dir);
    EndEachDialogEveryWay(kDialogs, main);
}

// The program's warnings are the layer's message boxes, each a modal loop of its own.
TEST_F(EveryModalDialog, AWarningEndedByAClickOnItsButtonGivesTheProgramBack) {
    bool clicked = false;
    TestLater([] { ClickCommand("Resize"); }); // no frame yet: "Frame has not been defined !"
    TestLater([&] { clicked = TestClickMessageBoxButton(IDOK); }, TestMessageBoxOpen);
    EXPECT_TRUE(RunUntil([&] { return clicked && !TestMessageBoxOpen(); }));
    ExpectTheNextClickAnswered();
}

TEST_F(EveryModalDialog, EscAfterAClickOnTheMainWindowStillCancels) {
    CancelEachDialogByEscAfterAClickOutside(kDialogs);
}

} // namespace
