/*
 * Drives the fancy line tool as a user would, with clicks, moves, a key, menu commands and Undo,
 * then checks the tool state, the image bytes and the pixels on the screen. The tool lives in
 * globals, so the fixture sets them before a test and frees the picture after it. A picture has to
 * be in place before the first click: tests load one with SetTestPicture, or Start lets the panel
 * take one from the library folder. The first click anchors a band or frame, moves only preview
 * it, and the second click commits it to the image.
 */
#include "fancy_fixture.h"

#include "../layout/layout_check.h"
#include "../read/gallery_runner.h"
#include "../read/picture_files.h"
#include "../tools/tools_window_fixture.h"

#include "lines/fancy_state.h"
#include "lines/fancy_tool.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"

#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/test_grab.h"

#include <filesystem>

namespace {

class FancyWindowTest : public ToolWindowTest {
  protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        FillFancyLinesSubCommands(FancyLinesSubCommands);
        // The frame command leaves the type at 3, so each test starts again from a line in
        // direction 1, which keeps the column of the anchor.
        g_FancyLineType = 1;
        g_FancyLineTool.cornerMode = g_FancyLineTool.repeatMode = 1;
        SetDirection(g_FancyLineCommand, 1);
    }
    void TearDown() override {
        ToolWindowTest::TearDown();
        // The picture is global and would outlive the test; the test without a picture relies on
        // finding its pixels null after Start.
        FreePatternPicture(&g_FancyLinePicture);
        FreeToolPreviewBuffer();
    }
};

// The panel's corner and repeat choices show their texts whole at both screen sizes.
TEST_F(FancyWindowTest, ThePanelsChoicesShowTheirTextsWhole) {
    SetTestPicture(g_FancyLineCommand, 3, 4);
    g_FancyLineCommand.subCommands[kPatternRecordFrame].state = 1;
    for (auto [width, height] : {std::pair{1024, 768}, {1280, 1024}}) {
        SetUiMetrics(width, height);
        CreateMainUiFont();
        FancyLineOptionsPanelProc(g_hFunctionStatusArea, UM_PANEL_OPEN, 0, 0);
        for (int id = 104; id <= 107; ++id) { // Cut 45 Degree at Corners ... whole repeats
            WindowHandle radio = FindChildById(g_hFunctionStatusArea, id);
            ASSERT_TRUE(radio) << id;
            std::string why;
            EXPECT_TRUE(layout::ShowsItsText(radio, &why)) << id << " at " << width << ": " << why;
            // Each radio goes before the next size is tried, so that FindChildById finds the one
            // made with the new metrics and font, not the one left from 1024 x 768.
            DestroyWindow(radio);
        }
        DeleteMainUiFont();
    }
    g_FancyLineCommand.subCommands[kPatternRecordFrame].state = 0;
    SetUiMetrics(1024, 768);
}

TEST_F(FancyWindowTest, ABandAKeyAFrameAndOneUndoThroughTheWindow) {
    SetTestPicture(g_FancyLineCommand, 3, 4);
    Start(FancyLinesProc);
    std::vector<uint8_t> original = ImageCopy();
    Click({50, 50});
    EXPECT_EQ(g_ToolState, 2);
    Mouse(WM_MOUSEMOVE, {70, 80});
    EXPECT_EQ(ImageCopy(), original); // the preview stays on the screen
    Click({70, 80});
    // The constrained end keeps the column; every non-white picture pixel is painted.
    for (int32_t y = 50; y <= 80; ++y) {
        // The picture is 3 wide and centred on the anchor's column 50, so the band covers columns
        // 49 to 51 and 52 is the first one outside.
        for (int32_t x = 49; x <= 51; ++x)
            EXPECT_TRUE(Painted(x, y)) << x << "," << y;
        EXPECT_FALSE(Painted(52, y));
    }
    // After a band the tool stays in state 2, ready for another end point, whereas a finished
    // frame returns it to 1.
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_EQ(SendMessage(g_hDrawArea, UM_TOOL_KEY, 37, 0), -1);
    EXPECT_EQ(g_FancyLineTool.mirror, 2);
    // Taken after the band and before the frame, this copy serves both as the untouched interior
    // and as the result expected from Undo.
    std::vector<uint8_t> withBand = ImageCopy();

    DrawRectangularFancyLineFrameCmd();
    EXPECT_EQ(g_ToolProc, &FancyLineFrameProc);
    EXPECT_EQ(g_FancyLineType, 3);
    EXPECT_EQ(g_ToolState, 1);
    Click({100, 100});
    Click({150, 140});
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_TRUE(Painted(100, 100));
    EXPECT_TRUE(Painted(150, 140));
    // The frame's band is as thick as the picture is wide: from row 100 it covers rows 100 to 102,
    // so this is its innermost row, while (125, 120) below lies in the open interior.
    EXPECT_TRUE(Painted(125, 102));
    EXPECT_EQ(ImageCopy()[ImagePixelIndex(125, 120) * 3], withBand[ImagePixelIndex(125, 120) * 3]);
    // The frame tool took its own undo level: one Undo leaves the band.
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), withBand);
}

// Counts the dark pixels of a rectangle whose right and bottom are exclusive. A pixel counts when
// its three channels sum to less than 200: black gives 0, a mid grey of 128 gives 384 and does
// not.
int InkIn(DcHandle dc, Rect r) {
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            Colour c = GetPixelColour(dc, x, y);
            ink += ColourRed(c) + ColourGreen(c) + ColourBlue(c) < 200;
        }
    return ink;
}

// The picture box, the four-arrows picture and the three hint lines stay on the screen after
// the host has painted the panel.
TEST_F(FancyWindowTest, ThePanelShowsThePictureBoxTheArrowsAndTheHint) {
    SetTestPicture(g_FancyLineCommand, 3, 4);
    Start(FancyLinesProc);
    WindowHandle panel = g_hFunctionStatusArea;
    InvalidateRect(panel, nullptr, true);
    // Forces the paint now, so the pixels read below are those left after it.
    UpdateWindow(panel);
    Rect r = {0, 0, 0, 0};
    SendMessage(panel, UM_PANEL_RECT, 0, LPARAM(&r));
    const PatternLineTool& t = g_FancyLineTool;
    int x0 = 5 + ScaleX(140), y0 = r.top + ScaleY(20);
    DcHandle dc = GetWindowDc(panel);
    EXPECT_EQ(GetPixelColour(dc, x0, y0 + t.thumbBoxHeight / 2), MakeColour(0, 0, 0));
    EXPECT_EQ(GetPixelColour(dc, x0 + 1, y0 + t.thumbBoxHeight / 2), MakeColour(255, 255, 255));
    int y1 = r.top + ScaleY(68);
    EXPECT_GT(InkIn(dc, {r.left + ScaleX(2), y1, ScaleX(40), y1 + ScaleY(30)}), 10) << "arrows";
    for (int line : {2, 13, 24}) {
        int y = y1 + ScaleY(line);
        EXPECT_GT(InkIn(dc, {ScaleX(45), y, ScaleX(135), y + ScaleY(10)}), 10) << line;
    }
    ReleaseWindowDc(panel, dc);
}

// The window's pixels of an image rectangle at 1:1.
std::vector<Colour> ShownPixels(Rect r) {
    return TestSurfaceColours(g_hDrawArea, r);
}

// A frame preview draws only its band: grown around the last one, it leaves nothing of that
// one in its interior, and the screen is what the click then commits.
TEST_F(FancyWindowTest, AFramePreviewGrownAroundTheLastOneShowsWhatTheClickCommits) {
    SetTestPicture(g_FancyLineCommand, 3, 4);
    Start(FancyLinesProc);
    DrawRectangularFancyLineFrameCmd();
    Click({100, 100});
    Mouse(WM_MOUSEMOVE, {150, 140});
    Mouse(WM_MOUSEMOVE, {220, 190});
    // Reaches 10 pixels beyond the larger frame on every side, so remains of the first preview
    // would show inside it and stray pixels outside it.
    const Rect around = {90, 90, 230, 200};
    std::vector<Colour> previewed = ShownPixels(around);
    Click({220, 190});
    DispatchPendingMessages(1000);
    EXPECT_TRUE(Painted(100, 100));
    EXPECT_TRUE(ShownPixels(around) == previewed);
}

TEST_F(FancyWindowTest, WithoutAPictureAClickShowsAMessageAndDrawsNothing) {
    Start(FancyLinesProc); // the empty library of the temporary program folder
    EXPECT_EQ(g_FancyLinePicture.pixels, nullptr);
    std::vector<uint8_t> original = ImageCopy();
    // The answer is arranged before the click, because the message box opens while the click is
    // being handled.
    AnswerNextBox();
    Click({50, 50});
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(ImageCopy(), original);
}

TEST_F(FancyWindowTest, ReadInChoosesThePictureTheNextBandRepeats) {
    std::string folder = root + "/FancyLines/Beads";
    std::filesystem::create_directories(folder);
    // The two widths tell the pictures apart: 3 means a.bmp is loaded, 5 means b.bmp.
    for (auto [name, w] : {std::pair{"a.bmp", 3}, std::pair{"b.bmp", 5}}) {
        std::vector<uint8_t> bytes = BmpBytes(w, 4);
        WriteBytes(folder + "/" + name, std::string(bytes.begin(), bytes.end()));
    }
    Start(FancyLinesProc);
    EXPECT_EQ(g_FancyLinePicture.width, 3); // the panel loads the library's first picture
    // Set up before the command, which opens the gallery; the double click there picks the picture
    // and closes the choice.
    RunInNextGallery([](WindowHandle dialog) {
        SendMessage(dialog, WM_COMMAND, MakeWParam(10015, BN_DOUBLECLICKED), 0);
    });
    ReadInFancyLineCmd();
    ASSERT_EQ(g_FancyLinePicture.width, 5);
    EXPECT_EQ(g_ToolProc, &FancyLinesProc);
    std::vector<uint8_t> original = ImageCopy();
    Click({50, 50});
    Click({50, 80});
    auto changed = [&](int32_t x, int32_t y) {
        size_t i = ImagePixelIndex(x, y) * 3;
        return std::memcmp(&ImageCopy()[i], &original[i], 3) != 0;
    };
    // Five columns centred on 50 are 48 to 52, so 47 and 53 must keep their bytes.
    for (int32_t x = 48; x <= 52; ++x)
        EXPECT_TRUE(changed(x, 60)) << x;
    EXPECT_FALSE(changed(47, 60));
    EXPECT_FALSE(changed(53, 60));
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), original);
}

} // namespace
