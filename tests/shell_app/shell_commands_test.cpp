// The Keyboard Shortcuts card and the user manual, with a stand-in main window.
#include "../support/window_classes.h"
#include "shell/command_records.h"
#include "shell/keyboard_shortcuts.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/private_messages.h"
#include "shell/show_manual.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kLookAtCard = WM_USER + 602;
constexpr uint32_t kAnswerBox = WM_USER + 603;
// The window procedure and the tests share these variables: the procedure runs inside a modal loop
// and cannot hand its findings back otherwise.
bool s_boxAnswered = false;
char s_boxText[512];

int s_commandEnds = 0;
// How the current case closes the card; it must be set before kLookAtCard is posted.
void (*s_endCard)(WindowHandle card) = nullptr;
bool s_cardSeen = false;
bool s_okFocused = false;

// Stands in for the main window and its child. It counts command ends, and on the two private
// messages it looks at a card or box that is open at that moment and closes it.
LRESULT StandInProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m == UM_COMMAND_END) ++s_commandEnds;
    if (m == kAnswerBox) {
        // Emptied first, so that without a box no old text is left to compare. The text is read
        // before the answer closes the box.
        s_boxText[0] = '\0';
        ReadMessageBoxText(s_boxText, sizeof s_boxText);
        s_boxAnswered = AnswerMessageBox(IDOK);
    }
    if (m != kLookAtCard) return DefWindowProc(w, m, wp, lp);
    // The test is still waiting in the call that opened the card and has no handle to it, so the
    // card is found by class and title.
    WindowHandle card = FindWindowByClass(kDialogClassName, "Keyboard Shortcuts");
    s_cardSeen = card != nullptr;
    // Without a card there is nothing to close; s_cardSeen reports it.
    if (!card) return 0;
    s_okFocused = GetFocus() == GetDialogItem(card, IDOK);
    s_endCard(card);
    return 0;
}

WindowHandle MakeStandIn(uint32_t style, WindowHandle parent) {
    EnsureWindowClass("ShellCommandsStandIn", StandInProc);
    return CreateWindow({"ShellCommandsStandIn", "", style, 0, 0, 0, 300, 200, parent, 0, nullptr});
}

TEST(KeyboardShortcuts, OpensFromItsToolAndGivesTheFocusBackOnOkOrEsc) {
    g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    ASSERT_NE(g_hLanguageModule, nullptr);
    g_hMainWindow = MakeStandIn(WS_VISIBLE, nullptr);
    // A child holds the focus, not the main window, so the test can tell that the focus returns to
    // exactly where it was.
    WindowHandle focus = MakeStandIn(WS_CHILD | WS_VISIBLE, g_hMainWindow);
    // The lambdas capture nothing and so convert to the plain function pointer that s_endCard is.
    const struct {
        const char* way;
        void (*end)(WindowHandle card);
    } cases[] = {
        {"OK", [](WindowHandle card) { SendDialogItemMessage(card, IDOK, BM_CLICK, 0, 0); }},
        {"Esc",
         [](WindowHandle) {
             InjectKey(VK_ESCAPE, true, 0);
             InjectKey(VK_ESCAPE, false, 0);
         }},
    };
    for (const auto& c : cases) {
        SetFocus(focus);
        s_endCard = c.end;
        s_cardSeen = s_okFocused = false;
        s_commandEnds = 0;
        // Posted before the command starts, because that call returns only after the card has
        // closed; the card's own loop delivers it.
        PostMessage(focus, kLookAtCard, 0, 0);
        EXPECT_EQ(KeyboardShortcutsProc(focus, UM_COMMAND_START, 0, 0), 0);
        EXPECT_TRUE(s_cardSeen) << c.way;
        EXPECT_TRUE(s_okFocused) << c.way;
        EXPECT_EQ(FindWindowByClass(kDialogClassName, "Keyboard Shortcuts"), nullptr) << c.way;
        EXPECT_EQ(GetFocus(), focus) << c.way;
        EXPECT_EQ(s_commandEnds, 1) << c.way << ": the command ends as soon as the card closes";
    }
    EXPECT_EQ(KeyboardShortcutsProc(focus, UM_COMMAND_END, 0, 0), 0);
    // Takes the child window with it.
    DestroyWindow(g_hMainWindow);
    g_hMainWindow = nullptr;
    FreeLanguageModule();
}

// Sets up a program folder with a small manual and puts a recording xdg-open ahead of the real
// one, so the tests see what would be opened without opening anything.
class ShowManual : public testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/show_manual_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        SetProgramDir(folder);
        manual = dir / kManualFile;
        fs::create_directories(manual.parent_path());
        std::ofstream(manual) << "%PDF-1.4\n";
        // The recording opener writes its arguments into a pipe that the test reads to
        // its end; opening the pipe read-write never waits for the reader.
        fifo = dir / "opened";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        fs::create_directories(dir / "bin");
        fs::path opener = dir / "bin" / "xdg-open";
        // The script writes the number of its arguments, then each on its own line. A path passed
        // whole gives "1" and the path; one split at a blank would give a higher number.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" 1<>\"" << fifo.string()
                              << "\"\n";
        // The script needs the execute right to be found and run through PATH.
        fs::permissions(opener, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        // The first match in PATH wins, so this folder goes in front.
        setenv("PATH", ((dir / "bin").string() + ":" + savedPath).c_str(), 1);
        g_hMainWindow = MakeStandIn(WS_VISIBLE, nullptr);
        g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        ASSERT_NE(g_hLanguageModule, nullptr);
    }
    void TearDown() override {
        // PATH belongs to the whole process, and one test replaces it entirely.
        setenv("PATH", savedPath.c_str(), 1);
        DestroyWindow(g_hMainWindow);
        g_hMainWindow = nullptr;
        FreeLanguageModule();
        fs::remove_all(dir);
    }

    // What the opener wrote, once it has closed the pipe.
    static std::string ReadUntilClosed(int fd) {
        std::string text;
        char buffer[512];
        pollfd p{fd, POLLIN, 0};
        // Waits up to ten seconds for each piece, so an opener that never starts ends in an empty
        // text, not in a hang. After the last writer closes, read gives 0 and the loop ends.
        while (poll(&p, 1, 10000) > 0) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, size_t(n));
        }
        return text;
    }

    fs::path dir, manual, fifo;
    std::string savedPath;
};

TEST_F(ShowManual, HandsTheManualToTheDesktopAndMinimisesTheMainWindow) {
    BuildCommandTable();
    ASSERT_NE(FindNormalRecord("ShowManual"), nullptr);
    // The record keeps its procedure as an integer, so the address is compared in that form.
    EXPECT_EQ(FindNormalRecord("ShowManual")->action, intptr_t(ShowManualProc));

    // The reader must be open before the command runs: a pipe drops what was written once nobody
    // has it open. O_NONBLOCK lets the open succeed while there is no writer yet.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(ShowManualProc(g_hMainWindow, UM_COMMAND_START, 0, 0), 0);
    EXPECT_EQ(ReadUntilClosed(reader), "1\n" + manual.string() + "\n");
    close(reader);
    EXPECT_TRUE(IsWindowMinimized(g_hMainWindow));
    EXPECT_EQ(ShowManualProc(g_hMainWindow, UM_COMMAND_END, 0, 0), 0);
}

// Without the manual, or without a program to show it, the main window stays up and the
// box says which, in the program's own words.
TEST_F(ShowManual, WithoutTheManualOrAViewerTheMainWindowStaysUpAndSaysSo) {
    const struct {
        const char* missing;
        int text;
    } cases[] = {{"manual", kOwnTextManualMissing}, {"viewer", kOwnTextNoManualViewer}};
    for (const auto& c : cases) {
        // One thing is missing at a time: the manual is moved away and moved back at the end of
        // its round, so the second round lacks only the viewer. PATH then names a folder that does
        // not exist.
        if (c.text == kOwnTextManualMissing)
            fs::rename(manual, dir / "elsewhere.pdf");
        else
            setenv("PATH", (dir / "nothing").c_str(), 1);
        s_boxAnswered = false;
        PostMessage(g_hMainWindow, kAnswerBox, 0, 0); // reaches the box's own loop
        EXPECT_EQ(ShowManualProc(g_hMainWindow, UM_COMMAND_START, 0, 0), 0);
        EXPECT_TRUE(s_boxAnswered) << c.missing;
        char expected[kMessageScratchOffset];
        GetUiString(c.text, expected);
        // Without this, an empty string would match an equally empty box text.
        EXPECT_GT(std::strlen(expected), 1u) << c.missing;
        EXPECT_STREQ(s_boxText, expected) << c.missing;
        EXPECT_FALSE(IsWindowMinimized(g_hMainWindow)) << c.missing;
        if (c.text == kOwnTextManualMissing) fs::rename(dir / "elsewhere.pdf", manual);
    }
}

// The manual the build renders into the program folder is the one the command hands over.
TEST_F(ShowManual, TheBuiltProgramFolderHoldsTheManualTheCommandOpens) {
    // Only the program folder changes; the recording opener from SetUp stays in front, so no real
    // viewer starts.
    SetProgramDir(PROGRAM_FOLDER);
    fs::path shipped = fs::path(PROGRAM_FOLDER) / kManualFile;
    std::ifstream in(shipped, std::ios::binary);
    // One byte more than is read, zeroed, so the four bytes form a terminated string.
    char magic[5] = {};
    in.read(magic, 4);
    EXPECT_STREQ(magic, "%PDF") << shipped;
    EXPECT_GT(fs::file_size(shipped), 20000u) << "the manual has its pages";

    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    s_boxAnswered = false;
    PostMessage(g_hMainWindow, kAnswerBox, 0, 0); // would answer a box, were one shown
    EXPECT_EQ(ShowManualProc(g_hMainWindow, UM_COMMAND_START, 0, 0), 0);
    EXPECT_EQ(ReadUntilClosed(reader), "1\n" + shipped.string() + "\n");
    close(reader);
    // With no box to take it, the posted message is still in the queue. It is delivered now, finds
    // nothing to answer and leaves the flag false.
    DispatchPendingMessages(100);
    EXPECT_FALSE(s_boxAnswered) << "no message";
    EXPECT_TRUE(IsWindowMinimized(g_hMainWindow));
    SetProgramDir(dir.c_str());
}

} // namespace
