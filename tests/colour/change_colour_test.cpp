/*
 * Drives the two colour-changing tools with mouse moves, clicks and dialog buttons and checks the
 * image bytes before, after and after an Undo. The single tool takes a source colour with its
 * first click and a target with its second, previewing the change without touching the image. The
 * multi-to-single tool collects a group of colours in a dialog, marks the matching framed pixels
 * and gives them one target colour. Both need a frame, so the tests make one before they start a
 * tool, except where its absence is tested. Tool state, colours and image are globals shared by
 * the tools and the checks.
 */
#include "colour_tool_fixture.h"

#include "colour/change_colour.h"
#include "colour/change_colour_preview.h"
#include "colour/change_colour_tool.h"
#include "colour/colour_precision.h"
#include "colour/colour_selection_window.h"
#include "fill/colour_set.h"

namespace {

using ChangeColour = ColourToolTest;

constexpr uint32_t kFrom = 0x00306090; // red 0x90, green 0x60, blue 0x30
constexpr uint32_t kTo = 0x00010203;

// Red is the low byte of the colour, while SetPixel takes blue first: 0x00306090 is passed on as
// 0x30, 0x60, 0x90.
void PutColour(int32_t x, int32_t y, uint32_t colorref) {
    ColourToolTest::SetPixel(x, y, uint8_t(colorref >> 16), uint8_t(colorref >> 8),
                             uint8_t(colorref));
}

TEST_F(ChangeColour, FrameKernelChangesExactFramedMatchesOnly) {
    MakeIrregularFrame();
    struct Case {
        Point p;
        uint32_t colour;
        bool changes;
    } cases[] = {
        {{10, 10}, kFrom, true},            // framed
        {{31, 29}, kFrom, true},            // the frame's last framed pixel
        {{11, 10}, kFrom + 1, false},       // one unit off in red
        {{12, 10}, kFrom + 0x10000, false}, // one unit off in blue
        {{35, 10}, kFrom, false},           // in the rectangle, outside the irregular frame
        {{2, 2}, kFrom, false},             // outside the frame rectangle
    };
    for (const Case& c : cases)
        PutColour(c.p.x, c.p.y, c.colour);
    // The kernel is called without the tool here, so the two colours that clicks would have set
    // are put in place by hand.
    g_ChangeFromColour = kFrom, g_ChangeToColour = kTo;
    TakeUndoSnapshot(1);
    ReplaceColourInFrame(g_UndoRowSpans);
    // Bgr has blue in its low byte, the reverse of kTo, so a pixel changed to 0x00010203 reads as
    // 0x030201.
    for (const Case& c : cases)
        EXPECT_EQ(Bgr(c.p.x, c.p.y) == 0x030201, c.changes) << c.p.x << "," << c.p.y;
}

TEST_F(ChangeColour, OneChangeThroughThePreviewAndThePanel) {
    MakeIrregularFrame();
    PutColour(10, 10, kFrom);
    PutColour(12, 12, kTo);
    // The copy is taken after both pixels are painted, so it is the state that the Undo has to
    // bring back.
    std::vector<uint8_t> before = Image();
    StartTool(ChgClrProc);
    ASSERT_NE(g_hChangePreview, nullptr);
    ASSERT_NE(g_ChangePreviewBits, nullptr);
    Move({100, 100}); // outside the image: nothing is read
    // The value -1 stands for no colour; it cannot be a pixel, whose colour fills only 24 bits.
    EXPECT_EQ(g_ChangeFromColour, uint32_t(-1));
    Move({10, 10});
    EXPECT_EQ(g_ChangeFromColour, kFrom);
    Click({10, 10});
    EXPECT_EQ(g_ToolState, 2);
    Click({100, 100});
    // A click outside the image is ignored instead of completing the change with no target.
    EXPECT_EQ(g_ToolState, 2);
    Move({12, 12});
    EXPECT_EQ(g_ChangeToColour, kTo);
    // The preview shows the change, the image does not have it yet.
    EXPECT_EQ(before, Image());
    // One step back returns to choosing the source and drops the target, so both clicks are needed
    // again below.
    SendMessage(main, UM_TOOL_BACKSTEP, 0, 0);
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_ChangeToColour, uint32_t(-1));
    Click({10, 10});
    Click({12, 12});
    // The second click completes the change: the default tool is back and the preview window is
    // gone.
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    EXPECT_EQ(g_hChangePreview, nullptr);
    EXPECT_EQ(Bgr(10, 10), 0x030201u);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(before, Image());
}

TEST_F(ChangeColour, PreviewSamplesTheFrameAndShowsThePanelColourOutsideIt) {
    MakeIrregularFrame();
    PutColour(8, 29, kFrom); // the frame's bottom-left pixel, the preview's first
    g_ChangeFromColour = kFrom, g_ChangeToColour = kTo;
    std::vector<uint8_t> buffer(size_t(PreviewStride(32)) * 24);
    size_t origin = ImagePixelIndex(8, 29);
    // The frame rectangle is 32 by 24 pixels and the preview has the same size, so each preview
    // pixel shows exactly one image pixel.
    RenderColourChangePreview(g_ImageBits + origin * 3, buffer.data(), g_FramePlane + origin, 32,
                              24, 32, 24);
    // The first pixel had the source colour, so it shows the target: blue 1 in byte 0 and red 3 in
    // byte 2.
    EXPECT_EQ(buffer[0], 0x01);
    EXPECT_EQ(buffer[2], 0x03);
    const uint8_t* outside = buffer.data() + 31 * 3; // column 39: unframed
    EXPECT_EQ(outside[0], 222);
    EXPECT_EQ(outside[1], 216);
    EXPECT_EQ(outside[2], 215);
    // One pixel wide and high: the first column and row, no division by zero.
    RenderColourChangePreview(g_ImageBits + origin * 3, buffer.data(), g_FramePlane + origin, 32,
                              24, 1, 1);
    EXPECT_EQ(buffer[0], 0x01);
}

// The preview shows the 32 x 24 frame in its own proportions, not in its box's.
TEST_F(ChangeColour, ThePreviewKeepsTheFramesProportions) {
    MakeIrregularFrame();
    StartTool(ChgClrProc);
    ASSERT_NE(g_ChangePreviewBits, nullptr);
    // 32 / 24 is about 1.33. The tolerance leaves room for the preview's sides being whole pixels.
    EXPECT_NEAR(double(g_ChangePreviewWidth) / g_ChangePreviewHeight, 32.0 / 24, 0.05);
}

TEST_F(ChangeColour, SameColourTwiceStillTakesAnUndoStep) {
    MakeIrregularFrame();
    PutColour(10, 10, kFrom);
    StartTool(ChgClrProc);
    Click({10, 10});
    Click({11, 11});
    std::vector<uint8_t> changed = Image();
    // Both clicks of this second run hit the same pixel, so source and target are equal and no
    // byte changes.
    StartTool(ChgClrProc);
    Click({20, 20});
    Click({20, 20});
    EXPECT_EQ(changed, Image());
    // The Undo takes back the empty step, not the change before it.
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(changed, Image());
}

// With no frame both tools show text 1 and end, and the multi-to-single tool must not leave its
// dialog open.
TEST_F(ChangeColour, NoFrameWarnsAndEndsInBothModes) {
    EXPECT_EQ(AnsweringBox([&] { StartTool(ChgClrProc); }), UiText(1));
    EXPECT_EQ(AnsweringBox([&] { StartTool(MultiToSingleChangeProc); }), UiText(1));
    EXPECT_EQ(g_hColourSetDialog, nullptr);
    ReplaceColourInImage(kFrom, kFrom); // equal colours: no undo step either
}

// 300 framed shades that differ only in the low three bits of each channel.
void PaintShades() {
    // The offsets are the base-8 digits of i, so no two shades are equal: blue and green run from
    // 0 to 7 and red from 0 to 4. They fill 24 columns from x = 8 and rows 6 to 18.
    for (int i = 0; i < 300; ++i)
        ColourToolTest::SetPixel(8 + i % 24, 6 + i / 24, uint8_t(0x40 + i % 8),
                                 uint8_t(0x80 + i / 8 % 8), uint8_t(0xC0 + i / 64));
}

struct MultiToSingle : ColourToolTest {
    void Start() {
        MakeIrregularFrame();
        PaintShades();
        before = Image();
        StartTool(MultiToSingleChangeProc);
        ASSERT_NE(g_hColourSetDialog, nullptr);
    }
    int Marked() {
        int n = 0;
        // The loops cover the frame rectangle, x from 8 to 39 and y from 6 to 29.
        for (int32_t y = 6; y < 30; ++y)
            for (int32_t x = 8; x < 40; ++x)
                n += (Plane(x, y) & kColourGroupMark) != 0;
        return n;
    }
    std::vector<uint8_t> before;
};

TEST_F(MultiToSingle, HighColourPrecisionMarksEveryMergedShade) {
    Start();
    Press(g_hColourSetDialog, kMultiToSingleControls.precision2);
    // Pixel (9, 6) is shade 1 with blue 0x41. The reduced precision drops the low bits and shows
    // 0x40.
    EXPECT_EQ(Bgr(9, 6), 0xC08040u); // shown reduced
    Drag({8, 6}, {8, 6});
    EXPECT_EQ(g_ColourSetCount, 1);
    Press(g_hColourSetDialog, kMultiToSingleControls.enough);
    EXPECT_EQ(g_ToolState, 3);
    // One collected colour marks all 300 shades, because at this precision they are one colour.
    EXPECT_EQ(Marked(), 300);
    EXPECT_EQ(before, Image()); // the saved pixels are shown again
    Click({50, 40});            // a target colour from outside the frame
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(Bgr(8 + i % 24, 6 + i / 24), Bgr(50, 40)) << i;
    // The group marks are taken out of the plane again once the colour has been changed.
    EXPECT_EQ(Plane(8, 6) & kColourGroupMark, 0);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(before, Image());
}

TEST_F(MultiToSingle, TrueColourMarksExactlyThePickedColours) {
    Start();
    Press(g_hColourSetDialog, kMultiToSingleControls.precision3);
    // The drag covers shades 0 and 1. At full precision they stay two colours, so just their two
    // pixels are marked below.
    Drag({8, 6}, {9, 6});
    EXPECT_EQ(g_ColourSetCount, 2);
    Press(g_hColourSetDialog, kMultiToSingleControls.enough);
    EXPECT_EQ(Marked(), 2);
}

TEST_F(MultiToSingle, SwatchesUndoAndLastSet) {
    Start();
    Press(g_hColourSetDialog, kMultiToSingleControls.precision3);
    Drag({8, 6}, {11, 6});    // four shades
    Drag({40, 40}, {80, 80}); // clipped to the image
    int32_t collected = g_ColourSetCount;
    EXPECT_GT(collected, 4);
    // Undo swaps the present group with the previous one: the first press goes back to four
    // colours, the second brings the larger group again and the third returns to four.
    Press(g_hColourSetDialog, kMultiToSingleControls.undo);
    EXPECT_EQ(g_ColourSetCount, 4);
    Press(g_hColourSetDialog, kMultiToSingleControls.undo);
    EXPECT_EQ(g_ColourSetCount, collected);
    Press(g_hColourSetDialog, kMultiToSingleControls.undo);
    // A colour chip picked while collecting leaves the group; a second pick changes nothing.
    Pick(0x004080C0);
    // 0x004080C0 has red 0xC0, green 0x80 and blue 0x40, which is shade 0 at (8, 6) and so one of
    // the four.
    EXPECT_EQ(g_ColourSetCount, 3);
    Pick(0x004080C0);
    EXPECT_EQ(g_ColourSetCount, 3);
    // A click on the first swatch removes it; the others move up.
    uint32_t second = g_ColourSetList[1];
    Rect client;
    GetClientRect(g_hColourSetDialog, &client);
    Rect swatch = ColourSetSwatchRect(client.left, client.top, client.right, client.bottom, 0);
    SendMessage(g_hColourSetDialog, WM_LBUTTONDOWN, MK_LBUTTON,
                MakeLParam(swatch.left + 1, swatch.top + 1));
    EXPECT_EQ(g_ColourSetCount, 2);
    EXPECT_EQ(g_ColourSetList[0], second);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_PreviousColourSetBits, nullptr); // freed and cleared

    StartTool(MultiToSingleChangeProc);
    Press(g_hColourSetDialog, kMultiToSingleControls.lastSet);
    // The two colours left when the first run ended are kept for the next one, although its undo
    // buffer was freed.
    EXPECT_EQ(g_ColourSetCount, 2);
}

TEST_F(MultiToSingle, EndingWhilePreviewedRestoresTheFrameRectangle) {
    Start();
    Press(g_hColourSetDialog, kMultiToSingleControls.precision1);
    Press(g_hColourSetDialog, kMultiToSingleControls.precision2);
    // Changing from one reduced precision to another leaves the image in its reduced form, so the
    // end has to restore the saved pixels.
    EXPECT_NE(before, Image());
    Drag({8, 6}, {8, 6});
    Click({20, 20});
    Move({25, 25});
    // The first corner is set and the second is still open, so the command ends in the middle of a
    // selection.
    EXPECT_EQ(g_ToolState, 2);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(before, Image());
    EXPECT_EQ(g_hColourSetDialog, nullptr);
}

TEST_F(MultiToSingle, BackStepsAndAnEmptyGroupChangeNothing) {
    Start();
    Press(g_hColourSetDialog, kMultiToSingleControls.precision3);
    Click({10, 10});
    SendMessage(main, UM_TOOL_BACKSTEP, 0, 0);
    EXPECT_EQ(g_ToolState, 1);
    Press(g_hColourSetDialog, kMultiToSingleControls.enough);
    SendMessage(main, UM_TOOL_BACKSTEP, 0, 0);
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_ColourSetDialogState, 1);
    Press(g_hColourSetDialog, kMultiToSingleControls.enough);
    // Both selections were taken back, so the group is empty. The target click still ends the tool
    // but has no pixel to change.
    Click({50, 40});
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    EXPECT_EQ(before, Image());
}

TEST_F(MultiToSingle, TheToggleSwitchesModesAndAStartIsSingle) {
    MakeIrregularFrame();
    FillChgClrSubCommands(ChgClrSubCommands);
    StartTool(ChgClrProc);
    ChgClrMultiToSingleCmd();
    EXPECT_EQ(g_ToolProc, MultiToSingleChangeProc);
    EXPECT_NE(g_hColourSetDialog, nullptr);
    EXPECT_EQ(g_hChangePreview, nullptr);
    ChgClrMultiToSingleCmd();
    EXPECT_EQ(g_ToolProc, ChgClrProc);
    EXPECT_EQ(g_hColourSetDialog, nullptr);
    ChgClrMultiToSingleCmd();
    // Starting the tool anew while the multi mode is on must clear the toggle's state.
    StartTool(ChgClrProc);
    EXPECT_EQ(ChgClrSubCommands[2].state, 0);
}

} // namespace
