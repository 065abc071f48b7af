/*
 * Checks page guide entries first as plain text lines, then through the tool that lets a user
 * choose, place, frame, hide and delete a guide. The text tests call the parsing and list
 * functions directly. The tool tests use a fixture with a temporary program folder: scripted
 * dialogs choose an entry, mouse messages move and place it, and the results are read back from
 * global state and from the user's list files. Each tool command is started with StartTool before
 * its dialog is opened, and the resolution of 10 dots per inch keeps the pixel numbers small.
 */
#include "../support/window_pixels.h"
#include "frame_fixture.h"
#include "print_pages.h"

#include "file/file_settings.h"
#include "file/page_guide.h"
#include "file/page_guide_list.h"
#include "file/page_guide_state.h"
#include "shell/main_window.h"
#include "shell/user_settings.h"

#include "platform/controls.h"
#include "platform/files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps the "\r\n" pairs, which the expected strings spell out. A file that can't be
// opened reads as an empty string.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, so the file is flushed and closed before the function returns and a
// caller can read it at once.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(PageGuideLines, FieldsOfALine) {
    struct Case {
        const char* line;
        const char *name, *width, *height, *orientation;
    };
    // The name ends at the dash and "***" stands for an empty one. In the last case the 4 is the
    // first field that isn't empty, so it lands in the width.
    const Case cases[] = {
        {"Letter-8.5,11,1", "Letter", "8.5", "11", "1"},
        {"***-8.5,11,2", "", "8.5", "11", "2"},
        {"Half-8.5", "Half", "8.5", "", ""},
        {"Odd-,,4,,", "Odd", "4", "", ""}, // empty fields are skipped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPageGuideField(c.line, kGuideName), c.name) << c.line;
        EXPECT_EQ(GetPageGuideField(c.line, kGuideWidth), c.width) << c.line;
        EXPECT_EQ(GetPageGuideField(c.line, kGuideHeight), c.height) << c.line;
        EXPECT_EQ(GetPageGuideField(c.line, kGuideOrientation), c.orientation) << c.line;
    }
}

TEST(PageGuideLines, ChoicesTurnToTheirOrientation) {
    struct Case {
        const char* entry;
        bool portrait;
        int width, height;
        const char *lastUsed, *recent;
    };
    // The orientation asked for decides which side is the width, whatever order the entry has: 11
    // x 8.5 in portrait at 300 dots per inch gives 2550 x 3300. The last used text keeps the
    // entry's own order and drops the orientation, while the recent line gets the new one. In the
    // "Bad" case -2 becomes 0 and 1e300 is held at INT32_MAX.
    const Case cases[] = {
        {"Letter-8.5,11,1", true, 2550, 3300, "Letter-8.5,11", "Letter-8.5,11,1"},
        {"Letter-8.5,11,1", false, 3300, 2550, "Letter-8.5,11", "Letter-8.5,11,2"},
        {"***-11,8.5,2", true, 2550, 3300, "***-11,8.5", "***-11,8.5,1"},
        {"Half-8.5", false, 2550, 0, "Half-8.5,", "Half-8.5,,2"}, // height 0, landscape
        {"Bad-1e300,-2,1", true, 0, INT32_MAX, "Bad-1e300,-2", "Bad-1e300,-2,1"},
    };
    for (const Case& c : cases) {
        PageGuideChoice choice = ChoosePageGuide(c.entry, c.portrait, 300);
        EXPECT_EQ(choice.width, c.width) << c.entry;
        EXPECT_EQ(choice.height, c.height) << c.entry;
        EXPECT_EQ(choice.lastUsed, c.lastUsed);
        EXPECT_EQ(choice.recentLine, c.recent);
    }
    // Pixels turn back into inches, 2550 / 300 = 8.5 and 3300 / 300 = 11, and a width above the
    // height gives orientation 2. Spaces around a name are dropped, and a blank name becomes
    // "***".
    EXPECT_EQ(PageGuideLineOfFrame("Letter", 2550, 3300, 300), "Letter-8.5,11,1");
    EXPECT_EQ(PageGuideLineOfFrame("  ", 300, 300, 300), "***-1,1,1"); // square: portrait
    EXPECT_EQ(PageGuideLineOfFrame(" Wide ", 900, 300, 300), "Wide-3,1,2");
}

TEST(PageGuideLines, ReadWholeAtEveryLineEndMergedAndMovedWithoutRegardToCase) {
    std::string path = "/tmp/atelier-guides-" + std::to_string(getpid()) + ".txt";
    // 2009 characters, so a reader with a short fixed line buffer would split this line and change
    // the count below.
    std::string longLine = "Long-" + std::string(2000, '1') + ",2,1";
    std::string text = "A-1,2,1\r\n\r\nB-3,4,2\rC-5,6,1\n\n" + longLine + "\r\n";
    for (int i = 0; i < 1100; ++i)
        text += "X" + std::to_string(i) + "-1,1,1\r\n";
    WriteText(path, text);
    PageGuideLines lines = ReadPageGuideList(path);
    // The four lines at the start plus the 1100 generated ones. Blank lines add nothing, and
    // "\r\n", "\r" and "\n" each end a line.
    ASSERT_EQ(lines.size(), 1104u);
    EXPECT_EQ(lines[1], "B-3,4,2");
    EXPECT_EQ(lines[2], "C-5,6,1");
    EXPECT_EQ(lines[3], longLine);
    EXPECT_EQ(lines.back(), "X1099-1,1,1");
    std::remove(path.c_str());
    EXPECT_TRUE(ReadPageGuideList(path).empty());

    // Both lines count as already present, one in another case and one with an extra field, and
    // the user's own text is kept. Each missing line goes to the front in turn, so A4 followed by
    // A5 ends up as A5, A4.
    PageGuideLines all = {"letter-8.5,11,1", "Legal-8.5,14,1,extra"};
    MergeProgramPageGuides(
        &all, {"Letter-8.5,11,1", "Legal-8.5,14,1", "A4-8.27,11.7,1", "A5-5.83,8.27,1"});
    EXPECT_EQ(all, (PageGuideLines{"A5-5.83,8.27,1", "A4-8.27,11.7,1", "letter-8.5,11,1",
                                   "Legal-8.5,14,1,extra"}));
    // The orientation is part of the comparison but case isn't: the landscape Letter stays and the
    // upper case portrait one goes.
    PageGuideLines recent = {"A-1,2,1", "Letter-8.5,11,2", "LETTER-8.5,11,1", "B-1,1,1"};
    RemoveFromRecentPageGuides(&recent, "Letter-8.5,11,1");
    EXPECT_EQ(recent, (PageGuideLines{"A-1,2,1", "Letter-8.5,11,2", "B-1,1,1"}));
}

// A program folder of its own with the shipped list and the user's lists.
class PageGuideTool : public FrameWindowTest {
  public:
    std::string folder;
    std::string savedFolder;
    std::string savedUser;
    int32_t savedResolution = 300;

    void SetUp() override {
        FrameWindowTest::SetUp();
        char pattern[] = "/tmp/atelier-guide-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The folder, user and resolution are saved before they are replaced, because TearDown
        // puts these values back.
        savedFolder = g_ProgramDir;
        savedUser = g_UserName;
        SetProgramDir(folder.c_str());
        g_UserName = "Tester";
        WriteText(folder + "/pageGuides.txt", "Letter-8.5,11,1\r\nBig-30,30,1\r\n");
        savedResolution = g_Resolution;
        // Letter becomes 85 x 110 pixels, which fits the 200 x 150 image either way round, while
        // Big becomes 300 x 300 and covers it.
        g_Resolution = 10;
        // A left edge of -1 means that there is no guide.
        g_PageGuideRect = {-1, 0, 0, 0};
        g_PageGuideDisplayOn = 1;
        g_PageGuideLastUsed[0] = 0;
        g_hMainWindow = parent;
    }

    void TearDown() override {
        g_hMainWindow = nullptr;
        g_Resolution = savedResolution;
        g_PageGuideRect = {-1, 0, 0, 0};
        SetProgramDir(savedFolder.c_str());
        g_UserName = savedUser;
        std::system(("rm -rf '" + folder + "'").c_str());
        FrameWindowTest::TearDown();
    }

    std::string UserList(const char* name) {
        return FileText(folder + "/Users/Tester/pageGuides/" + name + ".txt");
    }

    // Chooses the all list's entry that begins with `prefix` in the given orientation.
    void ChooseFromAllList(const char* prefix, bool portrait) {
        // 1121 is the all list, 1040 and 1041 set portrait and landscape, and 1026 takes the all
        // list's selection.
        AnsweringDialogs({{1121,
                           [&](WindowHandle d) {
                               // The search index of -1 starts at the top of the list, so the
                               // first entry with this prefix is found.
                               int at = int(SendDialogItemMessage(d, 1121, LB_FINDSTRING,
                                                                  WPARAM(-1), LPARAM(prefix)));
                               SendDialogItemMessage(d, 1121, LB_SETCURSEL, WPARAM(at), 0);
                               PressDialogButton(d, portrait ? 1040 : 1041);
                               PressDialogButton(d, 1026);
                           }}},
                         [&] { ReadInPageGuideCmd(); });
    }
};

TEST_F(PageGuideTool, AChosenGuideFollowsTheMouseInsideTheImageUntilAClickPlacesIt) {
    StartTool(PageGuideProc);
    ChooseFromAllList("Letter", false);
    // 11 x 10 = 110 and 8.5 x 10 = 85, with the longer side across.
    EXPECT_EQ(g_PageGuideWidth, 110); // landscape at 10 dots per inch
    EXPECT_EQ(g_PageGuideHeight, 85);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_STREQ(g_PageGuideLastUsed, "Letter-8.5,11");
    EXPECT_EQ(UserList("recentlyUsedPageGuides"), "Letter-8.5,11,2\r\n");
    EXPECT_EQ(UserList("pageGuides"), "Big-30,30,1\r\nLetter-8.5,11,1\r\n"); // merged, written

    Mouse(WM_MOUSEMOVE, {150, 10}); // near the right edge: the band stops there
    // The guide is centred on the mouse, then pushed back inside the image. Its left edge would be
    // 150 - 55 = 95, but 95 + 110 passes the image width of 200, so it becomes 90. The top would
    // be negative and becomes 0. The band's right and bottom are the last pixels covered, 199 and
    // 84.
    EXPECT_EQ(g_PageGuideBand, (Rect{90, 0, 199, 84}));
    EXPECT_EQ(WindowPixel(area, 90, 0), MakeColour(255, 0, 0));
    g_PageGuideDisplayOn = 0;
    Mouse(WM_MOUSEMOVE, {100, 60});
    Click({100, 60});
    // Nothing is clamped here: 100 - 55 = 45 and 60 - 42 = 18, half of 85 being rounded down.
    // Unlike the band, this rectangle's right and bottom lie one past the last pixel.
    EXPECT_EQ(g_PageGuideRect, (Rect{45, 18, 155, 103}));
    EXPECT_EQ(g_PageGuideDisplayOn, 1); // a placement shows it again
    EXPECT_EQ(g_FrameTestCommandEnds, 1);

    // Choosing it again moves the line to the end of the recent list, once.
    StartTool(PageGuideProc);
    // Big goes in after Letter, so that the next choice of Letter has an entry to move past.
    ChooseFromAllList("Big", true);
    StartTool(PageGuideProc);
    ChooseFromAllList("Letter", false);
    EXPECT_EQ(UserList("recentlyUsedPageGuides"), "Big-30,30,1\r\nLetter-8.5,11,2\r\n");
}

TEST_F(PageGuideTool, AGuideAsLargeAsTheImageIsPlacedAtOnceThenFramedHiddenAndDeleted) {
    StartTool(PageGuideProc);
    ChooseFromAllList("Big", true);
    // 300 x 300 pixels are cut to the image. There is nowhere to move such a guide, so the command
    // ends without a click.
    EXPECT_EQ(g_PageGuideRect, (Rect{0, 0, 200, 150}));
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(IsPageGuideShown(), 1);

    StartTool(PageGuideProc);
    FramePageGuideCmd();
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 200, 150}));
    EXPECT_EQ(Plane(0, 0) & kFrameMarkBits, 0x13);
    SendMessage(area, UM_UNDO, 0, 0);
    // Undo takes back the frame alone; the guide is still there for the next commands to hide and
    // delete.
    EXPECT_EQ(g_FrameRect.left, -1);
    PageGuideOnOffCmd();
    EXPECT_EQ(IsPageGuideShown(), 0);
    DeletePageGuideCmd();
    EXPECT_EQ(g_PageGuideRect.left, -1);
    int ends = g_FrameTestCommandEnds;
    FramePageGuideCmd(); // no guide: nothing but the button's release
    MovePageGuideCmd();
    EXPECT_EQ(g_FrameTestCommandEnds, ends);
    EXPECT_EQ(PageGuideSubCommands[5].state, 0);
}

TEST_F(PageGuideTool, TheRecentListKeepsItsOrientationAndClearsOnYes) {
    WriteText(folder + "/Users/Tester/pageGuides/recentlyUsedPageGuides.txt", "");
    StartTool(PageGuideProc);
    ChooseFromAllList("Letter", false);
    StartTool(PageGuideProc);
    // 1120 is the recent list and 1024 takes its selection.
    AnsweringDialogs({{1120,
                       [](WindowHandle d) {
                           SendDialogItemMessage(d, 1120, LB_SETCURSEL, 0, 0);
                           PressDialogButton(d, 1040); // the all list's choice: no effect here
                           PressDialogButton(d, 1024);
                       }}},
                     [&] { ReadInPageGuideCmd(); });
    EXPECT_EQ(g_PageGuideWidth, 110); // still landscape, as the entry says
    EXPECT_EQ(g_PageGuideHeight, 85);

    std::string question;
    // Presses the clear button, gives the answer to the question box, then closes the dialog,
    // which stays open after either answer. The box's text is copied out while the box exists.
    auto clear = [&](int answer) {
        AnsweringDialogs({{1025, [](WindowHandle d) { PressDialogButton(d, 1025); }},
                          {kMessageBoxStep,
                           [&, answer](WindowHandle) {
                               char text[512];
                               ReadMessageBoxText(text, sizeof text);
                               question = text;
                               AnswerMessageBox(answer);
                           }},
                          {1025, [](WindowHandle d) { PressDialogButton(d, IDCANCEL); }}},
                         [&] { OpenPageGuideDialog(); });
    };
    // No comes first, because Yes empties the list that the first check needs.
    clear(IDNO);
    EXPECT_EQ(question, UiText(1522));
    EXPECT_EQ(UserList("recentlyUsedPageGuides"), "Letter-8.5,11,2\r\n");
    clear(IDYES);
    EXPECT_EQ(UserList("recentlyUsedPageGuides"), "");
}

TEST_F(PageGuideTool, CreateFromTheFrameAddsALineToTheAllList) {
    SetFrameRect(10, 10, 95, 120); // 8.5 x 11 inches at 10 dots per inch
    AnsweringDialogs({{1027,
                       [&](WindowHandle d) {
                           // A blank name is stored as "***". The Letter entry of the same size
                           // doesn't stop the new line, which goes to the end of the merged list.
                           SetDialogItemText(d, 1152, "  ");
                           PressDialogButton(d, 1027);
                           PressDialogButton(d, IDCANCEL);
                       }}},
                     [&] { EXPECT_EQ(OpenPageGuideDialog(), 0); });
    EXPECT_EQ(UserList("pageGuides"), "Big-30,30,1\r\nLetter-8.5,11,1\r\n***-8.5,11,1\r\n");
}

} // namespace
