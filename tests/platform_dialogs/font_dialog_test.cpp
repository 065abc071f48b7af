#include "dialog_test_util.h"

#include "platform/font_dialog.h"
#include "platform/messages.h"
#include "platform/module.h"

#include <cstring>

namespace {

intptr_t ChooseTwelvePoints(WindowHandle dialog, uint32_t message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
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
    EXPECT_FALSE(RunFontDialog(&r));
    FreeModule(textpack);
}

} // namespace
