// The work-mode switch between a real main window, Drawing Area and Command Area: the knit
// image set-up swap, the set installed for each mode, refusals and the leave messages.
#include "../support/main_window_suite.h"
#include "../support/window_classes.h"
#include "shell/work_mode_switch.h"

#include "shell_windows.h"

#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "knit/knit_mode.h"
#include "knit/knit_settings.h"
#include "knits2/knits2_mode.h"
#include "knits2/knits2_settings.h"
#include "layer/vector_mode.h"
#include "repeat/repeat_management.h"
#include "repeat/repeat_state.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/settings_sections.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"
#include "weave/weave_mode.h"

#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/test_grab.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kNormalWidth = 200;
constexpr int kNormalHeight = 150;
constexpr int kKnitWidth = 40;
constexpr int kKnitHeight = 30;
constexpr int kUndoCount = 2;
// Positions of the view toggles on the knit cards; the test card uses them for every set.
constexpr int kModeTransparency = 42;
constexpr int kModeGrid = 43;
constexpr int kModeRuler = 44;
constexpr int kModeCrossCursor = 45;
constexpr int kModeBitmapPosition = 0;

// The wParam of each UM_COLOURBOX_SET_MODE in order of arrival. Tests clear it before a step, so
// that what they compare belongs to that step alone.
std::vector<WPARAM> s_colourBoxModes;
// What RefusingTool answers to UM_COMMAND_END: 1 keeps the tool running and blocks a mode switch,
// 0 lets it end.
int s_refuseEnd = 0;

LRESULT ColourBoxProbe(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COLOURBOX_SET_MODE) s_colourBoxModes.push_back(wParam);
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT RefusingTool(WindowHandle, uint32_t message, WPARAM, LPARAM) {
    return message == UM_COMMAND_END ? s_refuseEnd : 0;
}

LRESULT PlacementTool(WindowHandle, uint32_t, WPARAM, LPARAM) {
    return 0;
}

// One array behind both cards of all four mode sets, so a toggle state carried into a mode is
// found at the same record whichever mode runs.
CommandRecord s_modeCard[kCardRecords];

// A mode card with the knit toggle positions and its way back to the normal mode.
void BuildModeCard() {
    for (CommandRecord& r : s_modeCard)
        SetCommandRecord(&r, kBlankText, 0, "", "", kKindBlank, 0, 0, 0, 0);
    auto toggle = [](int position, int32_t kind, CommandHandler handler) {
        SetCommandRecord(&s_modeCard[position], 908, 0, "SupImpOff", "SupImpOn", kind, 0, 0, 0,
                         HandlerAction(handler));
    };
    toggle(kModeTransparency, kKindToggle, SupImpOnOffProc);
    toggle(kModeGrid, kKindGrid, GridOnOffProc);
    toggle(kModeRuler, kKindToggle, RulerOnOffProc);
    toggle(kModeCrossCursor, kKindToggle, CrossCursorOnOffProc);
    SetCommandRecord(&s_modeCard[kModeBitmapPosition], 982, 0, "Bitmap", "Bitmap", kKindWorkMode, 0,
                     0, 0, ModeAction(kWorkModeNormal));
}

// The sets receive a pointer to s_modeCard, not a copy of its records, so a state written to the
// array is seen by the running mode.
void InstallModeCards() {
    const CommandCard card = {kCardRecords, s_modeCard};
    for (CommandSet* set :
         {&WeavingCommandSet, &KnitS1CommandSet, &KnitS2CommandSet, &VectorModeCommandSet})
        set->cards[0] = set->cards[1] = card;
}

CommandRecord ModeRecord(int32_t target) {
    CommandRecord r = {};
    SetCommandRecord(&r, 1403, 0, "Mode", "Mode", kKindWorkMode, 0, 0, 0, ModeAction(target));
    return r;
}

// Goes through g_ImageBits at call time, so the same coordinates reach the normal or the knit
// image, depending on which is installed.
uint8_t* PixelAt(int x, int y) {
    return g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
}

void Paint(int x, int y, uint8_t value) {
    std::memset(PixelAt(x, y), value, kBytesPerPixel);
}

std::vector<Colour> UndoButtonPixels() {
    return TestSurfaceColours(g_hCommandArea, g_CommandAreaLayout.undoButton);
}

struct WorkModeSwitchTest : ::testing::Test {
    WindowHandle main = nullptr;

    static void SetUpTestSuite() {
        OpenMainWindowSuite("WorkModeSwitchTestMain");
        EnsureWindowClass("WorkModeSwitchColourBox", ColourBoxProbe);
        BuildModeCard();
    }
    static void TearDownTestSuite() { CloseMainWindowSuite(); }

    void SetUp() override {
        SetUiMetrics(kScreenWidth, kScreenHeight);
        ASSERT_EQ(AllocTestImage(kNormalWidth, kNormalHeight, kUndoCount), 1);
        g_KnitS1Width = g_KnitS2Width = kKnitWidth;
        g_KnitS1Height = g_KnitS2Height = kKnitHeight;
        std::strcpy(g_KnitS1SizeName, "Knit S1 size");
        std::strcpy(g_KnitS2SizeName, "Knit S2 size");
        std::strcpy(g_DrawingAreaSizeName, "Normal size");
        g_RepeatPosition = {-1, 0, 0, 0};
        g_RepeatPositionDisplayOn = 0;
        s_colourBoxModes.clear();
        s_refuseEnd = 0;
        main = CreateMainWithPanes("WorkModeSwitchTestMain");
        ASSERT_NE(main, nullptr);
        // After the window, whose creation builds the real knit sets.
        InstallModeCards();
        WindowParams p;
        p.className = "WorkModeSwitchColourBox";
        p.style = WS_CHILD;
        p.parent = main;
        p.width = p.height = 10;
        g_hColourBoxArea = CreateWindow(p);
        DispatchPendingMessages(1000);
    }

    void TearDown() override {
        // A test may end inside a mode, also through a failed ASSERT. Leaving first brings the
        // normal image back under the image globals, so FreeTestImage frees that one and the two
        // knit calls below deal with the parked sets.
        LeaveWorkModeAtShutDown();
        DestroyMainWithPanes(main);
        g_hColourBoxArea = nullptr;
        FreeTestImage();
        FreeKnitMode1Image();
        FreeKnitMode2Image();
        // The sets are globals that still refer to s_modeCard, so they are emptied for whatever
        // runs next in the process.
        for (CommandSet* set :
             {&WeavingCommandSet, &KnitS1CommandSet, &KnitS2CommandSet, &VectorModeCommandSet})
            *set = {};
        g_KnitS1Width = g_KnitS2Width = 1000;
        g_KnitS1Height = g_KnitS2Height = 1000;
        g_RepeatPosition = {-1, 0, 0, 0};
        g_RepeatPositionDisplayOn = 0;
    }

    // SendMessage returns once the main window has handled the start, so callers can check the
    // globals right after, and a record on the caller's stack is still valid while it is read.
    void Start(CommandRecord* r) { SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(r)); }
    void StartTarget(int32_t target) {
        CommandRecord r = ModeRecord(target);
        Start(&r);
    }
};

// Marks the normal set-up, marks the knit one differently, and goes normal, knit, normal, knit.
// What is found after each step shows whether the sets are parked whole or mixed up.
TEST_F(WorkModeSwitchTest, KnitImageFrameAndRepeatSurviveLeavingAndEnteringAgain) {
    // Kept to tell a buffer put back from a copy: after leaving, the very same address is
    // expected.
    uint8_t* normalBits = g_ImageBits;
    Paint(3, 4, 0x11);
    g_FramePlane[ImagePixelIndex(3, 4)] = 0x01;
    SetFrameRect(2, 3, 9, 8);
    g_RepeatPosition = {1, 2, 30, 40};
    g_RepeatPositionDisplayOn = 1;
    std::vector<uint8_t> normalPixels(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);

    StartTarget(kWorkModeKnitS1);
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    EXPECT_EQ(g_ImageWidth, kKnitWidth);
    EXPECT_EQ(g_ImageHeight, kKnitHeight);
    EXPECT_NE(g_ImageBits, normalBits);
    EXPECT_STREQ(g_DrawingAreaSizeName, "Knit S1 size");
    // A knit set starts without the frame, the repeat or the display flag of the normal mode, and
    // with one undo level instead of two.
    EXPECT_EQ(g_FrameRect.left, -1);
    EXPECT_EQ(g_RepeatPosition.left, -1);
    EXPECT_EQ(RepeatManagementSubCommands[kMgmtDisplay].state, 0);
    EXPECT_EQ(g_UndoLevels, 1);
    ASSERT_NE(g_UndoBits, nullptr);
    // The settings writer stores the normal size while the knit image is installed.
    EXPECT_EQ(g_NormalModeWidth, kNormalWidth);
    EXPECT_EQ(g_NormalModeHeight, kNormalHeight);
    EXPECT_STREQ(g_NormalModeSizeName, "Normal size");

    uint8_t* knitBits = g_ImageBits;
    // Values that differ from the normal marks, so a frame, repeat or plane taken from the wrong
    // set shows up.
    Paint(kKnitWidth - 1, 0, 0x77);
    g_FramePlane[ImagePixelIndex(kKnitWidth - 1, 0)] = 0x13;
    SetFrameRect(5, 6, 7, 8);
    g_RepeatPosition = {0, 0, 10, 12};
    // Off here and on in the normal mode: the check for state 1 after leaving proves that the flag
    // is parked with its set.
    g_RepeatPositionDisplayOn = 0;
    Start(&s_modeCard[kModeBitmapPosition]);

    ASSERT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(g_ImageBits, normalBits);
    EXPECT_EQ(g_ImageWidth, kNormalWidth);
    EXPECT_EQ(g_ImageHeight, kNormalHeight);
    EXPECT_STREQ(g_DrawingAreaSizeName, "Normal size");
    EXPECT_EQ(std::memcmp(g_ImageBits, normalPixels.data(), normalPixels.size()), 0);
    EXPECT_EQ(g_FramePlane[ImagePixelIndex(3, 4)], 0x01);
    EXPECT_TRUE((g_FrameRect == Rect{2, 3, 9, 8}));
    EXPECT_TRUE((g_RepeatPosition == Rect{1, 2, 30, 40}));
    EXPECT_EQ(RepeatManagementSubCommands[kMgmtDisplay].state, 1);
    EXPECT_EQ(g_UndoLevels, kUndoCount);

    StartTarget(kWorkModeKnitS1);
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    // The same address and marks again: the second entry installs the parked set instead of
    // building a new one.
    EXPECT_EQ(g_ImageBits, knitBits);
    EXPECT_EQ(g_ImageWidth, kKnitWidth);
    EXPECT_EQ(PixelAt(kKnitWidth - 1, 0)[0], 0x77);
    EXPECT_EQ(g_FramePlane[ImagePixelIndex(kKnitWidth - 1, 0)], 0x13);
    EXPECT_TRUE((g_FrameRect == Rect{5, 6, 7, 8}));
    EXPECT_TRUE((g_RepeatPosition == Rect{0, 0, 10, 12}));
    EXPECT_EQ(RepeatManagementSubCommands[kMgmtDisplay].state, 0);
    EXPECT_EQ(g_KnitMode1Pending, 0);
}

TEST_F(WorkModeSwitchTest, EachModeInstallsItsSetAndCarriesTheTogglesBothWays) {
    struct Case {
        int32_t target;
        CommandSet* set;
        int32_t cards;
        CommandRecord* idle;
        WindowProc tool;
        std::vector<WPARAM> colourBoxOnEntry;
    } cases[] = {
        {kWorkModeWeaving, &WeavingCommandSet, 1, &WeavingDefaultRecord, WeavingModeProc, {1}},
        {kWorkModeKnitS1, &KnitS1CommandSet, 2, &DefaultRecord, g_DefaultToolProc, {2}},
        {kWorkModeKnitS2, &KnitS2CommandSet, 2, &DefaultRecord, g_DefaultToolProc, {2}},
        {kWorkModeVector, &VectorModeCommandSet, 1, &DefaultRecord, g_DefaultToolProc, {}},
    };
    CommandRecord* ruler = &NormalCard1[kRulerPosition];
    CommandRecord* grid = &NormalCard1[kGridPosition];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Start values that differ between the two cards. Entering must copy ruler 1 and grid 2
        // from the normal card over the zeros; the ruler is then set to 0 inside the mode, and
        // leaving must bring back 0 and 2.
        ruler->state = 1;
        grid->state = 2;
        s_modeCard[kModeRuler].state = 0;
        s_modeCard[kModeGrid].state = 0;
        g_PreviousCommand = &NormalCard1[7];
        g_ViewPercent = 50;
        s_colourBoxModes.clear();

        StartTarget(c.target);
        EXPECT_EQ(g_WorkMode, c.target);
        EXPECT_EQ(g_CommandSet, c.set);
        EXPECT_EQ(g_CardCount, c.cards);
        EXPECT_EQ(g_CurrentCard, 0);
        EXPECT_EQ(g_CurrentCommand, c.idle);
        EXPECT_EQ(g_ToolProc, c.tool);
        EXPECT_EQ(g_PreviousCommand, nullptr);
        EXPECT_EQ(s_modeCard[kModeRuler].state, 1);
        EXPECT_EQ(s_modeCard[kModeGrid].state, 2);
        EXPECT_EQ(s_colourBoxModes, c.colourBoxOnEntry);
        if (c.target == kWorkModeWeaving || c.target == kWorkModeVector) {
            EXPECT_EQ(g_ViewPercent, 0);
        }

        s_modeCard[kModeRuler].state = 0;
        // Separates the entry messages from the one sent on leaving, which is 2 for each mode,
        // vector included, though vector sends none on entry.
        s_colourBoxModes.clear();
        Start(&s_modeCard[kModeBitmapPosition]);
        EXPECT_EQ(g_WorkMode, kWorkModeNormal);
        EXPECT_EQ(g_CommandSet, &NormalCommandSet);
        EXPECT_EQ(g_CardCount, kNormalCardCount);
        EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
        EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
        EXPECT_EQ(ruler->state, 0);
        EXPECT_EQ(grid->state, 2);
        EXPECT_EQ(s_colourBoxModes, std::vector<WPARAM>{2});
        EXPECT_EQ(g_UndoLevels, kUndoCount);
        EXPECT_EQ(g_ImageWidth, kNormalWidth);
    }
}

// The messages carry no record, so the main window supplies its own; the hwnd check shows that
// VectorModeRecord was tied to the Command Area on the way.
TEST_F(WorkModeSwitchTest, TheModeMessagesStartTheVectorAndBitmapRecords) {
    SendMessage(g_hMainWindow, UM_ENTER_VECTOR_MODE, 0, 0);
    EXPECT_EQ(g_WorkMode, kWorkModeVector);
    EXPECT_EQ(g_CommandSet, &VectorModeCommandSet);
    EXPECT_EQ(VectorModeRecord.hwnd, g_hCommandArea);
    SendMessage(g_hMainWindow, UM_ENTER_BITMAP_MODE, 0, 0);
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(g_CommandSet, &NormalCommandSet);
}

TEST_F(WorkModeSwitchTest, ARefusedEndStopsTheSwitch) {
    CommandRecord refuser = {};
    SetCommandRecord(&refuser, 839, 0, "DrawLine", "DrawLine", kKindTool, 0, 0, 0,
                     ToolAction(RefusingTool));
    Start(&refuser);
    uint8_t* normalBits = g_ImageBits;
    s_refuseEnd = 1;
    for (int32_t target : {kWorkModeWeaving, kWorkModeKnitS1, kWorkModeKnitS2, kWorkModeVector}) {
        StartTarget(target);
        EXPECT_EQ(g_WorkMode, kWorkModeNormal) << target;
    }
    // Nothing may have moved by the time the tool refuses: the end has to be asked for before the
    // image, the command set or the colour box is touched.
    EXPECT_EQ(g_ImageBits, normalBits);
    EXPECT_EQ(g_CommandSet, &NormalCommandSet);
    EXPECT_EQ(g_CurrentCommand, &refuser);
    EXPECT_TRUE(s_colourBoxModes.empty());
    // The tool is ended for real here. g_CurrentCommand points at refuser, a local that is gone
    // after this test, and TearDown still has to leave and destroy the window.
    s_refuseEnd = 0;
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
}

// Undo1 and Redo1 from two levels on, the single Undo button below: shown at once, as a
// whole repaint of the Command Area would draw them.
TEST_F(WorkModeSwitchTest, EveryChangeOfTheUndoCountRepaintsTheUndoButtons) {
    DispatchPendingMessages(1000);
    std::vector<Colour> pair = UndoButtonPixels();
    StartTarget(kWorkModeKnitS1);
    ASSERT_EQ(g_UndoLevels, 1);
    // No messages are dispatched between the switch and the grab, so the new button must be
    // painted within the switch itself.
    std::vector<Colour> single = UndoButtonPixels();
    EXPECT_NE(single, pair);
    RepaintCommandArea(g_hCommandArea);
    EXPECT_EQ(UndoButtonPixels(), single);

    StartTarget(kWorkModeNormal);
    ASSERT_EQ(g_UndoLevels, kUndoCount);
    EXPECT_EQ(UndoButtonPixels(), pair);
    g_UndoCountSetting = 1; // as System Settings OK renews the levels
    SetUndoCount(1);
    ASSERT_EQ(g_UndoLevels, 1);
    EXPECT_EQ(UndoButtonPixels(), single);
}

TEST_F(WorkModeSwitchTest, TheNormalModeChosenInItOnlyAppliesTheUndoCountAgain) {
    // One snapshot puts g_UndoCurrent at 0; the -1 expected later is the sign that the undo levels
    // were set up anew and the history dropped.
    TakeUndoSnapshot(1);
    ASSERT_EQ(g_UndoCurrent, 0);
    ASSERT_EQ(SwitchCommandCard(1), 1);
    g_PreviousCommand = &NormalCard2[7];
    SendMessage(g_hMainWindow, UM_ENTER_BITMAP_MODE, 0, 0);
    EXPECT_EQ(g_UndoCurrent, -1);
    EXPECT_EQ(g_UndoLevels, kUndoCount);
    // A real switch would go to card 0 and clear g_PreviousCommand. Both stay, because the mode
    // does not change.
    EXPECT_EQ(g_CurrentCard, 1);
    EXPECT_EQ(g_PreviousCommand, &NormalCard2[7]);
    EXPECT_TRUE(s_colourBoxModes.empty());
}

TEST_F(WorkModeSwitchTest, LeavingAKnitModeByMessageKeepsTheSendersTool) {
    uint8_t* normalBits = g_ImageBits;
    StartTarget(kWorkModeKnitS2);
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS2);
    ASSERT_EQ(SwitchCommandCard(1), 1);
    CommandRecord placement = {};
    // The tool is put in directly, not through UM_COMMAND_START, to be in the state of a sender
    // that has already taken over before it asks to leave the knit mode.
    g_ToolProc = PlacementTool;
    g_CurrentCommand = &placement;
    s_colourBoxModes.clear();

    SendMessage(g_hMainWindow, UM_LEAVE_KNIT_MODE, 0, 0);
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(g_ImageBits, normalBits);
    EXPECT_EQ(g_CommandSet, &NormalCommandSet);
    EXPECT_EQ(g_CurrentCard, 0);
    EXPECT_EQ(g_UndoLevels, kUndoCount);
    EXPECT_EQ(g_ToolProc, PlacementTool);
    EXPECT_EQ(g_CurrentCommand, &placement);
    EXPECT_EQ(s_colourBoxModes, std::vector<WPARAM>{2});
    // placement is a local, so the globals must not keep pointing at it; the default tool is also
    // the plain start for the weaving part.
    g_ToolProc = g_DefaultToolProc;
    g_CurrentCommand = &DefaultRecord;

    // Weaving goes back to the default tool and keeps its single undo level.
    StartTarget(kWorkModeWeaving);
    ASSERT_EQ(g_WorkMode, kWorkModeWeaving);
    SendMessage(g_hMainWindow, UM_LEAVE_WEAVE_MODE, 0, 0);
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(g_CommandSet, &NormalCommandSet);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    EXPECT_EQ(g_UndoLevels, 1);
}

// The normal image set-up is the one parked, so no mode is entered from another, and a leave
// message of a mode that does not run changes nothing.
TEST_F(WorkModeSwitchTest, ModesAreEnteredAndLeftOnlyFromWhereTheyBelong) {
    uint8_t* normalBits = g_ImageBits;
    // In the normal mode both leave messages must be ignored; acting on one would swap image sets
    // although no normal set is parked.
    SendMessage(g_hMainWindow, UM_LEAVE_KNIT_MODE, 0, 0);
    SendMessage(g_hMainWindow, UM_LEAVE_WEAVE_MODE, 0, 0);
    EXPECT_EQ(g_ImageBits, normalBits);
    EXPECT_EQ(g_ImageWidth, kNormalWidth);

    StartTarget(kWorkModeKnitS1);
    uint8_t* knitBits = g_ImageBits;
    // Both requests come while knit S1 runs and are dropped. Accepting one would park the knit
    // image in the place of the normal one.
    StartTarget(kWorkModeKnitS2);
    StartTarget(kWorkModeWeaving);
    SendMessage(g_hMainWindow, UM_LEAVE_WEAVE_MODE, 0, 0);
    EXPECT_EQ(g_WorkMode, kWorkModeKnitS1);
    EXPECT_EQ(g_ImageBits, knitBits);
    Start(&s_modeCard[kModeBitmapPosition]);
    EXPECT_EQ(g_ImageBits, normalBits);
}

std::string FolderText(const fs::path& dir) {
    return dir.string() + "/";
}

// Image-sized blocks come straight from the kernel, so a parked set that is never freed stays
// mapped while a global still points at it, out of the leak checker's sight.
bool IsMapped(const void* block) {
    long page = sysconf(_SC_PAGESIZE);
    // mincore wants a page-aligned address, so the low bits are cleared: with 4096-byte pages
    // 0x12345 becomes 0x12000.
    void* start =
        reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(block) & ~uintptr_t(page - 1));
    // One page needs one byte of result. Its content is ignored: the call succeeds for a mapped
    // page, resident or not, and fails for an unmapped one.
    unsigned char resident = 0;
    return mincore(start, size_t(page), &resident) == 0;
}

// Closing in a knit mode puts the normal image back before the mask is written, and frees every
// knit image set.
TEST(WorkModeShutDown, ClosingInAKnitModeFreesEveryImageSet) {
    fs::path dir = fs::temp_directory_path() / ("atelier-modes-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WindowHandle main = StartAtelier(FolderText(dir).c_str(), 0, "");
    ASSERT_NE(main, nullptr);
    int32_t width = g_ImageWidth, height = g_ImageHeight;
    CommandRecord knitS1 = ModeRecord(kWorkModeKnitS1), knitS2 = ModeRecord(kWorkModeKnitS2);
    SendMessage(main, UM_COMMAND_START, 0, LPARAM(&knitS1));
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    uint8_t* knitS1Bits = g_ImageBits;
    // Knit S2 cannot be entered from knit S1, so the way leads through the normal mode. This
    // leaves the S1 set parked and the S2 set installed at closing, covering both kinds of
    // release.
    SendMessage(main, UM_ENTER_BITMAP_MODE, 0, 0);
    SendMessage(main, UM_COMMAND_START, 0, LPARAM(&knitS2));
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS2);
    // The sizes have to differ, or the file size at the end could not tell which image the mask
    // was written for.
    ASSERT_NE(g_ImageWidth, width);
    uint8_t* knitS2Bits = g_ImageBits;
    // Shows that IsMapped can answer true, which gives the two false answers after closing their
    // meaning.
    ASSERT_TRUE(IsMapped(knitS1Bits));

    PostMessage(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(g_ImageBits, nullptr);
    // g_KnitMode1Pending reads 0 while the S1 set exists, as the re-entry test shows; 1 goes with
    // a set that is gone.
    EXPECT_EQ(g_KnitMode1Pending, 1);
    EXPECT_EQ(g_KnitMode2Pending, 1);
    EXPECT_FALSE(IsMapped(knitS1Bits));
    EXPECT_FALSE(IsMapped(knitS2Bits));
    EXPECT_EQ(fs::file_size(dir / "linegridmask.idx"), uintmax_t(width + height));
    fs::remove_all(dir);
}

} // namespace
