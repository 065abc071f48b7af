// Read in scanned plaid/stripe template and the Colour Box Area's two weaving buttons: the
// strips from a picture or the frame, and colours picked from the cloth or put on new cards.
#include "weave/weave_colour_pick.h"
#include "weave/weave_template_read.h"

#include "weave_design.h"
#include "weave_window_fixture.h"

#include "colour/colour_box_area.h"
#include "colour/colour_cards.h"
#include "colour/colour_entry.h"
#include "colour/colour_settings.h"
#include "colour/extract_colours.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "shell/user_settings.h"
#include "weave/weave_extract.h"
#include "weave/weave_render.h"
#include "weave/weave_rulers.h"
#include "weave/weave_template_strip.h"
#include "weave/weave_windows.h"

#include "platform/imaging.h"

#include <filesystem>
#include <string>

namespace {

// Checks how a picture or the framed part of the image becomes the two ruler strips, and how weave
// colours reach the colour cards. The fixture sets up a user folder, the main window, a Colour Box
// Area and Weaving mode in that order, then fixes the UI scale that decides the strip limit. The
// loaders leave their strips and sizes in globals, which TearDown frees. Test pixels hold their
// own coordinates, so a wrong row, column or flip shows as a wrong byte.
struct TemplateReadTest : WeaveWindowTest {
    std::string root;
    // Initialised when the fixture object is built, before SetUp changes the scale, so TearDown
    // can restore it.
    double scale = g_UiScaleX;

    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/atelier-weave-template-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        SetProgramDir(name);
        g_UserName = "Tester";
        ASSERT_TRUE(MakeUserFolder(g_UserName));
        WeaveWindowTest::SetUp();
        ASSERT_NE(CreateColourBoxArea(main, 0, 300, 300, 504), nullptr);
        DispatchPendingMessages(1000);
        EnterWeaving();
        g_UiScaleX = 1.0; // a strip limit of 20
    }
    void TearDown() override {
        g_UiScaleX = scale;
        FreeWeaveTemplateStrips();
        WeaveWindowTest::TearDown();
        std::filesystem::remove_all(root);
        g_UserName = kDefaultUserName;
    }
    // Starts one of the Colour Box Area's weaving records as its button does.
    static void ColourBoxRecord(WindowProc proc) {
        CommandRecord* r = &g_WeaveExtractColourTable[proc == SuckFullDAProc ? 1 : 0];
        // Guards the index chosen above: if the table order changes, the helper stops here instead
        // of starting the other command.
        ASSERT_EQ(ActionProc(*r), proc);
        SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(r));
        Pump();
    }
    // Pixel (x, y) of the picture has blue x and green y.
    static ImageBuffer Picture(int32_t width, int32_t height) {
        // The caller owns the returned buffer and must pass it to FreeImage.
        ImageBuffer b;
        EXPECT_EQ(CreateImageBgr24(&b, width, height, 1), IMAGING_OK);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // Rows lie bottom-up, so y 0 of a picture 12 high goes to memory row 11. The
                // stride is used because image rows may be padded.
                uint8_t* p = b.bits + size_t(height - 1 - y) * size_t(b.stride) + size_t(x) * 3;
                p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 7;
            }
        return b;
    }
    // Strip pixel (x, y), y from the top, of a strip `width` wide and `rows` high.
    static const uint8_t* StripPixel(const uint8_t* strip, int32_t width, int32_t rows, int32_t x,
                                     int32_t y) {
        // Strip rows are also bottom-up but have no padding: a strip 25 pixels wide uses exactly
        // 75 bytes a row.
        return strip + (size_t(rows - 1 - y) * size_t(width) + size_t(x)) * 3;
    }
};

TEST_F(TemplateReadTest, TheStripsAreTheTopRowsAndLeftColumnsUpToTheLimit) {
    struct Case {
        // Each strip is cut at 20 or at the picture's own size, whichever is smaller: 25 x 12
        // gives min(20, 12) = 12 rows and min(20, 25) = 20 columns.
        int32_t width, height, rows, columns;
    } cases[] = {{30, 30, 20, 20}, {25, 12, 12, 20}, {5, 40, 20, 5}};
    for (const Case& c : cases) {
        ImageBuffer picture = Picture(c.width, c.height);
        ASSERT_EQ(LoadTemplateStrips(picture), 1);
        // Freed before the checks, so the strips must be copies and not pointers into the picture.
        FreeImage(&picture);
        EXPECT_EQ(g_TemplateWidth, c.width);
        EXPECT_EQ(g_TemplateStripRows, c.rows);
        EXPECT_EQ(g_TemplateStripColumns, c.columns);
        EXPECT_EQ(g_TemplateHeight, c.height);
        // The picture's top row stays the strip's top row.
        const uint8_t* p = StripPixel(g_WeaveTemplateStripH, c.width, c.rows, 3, 0);
        EXPECT_EQ(p[0], 3);
        EXPECT_EQ(p[1], 0);
        p = StripPixel(g_WeaveTemplateStripV, c.columns, c.height, c.columns - 1, c.height - 1);
        EXPECT_EQ(p[0], c.columns - 1);
        EXPECT_EQ(p[1], c.height - 1);
    }
}

TEST_F(TemplateReadTest, TheFrameSourceTakesTheFramedPartOrSaysThereIsNoFrame) {
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 0;
        }
    // Right and bottom are exclusive: 45 - 40 = 5 columns and 80 - 50 = 30 rows. The row strip is
    // cut to 20, while 5 columns stay below the limit.
    g_FrameRect = {40, 50, 45, 80};
    TextureReadFrameCmd();
    EXPECT_EQ(g_TemplateStripColumns, 5);
    EXPECT_EQ(g_TemplateHeight, 30);
    EXPECT_EQ(g_TemplateWidth, 5);
    EXPECT_EQ(g_TemplateStripRows, 20);
    EXPECT_EQ(StripPixel(g_WeaveTemplateStripV, 5, 30, 0, 0)[0], 40);
    EXPECT_EQ(StripPixel(g_WeaveTemplateStripV, 5, 30, 0, 0)[1], 50);
    const uint8_t* before = g_WeaveTemplateStripH;
    // A left edge of -1 means there is no frame. The command must then show a box and leave the
    // earlier strip in place, which the unchanged pointer proves.
    g_FrameRect = {-1, 0, 0, 0};
    int answered = s_boxesAnswered;
    AnswerNextBox();
    TextureReadFrameCmd();
    EXPECT_EQ(s_boxesAnswered, answered + 1);
    EXPECT_EQ(g_WeaveTemplateStripH, before);
}

TEST_F(TemplateReadTest, AllBandColoursGoOnNewCardsWeftFirstEachColourOnce) {
    std::vector<TestBand> weft, warp;
    // Weft gives colours 0 to 29. Warp repeats 25 to 29 and adds 30 to 44, so 45 different colours
    // remain. A card takes 40 of them, which puts colour 44 (0x2C) at entry 4 of the second card.
    for (uint32_t i = 0; i < 30; ++i)
        weft.push_back({0x010000u * i + 5, 1});
    weft.push_back({5, 1}); // a repeat of the first
    for (uint32_t i = 25; i < 45; ++i)
        warp.push_back({0x010000u * i + 5, 1});
    SetTestDesign(warp, weft, {1}, 1);
    int32_t before = g_ColourCards.cardCount;
    CopyCardText(g_LastPrinterName, sizeof g_LastPrinterName, "Studio Jet");
    ColourBoxRecord(SuckFullDAProc);
    ASSERT_EQ(g_ColourCards.cardCount, before + 2);
    const ColourEntry* first = GetColourCardNode(&g_ColourCards, before)->entries;
    const ColourEntry* second = GetColourCardNode(&g_ColourCards, before + 1)->entries;
    EXPECT_EQ(EntryColourRef(first[0].screen), 5u);
    EXPECT_EQ(EntryColourRef(first[29].screen), 0x1D0005u);
    EXPECT_EQ(EntryColourRef(first[30].screen), 0x1E0005u); // warp band 5, colour 30
    EXPECT_EQ(EntryColourRef(second[4].screen), 0x2C0005u);
    EXPECT_EQ(first[0].flag, -1);
    EXPECT_STREQ(first[0].printerName, "Studio Jet");
    EXPECT_EQ(g_ColourCards.currentCard, before);
    // Nine tabs are visible at a time, so these two checks together say that the first new card's
    // tab is in view.
    EXPECT_LE(g_ColourCards.firstVisibleTab, before);
    EXPECT_GT(g_ColourCards.firstVisibleTab + 9, before);
    g_LastPrinterName[0] = 0;
}

TEST_F(TemplateReadTest, ExtractingAColourTakesTheClothUnderThePointerAndBlackOutsideIt) {
    // Structure cell 2 shows the warp, so the whole cloth is red and none of the green weft can be
    // picked.
    SetTestDesign({{0x0000FF, 10}}, {{0x00FF00, 10}}, {2}, 1);
    RenderWeaveClothAndRefresh();
    Pump();
    ColourBoxRecord(GetClrWeaveProc);
    EXPECT_EQ(g_WeaveGetColourMode, 1);
    EXPECT_FALSE(IsWindowVisible(g_hWeaveStatus));
    SendMessage(g_hDrawArea, WM_MOUSEMOVE, 0, MakeLParam(3, 3));
    Point p = WindowToImagePoint(g_hDrawArea, 3, 3);
    EXPECT_EQ(g_GetClrColour, GetWeaveClothPixel(p.x, p.y));
    // Fixes the actual colour as well, since the comparison above would also pass if both sides
    // were wrong in the same way.
    EXPECT_EQ(g_GetClrColour, 0x0000FFu);
    SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(3, 3));
    EXPECT_EQ(EntryColourRef(g_CurrentColourEntry.screen), 0x0000FFu);
    // A point to the right of the image has no cloth under it and reads as 0, which is black.
    EXPECT_EQ(GetWeaveClothPixel(g_ImageWidth + 5, 2), 0u);
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_WeaveGetColourMode, 0);
    EXPECT_TRUE(IsWindowVisible(g_hWeaveStatus));
}

} // namespace
