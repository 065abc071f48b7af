// Questions the program asks in message boxes, each answered by a real click on each of its
// buttons: what each answer did is looked at, and the program answers the next click.
#include "dialog_cases.h"

#include "colour/colour_box_area.h"
#include "colour/colour_card_file.h"
#include "colour/colour_cards.h"
#include "colour/colour_state.h"
#include "colour/system_colour_library.h"
#include "colour/system_colours_window.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/print_job.h"
#include "layer/vector_box_tools.h"
#include "layer/vector_edit.h"
#include "layer/vector_tool_common.h"
#include "shell/command_area.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/system_settings_window.h"
#include "shell/ui_metrics.h"
#include "shell/user_settings.h"
#include "shell/work_mode_switch.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using QuestionDialogs = RunningProgram;

// --- System Settings -------------------------------------------------------------------------

bool SettingsShown() {
    return g_hSystemSettingsWnd && IsWindowVisible(g_hSystemSettingsWnd);
}

WindowHandle SettingsItem(int id) {
    return GetDialogItem(g_hSystemSettingsWnd, id);
}

void OpenSettings() {
    TestLater([] { RunningProgram::ClickCommand("SysSetting"); });
}

// The field's text replaced by keys; the keys are served after the step.
void RetypeSettingsField(int field, int value) {
    TestLater([field, value] { RetypeIn(SettingsItem(field), std::to_string(value).c_str()); },
              SettingsShown);
}

void ClickSettingsOk() {
    TestLater([] { TestClick(SettingsItem(kSettingsOk)); }, SettingsShown);
}

// The question OK asks, answered by a click on `answer`.
void AnswerNextQuestion(int answer, bool& answered) {
    TestLater([answer, &answered] { answered = TestClickMessageBoxButton(answer); },
              TestMessageBoxOpen);
}

std::string StoredSettings() {
    return FileText(UserFolderPath(g_UserName) + "SystemSettings.txt");
}

bool StoresWidth(int32_t width) {
    return StoredSettings().find("DrawingAreaWidth=" + std::to_string(width) + "\r\n") !=
           std::string::npos;
}

// The list dropped by a click, and its last entry taken by the keys: the last user made, or
// "User-defined", which frees the size fields.
void ChooseLastEntry(int list) {
    TestLater([list] { TestClick(SettingsItem(list)); }, SettingsShown);
    TestLater([] {
        TestKey(VK_END);
        TestKey(VK_RETURN);
    });
}

uint8_t* PixelAt(int x, int y) {
    return g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
}

TEST_F(QuestionDialogs, YesToTheSizeQuestionKeepsTheImageAndNoRenewsItAtTheTypedSize) {
    const int32_t width = g_ImageWidth, height = g_ImageHeight;
    std::memset(PixelAt(5, 5), 0, kBytesPerPixel);
    g_ImageChanged = 1;
    for (int answer : {IDYES, IDNO}) {
        bool answered = false;
        OpenSettings();
        ChooseLastEntry(kSettingsSizeList);
        RetypeSettingsField(kSettingsWidthField, width + 100);
        ClickSettingsOk();
        AnswerNextQuestion(answer, answered);
        EXPECT_TRUE(RunUntil([&] { return answered && !TestMessageBoxOpen() && !SettingsShown(); }))
            << answer;
        if (answer == IDYES) {
            EXPECT_EQ(g_ImageWidth, width);
            EXPECT_EQ(PixelAt(5, 5)[0], 0) << "the image kept";
            EXPECT_EQ(g_ImageChanged, 1);
            EXPECT_TRUE(StoresWidth(width)) << StoredSettings();
        }
    }
    EXPECT_EQ(g_ImageWidth, width + 100);
    EXPECT_EQ(g_ImageHeight, height);
    EXPECT_EQ(std::memcmp(PixelAt(5, 5), "\xFF\xFF\xFF", 3), 0) << "a new white image";
    EXPECT_EQ(g_ImageChanged, 0);
    EXPECT_TRUE(StoresWidth(width + 100)) << StoredSettings();
    ExpectTheNextClickAnswered();
}

std::string ChosenUser() {
    WindowHandle users = SettingsItem(kSettingsUserList);
    char text[256] = "";
    int index = int(SendMessage(users, CB_GETCURSEL, 0, 0));
    if (index >= 0) SendMessage(users, CB_GETLBTEXT, WPARAM(index), LPARAM(text));
    return text;
}

// No to the restart, or Yes to saving the changed image first, keeps the program and the
// window; Yes and then No ends the program, and the next start is the chosen user's.
TEST_F(QuestionDialogs, TheUserSwitchEndsTheProgramOnlyOnYesToRestartAndNoToSaving) {
    ASSERT_EQ(MakeUserFolder("Zed"), 1);
    const std::string user = g_UserName;
    g_ImageChanged = 1;
    OpenSettings();
    ChooseLastEntry(kSettingsUserList);
    ASSERT_TRUE(RunUntil([] { return SettingsShown() && ChosenUser() == "Zed"; }));

    bool restart = false, save = false;
    ClickSettingsOk();
    AnswerNextQuestion(IDNO, restart);
    EXPECT_TRUE(RunUntil([&] { return restart && !TestMessageBoxOpen(); }));
    ClickSettingsOk();
    AnswerNextQuestion(IDYES, restart);
    AnswerNextQuestion(IDYES, save);
    EXPECT_TRUE(RunUntil([&] { return restart && save && !TestMessageBoxOpen(); }));
    EXPECT_TRUE(SettingsShown());
    EXPECT_EQ(g_UserName, user);
    EXPECT_EQ(FileText(UsersFolder() + kPointerFileName), user + "\r\n");

    restart = save = false;
    ClickSettingsOk();
    AnswerNextQuestion(IDYES, restart);
    AnswerNextQuestion(IDNO, save);
    EXPECT_TRUE(RunUntil([&] { return restart && save && !IsWindow(main); }));
    if (!IsWindow(main)) RunMessageLoop(); // takes the quit the closed window posted
    EXPECT_EQ(FileText(UsersFolder() + kPointerFileName), "Zed\r\n");
    EXPECT_TRUE(fs::is_regular_file(UserFolderPath("Zed") + "SystemSettings.txt"));
}

// --- Colour cards ----------------------------------------------------------------------------

// The colour, made unlike any the shipped cards hold, on two chips of the card.
void PutCurrentColourOnTwoChips() {
    const uint8_t odd[3] = {1, 2, 3};
    std::memcpy(g_CurrentColour, odd, 3);
    for (int chip : {4, 9})
        std::memcpy(g_ColourCards.firstCard->entries[chip].screen, odd, 3);
}

void ClickFindColour() {
    TestLater([] { TestClick(g_hColourBoxArea, Centre(g_FindCurClrRecord.rect)); });
}

// Yes goes on to the next chip of the colour and asks again; No stops there; Yes past the
// last says the colour is found no more, and that box's OK ends the search.
TEST_F(QuestionDialogs, FindColourAsksAgainAtEachChipAndGoesOnOnlyOnYes) {
    ASSERT_GE(g_ColourCards.cardCount, 1);
    PutCurrentColourOnTwoChips();
    bool again = false, stop = false;
    ClickFindColour();
    AnswerNextQuestion(IDYES, again);
    AnswerNextQuestion(IDNO, stop);
    EXPECT_TRUE(RunUntil([&] { return again && stop && !TestMessageBoxOpen(); }));

    bool notFoundAnswered = false;
    ClickFindColour();
    AnswerNextQuestion(IDYES, again);
    AnswerNextQuestion(IDYES, again);
    AnswerNextQuestion(IDOK, notFoundAnswered);
    EXPECT_TRUE(RunUntil([&] { return notFoundAnswered && !TestMessageBoxOpen(); }));
    ExpectTheNextClickAnswered();
}

constexpr int kLoadCards = 112, kExitCards = 107;

// Load in Edit Colour Cards, the file's name typed into the file dialog its click opens.
void LoadCardFile(const std::string& path) {
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), kLoadCards)); },
              [] { return DialogWith(kLoadCards); });
    TestLater([path] { TestType(path.c_str()); },
              [] { return DialogWith(kFileNameField) && !DialogWith(kLoadCards); });
    TestLater([path] {
        WindowHandle dialog = TestTopDialog();
        char typed[1024] = "";
        GetDialogItemText(dialog, kFileNameField, typed, sizeof typed);
        EXPECT_EQ(typed, path);
        TestClick(GetDialogItem(dialog, IDOK));
    });
}

// A card file that would replace the resident cards asks first: Cancel keeps them, OK reads
// the file in its place.
TEST_F(QuestionDialogs, LoadingACardFileReplacesTheCardsOnlyOnOk) {
    const std::string file = (dir / "cards.crd").string();
    ASSERT_EQ(WriteColourCardFile(file.c_str(), &g_ColourCards), 1);
    const std::string stored = g_ColourCards.firstCard->name;
    std::string afterCancel, afterOk;
    TestLater([] { TestClick(g_hColourBoxArea, Centre(g_EditColourCardRecord.rect)); });
    for (int answer : {IDCANCEL, IDOK}) {
        TestLater(
            [] { std::snprintf(g_ColourCards.firstCard->name, kColourCardNameSize, "Resident"); });
        LoadCardFile(file);
        TestLater([answer] { EXPECT_TRUE(TestClickMessageBoxButton(answer)) << answer; },
                  TestMessageBoxOpen);
        // Seen inside the dialog's own loop, which stays open for the next Load.
        std::string& seen = answer == IDOK ? afterOk : afterCancel;
        TestLater([&seen] { seen = g_ColourCards.firstCard->name; },
                  [] { return !TestMessageBoxOpen() && DialogWith(kLoadCards); });
    }
    bool exited = false;
    TestLater([&] { exited = TestClick(GetDialogItem(TestTopDialog(), kExitCards)); });
    EXPECT_TRUE(RunUntil([&] { return exited && !TestTopDialog(); }));
    EXPECT_EQ(afterCancel, "Resident");
    EXPECT_EQ(afterOk, stored);
    EXPECT_EQ(g_ColourCards.firstCard->name, stored);
    ExpectTheNextClickAnswered();
}

// --- Vector Mode -----------------------------------------------------------------------------

// Vector Mode's button, on the normal set's second card.
void ClickVectorModeButton() {
    TestLater([] { TestClick(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1])); });
    TestLater([] { ClickShown("VMODE"); });
}

// With the image changed, entering asks whether to keep it for saving first: Yes stays in the
// bitmap mode, No goes in.
TEST_F(QuestionDialogs, VectorModeIsEnteredOverAChangedImageOnlyOnNo) {
    g_ImageChanged = 1;
    int modeAfterYes = -1;
    for (int answer : {IDYES, IDNO}) {
        bool answered = false;
        ClickVectorModeButton();
        AnswerNextQuestion(answer, answered);
        EXPECT_TRUE(RunUntil([&] { return answered && !TestMessageBoxOpen(); })) << answer;
        if (answer == IDYES) modeAfterYes = g_WorkMode;
    }
    EXPECT_EQ(modeAfterYes, kWorkModeNormal);
    EXPECT_EQ(g_WorkMode, kWorkModeVector);
    SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    ExpectTheNextClickAnswered();
}

// The Edit tool's Delete asks first: Cancel keeps the picked object, OK deletes it.
TEST_F(QuestionDialogs, DeletingAnObjectAsksAndDeletesOnlyOnOk) {
    g_ImageChanged = 0;
    ClickVectorModeButton();
    ASSERT_TRUE(RunUntil([] { return g_WorkMode == kWorkModeVector; }));
    auto objects = [] { return ActiveObjectLayer()->objectCount; };
    const int32_t before = objects();
    // A rectangle object by the tool's two clicks.
    TestLater([] { ClickShown("DrawRect"); });
    TestLater(
        [] {
            TestClick(g_hDrawArea, Point{40, 40});
        },
        [] { return g_ToolProc == VectorDrawRectProc; });
    TestLater([] { TestClick(g_hDrawArea, Point{120, 100}); }, [] { return g_ToolState == 2; });
    ASSERT_TRUE(RunUntil([&] { return objects() == before + 1 && g_ToolState == 1; }));
    // Edit picks it by a click on its left side.
    TestLater([] { ClickShown("Edit"); });
    TestLater(
        [] {
            TestClick(g_hDrawArea, Point{40, 70});
        },
        [] { return g_ToolProc == VectorEditProc; });
    ASSERT_TRUE(RunUntil([] { return g_EditPickedObject != nullptr; }));
    for (int answer : {IDCANCEL, IDOK}) {
        bool answered = false;
        TestLater([] { ClickSubCommand("Clear"); });
        AnswerNextQuestion(answer, answered);
        EXPECT_TRUE(RunUntil([&] { return answered && !TestMessageBoxOpen(); })) << answer;
        EXPECT_EQ(objects(), answer == IDOK ? before : before + 1) << answer;
    }
    SendMessage(g_hMainWindow, WM_COMMAND, 40015, 0);
    SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
    ExpectTheNextClickAnswered();
}

// --- Colour library print --------------------------------------------------------------------

// The System Colours library opened from the colour box, and its Print clicked.
void ClickLibraryPrint() {
    TestLater([] { TestClick(g_hColourBoxArea, Centre(g_ClrCardStoreRecord.rect)); });
    TestLater(
        [] {
            TestClick(g_hLibraryWindow, Point{ScaleX(537 + 5), ScaleY(464 + 5)});
        },
        [] { return g_hLibraryWindow && IsWindowVisible(g_hLibraryWindow); });
}

// Cancel and the close box end the print dialog with no job.
TEST_F(QuestionDialogs, TheSystemColoursPrintDialogEndsWithoutAJobOnCancelOrItsCloseBox) {
    for (bool closeBox : {false, true}) {
        bool ended = false;
        ClickLibraryPrint();
        TestLater(
            [&] {
                WindowHandle d = TestTopDialog();
                ended = closeBox ? TestClickCloseBox(d) : TestClick(GetDialogItem(d, IDCANCEL));
            },
            [] { return DialogWith(kPrinterList); });
        EXPECT_TRUE(RunUntil([&] { return ended && !TestTopDialog(); })) << closeBox;
        EXPECT_EQ(g_PrinterDC, nullptr);
    }
    ExpectTheNextClickAnswered();
}

// Every page of the library's colours goes into the PDF chosen.
TEST_F(QuestionDialogs, TheSystemColoursPrintWritesEachPageIntoThePdfChosen) {
    const std::string pdf = (dir / "library.pdf").string();
    ClickLibraryPrint();
    PrintToPdf(pdf);
    EXPECT_TRUE(RunUntil([&] { return !TestTopDialog() && fs::exists(pdf) && !g_PrinterDC; }));
    EXPECT_EQ(PdfPages(pdf), g_SystemColourRampCount);
    ExpectTheNextClickAnswered();
}

} // namespace
