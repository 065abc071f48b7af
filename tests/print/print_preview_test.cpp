/*
 * Checks the print preview from its arithmetic up to the printed page. One test works on a layout
 * of its own, the next drives the preview dialog through ChoosePrintLayout, and the last two run
 * the whole print command and read the pages the hook caught. What the dialogs decide comes back
 * in globals, so the checks read g_PrintPreview, the print offsets and g_PrintFitToOnePage once
 * AnsweringDialogs has returned.
 */
#include "print_fixture.h"

#include "drawarea/view_layout.h"
#include "file/file_settings.h"
#include "file/print_command.h"
#include "file/print_layout.h"

namespace {

using PrintPreview = PrintTest;

TEST_F(PrintPreview, CentreClampStepsOfThreeAndTheOffsetsOfOk) {
    ::PrintPage page = {300, 400, 36, 36, 150, 200};
    PrintPreviewLayout l;
    g_RulerThickness = 20;
    LayOutPrintPreview(&l, 340, 460, page, 75, 50);
    // 320 x 400 available: the height decides the scale, 1 dialog pixel a printer pixel.
    EXPECT_DOUBLE_EQ(l.scale, 1.0);
    // The page is centred in the 320 pixels right of the ruler: 20 + (320 - 300) / 2 = 30. The
    // picture's rectangle counts from the page's corner, not the dialog's.
    EXPECT_EQ(l.page, (Rect{30, 20, 330, 420}));
    EXPECT_EQ(l.picture, (Rect{0, 0, 150, 100}));
    CentrePreviewPicture(&l);
    EXPECT_EQ(l.picture, (Rect{75, 150, 225, 250}));
    MovePreviewPictureTo(&l, {31, 419}); // near the page's bottom-left corner
    EXPECT_EQ(l.picture, (Rect{0, 300, 150, 400}));
    StepPreviewPicture(&l, -kPreviewStep, 0);
    StepPreviewPicture(&l, 0, kPreviewStep);
    EXPECT_EQ(l.picture, (Rect{0, 300, 150, 400})); // already at both edges
    StepPreviewPicture(&l, kPreviewStep, -kPreviewStep);
    EXPECT_EQ(l.picture, (Rect{3, 297, 153, 397}));
    // Left is held to 0 to 300 - 150 = 150 and top to 0 to 400 - 100 = 300, so a point far off the
    // page still leaves the whole picture on it.
    MovePreviewPictureTo(&l, {1000, 0});
    EXPECT_EQ(l.picture, (Rect{150, 0, 300, 100}));
}

TEST_F(PrintPreview, TheDialogStartsCentredAndArrowKeysMoveThePicture) {
    OpenPdfPrinter();
    SetFrame(0, 0, 40, 30);
    int left = 0;
    int result = -1;
    AnsweringDialogs({{kPreviewControl,
                       [&](WindowHandle d) {
                           left = g_PrintPreview.picture.left;
                           WindowHandle ok = GetDialogItem(d, IDOK);
                           // The keys are sent to the OK button, so the dialog has to catch arrows
                           // that arrive at a control.
                           SendMessage(ok, WM_KEYDOWN, VK_RIGHT, 0);
                           SendMessage(ok, WM_KEYDOWN, VK_RIGHT, 0);
                           SendMessage(ok, WM_KEYDOWN, VK_UP, 0);
                           PressDialogButton(d, IDOK);
                       }}},
                     [&] { result = ChoosePrintLayout(40, 30); });
    EXPECT_EQ(result, 1);
    const PrintPreviewLayout& l = g_PrintPreview;
    int width = l.picture.right - l.picture.left;
    // Each width is halved by itself, which can round differently from halving the difference: 300
    // and 151 give 150 - 75 = 75, not 149 / 2 = 74.
    EXPECT_EQ(left, (l.page.right - l.page.left) / 2 - width / 2);
    EXPECT_EQ(l.picture.left, left + 6);
    EXPECT_EQ(g_PrintOffsetX, int32_t(l.picture.left / l.scale));
    EXPECT_EQ(g_PrintOffsetY, int32_t(l.picture.top / l.scale));
    EXPECT_EQ(g_PrintFitToOnePage, 0);
}

TEST_F(PrintPreview, PrintCommandWithThePreviewPrintsOnePageAtItsOffsets) {
    SetFrame(5, 6, 45, 36);
    AnsweringDialogs({{kPrintDialogControl, [](WindowHandle d) { PressDialogButton(d, IDOK); }},
                      {kPreviewControl, [](WindowHandle d) { PressDialogButton(d, IDOK); }}},
                     [&] { StartTool(PrintProc); });
    ASSERT_EQ(g_CaughtPages.size(), 1u);
    const CaughtPage& page = g_CaughtPages[0];
    int x = g_PrintOffsetX, y = g_PrintOffsetY;
    EXPECT_GT(x, 0);
    EXPECT_EQ(page.At(x, y), ImageColour(5, 6));
    EXPECT_EQ(page.At(x + 79, y + 59), ImageColour(44, 35)); // 40 x 30 printed twice as large
    EXPECT_EQ(page.At(x + 80, y), MakeColour(255, 255, 255));
    EXPECT_EQ(page.At(x - 1, y), MakeColour(255, 255, 255));
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
}

TEST_F(PrintPreview, TheRipPathTilesEvenWhenFitToOnePageIsChosen) {
    g_PrintDibPages = 0;
    SetFrame(0, 0, 300, 100); // wider than a page
    AnsweringDialogs(
        {{kPrintDialogControl, [](WindowHandle d) { PressDialogButton(d, IDOK); }},
         {kSpanWarningControl, [](WindowHandle d) { PressDialogButton(d, kSpanWarningControl); }}},
        [&] { StartTool(PrintProc); });
    // The flag outlives the test, so it is set back as soon as the command has ended.
    g_PrintDibPages = 1;
    EXPECT_EQ(g_PrintFitToOnePage, 1);
    ASSERT_EQ(g_CaughtPages.size(), 3u); // 149 + 149 + 2 image pixels across
    EXPECT_EQ(g_CaughtPages[0].At(0, 0), ImageColour(0, 0));
    EXPECT_EQ(g_CaughtPages[2].At(0, 0), ImageColour(298, 0));
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
}

} // namespace
