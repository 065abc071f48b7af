// Every modal dialog of the program, opened as its command opens it, above the main window
// and ended by a real click on OK, on Cancel and on its close box: the dialog goes, and the
// program answers the next click.
#include "running_program.h"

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

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using EveryModalDialog = RunningProgram;

enum class WayOut { Ok, Cancel, CloseBox };

struct DialogCase {
    const char* name;
    // Runs inside the program's loop and opens the dialog, through its command where a click
    // reaches it.
    void (*open)();
    int ok;       // 0: the dialog's OK needs a choice this test does not make
    int cancel;   // 0: the dialog has none
    int mode = 0; // the work mode whose card holds the command
    // Runs inside the program's loop once the dialog is shown: the choice its OK needs.
    void (*choose)() = nullptr;
    const char* writes = nullptr; // the file OK writes into the test's folder
    bool (*done)() = nullptr;     // what OK has done besides
};

namespace fs = std::filesystem;

// The test's own folder for the files a dialog reads or writes.
std::string g_Folder;

// A white picture for the Read dialog, large enough for the frames later rows make on it.
void WriteWhiteBmp(const fs::path& path) {
    constexpr int kSide = 128, kRowBytes = kSide * 3;
    constexpr int kPixelBytes = kSide * kRowBytes, kFileBytes = 54 + kPixelBytes;
    unsigned char header[54] = {'B', 'M'};
    auto put = [&](int at, int value) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = uint8_t(value >> (8 * i));
    };
    put(2, kFileBytes);
    put(10, 54);
    put(14, 40);
    put(18, kSide);
    put(22, kSide);
    put(26, 1 | 24 << 16); // one plane, 24 bits
    put(34, kPixelBytes);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    std::string white(kPixelBytes, '\xff');
    out.write(white.data(), white.size());
}

// Clicks a button of the card shown (of the work mode's set).
void ClickShown(const char* name) {
    CommandCard* card = ShownCommandCard();
    for (int i = 0; card && i < kCardRecords; ++i) {
        const Rect& r = card->records[i].rect;
        if (std::strcmp(card->records[i].nameUp, name) == 0)
            TestClick(g_hCommandArea, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
}

Point Centre(const Rect& r) {
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Clicks into the shown dialog's field and types there.
void TypeInto(int field, const char* text) {
    TestClick(GetDialogItem(TestTopDialog(), field));
    TestType(text);
}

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

// Two clicks of the frame tool: the frame Save and Print need.
void MakeFrame() {
    TestLater([] { RunningProgram::ClickCommand("DefRectWin"); });
    TestLater(
        [] {
            TestClick(g_hDrawArea, Point{20, 20});
        },
        [] { return g_ToolProc == DefRectWinProc; });
    TestLater([] { TestClick(g_hDrawArea, Point{60, 50}); }, [] { return g_ToolState == 2; });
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

const char* WayName(WayOut way) {
    return way == WayOut::Ok ? "OK" : way == WayOut::Cancel ? "Cancel" : "close box";
}

TEST_F(EveryModalDialog, EndsByOkCancelOrItsCloseBoxAndTheProgramAnswersTheNextClick) {
    g_Folder = (dir / "files").string();
    fs::create_directories(g_Folder);
    WriteWhiteBmp(fs::path(g_Folder) / "white.bmp");
    for (const DialogCase& c : kDialogs) {
        for (WayOut way : {WayOut::Ok, WayOut::Cancel, WayOut::CloseBox}) {
            int button = way == WayOut::Ok ? c.ok : way == WayOut::Cancel ? c.cancel : -1;
            if (button == 0) continue;
            std::string what = std::string(c.name) + ", " + WayName(way);
            bool clicked = false;
            WindowHandle dialog = nullptr;
            if (c.mode) SwitchWorkMode(g_hCommandArea, c.mode);
            c.open();
            auto shown = [] { return TestTopDialog() != nullptr; };
            if (way == WayOut::Ok && c.choose) TestLater(c.choose, shown);
            TestLater(
                [&] {
                    dialog = TestTopDialog();
                    Rect r;
                    GetWindowRect(dialog, &r);
                    Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                    EXPECT_EQ(TestTopLevelAt(centre), dialog) << what << ": under its owner";
                    clicked = button < 0 ? TestClickCloseBox(dialog)
                                         : TestClick(GetDialogItem(dialog, button));
                },
                shown);
            EXPECT_TRUE(RunUntil([&] { return clicked && !IsWindowVisible(dialog); })) << what;
            EXPECT_EQ(TestTopDialog(), nullptr) << what;
            EXPECT_TRUE(IsWindowEnabled(main)) << what;
            // The command goes on after its dialog has gone.
            if (way == WayOut::Ok && c.writes)
                EXPECT_TRUE(RunUntil([&] { return fs::exists(fs::path(g_Folder) / c.writes); }))
                    << what;
            if (way == WayOut::Ok && c.done) EXPECT_TRUE(RunUntil(c.done)) << what;
            SendMessage(main, WM_COMMAND, 40015, 0); // Esc: whatever the command left running
            if (c.mode) SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
            ExpectTheNextClickAnswered();
        }
    }
}

// The program's warnings are the layer's message boxes, each a modal loop of its own.
TEST_F(EveryModalDialog, AWarningEndedByAClickOnItsButtonGivesTheProgramBack) {
    bool clicked = false;
    TestLater([] { ClickCommand("Resize"); }); // no frame yet: "Frame has not been defined !"
    TestLater([&] { clicked = TestClickMessageBoxButton(IDOK); }, TestMessageBoxOpen);
    EXPECT_TRUE(RunUntil([&] { return clicked && !TestMessageBoxOpen(); }));
    ExpectTheNextClickAnswered();
}

} // namespace

namespace {

// Without a window manager the keys follow the pointer onto the disabled main window after a
// click there; they still reach the dialog.
TEST_F(EveryModalDialog, EscAfterAClickOnTheMainWindowStillCancels) {
    for (const DialogCase& c : kDialogs) {
        if (c.cancel != IDCANCEL) continue;
        bool pressed = false;
        WindowHandle dialog = nullptr;
        if (c.mode) SwitchWorkMode(g_hCommandArea, c.mode);
        c.open();
        TestLater(
            [&] {
                dialog = TestTopDialog();
                TestClick(g_hDrawArea, Point{10, 10});
            },
            [] { return TestTopDialog() != nullptr; });
        TestLater([&] { pressed = TestKeyAt(g_hMainWindow, VK_ESCAPE); });
        EXPECT_TRUE(RunUntil([&] { return pressed && !IsWindowVisible(dialog); })) << c.name;
        SendMessage(g_hMainWindow, WM_COMMAND, 40015, 0);
        if (c.mode) SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
    }
}

} // namespace
