/*
 * Drives the System Settings window on a temporary program folder with real image, undo and
 * alignment buffers, then checks its fields, the globals and the stored files. OK and Create New
 * User can run modal loops inside SendMessage, so replies are queued beforehand: one helper window
 * answers message boxes from a list, another runs scripted steps on the dialog. Both post
 * themselves a new message until they are through or out of attempts, and share one attempt
 * counter, which is reset before each run. A probe window stands as the main window and records
 * view redraws.
 */
#include "../support/window_classes.h"
#include "shell/system_settings_window.h"

#include "../layout/layout_check.h"
#include "../settings/read_only_folder.h"
#include "drawarea/draw_area.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "knit/knit_mode.h"
#include "knit/knit_settings.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "shell/line_grid_mask.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/settings_bounds.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "shell/work_mode_switch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kAnswer = WM_USER + 600;
constexpr int kNewUserNameField = 10055;

// Answers the message boxes that open, in order; counts them.
// A box without the planned answer's button (an OK box) is answered with OK. The texts shown
// are kept.
std::vector<int> s_answers;
// Grows by one for each answer used, so after PressOk s_shown[i] is the text of the box that
// s_answers[i] closed.
std::vector<std::string> s_shown;
size_t s_answered = 0;
int s_attempts = 0;

// The text of the message box now open: every box is formatted there.
std::string ShownMessageText() {
    return g_MessageBuffer + kMessageScratchOffset;
}

bool AnswerBox(int answer) {
    // False means that no box took either answer, most simply because none is open yet; nothing is
    // recorded then and the same answer is tried at the next turn.
    if (!AnswerMessageBox(answer) && !AnswerMessageBox(IDOK)) return false;
    s_shown.push_back(ShownMessageText());
    return true;
}

LRESULT AnsweringProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m != kAnswer) return DefWindowProc(w, m, wp, lp);
    if (s_answered < s_answers.size() && AnswerBox(s_answers[s_answered])) ++s_answered;
    // Posting again lets the modal loop do its own work between tries. The limit ends the run when
    // a planned answer never meets a box: after 10000 turns nothing more is posted, and the loop
    // in PressOk that empties the queue can finish.
    if (s_answered < s_answers.size() && ++s_attempts < 10000) PostMessage(w, kAnswer, 0, 0);
    return 0;
}

// Steps run from the queue while a modal loop waits, one per turn; each answers true when it
// could act, else it is tried again at the next turn.
constexpr uint32_t kScriptStep = WM_USER + 601;
std::vector<std::function<bool()>> s_steps;
size_t s_step = 0;

LRESULT ScriptProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m != kScriptStep) return DefWindowProc(w, m, wp, lp);
    // The index moves only after a step reports success, so s_step equal to s_steps.size() proves
    // that the whole script ran.
    if (s_step < s_steps.size() && s_steps[s_step]()) ++s_step;
    if (s_step < s_steps.size() && ++s_attempts < 10000) PostMessage(w, kScriptStep, 0, 0);
    return 0;
}

// Callback for the enumeration: true goes on to the next window, false stops at the first visible
// dialog. The second parameter carries the address of the handle to fill.
bool FindShownDialog(WindowHandle w, intptr_t found) {
    if (!IsDialog(w) || !IsWindowVisible(w)) return true;
    *reinterpret_cast<WindowHandle*>(found) = w;
    return false;
}

WindowHandle ShownDialog() {
    // Stays null when no dialog is visible. The steps read that as "not yet", the tests as "gone".
    WindowHandle dialog = nullptr;
    EnumTopLevelWindows(FindShownDialog, intptr_t(&dialog));
    return dialog;
}

// Posted, so that the dialog acts from its own loop rather than inside the step.
bool PostToDialog(int command, const char* name = nullptr) {
    WindowHandle dialog = ShownDialog();
    if (!dialog) return false;
    // Set at once, while the command is only queued, so the name is in the field by the time the
    // dialog handles OK.
    if (name) SetDialogItemText(dialog, kNewUserNameField, name);
    return PostMessage(dialog, WM_COMMAND, WPARAM(command), 0);
}

std::string UiText(int number) {
    char text[512];
    // Reads the text pack loaded in SetUpTestSuite, so expected messages follow its wording
    // instead of repeating it here.
    GetUiString(number, text, sizeof text);
    return text;
}

int CountFiles(const std::filesystem::path& folder, const char* extension) {
    int n = 0;
    // Looks at the folder itself and not below it: a pageGuides/guide1.txt does not count. The
    // extension is compared with its dot and in exact case.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        n += e.path().extension() == extension;
    return n;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // Makes the missing folders too, so writing a settings file under Users is enough to create
    // that user.
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the \r\n of the settings texts as written on every platform.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Stands in for the main window: notes the view redraws sent to it.
std::vector<LPARAM> s_redraws;

LRESULT MainProbeProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m == UM_REDRAW_VIEW && wp == 2) s_redraws.push_back(lp);
    return DefWindowProc(w, m, wp, lp);
}

uint8_t* PixelAt(int x, int y) {
    // Points into the buffer of the moment. A size change or a work mode switch can replace
    // g_ImageBits, so ask again afterwards instead of keeping the pointer.
    return g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
}

// Each test starts as user "Designer", with "Other" as the second user, a 1000 x 1000 image at 300
// and three undo levels. A side of 1000 is the least that OK accepts, so 999 is already refused.
struct SystemSettingsTest : ::testing::Test {
    static void SetUpTestSuite() {
        g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        SetUiMetrics(1024, 768);
    }
    static void TearDownTestSuite() { FreeLanguageModule(); }

    void SetUp() override {
        char folder[] = "/tmp/settings_window_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        // Comes before the user folders are made, as they go under the program folder.
        SetProgramDir(folder);
        g_UserName = "Designer";
        MakeUserFolder("Designer");
        MakeUserFolder("Other");
        g_WorkMode = kWorkModeNormal;
        // The size and the undo count are set before the allocations below, which take no
        // arguments and go by these settings.
        ASSERT_EQ(SetDrawingAreaSize(1000, 1000), 1);
        ASSERT_EQ(SetDrawingAreaResolution(300), 1);
        SetUndoCountSetting(3);
        AllocImageBuffers();
        AllocFramePlane();
        AllocUndoLevels();
        AllocAlignFlags();
        g_ImageChanged = 0;
        // The window picks its size entry by this name, so it opens on "User-defined" with the
        // width and height open to typing.
        std::snprintf(g_DrawingAreaSizeName, sizeof g_DrawingAreaSizeName, "User-defined");
        m_answering = CreateMessageWindow("SettingsAnswering", AnsweringProc);
        m_script = CreateMessageWindow("SettingsScript", ScriptProc);
        g_hMainWindow = CreateMessageWindow("SettingsMainProbe", MainProbeProc);
        s_redraws.clear();
        s_shown.clear();
        m_window = CreateSystemSettingsWindow(nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        // The window may be gone already, closed by the test itself or by a user switch.
        if (IsWindow(m_window)) DestroyWindow(m_window);
        DestroyWindow(m_answering);
        DestroyWindow(m_script);
        if (IsWindow(g_hMainWindow)) DestroyWindow(g_hMainWindow);
        g_hMainWindow = nullptr;
        // A test that stopped early in Knit S1 would still be in that mode here, so it is left
        // before the buffers are freed.
        LeaveWorkModeAtShutDown();
        FreeAlignFlags();
        FreeImageBuffers();
        FreeKnitMode1Image();
        // Size and undo count are globals that outlive the fixture; the defaults go back for
        // whatever test runs next in this process.
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
        SetUndoCountSetting(kDefaultUndoCount);
        std::filesystem::remove_all(m_folder);
    }

    // Opens the window again, so that its user list shows the folders made since.
    void Reopen() {
        DestroyWindow(m_window);
        m_window = CreateSystemSettingsWindow(nullptr);
        ASSERT_NE(m_window, nullptr);
    }

    bool IsChecked(int id) {
        return SendMessage(FindChildById(m_window, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    std::string ChosenUser() {
        // Answers the text as the list shows it, in the window's code page, which can differ from
        // the folder name on disk: the UTF-8 bytes C3 AB come back as the single byte EB.
        WindowHandle list = FindChildById(m_window, kSettingsUserList);
        char name[256] = "";
        SendMessage(list, CB_GETLBTEXT, WPARAM(SendMessage(list, CB_GETCURSEL, 0, 0)),
                    LPARAM(name));
        return name;
    }

    void ChooseUser(const char* name) {
        WindowHandle list = FindChildById(m_window, kSettingsUserList);
        ASSERT_GE(SendMessage(list, CB_SELECTSTRING, WPARAM(-1), LPARAM(name)), 0) << name;
        // Selecting by message does not notify the window, so this notification is what makes it
        // load the chosen user's settings into the fields.
        SendMessage(m_window, WM_COMMAND, MakeWParam(kSettingsUserList, CBN_SELCHANGE),
                    LPARAM(list));
    }

    // Runs the New User dialog with the steps; answers the text of the message box it showed,
    // empty when none.
    std::string RunNewUserDialog(const char* name, bool refused) {
        std::string shown;
        // An accepted name needs this step alone, as OK closes the dialog. A refused one leaves
        // the dialog open under a message box, so two more steps follow: close the box, then
        // cancel the dialog.
        s_steps = {[name] { return PostToDialog(IDOK, name); }};
        if (refused) {
            s_steps.push_back([&shown] {
                // Read before the box is answered and again at each retry; the value from the try
                // that succeeds is the one that stays.
                shown = ShownMessageText();
                return AnswerMessageBox(IDOK);
            });
            s_steps.push_back([] { return PostToDialog(IDCANCEL); });
        }
        s_step = 0;
        s_attempts = 0;
        // Must be queued first: the SendMessage below does not return until the dialog has closed,
        // and only the dialog's loop can dispatch the steps.
        PostMessage(m_script, kScriptStep, 0, 0);
        SendMessage(m_window, WM_COMMAND, kSettingsNewUser, 0);
        EXPECT_EQ(s_step, s_steps.size()) << name;
        EXPECT_EQ(ShownDialog(), nullptr) << name;
        return shown;
    }

    // Sets the text without moving the focus, so the clamping done on losing the focus does not
    // step in. That is how an undo count of 0 can still reach OK.
    void Type(int id, int value) { SetControlInt(FindChildById(m_window, id), value, true); }
    int Field(int id) { return GetControlInt(FindChildById(m_window, id), nullptr, true); }

    // Presses OK, answering the boxes that open; answers how many did.
    size_t PressOk(std::vector<int> answers = {}) {
        s_answers = std::move(answers);
        s_answered = 0;
        s_attempts = 0;
        s_shown.clear();
        // Queued before OK for the same reason as the dialog script: a box holds up the
        // SendMessage until it is answered.
        if (!s_answers.empty()) PostMessage(m_answering, kAnswer, 0, 0);
        SendMessage(m_window, WM_COMMAND, kSettingsOk, 0);
        // Lets an answer that found no box run out of attempts here; left in the queue, it could
        // answer a box of the next press. PressOk({IDNO}) with no question asked thus returns 0.
        while (DispatchPendingMessages(100) > 0) {
        }
        return s_answered;
    }

    std::string m_folder;
    WindowHandle m_answering = nullptr;
    WindowHandle m_script = nullptr;
    WindowHandle m_window = nullptr;
};

TEST(SystemSettingsPresets, PixelSizesAndMemoryEstimate) {
    int32_t w = 0, h = 0;
    // A4 is held as 8.25 x 11.625 inches. At 300 that gives 2475 and 3487.5, and the half pixel is
    // dropped: 3487.
    ASSERT_TRUE(PresetPixelSize(4, 300, 0, &w, &h)); // A4
    EXPECT_EQ(w, 2475);
    EXPECT_EQ(h, 3487);
    ASSERT_TRUE(PresetPixelSize(4, 300, 1, &w, &h));
    EXPECT_EQ(w, 3487);
    EXPECT_EQ(h, 2475);
    ASSERT_TRUE(PresetPixelSize(1, 300, 0, &w, &h));
    EXPECT_EQ(w, 4800);
    EXPECT_EQ(h, 3000);
    // Index 11 is a real entry but has no size of its own; 12 and -1 lie just outside the list.
    // All three must be told apart from a preset by the result, not by the size.
    EXPECT_FALSE(PresetPixelSize(11, 300, 0, &w, &h)); // "User-defined"
    EXPECT_FALSE(PresetPixelSize(12, 300, 0, &w, &h));
    EXPECT_FALSE(PresetPixelSize(-1, 300, 0, &w, &h));
    // Both figures agree with 4 x (undo levels + 1) bytes a pixel plus 4 MB, rounded: 5100 x 3300
    // x 16 bytes are 256.8 MB, giving 261, and 1000 x 1000 x 8 bytes are 7.6 MB, giving 12.
    EXPECT_EQ(MemoryRequirementMB("True Colour", 5100, 3300, 3), 261);
    EXPECT_EQ(MemoryRequirementMB("True Colour", 1000, 1000, 1), 12);
}

// Room a button's text does not get: the push button's frame (two pixels a side), the mark of a
// radio button.
constexpr int kPushButtonFrame = 4;
constexpr int kRadioMark = 20;

// Every text within the room it has, at both screen sizes: a button's within the button, a
// painted label's up to the control or value that follows it.
TEST_F(SystemSettingsTest, TextsFitTheirPlaces) {
    for (auto [width, height] : {std::pair{1024, 768}, {1280, 1024}}) {
        // Metrics and font come before Reopen, because the window has to be built with them; the
        // one SetUp made was laid out for 1024 x 768.
        SetUiMetrics(width, height);
        CreateMainUiFont();
        Reopen();
        DcHandle dc = CreateMemoryDc(nullptr);
        SelectObject(dc, g_hUiFont);
        auto extent = [dc](const std::string& text) {
            Size size;
            GetTextExtent(dc, text.data(), int(text.size()), &size);
            return size.cx;
        };
        for (int id : {kSettingsNewUser, kSettingsOk, kSettingsCancel, kSettingsRecalculate,
                       kSettingsPortrait, kSettingsLandscape, kSettingsByProgram, kSettingsByDriver,
                       kSettingsRipPrinter, kSettingsNormalPrinter, kSettingsHideTaskbar,
                       kSettingsRgb, kSettingsCmyk}) {
            WindowHandle button = FindChildById(m_window, id);
            // Makes sure the button draws with the font measured here, else the widths below would
            // prove nothing.
            ASSERT_EQ(SendMessage(button, WM_GETFONT, 0, 0), LRESULT(g_hUiFont));
            char text[256];
            GetWindowText(button, text, sizeof text);
            // Whatever is not a push button, the taskbar check box included, is given the room of
            // a radio mark.
            bool push = (GetWindowStyle(button) & BS_TYPEMASK) == BS_PUSHBUTTON;
            Rect r;
            GetClientRect(button, &r);
            EXPECT_LE(extent(text) + (push ? kPushButtonFrame : kRadioMark), r.right)
                << text << " at " << width;
        }
        struct Label {
            int text;
            // Where the label starts and where the control or value after it starts. Only these
            // are scaled; the text extent is in pixels already.
            int x, next; // design units
        } labels[] = {
            {101, 20, 130}, {98, 20, 128},  {99, 20, 128},   {100, 20, 128},
            {285, 20, 128}, {92, 165, 211}, {156, 165, 211}, {102, 39, 147},
        };
        for (const Label& l : labels)
            EXPECT_LE(ScaleX(l.x) + extent(UiText(l.text)), ScaleX(l.next))
                << UiText(l.text) << " at " << width;
        std::vector<std::string> faults = layout::Faults(m_window);
        EXPECT_TRUE(faults.empty()) << width << layout::Joined(faults);
        // The font is still selected into this device context, so the context goes first and the
        // font after it.
        DeleteDc(dc);
        DeleteMainUiFont();
    }
    // The metrics are shared by the whole suite, so the size set in SetUpTestSuite is put back.
    SetUiMetrics(1024, 768);
    DestroyWindow(m_window);
}

TEST_F(SystemSettingsTest, ChoosingAPresetWritesItsSizeForEachOrientation) {
    WindowHandle list = FindChildById(m_window, kSettingsSizeList);
    EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 11);
    EXPECT_TRUE(IsWindowEnabled(FindChildById(m_window, kSettingsWidthField)));
    // Entry 4 is A4, and the fields follow the resolution of 300 in the window. A preset also
    // locks the width field, which was open under "User-defined".
    SendMessage(list, CB_SETCURSEL, 4, 0);
    SendMessage(m_window, WM_COMMAND, MakeWParam(kSettingsSizeList, CBN_SELCHANGE), LPARAM(list));
    EXPECT_EQ(Field(kSettingsWidthField), 2475);
    EXPECT_EQ(Field(kSettingsHeightField), 3487);
    EXPECT_FALSE(IsWindowEnabled(FindChildById(m_window, kSettingsWidthField)));
    // A simulated click notifies the parent by itself, unlike the list messages above, so no
    // WM_COMMAND is sent. Turning the page only swaps the two sides.
    SendMessage(FindChildById(m_window, kSettingsLandscape), BM_CLICK, 0, 0);
    EXPECT_EQ(Field(kSettingsWidthField), 3487);
    EXPECT_EQ(Field(kSettingsHeightField), 2475);
}

TEST_F(SystemSettingsTest, UndoFieldIsClampedWhenItLosesTheFocus) {
    WindowHandle undo = FindChildById(m_window, kSettingsUndoField);
    // The range kept is 1 to 10: 0 is raised to 1, 25 is lowered to 10 and 7 stays.
    for (auto [typed, kept] : {std::pair{0, 1}, {25, 10}, {7, 7}}) {
        // The field must hold the focus first, since the clamping hangs on losing it.
        SetFocus(undo);
        Type(kSettingsUndoField, typed);
        SetFocus(m_window);
        EXPECT_EQ(Field(kSettingsUndoField), kept) << typed;
    }
}

TEST_F(SystemSettingsTest, OkRefusesValuesBelowTheBoundsAndAcceptsTheBounds) {
    struct Case {
        int width, height, resolution, undo;
        // Each refused case puts one value just below its bound and leaves the rest valid. The
        // accepted case stands last because it changes the resolution to 11, while the refused
        // ones expect to find 300 still in force.
        bool refused;
    } cases[] = {{999, 1000, 300, 3, true},
                 {1000, 999, 300, 3, true},
                 {1000, 1000, 10, 3, true},
                 {1000, 1000, 300, 0, true},
                 {1000, 1000, 11, 3, false}};
    for (const Case& c : cases) {
        Type(kSettingsWidthField, c.width);
        Type(kSettingsHeightField, c.height);
        Type(kSettingsResolutionField, c.resolution);
        Type(kSettingsUndoField, c.undo);
        // The accepted case keeps the image size, so no box opens and the planned OK stays unused:
        // 0 answers.
        EXPECT_EQ(PressOk({IDOK}), c.refused ? 1u : 0u) << c.width << " " << c.resolution;
        EXPECT_EQ(g_Resolution, c.refused ? 300 : 11) << c.width << " " << c.resolution;
        EXPECT_EQ(g_ImageWidth, 1000);
    }
}

// Answered No, any of these would free the image and then fail to allocate the new one. A
// size too large says what it is past; text 103 is about sizes too small.
TEST_F(SystemSettingsTest, OkRefusesSizesTheImageCannotHoldBeforeFreeingAnything) {
    const std::string pastLimit = "Invalid settings!\n\nA draw area of %d x %d pixels is larger "
                                  "than one image may be: at most 99999 pixels a side and 4 GB "
                                  "of pixels.";
    // 37000 x 37000 fits into 4 GiB, but not with ten undo copies into this machine.
    const std::string pastMemory = "Invalid settings!\n\nA draw area of %d x %d pixels with 10 "
                                   "undo levels needs 57450 MB, more than the " +
                                   std::to_string(PhysicalMemoryMB()) +
                                   " MB of memory of this computer.";
    // With three bytes a pixel, 4 GiB is 4294967296 bytes: 40000 x 40000 needs 4800000000 and
    // 99999 x 15000 about 4499955000, both too many, while 37000 x 37000 needs 4107000000 and
    // fails only on memory. The last case has a valid size and an excessive resolution, which
    // brings text 103.
    struct Case {
        int width, height, resolution, undo;
        std::string text;
    } cases[] = {{99999, 99999, 300, 1, pastLimit}, // a pixel buffer past 4 GiB
                 {40000, 40000, 300, 1, pastLimit},
                 {99999, 15000, 300, 1, pastLimit},
                 {37000, 37000, 300, 10, pastMemory},
                 {1000, 1000, 100000, 1, UiText(103)}};
    // Kept to show by its address that a refused OK leaves the image buffer where it was.
    uint8_t* bits = g_ImageBits;
    for (const Case& c : cases) {
        // A computer with this much memory could hold the image, so the memory message would not
        // appear. 37000 x 37000 x 44 bytes come to 57445 MB; the message adds 4 MB and rounds,
        // hence 57450.
        if (c.undo == 10 && PhysicalMemoryMB() >= 57445) continue;
        Type(kSettingsWidthField, c.width);
        Type(kSettingsHeightField, c.height);
        Type(kSettingsResolutionField, c.resolution);
        Type(kSettingsUndoField, c.undo);
        // These boxes are expected to have only an OK button, to which AnswerBox falls back. Had
        // the question about the size opened instead, the No would be taken and the text
        // comparison below would fail.
        EXPECT_EQ(PressOk({IDNO}), 1u) << c.width << " x " << c.height;
        ASSERT_EQ(s_shown.size(), 1u);
        char expected[512];
        std::snprintf(expected, sizeof expected, c.text.c_str(), c.width, c.height);
        EXPECT_EQ(s_shown[0], expected) << c.width << " x " << c.height;
        EXPECT_EQ(g_ImageBits, bits);
        EXPECT_EQ(g_ImageWidth, 1000);
        EXPECT_EQ(g_ImageHeight, 1000);
        EXPECT_EQ(g_Resolution, 300);
        EXPECT_TRUE(IsWindow(m_window));
    }
}

TEST_F(SystemSettingsTest, YesToTheSizeQuestionKeepsTheImageAndNoClearsItAndResetsTheView) {
    // A black pixel as a marker: it has to survive the Yes and be white again after the No.
    std::memset(PixelAt(5, 5), 0, kBytesPerPixel);
    g_ImageChanged = 1;
    Type(kSettingsWidthField, 1200);
    Type(kSettingsHeightField, 1100);
    Type(kSettingsResolutionField, 200);
    Type(kSettingsUndoField, 2);
    uint8_t* bits = g_ImageBits;
    // Yes keeps the image, and with it the old size and resolution, though the undo count typed
    // alongside is still applied.
    EXPECT_EQ(PressOk({IDYES}), 1u);
    EXPECT_EQ(s_shown[0], UiText(104));
    EXPECT_EQ(g_ImageBits, bits);
    EXPECT_EQ(g_ImageWidth, 1000);
    EXPECT_EQ(g_Resolution, 300) << "the resolution stays with the kept image";
    EXPECT_EQ(PixelAt(5, 5)[0], 0);
    EXPECT_EQ(g_UndoLevels, 2) << "the rest is applied";

    // Drops the redraws of the first press, so that the last one recorded belongs to the No.
    s_redraws.clear();
    // The fields still hold the values typed above, so the same question comes again; No now makes
    // the new image.
    EXPECT_EQ(PressOk({IDNO}), 1u);
    EXPECT_EQ(g_ImageWidth, 1200);
    EXPECT_EQ(g_ImageHeight, 1100);
    EXPECT_EQ(g_Resolution, 200);
    EXPECT_EQ(g_ImageInfo->header.width, 1200);
    // The bitmap has one row more than the image: 1101 for a height of 1100.
    EXPECT_EQ(g_ImageInfo->header.height, 1101);
    EXPECT_EQ(g_ImageChanged, 0);
    // The old marker, the first pixel and the last one: between them they catch an image cleared
    // only in part or with the old size.
    for (auto [x, y] : {std::pair{5, 5}, {0, 0}, {1199, 1099}})
        EXPECT_EQ(std::memcmp(PixelAt(x, y), "\xFF\xFF\xFF", 3), 0) << x << "," << y;
    EXPECT_EQ(g_UndoLevels, 2);
    EXPECT_NE(g_UndoBits, nullptr);
    EXPECT_NE(g_AlignColumnFlags, nullptr);
    ASSERT_FALSE(s_redraws.empty());
    // Zero in both halves of the parameter sends the view back to the origin.
    EXPECT_EQ(s_redraws.back(), MakeLParam(0, 0));
}

// A new size in Knit S1 renews the knit image only; leaving the mode hands the normal image
// back as it was.
TEST_F(SystemSettingsTest, ANewKnitSizeRenewsTheKnitImageAndKeepsTheNormalOne) {
    std::memset(PixelAt(5, 5), 0, kBytesPerPixel);
    // Set before the switch, which takes the size of the knit image from these two.
    g_KnitS1Width = g_KnitS1Height = 1000;
    SwitchWorkMode(nullptr, kWorkModeKnitS1);
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    // The open window still shows the normal image; a new one fills its fields from the knit
    // image.
    Reopen();
    Type(kSettingsWidthField, 1300);
    Type(kSettingsHeightField, 1200);
    EXPECT_EQ(PressOk({IDNO}), 1u);
    EXPECT_EQ(g_ImageWidth, 1300);
    EXPECT_EQ(g_ImageHeight, 1200);
    EXPECT_EQ(g_KnitS1Width, 1300);
    EXPECT_EQ(g_KnitS1Height, 1200);
    // Knit S1 works with a single undo level whatever the setting says; the three levels return
    // with the normal image below.
    EXPECT_EQ(g_UndoLevels, 1);
    EXPECT_EQ(std::memcmp(PixelAt(1299, 1199), "\xFF\xFF\xFF", 3), 0);

    SwitchWorkMode(nullptr, kWorkModeNormal);
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(g_ImageWidth, 1000);
    EXPECT_EQ(g_ImageHeight, 1000);
    EXPECT_EQ(PixelAt(5, 5)[0], 0);
    EXPECT_EQ(g_UndoLevels, 3);
    SwitchWorkMode(nullptr, kWorkModeKnitS1);
    EXPECT_EQ(g_ImageWidth, 1300) << "the knit image keeps its new size";
    SwitchWorkMode(nullptr, kWorkModeNormal);
}

// The list's own search would choose "Bobby" for "bob", and OK would then switch users.
TEST_F(SystemSettingsTest, TheUserListChoosesExactlyTheCurrentUser) {
    // Both names begin with "bob" once case is ignored, which is how the list's own search
    // compares, so only an exact comparison finds the right entry.
    MakeUserFolder("Bobby");
    MakeUserFolder("bob");
    g_UserName = "bob";
    Reopen();
    EXPECT_EQ(ChosenUser(), "bob");
    // With the current user's folder gone, nothing may be selected: falling back to "Bobby" would
    // look like a choice the user made.
    std::filesystem::remove_all(std::filesystem::path(m_folder) / "Users" / "bob");
    Reopen();
    EXPECT_EQ(SendMessage(FindChildById(m_window, kSettingsUserList), CB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(PressOk({IDNO}), 0u) << "an untouched list asks nothing";
    EXPECT_EQ(g_UserName, "bob");
    g_UserName = "Designer";
}

TEST_F(SystemSettingsTest, SwitchingUserWithUnsavedChangesAsksToSaveFirst) {
    WindowHandle users = FindChildById(m_window, kSettingsUserList);
    // Selected without a notification, so the fields keep their values and the user is the only
    // thing OK finds changed.
    ASSERT_GE(SendMessage(users, CB_SELECTSTRING, WPARAM(-1), LPARAM("Other")), 0);
    g_ImageChanged = 1;
    EXPECT_EQ(PressOk({IDNO}), 1u) << "No to the restart keeps the program";
    EXPECT_EQ(g_UserName, "Designer");
    // The first answer agrees to the restart, the second to saving first. Only Yes followed by No,
    // as in the next press, goes through with the switch.
    EXPECT_EQ(PressOk({IDYES, IDYES}), 2u) << "Yes to saving first keeps the program";
    EXPECT_EQ(g_UserName, "Designer");
    EXPECT_TRUE(IsWindow(m_window));
    EXPECT_EQ(PressOk({IDYES, IDNO}), 2u);
    EXPECT_EQ(g_UserName, "Other");
    g_UserName = "Designer";
}

// The switch stores the new size for the chosen user; the alignment flags and the mask
// written at the end keep the size the flags were made with. A SystemSettings that cannot
// be written is told with the folder, and the program still ends for the switch.
TEST_F(SystemSettingsTest, SwitchingUserWithAnotherSizeKeepsTheFlagsSize) {
    AllocAlignFlags();
    // Marks the last of the 1000 columns, the one that would be lost or moved if another size were
    // used for writing.
    g_AlignColumnFlags[999] = 1;
    ChooseUser("Other");
    Type(kSettingsWidthField, 2000);
    Type(kSettingsHeightField, 1500);
    // One answer is enough: the image is unchanged, so nothing is asked about saving, and the new
    // size belongs to the other user, so nothing is asked about clearing.
    EXPECT_EQ(PressOk({IDYES}), 1u);
    EXPECT_EQ(g_UserName, "Other");
    std::ifstream stored(UserFolderPath("Other") + "SystemSettings.txt", std::ios::binary);
    std::string settings(std::istreambuf_iterator<char>(stored), {});
    EXPECT_NE(settings.find("DrawingAreaWidth=2000\r\nDrawingAreaHeight=1500\r\n"),
              std::string::npos);
    // The mask holds one byte for each column and then one for each row, 1000 + 1000 = 2000.
    // Taking the 2000 x 1500 just stored would read past the end of the flags.
    EXPECT_EQ(g_AlignColumnCount, 1000);
    ASSERT_EQ(WriteLineGridMask(), 1);
    std::ifstream file(m_folder + "/linegridmask.idx", std::ios::binary);
    std::string mask(std::istreambuf_iterator<char>(file), {});
    ASSERT_EQ(mask.size(), 2000u);
    EXPECT_EQ(mask[999], 1);
    FreeAlignFlags();

    g_UserName = "Designer";
    Reopen();
    // Chosen while the settings file can still be read; only after that is the file replaced.
    ChooseUser("Other");
    std::filesystem::remove(UserFolderPath("Other") + "SystemSettings.txt");
    // A folder in the file's place makes the write fail even for a process that ignores file
    // permissions.
    std::filesystem::create_directory(UserFolderPath("Other") + "SystemSettings.txt");
    // The second box only informs, so it is closed with OK and the switch goes on.
    EXPECT_EQ(PressOk({IDYES, IDOK}), 2u);
    ASSERT_EQ(s_shown.size(), 2u);
    std::string expected = UiText(kOwnTextSettingsNotSaved);
    expected.replace(expected.find("%s"), 2, UserFolderPath("Other"));
    EXPECT_EQ(s_shown[1], expected);
    EXPECT_EQ(g_UserName, "Other");
    g_UserName = "Designer";
}

// A pointer file that cannot be written would leave the switch undone at the next start: it
// is told, with the folder, and nothing is applied.
TEST_F(SystemSettingsTest, SwitchingUserThatCannotBeStoredIsToldAndNotApplied) {
    ChooseUser("Other");
    Type(kSettingsWidthField, 2000);
    ReadOnlyFolder readOnly(UsersFolder());
    // Some processes, such as those run as root, can write in spite of the permissions, and the
    // failure cannot be staged for them.
    if (!readOnly.Holds()) GTEST_SKIP() << "no read-only folder here";
    EXPECT_EQ(PressOk({IDYES, IDOK}), 2u);
    ASSERT_EQ(s_shown.size(), 2u);
    std::string expected = UiText(kOwnTextSettingsNotSaved);
    expected.replace(expected.find("%s"), 2, UsersFolder());
    EXPECT_EQ(s_shown[1], expected);
    // The name, the image and the window all stay as they were, although a new width was typed as
    // well.
    EXPECT_EQ(g_UserName, "Designer");
    EXPECT_EQ(g_ImageWidth, 1000);
    EXPECT_TRUE(IsWindow(m_window));
}

// A Users folder that takes no new folder is named in the message, instead of a refusal of
// the name.
TEST_F(SystemSettingsTest, CreateNewUserInAReadOnlyUsersFolderNamesTheFolder) {
    ReadOnlyFolder readOnly(UsersFolder());
    if (!readOnly.Holds()) GTEST_SKIP() << "no read-only folder here";
    std::string expected = UiText(kOwnTextUserNotCreated);
    // Checked first, because replacing at a position that was not found would throw instead of
    // failing the test with a message.
    ASSERT_NE(expected.find("%s"), std::string::npos);
    expected.replace(expected.find("%s"), 2, UsersFolder());
    EXPECT_EQ(RunNewUserDialog("Newcomer", true), expected);
    EXPECT_EQ(ChosenUser(), "Designer");
    EXPECT_FALSE(std::filesystem::exists(UsersFolder() + "Newcomer"));
}

TEST_F(SystemSettingsTest, ChoosingAUserShowsTheirStoredSettings) {
    namespace fs = std::filesystem;
    fs::path users = fs::path(m_folder) / "Users";
    // Every value here differs from DefaultUser's below, so each control has to change when the
    // test goes from "Other" to "Third"; one left unset would show.
    WriteFile(users / "Other" / "SystemSettings.txt",
              "FileName=SystemSettings\r\nDrawingAreaSize=User-defined\r\n"
              "DrawingAreaWidth=4321\r\nDrawingAreaHeight=2345\r\nDrawingAreaResolution=150\r\n"
              "UndoCount=5\r\nPrintoutGeneratedByPN=FALSE\r\nPrinterWithRIP=FALSE\r\n"
              "HideWindowsTaskbar=TRUE\r\n");
    // A user without the file gets DefaultUser's: a preset, shown in portrait for its
    // resolution.
    WriteFile(users / "DefaultUser" / "SystemSettings.txt",
              "FileName=SystemSettings\r\nDrawingAreaSize=8.25\" x 11.625\" - A4\r\n"
              "DrawingAreaWidth=3487\r\nDrawingAreaHeight=2475\r\nDrawingAreaResolution=200\r\n"
              "UndoCount=2\r\nPrintoutGeneratedByPN=TRUE\r\nPrinterWithRIP=TRUE\r\n"
              "HideWindowsTaskbar=FALSE\r\n");
    MakeUserFolder("Third");
    Reopen();

    ChooseUser("Other");
    EXPECT_EQ(Field(kSettingsWidthField), 4321);
    EXPECT_EQ(Field(kSettingsHeightField), 2345);
    EXPECT_EQ(Field(kSettingsResolutionField), 150);
    EXPECT_EQ(Field(kSettingsUndoField), 5);
    EXPECT_TRUE(IsChecked(kSettingsByDriver));
    EXPECT_FALSE(IsChecked(kSettingsByProgram));
    EXPECT_TRUE(IsChecked(kSettingsNormalPrinter));
    EXPECT_FALSE(IsChecked(kSettingsRipPrinter));
    EXPECT_TRUE(IsChecked(kSettingsHideTaskbar));
    // "User-defined" opens the size fields and disables the orientation; the preset chosen next
    // locks the width field.
    EXPECT_TRUE(IsWindowEnabled(FindChildById(m_window, kSettingsWidthField)));
    EXPECT_FALSE(IsWindowEnabled(FindChildById(m_window, kSettingsPortrait)));

    ChooseUser("Third");
    // Merely choosing a user without a settings file creates one from DefaultUser's.
    EXPECT_TRUE(fs::exists(users / "Third" / "SystemSettings.txt"));
    EXPECT_EQ(SendMessage(FindChildById(m_window, kSettingsSizeList), CB_GETCURSEL, 0, 0), 4);
    // The stored 3487 x 2475 is not used for a preset. The size is worked out anew for portrait at
    // 200: 8.25 x 200 = 1650 and 11.625 x 200 = 2325.
    EXPECT_EQ(Field(kSettingsWidthField), 1650);
    EXPECT_EQ(Field(kSettingsHeightField), 2325);
    EXPECT_EQ(Field(kSettingsResolutionField), 200);
    EXPECT_EQ(Field(kSettingsUndoField), 2);
    EXPECT_TRUE(IsChecked(kSettingsPortrait));
    EXPECT_FALSE(IsWindowEnabled(FindChildById(m_window, kSettingsWidthField)));
    EXPECT_TRUE(IsChecked(kSettingsByProgram));
    EXPECT_TRUE(IsChecked(kSettingsRipPrinter));
    EXPECT_FALSE(IsChecked(kSettingsHideTaskbar));
    // Nothing is applied while the window only shows them.
    EXPECT_EQ(g_ImageWidth, 1000);
    EXPECT_EQ(g_Resolution, 300);
    EXPECT_EQ(g_UserName, "Designer");
}

// Folder names on disk are UTF-8; the list shows them in the window's code page and leads
// back to the folder, and a name typed for a new user becomes a UTF-8 folder name.
TEST_F(SystemSettingsTest, UserFolderNamesShowAndChooseAsTheyAreOnDisk) {
    namespace fs = std::filesystem;
    fs::path users = fs::path(m_folder) / "Users";
    const char* zoe = "Zo\xC3\xAB";  // on disk
    const char* shownZoe = "Zo\xEB"; // in the list
    WriteFile(users / zoe / "SystemSettings.txt",
              "FileName=SystemSettings\r\nDrawingAreaSize=User-defined\r\n"
              "DrawingAreaWidth=4321\r\nDrawingAreaHeight=2345\r\nDrawingAreaResolution=150\r\n");
    // A character the code page lacks is shown too, and its window text is the UTF-8 name.
    const char* child = "\xE5\xAD\x90";
    WriteFile(users / child / "SystemSettings.txt",
              "FileName=SystemSettings\r\nDrawingAreaSize=User-defined\r\n"
              "DrawingAreaWidth=1234\r\nDrawingAreaHeight=2345\r\nDrawingAreaResolution=150\r\n");
    // E9 alone is an incomplete UTF-8 sequence, so the name cannot be converted for the list.
    WriteFile(users / "Ren\xE9" / "SystemSettings.txt", ""); // not UTF-8: not offered
    g_UserName = zoe;
    Reopen();
    WindowHandle list = FindChildById(m_window, kSettingsUserList);
    // Designer, Other and the two UTF-8 names; the invalid one is missing.
    EXPECT_EQ(SendMessage(list, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(ChosenUser(), shownZoe);
    // Goes to another user first, so that the width read afterwards comes from choosing the name
    // and not from opening the window on it.
    ChooseUser("Other");
    ChooseUser(shownZoe);
    EXPECT_EQ(Field(kSettingsWidthField), 4321);
    ChooseUser(child);
    EXPECT_EQ(Field(kSettingsWidthField), 1234);

    g_UserName = "Designer";
    // Typed as the single byte FC of the code page; the folder on disk must carry C3 BC instead.
    EXPECT_EQ(RunNewUserDialog("J\xFCrgen", false), "");
    EXPECT_TRUE(fs::is_directory(users / "J\xC3\xBCrgen"));
    EXPECT_EQ(ChosenUser(), "J\xFCrgen");
}

TEST_F(SystemSettingsTest, CreateNewUserMakesTheFolderAndChoosesIt) {
    namespace fs = std::filesystem;
    fs::path users = fs::path(m_folder) / "Users";
    // Two files that only the current user has, one of them in a subfolder. Finding both under the
    // new user shows that the folder is filled from the current user's, subfolders included.
    WriteFile(users / "Designer" / "clrcards", "cards");
    WriteFile(users / "Designer" / "pageGuides" / "guide1.txt", "guide");

    EXPECT_EQ(RunNewUserDialog("Newcomer", false), "");
    ASSERT_TRUE(fs::is_directory(users / "Newcomer"));
    // Counts the top level only, so the copied guide1.txt is not among the 19.
    EXPECT_EQ(CountFiles(users / "Newcomer", ".txt"), 19);
    EXPECT_TRUE(fs::exists(users / "Newcomer" / "clrcards"));
    EXPECT_TRUE(fs::exists(users / "Newcomer" / "pageGuides" / "guide1.txt"));
    EXPECT_EQ(ChosenUser(), "Newcomer");
    EXPECT_EQ(g_UserName, "Designer") << "the new user becomes current only at a new start";
}

TEST_F(SystemSettingsTest, CreateNewUserRefusesListedAndPathLikeNames) {
    namespace fs = std::filesystem;
    fs::path users = fs::path(m_folder) / "Users";
    // "oTHER" differs from a listed user only in case and gets the text for names already taken;
    // the others could lead out of the Users folder or below a user and get text 5.
    struct Case {
        const char* name;
        int text;
    } cases[] = {{"oTHER", 1341}, {"../Outside", 5}, {"a/b", 5}, {"..", 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(RunNewUserDialog(c.name, true), UiText(c.text)) << c.name;
        EXPECT_EQ(ChosenUser(), "Designer") << c.name;
    }
    // Where "../Outside" would have landed, one level above Users.
    EXPECT_FALSE(fs::exists(fs::path(m_folder) / "Outside"));
    EXPECT_FALSE(fs::exists(users / "a"));
    std::vector<std::string> names;
    ListUsers(names);
    // The list on disk is read afresh, so a folder left behind by a refused name would show up
    // here.
    EXPECT_EQ(names, (std::vector<std::string>{"Designer", "Other"}));
}

// The dialog runs and goes inside the button's own mouse handling.
TEST_F(SystemSettingsTest, NewUserDialogOpenedByAMouseClickGoesCleanly) {
    WindowHandle button = FindChildById(m_window, kSettingsNewUser);
    Rect r;
    GetClientRect(button, &r);
    // The middle of the button, so that press and release both fall inside it and count as a
    // click.
    Point centre = {r.right / 2, r.bottom / 2};
    s_steps = {[] { return PostToDialog(IDCANCEL); }};
    s_step = 0;
    s_attempts = 0;
    PostMessage(m_script, kScriptStep, 0, 0); // the release runs the dialog at once
    ASSERT_TRUE(InjectMouse(button, InjectedMouse::Down, MK_LBUTTON, centre, MK_LBUTTON));
    ASSERT_TRUE(InjectMouse(button, InjectedMouse::Up, MK_LBUTTON, centre, 0));
    // Works off what the release queued, so that the checks see the end of the click and not its
    // middle.
    while (DispatchPendingMessages(100) > 0) {
    }
    EXPECT_EQ(s_step, 1u);
    EXPECT_EQ(ShownDialog(), nullptr);
}

} // namespace
