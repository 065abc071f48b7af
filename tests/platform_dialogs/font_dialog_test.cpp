/*
 * Drives the platform's font dialog with no user present. A test fills a FontRequest, sets a hook
 * and runs the modal dialog; on WM_INITDIALOG the hook posts the commands that will end it.
 * Posting, rather than sending, leaves them in the queue until the dialog has finished its setup.
 * Results come back in the same FontRequest, or through two globals when the dialog is cancelled.
 */
#include "dialog_test_util.h"

#include "platform/controls.h"
#include "platform/font_dialog.h"
#include "platform/messages.h"
#include "platform/module.h"

#include <cstring>
#include <string>

namespace {

intptr_t ChooseTwelvePoints(WindowHandle dialog, uint32_t message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        // The size is typed as text in points and comes back in pointSize as tenths, so "12" must
        // return as 120.
        SetDialogItemText(dialog, 1138, "12");
        PostMessage(dialog, WM_COMMAND, MakeWParam(IDOK, 0), 0);
    }
    return 0;
}

TEST(FontDialog, TheApplicationsTemplateGivesAnInstalledFontOfTheChosenSize) {
    ModuleHandle textpack = LoadModule(TEXTPACK_PATH);
    ASSERT_TRUE(textpack);
    FontRequest r;
    r.flags = CF_SCREENFONTS | CF_EFFECTS | CF_ENABLEHOOK | CF_ENABLETEMPLATE |
              CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    r.font.height = -16;
    r.font.underline = true;
    strcpy(r.font.face, "Liberation Serif");
    r.minSize = 1;
    r.maxSize = 40;
    r.templateModule = textpack;
    r.templateId = 1542;
    r.hook = ChooseTwelvePoints;
    ASSERT_TRUE(RunFontDialog(&r));
    EXPECT_STREQ(r.font.face, "Liberation Serif");
    EXPECT_EQ(r.pointSize, 120);
    EXPECT_LT(r.font.height, 0);
    EXPECT_TRUE(r.font.underline);
    r.templateId = 31999;
    // The hook would still press OK if a dialog came up, so false has to come from the template
    // id. The module stays loaded until both runs are over because the request refers to it.
    EXPECT_FALSE(RunFontDialog(&r));
    FreeModule(textpack);
}

intptr_t PressOk(WindowHandle dialog, uint32_t message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) PostMessage(dialog, WM_COMMAND, MakeWParam(IDOK, 0), 0);
    return 0;
}

TEST(FontDialog, AFaceOfTheDesignStartsOnTheFamilyThatDrawsIt) {
    FontRequest r;
    r.flags = CF_SCREENFONTS | CF_ENABLEHOOK | CF_INITTOLOGFONTSTRUCT;
    r.font.height = -24;
    strcpy(r.font.face, "Arial");
    r.hook = PressOk;
    ASSERT_TRUE(RunFontDialog(&r));
    EXPECT_STREQ(r.font.face, "Liberation Sans");
    // A height of -24 is 24 pixels, which at 96 dots per inch is 24 * 72 / 96 = 18 points, or 180
    // tenths.
    EXPECT_EQ(r.pointSize, 180);
}

// The style shown first is the one asked for, judged on the family that draws the face.
TEST(FontDialog, AFaceOfTheDesignStartsOnTheStyleAskedFor) {
    struct Case {
        int weight;
        bool italic;
    };
    for (Case c : {Case{FW_NORMAL, false}, Case{FW_BOLD, false}, Case{FW_NORMAL, true}}) {
        FontRequest r;
        r.flags = CF_SCREENFONTS | CF_ENABLEHOOK | CF_INITTOLOGFONTSTRUCT;
        r.font.height = -16;
        r.font.weight = c.weight;
        r.font.italic = c.italic;
        strcpy(r.font.face, "Arial");
        r.hook = PressOk;
        ASSERT_TRUE(RunFontDialog(&r));
        // Only the side of FW_BOLD is compared, so the family may answer with a weight near the
        // one asked for.
        EXPECT_EQ(r.font.weight >= FW_BOLD, c.weight >= FW_BOLD) << c.weight << c.italic;
        EXPECT_EQ(r.font.italic, c.italic) << c.weight << c.italic;
    }
}

// A family name far longer than any fixed buffer the dialog might keep.
const std::string kLongFamily = "Long Family " + std::string(600, 'x');
constexpr uint32_t kAfterChoice = WM_APP + 7;
// Starts at -1 so that a hook that never reached the count cannot pass for the expected 0.
LRESULT g_StylesShown = -1;
std::string g_FamilyShown;

intptr_t ChooseLongFamily(WindowHandle dialog, uint32_t message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        LRESULT index =
            SendDialogItemMessage(dialog, 1136, CB_ADDSTRING, 0, LPARAM(kLongFamily.c_str()));
        // The index comes from CB_ADDSTRING because a sorted list may put the new name anywhere.
        SendDialogItemMessage(dialog, 1136, CB_SETCURSEL, WPARAM(index), 0);
        // CB_SETCURSEL does not notify the dialog, so the change is posted by hand. It is queued
        // ahead of kAfterChoice, which therefore reads the style list after the dialog has
        // reacted.
        PostMessage(dialog, WM_COMMAND, MakeWParam(1136, CBN_SELCHANGE), 0);
        PostMessage(dialog, kAfterChoice, 0, 0);
    }
    if (message == kAfterChoice) {
        g_StylesShown = SendDialogItemMessage(dialog, 1137, CB_GETCOUNT, 0, 0);
        // Room for the whole name: 12 characters and 600 more make 612, plus the terminator.
        char family[1024] = "";
        GetDialogItemText(dialog, 1136, family, sizeof family);
        g_FamilyShown = family;
        PostMessage(dialog, WM_COMMAND, MakeWParam(IDCANCEL, 0), 0);
    }
    return 0;
}

TEST(FontDialog, ALongFamilyNameIsReadWhole) {
    FontRequest r;
    r.flags = CF_SCREENFONTS | CF_ENABLEHOOK;
    r.hook = ChooseLongFamily;
    EXPECT_FALSE(RunFontDialog(&r));
    EXPECT_EQ(g_FamilyShown, kLongFamily);
    EXPECT_EQ(g_StylesShown, 0); // no such font installed: no styles to offer
}

} // namespace
