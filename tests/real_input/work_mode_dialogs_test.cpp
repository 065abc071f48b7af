// The dialogs of the knit, weave, drape and line tools, opened as the designer opens them and
// ended by a real click on OK, on Cancel and on its close box: what OK did is looked at, and
// the program answers the next click.
#include "dialog_cases.h"

#include "drape/drape_manager.h"
#include "drape/drape_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/floating_place.h"
#include "file/page_guide.h"
#include "frame/def_rect_win.h"
#include "frame/disk_clipboard.h"
#include "frame/frame_state.h"
#include "knit/knit_image_setup.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_tension.h"
#include "knit/stitch_file.h"
#include "knit/stitch_library_folders.h"
#include "lines/line_settings.h"
#include "lines/stitch_tool.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/function_status_area.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/startup.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "shell/work_mode_switch.h"
#include "weave/weave_create_structure.h"
#include "weave/weave_document.h"
#include "weave/weave_structure_library.h"
#include "weave/weave_windows.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using WorkModeDialogs = RunningProgram;

std::string ItemText(WindowHandle dialog, int id) {
    char text[256] = {};
    GetDialogItemText(dialog, id, text, sizeof text);
    return text;
}

void ClickUpArrow(int upDown) {
    WindowHandle arrows = GetDialogItem(TestTopDialog(), upDown);
    Rect r;
    GetClientRect(arrows, &r);
    TestClick(arrows, Point{r.right / 2, r.bottom / 4});
}

// --- Knit ------------------------------------------------------------------------------------

// The name field of a knit.sys record, its blanks dropped.
std::string RecordName(const std::string& record) {
    std::string name = record.substr(0, kTensionNameLength);
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

// knit.sys read as the fixed-width file it is: a 10-character version, then 90-character records.
bool KnitSysHoldsTester(double stitches = 7.5, double rows = 9.25) {
    std::string bytes = FileText(KnitSysPath());
    if (bytes.compare(0, 4, "2.00") != 0) return false;
    for (size_t at = kKnitSysVersionLength; at + kTensionRecordLength <= bytes.size();
         at += kTensionRecordLength) {
        std::string record = bytes.substr(at, kTensionRecordLength);
        if (RecordName(record) != "Tester") continue;
        return std::stod(record.substr(30, 20)) == stitches &&
               std::stod(record.substr(50, 20)) == rows;
    }
    return false;
}

constexpr int kTensionList = 10039, kNewTension = 10040;
constexpr int kCreatePage = 10076, kPageField = 10078;

void OpenEditTension() {
    TestLater([] { ClickShown("ChangeTension"); });
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), kNewTension)); },
              [] { return TestTopDialog() != nullptr; });
}

void OpenStitchPageName() {
    TestLater([] { ClickShown("StitchLibrary"); });
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), kCreatePage)); },
              [] { return TestTopDialog() != nullptr; });
}

// Each is opened from a button of the knit dialog that stays open beneath it.
const DialogCase kKnitInnerDialogs[] = {
    {"Edit Tension", OpenEditTension, IDOK, IDCANCEL, kWorkModeKnitS1,
     [] {
         TypeInto(10060, "Tester");
         TypeInto(10055, "7.5");
         TypeInto(10056, "9.25");
     },
     nullptr,
     [] {
         // Written at once, and the Change Tension list shows it chosen.
         WindowHandle list = GetDialogItem(TestTopDialog(), kTensionList);
         char entry[128] = {};
         SendMessage(list, CB_GETLBTEXT, WPARAM(SendMessage(list, CB_GETCURSEL, 0, 0)),
                     LPARAM(entry));
         return KnitSysHoldsTester() && RecordName(entry) == "Tester";
     }},
    {"Input Stitch Page Name", OpenStitchPageName, IDOK, IDCANCEL, kWorkModeKnitS1,
     [] { TypeInto(1152, "Lace"); }, nullptr,
     [] {
         return fs::is_directory(StitchLibraryFolder() + "Lace") &&
                ItemText(TestTopDialog(), kPageField) == "Lace";
     }},
};

// A picture file's own header says it is a BMP with some pixels.
bool IsBmp(const fs::path& path) {
    std::string bytes = FileText(path);
    return bytes.size() > 54 && bytes.compare(0, 2, "BM") == 0 && bytes[18] | bytes[19];
}

// The stitch library's own dialog, adding the framed stitch to a page the library holds, and
// the knit pattern's file dialogs.
const DialogCase kKnitDialogs[] = {
    {"Add Stitch",
     [] {
         MakeFrame();
         TestLater([] { ClickShown("StitchLibrary"); });
     },
     IDOK, IDCANCEL, kWorkModeKnitS1,
     [] {
         TypeInto(1152, "Cable");
         TypeInto(10070, "4");
         TypeInto(10071, "6");
     },
     nullptr,
     [] {
         std::string bytes = FileText(StitchLibraryFolder() + "Lace/Cable");
         return bytes.find(kS1StitchMarker) != std::string::npos;
     }},
    // The knit pattern of the frame, a picture with its knit block.
    {"Save Knit",
     [] {
         MakeFrame();
         TestLater([] { ClickShown("SAVEKNIT"); }, [] { return g_ToolProc != DefRectWinProc; });
     },
     IDOK, IDCANCEL, kWorkModeKnitS1, [] { TestType((g_Folder + "/knitted.bmp").c_str()); },
     nullptr, [] { return IsBmp(fs::path(g_Folder) / "knitted.bmp"); }},
    {"Read Knit", [] { TestLater([] { ClickShown("READKNIT"); }); }, IDOK, IDCANCEL,
     kWorkModeKnitS1, [] { TestType((g_Folder + "/knitted.bmp").c_str()); }, nullptr,
     [] { return g_ToolProc == PlaceFloatingImageProc; }}, // read, to be placed
};

// The close box, answered No where it asks about a changed image (the knit image a frame
// leaves changed).
void CloseDiscardingChanges(WindowHandle main) {
    bool clicked = false;
    TestLater([&] { clicked = TestClickCloseBox(main); });
    if (g_ImageChanged || ParkedImageChanged())
        TestLater([] { EXPECT_TRUE(TestClickMessageBoxButton(IDNO)); }, TestMessageBoxOpen);
    EXPECT_TRUE(RunningProgram::RunUntil([&] { return clicked && !IsWindow(main); }));
    if (!IsWindow(main)) RunMessageLoop(); // takes the quit the closed window posted
}

TEST_F(WorkModeDialogs, KnitLibraryAndFileDialogsEndEveryWayAndOkDoesItsWork) {
    PrepareDialogFolder(dir);
    fs::create_directories(StitchLibraryFolder() + "Lace");
    EndEachDialogEveryWay(kKnitDialogs, main);
    CloseDiscardingChanges(main);
}

// The inner dialog goes, its owner is on top again and answers a click on its Cancel.
void EndInnerDialogOneWay(const DialogCase& c, WayOut way) {
    int button = way == WayOut::Ok ? c.ok : way == WayOut::Cancel ? c.cancel : -1;
    std::string what = std::string(c.name) + (way == WayOut::Ok       ? ", OK"
                                              : way == WayOut::Cancel ? ", Cancel"
                                                                      : ", close box");
    WindowHandle inner = nullptr, outer = nullptr;
    bool clicked = false, outerClicked = false;
    auto innerShown = [] {
        WindowHandle d = TestTopDialog();
        return d && IsDialog(GetParent(d));
    };
    SwitchWorkMode(g_hCommandArea, c.mode);
    c.open();
    if (way == WayOut::Ok) TestLater(c.choose, innerShown);
    TestLater(
        [&] {
            inner = TestTopDialog();
            outer = GetParent(inner);
            Rect r;
            GetWindowRect(inner, &r);
            EXPECT_EQ(TestTopLevelAt(Centre(r)), inner) << what << ": under its owner";
            clicked =
                button < 0 ? TestClickCloseBox(inner) : TestClick(GetDialogItem(inner, button));
        },
        innerShown);
    TestLater(
        [&] {
            EXPECT_EQ(TestTopDialog(), outer) << what;
            EXPECT_TRUE(IsWindowEnabled(outer)) << what;
            if (way == WayOut::Ok) {
                EXPECT_TRUE(c.done()) << what;
            }
            outerClicked = TestClick(GetDialogItem(outer, IDCANCEL));
        },
        [&] { return clicked && !IsWindowVisible(inner); });
    EXPECT_TRUE(RunningProgram::RunUntil([&] { return outerClicked && !IsWindowVisible(outer); }))
        << what;
    EXPECT_EQ(TestTopDialog(), nullptr) << what;
    EXPECT_TRUE(IsWindowEnabled(g_hMainWindow)) << what;
    SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
    RunningProgram::ExpectTheNextClickAnswered();
}

TEST_F(WorkModeDialogs, AKnitDialogOpenedFromAnotherEndsEveryWayBackToItsOwner) {
    for (const DialogCase& c : kKnitInnerDialogs)
        for (WayOut way : {WayOut::Ok, WayOut::Cancel, WayOut::CloseBox})
            EndInnerDialogOneWay(c, way);
}

bool EditTensionShown() {
    WindowHandle d = TestTopDialog();
    return d && IsDialog(GetParent(d));
}

// Edit Tension's OK on a name the user has: No keeps the old one and the dialog, Yes replaces.
TEST_F(WorkModeDialogs, ReplacingAUsersTensionAsksFirst) {
    SwitchWorkMode(g_hCommandArea, kWorkModeKnitS1);
    WindowHandle edit = nullptr;
    OpenEditTension();
    auto addTester = [](const char* stitches, const char* rows) {
        TestLater(
            [=] {
                // The second time the fields hold the tension chosen in Change Tension.
                RetypeInto(10060, "Tester");
                RetypeInto(10055, stitches);
                RetypeInto(10056, rows);
            },
            EditTensionShown);
        TestLater([] { TestClick(GetDialogItem(TestTopDialog(), IDOK)); });
    };
    addTester("7.5", "9.25");
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), kNewTension)); },
              [] { return TestTopDialog() && !EditTensionShown(); });
    addTester("8", "10");
    TestLater([] { EXPECT_TRUE(TestClickMessageBoxButton(IDNO)); }, TestMessageBoxOpen);
    TestLater(
        [&] {
            EXPECT_TRUE(KnitSysHoldsTester(7.5, 9.25));
            edit = TestTopDialog();
            TestClick(GetDialogItem(edit, IDOK));
        },
        [] { return !TestMessageBoxOpen() && EditTensionShown(); });
    TestLater([] { EXPECT_TRUE(TestClickMessageBoxButton(IDYES)); }, TestMessageBoxOpen);
    bool cancelled = false;
    TestLater(
        [&] {
            EXPECT_TRUE(KnitSysHoldsTester(8, 10));
            cancelled = TestClick(GetDialogItem(TestTopDialog(), IDCANCEL));
        },
        [&] { return !TestMessageBoxOpen() && edit && !IsWindow(edit) && TestTopDialog(); });
    EXPECT_TRUE(RunUntil([&] { return cancelled && !TestTopDialog(); }));
    SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
    ExpectTheNextClickAnswered();
}

// A picture with a knit block appended by hand: 2 x 1 stitches of reverse jersey, no library
// stitch, and `count` as the stitch count (an entry per stitch would follow).
std::string LittleEndian(int32_t v) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += char(uint32_t(v) >> (8 * i));
    return bytes;
}

void WriteKnitPatternFile(const fs::path& path, int32_t version, int32_t count) {
    std::string payload = LittleEndian(version) + LittleEndian(2) + LittleEndian(1);
    payload += std::string("\x01\x01", 2) + std::string(4, '\0'); // stitch row, value row
    payload += std::string(30, ' ') + std::string(16, '\0');      // tension name, two doubles
    payload += LittleEndian(count);
    constexpr int32_t kRecordSize = 148;
    std::string record = std::string("Knit Information") + std::string(16, '\0') + LittleEndian(2) +
                         LittleEndian(2) + LittleEndian(1) +
                         LittleEndian(int32_t(payload.size()) + kRecordSize);
    record.resize(kRecordSize, '\0');
    std::ofstream(path, std::ios::binary)
        << FileText(fs::path(g_Folder) / "white.bmp") << payload << record;
}

// Read Knit Pattern of the file: the picture floats for placing whatever its block holds; a
// block whose parts do not add up is reported, one of an unknown version passes unreported.
TEST_F(WorkModeDialogs, ReadKnitPatternReportsADamagedKnitBlockAndStillFloatsThePicture) {
    PrepareDialogFolder(dir);
    const struct {
        const char* what;
        int32_t version, count;
        bool reported;
        uint8_t firstStitch; // of the read pattern
    } cases[] = {
        {"intact", 2, 0, false, 1},
        {"a stitch counted but missing", 2, 1, true, 0},
        {"version 1, stitches counted but missing", 1, 3, true, 0},
        {"an unknown version", 3, 0, false, 0},
    };
    SwitchWorkMode(g_hCommandArea, kWorkModeKnitS1);
    for (const auto& c : cases) {
        std::string path = g_Folder + "/knitted.bmp";
        WriteKnitPatternFile(path, c.version, c.count);
        std::string shown;
        TestLater([] { ClickShown("READKNIT"); });
        TestLater([&] { TypeInto(kFileNameField, path.c_str()); },
                  [] { return DialogWith(kFileNameField); });
        TestLater([] { TestClick(GetDialogItem(TestTopDialog(), IDOK)); });
        if (c.reported)
            TestLater(
                [&] {
                    shown = g_MessageBuffer + kMessageScratchOffset;
                    EXPECT_TRUE(TestClickMessageBoxButton(IDOK));
                },
                TestMessageBoxOpen);
        EXPECT_TRUE(RunUntil([] {
            return g_ToolProc == PlaceFloatingImageProc && !TestMessageBoxOpen() &&
                   !TestTopDialog();
        })) << c.what;
        EXPECT_EQ(shown.find("knitted.bmp") != std::string::npos, c.reported)
            << c.what << ": " << shown;
        ASSERT_NE(g_ReadKnitStitchPlane, nullptr) << c.what;
        EXPECT_EQ(g_ReadKnitStitchPlane[0], c.firstStitch) << c.what;
        SendMessage(main, WM_COMMAND, 40015, 0); // Esc: the picture is not put down
    }
    SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
    ExpectTheNextClickAnswered();
}

// --- Weave and line dialogs ---------------------------------------------------------------------

// A band drawn on a drag ruler: a first click, the mouse along it, a second click.
void DrawBand(WindowHandle ruler, Point from, Point to) {
    TestLater([=] { TestClick(ruler, from); });
    TestLater([=] { TestMove(ruler, to); });
    TestLater([=] { TestClick(ruler, to); });
}

double WarpYarns() {
    return g_WeaveDocument.warpCount ? g_WeaveDocument.warpBands[0].yarns : -1;
}
double WeftYarns() {
    return g_WeaveDocument.weftCount ? g_WeaveDocument.weftBands[0].yarns : -1;
}

// Warp and weft bands of different widths, then Reflect, which asks which one to copy.
void OpenReflect() {
    if (g_WeaveDocument.warpCount == 0) {
        DrawBand(g_hHorizontalWeaveDragRuler, Point{2, 5}, Point{30, 5});
        DrawBand(g_hVerticalWeaveDragRuler, Point{5, 2}, Point{5, 60});
    }
    TestLater([] { ClickShown("REFLECTYARN"); },
              [] { return g_WeaveDocument.warpCount > 0 && g_WeaveDocument.weftCount > 0; });
}

// Create Structure's editor, a selection by two right clicks, then its Apply.
void OpenStructureName() {
    TestLater([] { ClickShown("CREATESTRUCTURE"); });
    TestLater(
        [] {
            WindowHandle editor = g_CreateStructure.window;
            Rect client;
            GetClientRect(editor, &client);
            StructureGridGeometry g = CreateStructureGrid(client);
            auto cell = [&](int column, int row) {
                return Point{g.left + column * g.cellWidth + g.cellWidth / 2,
                             g.top + row * g.cellHeight + g.cellHeight / 2};
            };
            TestClick(editor, cell(1, 1)); // one black cell in the structure
            TestClick(editor, cell(0, 0), TestButton::Right);
            TestClick(editor, cell(3, 3), TestButton::Right);
        },
        [] { return g_CreateStructure.window && IsWindowVisible(g_CreateStructure.window); });
    TestLater([] { TestClick(GetDialogItem(g_CreateStructure.window, 113)); },
              [] { return g_CreateStructure.selLeft == 0 && !g_CreateStructure.selecting; });
}

int32_t s_TracksBefore = 0;

// Top Stitch on card 2, then its Change Stitch Type.
void OpenStitchLine() {
    TestLater([] { TestClick(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1])); });
    TestLater([] { ClickShown("Dotline"); });
    TestLater(
        [] {
            s_TracksBefore = g_StitchTracks;
            ClickSubCommand("ChangeStitchType");
        },
        [] { return g_ToolProc == DotlineProc; });
}

bool SettingsFileHolds(const char* section, const std::string& line) {
    return FileText(UserFolderPath(g_UserName) + section + ".txt").find(line + "\r\n") !=
           std::string::npos;
}

const DialogCase kWeaveAndLineDialogs[] = {
    {"Reflect", OpenReflect, IDOK, IDCANCEL, kWorkModeWeaving,
     [] {
         EXPECT_NE(WarpYarns(), WeftYarns());
         TestClick(GetDialogItem(TestTopDialog(), 10002)); // the weft is copied
     },
     nullptr,
     [] {
         return g_WeaveDocument.warpCount == g_WeaveDocument.weftCount &&
                WarpYarns() == WeftYarns();
     }},
    {"Input Structure Name", OpenStructureName, IDOK, IDCANCEL, kWorkModeWeaving,
     [] { TypeInto(10055, "Twill"); }, nullptr,
     [] { return std::strcmp(g_SelectedStructureName, "Twill") == 0; }},
    // The File Name field comes focused with its text selected, so the path typed replaces it.
    {"Save Weave", [] { TestLater([] { ClickShown("YARNSAVE"); }); }, IDOK, IDCANCEL,
     kWorkModeWeaving, [] { TestType((g_Folder + "/cloth").c_str()); }, "cloth.wve"},
    // Cleared first, so that the bands after OK are the file's.
    {"Read Weave",
     [] {
         TestLater([] { ClickShown("CLEARYARN"); });
         TestLater([] { ClickShown("YARNREAD"); }, [] { return g_WeaveDocument.warpCount == 0; });
     },
     IDOK, IDCANCEL, kWorkModeWeaving, [] { TestType((g_Folder + "/cloth.wve").c_str()); }, nullptr,
     [] {
         return g_WeaveDocument.warpCount > 0 && g_WeaveDocument.weftCount > 0 &&
                WarpYarns() == WeftYarns();
     }},
    {"Stitch Line", OpenStitchLine, 50005, 50006, 0,
     [] {
         ClickUpArrow(50016);
         ClickUpArrow(50016);
         RetypeInto(50017, "12");
     },
     nullptr,
     [] {
         int32_t tracks = s_TracksBefore + 2 > 5 ? 5 : s_TracksBefore + 2;
         return g_StitchTracks == tracks && g_StitchLength == 12 &&
                SettingsFileHolds("StitchLine", "NumberOfStitchLines=" + std::to_string(tracks)) &&
                SettingsFileHolds("StitchLine", "StitchLength=12") &&
                SettingsFileHolds("ZigZagLine",
                                  "SegmentWidth=" + std::to_string(g_ZigZagSegmentWidth));
     }},
};

TEST_F(WorkModeDialogs, WeaveAndLineDialogsEndByOkCancelOrTheirCloseBox) {
    PrepareDialogFolder(dir);
    EndEachDialogEveryWay(kWeaveAndLineDialogs, main);
}

TEST_F(WorkModeDialogs, EscAfterAClickOnTheMainWindowStillCancels) {
    CancelEachDialogByEscAfterAClickOutside(kWeaveAndLineDialogs);
}

// --- Draping ------------------------------------------------------------------------------------

constexpr int kDrapeRead = 1, kDrapeCreate = 2, kDrapeAcquire = 10, kDrapeExit = 11;
constexpr int kYes = 1024, kNoJustExit = 1025, kCancel = 1026;

void ClickDrapeButton(int button) {
    TestClick(g_DrapeWindow, Centre(g_DrapeLayout.buttons[button]));
}

WindowHandle s_Question = nullptr;

// The file dialog opens with its File Name field focused and its text selected: the path
// typed replaces it, then a click on OK.
void AnswerFileDialog(const std::string& path, std::function<bool()> shown) {
    TestLater([=] { TestType(path.c_str()); }, shown);
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), IDOK)); });
}

// Card 2's Draping, then the manager's Read of a picture.
void EnterDrapingWithAPicture(const std::string& picture = "white.bmp") {
    TestLater([] { TestClick(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1])); });
    TestLater([] { TestClick(g_hCommandArea, Centre(NormalCard2[22].rect)); });
    TestLater([] { ClickDrapeButton(kDrapeRead); },
              [] { return g_DrapeWindow && IsWindowVisible(g_DrapeWindow); });
    AnswerFileDialog(g_Folder + "/" + picture, [] { return TestTopDialog() != nullptr; });
    ASSERT_TRUE(RunningProgram::RunUntil([] { return g_DrapePicture != nullptr; }));
}

// The manager's Exit asks whether to save; `answer` is a button of the question, or -1 for
// its close box.
void LeaveDraping(int answer, std::function<void()> then = nullptr) {
    s_Question = nullptr;
    TestLater([] { ClickDrapeButton(kDrapeExit); });
    TestLater(
        [=] {
            s_Question = TestTopDialog();
            Rect r;
            GetWindowRect(s_Question, &r);
            EXPECT_EQ(TestTopLevelAt(Centre(r)), s_Question) << answer << ": under its owner";
            if (answer < 0)
                TestClickCloseBox(s_Question);
            else
                TestClick(GetDialogItem(s_Question, answer));
        },
        [] { return TestTopDialog() != nullptr; });
    if (then) then();
    EXPECT_TRUE(RunningProgram::RunUntil([] {
        return s_Question && !IsWindowVisible(s_Question) && !TestTopDialog();
    })) << answer;
}

// The BMP's own header: its width and height.
bool IsBmpOfSide(const fs::path& path, int side) {
    std::string bytes = FileText(path);
    auto at = [&](size_t i) {
        return int(uint8_t(bytes[i])) | int(uint8_t(bytes[i + 1])) << 8 |
               int(uint8_t(bytes[i + 2])) << 16 | int(uint8_t(bytes[i + 3])) << 24;
    };
    return bytes.size() > 54 && bytes.compare(0, 2, "BM") == 0 && at(18) == side && at(22) == side;
}

TEST_F(WorkModeDialogs, TheDrapingQuestionSavesLeavesOrStaysAsAnswered) {
    PrepareDialogFolder(dir);
    EnterDrapingWithAPicture();
    // Cancel and the close box keep the mode, its picture and a manager that answers.
    for (int answer : {kCancel, -1}) {
        LeaveDraping(answer);
        EXPECT_TRUE(IsWindow(g_DrapeWindow)) << answer;
        EXPECT_TRUE(IsWindowEnabled(g_DrapeWindow)) << answer;
        EXPECT_NE(g_DrapePicture, nullptr) << answer;
    }
    // Reading over a picture asks first: Cancel keeps its parts, OK starts afresh.
    TestLater([] { ClickDrapeButton(kDrapeCreate); });
    ASSERT_TRUE(RunUntil([] { return g_DrapePartCount == 2; }));
    for (int answer : {IDCANCEL, IDOK}) {
        TestLater([] { ClickDrapeButton(kDrapeRead); });
        AnswerFileDialog(g_Folder + "/white.bmp", [] { return TestTopDialog() != nullptr; });
        bool answered = false;
        TestLater([&] { answered = TestClickMessageBoxButton(answer); }, TestMessageBoxOpen);
        EXPECT_TRUE(
            RunUntil([&] { return answered && !TestMessageBoxOpen() && !TestTopDialog(); }));
        EXPECT_EQ(g_DrapePartCount, answer == IDOK ? 1 : 2) << answer;
    }
    // Yes saves the picture and its grid file, then leaves.
    fs::path saved = fs::path(g_Folder) / "draped.bmp";
    LeaveDraping(kYes, [&] {
        AnswerFileDialog(saved.string(), [] {
            WindowHandle d = TestTopDialog();
            return d && d != s_Question && IsWindowVisible(d);
        });
    });
    EXPECT_EQ(g_DrapeWindow, nullptr);
    EXPECT_TRUE(IsBmpOfSide(saved, 128));
    EXPECT_GT(fs::file_size(fs::path(g_Folder) / "draped_.bmp.grd"), 0u);
    // No, Just Exit leaves without writing anything.
    EnterDrapingWithAPicture();
    LeaveDraping(kNoJustExit);
    EXPECT_EQ(g_DrapeWindow, nullptr);
    EXPECT_EQ(g_DrapePicture, nullptr);
    EXPECT_EQ(std::distance(fs::directory_iterator(g_Folder), fs::directory_iterator()), 3);
    TestLater([] { TestClick(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[0])); });
    EXPECT_TRUE(RunUntil([] { return g_CurrentCard == 0; }));
    ExpectTheNextClickAnswered();
}

// --- Leaving the program -------------------------------------------------------------------------

// With an unsaved change the close box asks: Yes keeps the program for a save, No ends it.
TEST_F(WorkModeDialogs, TheCloseBoxAsksBeforeAnUnsavedImageIsLeft) {
    g_ImageChanged = 1; // what any drawing leaves
    for (int answer : {IDYES, IDNO}) {
        TestLater([this] { EXPECT_TRUE(TestClickCloseBox(main)); });
        bool answered = false;
        TestLater([&] { answered = TestClickMessageBoxButton(answer); }, TestMessageBoxOpen);
        EXPECT_TRUE(RunUntil([&] { return answered && !TestMessageBoxOpen(); })) << answer;
        if (answer == IDYES) {
            EXPECT_TRUE(IsWindowVisible(main));
            ExpectTheNextClickAnswered();
        }
    }
    EXPECT_TRUE(RunUntil([this] { return !IsWindow(main); }));
    if (!IsWindow(main)) RunMessageLoop();
}

// --- Questions inside the program's own dialogs
// ---------------------------------------------------

bool DialogShown() {
    return TestTopDialog() != nullptr;
}

int ListCount(int list) {
    return int(SendDialogItemMessage(TestTopDialog(), list, LB_GETCOUNT, 0, 0));
}

// Clicks a button of the shown dialog that asks, then answers No, the same button again, then
// Yes; `afterNo` and `afterYes` look at what each answer left, then the dialog is cancelled.
void AskNoThenYes(int button, std::function<void()> afterNo, std::function<void()> afterYes) {
    bool cancelled = false;
    TestLater([=] { TestClick(GetDialogItem(TestTopDialog(), button)); }, DialogShown);
    TestLater([] { EXPECT_TRUE(TestClickMessageBoxButton(IDNO)); }, TestMessageBoxOpen);
    TestLater(
        [=] {
            afterNo();
            TestClick(GetDialogItem(TestTopDialog(), button));
        },
        [] { return !TestMessageBoxOpen(); });
    TestLater([] { EXPECT_TRUE(TestClickMessageBoxButton(IDYES)); }, TestMessageBoxOpen);
    TestLater(
        [&, afterYes] {
            afterYes();
            cancelled = TestClick(GetDialogItem(TestTopDialog(), IDCANCEL));
        },
        [] { return !TestMessageBoxOpen(); });
    EXPECT_TRUE(RunningProgram::RunUntil([&] { return cancelled && !TestTopDialog(); }));
    SendMessage(g_hMainWindow, WM_COMMAND, 40015, 0); // Esc: the command that opened it
    RunningProgram::ExpectTheNextClickAnswered();
}

using ProgramQuestions = RunningProgram;

constexpr int kRecentGuides = 1120, kAllGuides = 1121, kClearRecent = 1025, kSelectGuide = 1026;

void OpenReadInPageGuide() {
    TestLater([] { RunningProgram::ClickCommand("PageGuide"); });
    TestLater([] { ClickSubCommand("ReadInPageGuide"); },
              [] { return g_ToolProc == PageGuideProc; });
}

TEST_F(ProgramQuestions, ClearingTheRecentPageGuidesAsksFirst) {
    // A guide chosen once is a recent one.
    OpenReadInPageGuide();
    TestLater(
        [] {
            TestClick(GetDialogItem(TestTopDialog(), kAllGuides), Point{20, 6});
        },
        DialogShown);
    bool selected = false;
    TestLater([&] { selected = TestClick(GetDialogItem(TestTopDialog(), kSelectGuide)); });
    ASSERT_TRUE(RunUntil([&] { return selected && !TestTopDialog(); }));
    SendMessage(main, WM_COMMAND, 40015, 0);
    OpenReadInPageGuide();
    std::string recent = UserFolderPath(g_UserName) + "pageGuides/recentlyUsedPageGuides.txt";
    AskNoThenYes(
        kClearRecent,
        [=] {
            EXPECT_EQ(ListCount(kRecentGuides), 1);
            EXPECT_NE(FileText(recent).find_first_not_of("\r\n"), std::string::npos);
        },
        [=] {
            EXPECT_EQ(ListCount(kRecentGuides), 0);
            EXPECT_EQ(FileText(recent).find_first_not_of("\r\n"), std::string::npos);
        });
}

constexpr int kFirstClip = 10014, kDeleteClips = 10044;

int FilesIn(const std::string& folder) {
    return int(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST_F(ProgramQuestions, DeletingADiskClipAsksFirst) {
    MakeFrame();
    TestLater([] { ClickCommand("SaveDiskClip"); }, [] { return g_ToolProc != DefRectWinProc; });
    TestLater([] { ClickCommand("ReadDiskClip"); });
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), kFirstClip)); }, DialogShown);
    int before = -1;
    AskNoThenYes(
        kDeleteClips,
        [&] {
            before = FilesIn(DiskClipboardFolder());
            EXPECT_GT(before, 0);
            EXPECT_TRUE(IsWindowVisible(GetDialogItem(TestTopDialog(), IDOK))); // its Paste
        },
        [&] {
            EXPECT_LT(FilesIn(DiskClipboardFolder()), before);
            EXPECT_FALSE(IsWindowVisible(GetDialogItem(TestTopDialog(), IDOK))); // none left
        });
}

// A grey 24-bit BMP, bottom-up, rows padded to four bytes.
void WriteGreyBmp(const fs::path& path, int width, int height) {
    int rowBytes = (width * 3 + 3) & ~3, pixelBytes = rowBytes * height;
    std::string file(54 + size_t(pixelBytes), '\x80');
    auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + size_t(i)] = char(value >> (8 * i));
    };
    file[0] = 'B', file[1] = 'M';
    put(2, uint32_t(file.size()));
    put(6, 0);
    put(10, 54);
    put(14, 40);
    put(18, uint32_t(width));
    put(22, uint32_t(height));
    put(26, 1 | 24 << 16);
    put(30, 0);
    put(34, uint32_t(pixelBytes));
    for (size_t at = 38; at < 54; ++at)
        file[at] = 0;
    std::ofstream(path, std::ios::binary) << file;
}

// Acquire of a picture wider than the image asks: Cancel leaves the image, OK takes in what
// fits and frames it, then the mode asks to save as it ends.
TEST_F(WorkModeDialogs, AcquiringAWiderDrapePictureAsksFirst) {
    PrepareDialogFolder(dir);
    WriteGreyBmp(fs::path(g_Folder) / "wide.bmp", g_ImageWidth + 8, 4);
    EnterDrapingWithAPicture("wide.bmp");
    Rect frame = g_FrameRect;
    for (int answer : {IDCANCEL, IDOK}) {
        bool answered = false;
        TestLater([] { ClickDrapeButton(kDrapeAcquire); });
        TestLater([&] { answered = TestClickMessageBoxButton(answer); }, TestMessageBoxOpen);
        if (answer == IDOK)
            TestLater([] { TestClick(GetDialogItem(TestTopDialog(), kNoJustExit)); }, DialogShown);
        EXPECT_TRUE(
            RunUntil([&] { return answered && !TestMessageBoxOpen() && !TestTopDialog(); }));
        if (answer == IDCANCEL) {
            EXPECT_TRUE(IsWindowVisible(g_DrapeWindow));
            EXPECT_EQ(g_FrameRect, frame);
        }
    }
    EXPECT_EQ(g_DrapeWindow, nullptr);
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, g_ImageWidth, 4}));
    TestLater([] { TestClick(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[0])); });
    EXPECT_TRUE(RunUntil([] { return g_CurrentCard == 0; }));
    ExpectTheNextClickAnswered();
}

} // namespace
