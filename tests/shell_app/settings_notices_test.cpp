// What start-up and closing tell when settings cannot be kept: real message boxes over a
// whole start-up in a temporary program folder.
#include "../settings/read_only_folder.h"
#include "../support/window_classes.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/settings_notices.h"
#include "shell/settings_sections.h"
#include "shell/startup.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kAnswerBoxes = WM_USER + 610;

// Answers OK to every box that opens, keeping its text, until told to stop.
std::vector<std::string> s_texts;
// Counts the rounds of RecorderProc, which would otherwise go on without end.
int s_tries = 0;

// Keeps itself going by posting its own message again. A box runs its own loop, which dispatches
// that message, so boxes that open one after another are answered without the test knowing when.
LRESULT RecorderProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m != kAnswerBoxes) return DefWindowProc(w, m, wp, lp);
    // The text is copied before the answer, because the next box writes into the same buffer. It
    // is kept only when there was a box to answer.
    std::string text = g_MessageBuffer + kMessageScratchOffset;
    if (AnswerMessageBox(IDOK)) s_texts.push_back(text);
    // The limit lets the queue fall silent in the end.
    if (++s_tries < 2000) PostMessage(w, kAnswerBoxes, 0, 0);
    return 0;
}

// Gives each test an empty program folder and a recorder window. The recorder is separate from the
// main window, so it is still there while the program closes.
struct SettingsNoticesTest : ::testing::Test {
    fs::path dir;
    WindowHandle recorder = nullptr;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("atelier-notices-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        EnsureWindowClass("NoticeRecorder", RecorderProc);
        WindowParams p;
        p.className = "NoticeRecorder";
        p.width = p.height = 10;
        recorder = CreateWindow(p);
        s_texts.clear();
        s_tries = 0;
    }
    void TearDown() override {
        DestroyWindow(recorder);
        fs::remove_all(dir);
    }
    std::string Folder() const { return dir.string() + "/"; }
    // Starts the chain of rounds with a fresh count. It must come before the call that opens a
    // box, since that call does not return until the box is answered.
    void RecordBoxes() {
        s_tries = 0;
        PostMessage(recorder, kAnswerBoxes, 0, 0);
    }
    // Builds the expected notice from the program's own string with its "%s" filled in, so the
    // tests do not repeat the wording. A string without "%s" is reported by its number and does
    // not stop the test.
    static std::string Text(int number, const std::string& insert) {
        char text[1024];
        GetUiString(number, text, sizeof text);
        std::string message = text;
        size_t at = message.find("%s");
        EXPECT_NE(at, std::string::npos) << number;
        if (at != std::string::npos) message.replace(at, 2, insert);
        return message;
    }
    // The close of the program, answering every box that opens.
    void Close(WindowHandle main) {
        // Both messages are only queued here. The loop takes the close first, and the boxes it
        // opens then find the recorder's message waiting.
        PostMessage(main, WM_CLOSE, 0, 0);
        RecordBoxes();
        EXPECT_EQ(RunMessageLoop(), 0);
        EXPECT_FALSE(IsWindow(main));
    }
};

TEST_F(SettingsNoticesTest, FailedSaveAtCloseIsToldOnceWithTheFolder) {
    WindowHandle main = StartAtelier(Folder().c_str(), 0, "");
    ASSERT_NE(main, nullptr);
    g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    std::string user = Folder() + "Users/DefaultUser/";
    // A folder with the name of a settings file makes writing that file fail, whatever the user's
    // rights. Two files fail, but a single notice is expected.
    fs::remove(user + "Ruler.txt");
    fs::create_directory(user + "Ruler.txt");
    fs::remove(user + "Text.txt");
    fs::create_directory(user + "Text.txt");
    // A section that nothing blocks, to show that the failures do not stop the others.
    std::string before = Folder() + "Users/DefaultUser/StitchLine.txt";
    // Shut-down frees the language module.
    std::string expected = Text(kOwnTextSettingsNotSaved, user);
    Close(main);
    EXPECT_EQ(s_texts, std::vector<std::string>{expected});
    EXPECT_TRUE(fs::is_directory(user + "Ruler.txt"));
    EXPECT_TRUE(fs::exists(before)) << "the other sections are still written";
}

// An installed copy: nothing can be written beside the program, and it still runs.
TEST_F(SettingsNoticesTest, ReadOnlyProgramFolderIsToldAtStartUpAndTheProgramRuns) {
    ReadOnlyFolder readOnly(Folder());
    // Folder permissions do not hold back every user, root for one, so the test is skipped where
    // writing still works.
    if (!readOnly.Holds()) GTEST_SKIP() << "no read-only folder here";
    WindowHandle main = StartAtelier(Folder().c_str(), 0, "");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(IsWindow(g_hDrawAreaPane));
    g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    // Sets by hand what a refused stored size leaves behind; the notice is to show it as "90000 x
    // 80000".
    g_StoredSizeRefused = 1;
    g_RefusedStoredWidth = 90000;
    g_RefusedStoredHeight = 80000;
    RecordBoxes();
    ReportStartUpSettingsProblems(main);
    EXPECT_EQ(s_texts,
              (std::vector<std::string>{Text(kOwnTextSettingsFolderReadOnly, Folder()),
                                        Text(kOwnTextStoredSizeRefused, "90000 x 80000")}));
    s_texts.clear();
    // The chain started above still answers. The read-only folder is told again, the refused size
    // is not.
    ReportStartUpSettingsProblems(main);
    EXPECT_EQ(s_texts.size(), 1u) << "the refused size is told once";
    s_texts.clear();
    // Looked up before the close, while the language module is still loaded.
    std::string expected = Text(kOwnTextSettingsNotSaved, Folder() + "Users/DefaultUser/");
    Close(main);
    EXPECT_EQ(s_texts, std::vector<std::string>{expected});
}

} // namespace
