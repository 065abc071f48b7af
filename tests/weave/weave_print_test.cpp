// Weave print: the layout in printer pixels on a printer of chosen resolution and size, the
// band walk of the tiles, the band colour names, and one repeat printed through the window.
#include "weave/weave_print.h"
#include "weave/weave_print_pages.h"

#include "../print/print_pages.h"
#include "weave_design.h"
#include "weave_window_fixture.h"

#include "colour/colour_cards.h"
#include "file/print_job.h"
#include "weave/weave_card.h"
#include "weave/weave_place.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;
constexpr uint32_t kBgrRed = 0xFF0000, kBgrBlue = 0x0000FF, kBgrGreen = 0x00FF00;

struct WeavePrintTest : WeaveWindowTest {
    DcHandle measure = nullptr;
    void SetUp() override {
        WeaveWindowTest::SetUp();
        EnterWeaving();
        SetTestDesign({{kRed, 240}}, {{kBlue, 160}}, {1, 2, 2, 1}, 2);
        WeaveDocument& d = g_WeaveDocument;
        d.warpDensity = d.weftDensity = 80;
        SumWeaveYarns(&d.totalWarpYarns, &d.totalWeftYarns);
        ResetWeavePrintSettings();
        measure = CreateMemoryDc(nullptr);
    }
    void TearDown() override {
        DeleteDc(measure);
        FreeWeavePrintMaps();
        ResetWeavePrintSettings();
        g_WeaveRepeatFactorH = g_WeaveRepeatFactorV = 1;
        // No Colour Box Area here frees the resident cards a test adds; the next one created
        // would start a fresh set over them.
        FreeColourCards(&g_ColourCards);
        InitColourCardSet(&g_ColourCards);
        WeaveWindowTest::TearDown();
    }
    int Layout(int32_t dpi, int32_t width, int32_t height) {
        return ComputeWeavePrintLayoutFor({dpi, dpi, width, height}, measure, nullptr);
    }
    // Page rows [top, bottom) of the printout's columns [left, right), top row first.
    static std::vector<uint32_t> PageRows(int32_t left, int32_t top, int32_t right,
                                          int32_t bottom) {
        int32_t w = right - left, h = bottom - top, stride = (w * 3 + 3) & ~3;
        std::vector<uint8_t> bits(size_t(stride) * size_t(h));
        EXPECT_EQ(BuildWeavePrintMaps(), 1);
        WriteWeavePrintRows(bits.data(), stride, left, top, right, bottom);
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                out.push_back(
                    PixelAtBgr(&bits[size_t(h - 1 - y) * size_t(stride) + size_t(x) * 3]));
        return out;
    }
};

TEST_F(WeavePrintTest, TheLayoutAt600DotsPerInchFollowsTheTable) {
    g_WeavePrint.mode = 0;
    g_WeavePrint.bandExtensions = 1;
    SetTestDesign({{kRed, 10}}, {{kBlue, 8}}, {1, 2, 2, 1}, 2);
    SumWeaveYarns(&g_WeaveDocument.totalWarpYarns, &g_WeaveDocument.totalWeftYarns);
    ASSERT_EQ(Layout(600, 4800, 6600), 0);
    const WeavePrintLayout& l = g_WeavePrintLayout;
    EXPECT_EQ(l.margin, 300);
    EXPECT_EQ(l.extWidth, 188);
    EXPECT_EQ(l.extHeight, 188);
    EXPECT_EQ(l.gap, 59);
    EXPECT_EQ(l.k, 6);
    EXPECT_EQ(l.clothWidth, 3824);
    EXPECT_EQ(l.clothHeight, 5624);
    EXPECT_EQ(l.pageWidth, 4800);
    EXPECT_EQ(l.pageHeight, 6600);
    // Below 96 dots per inch the texts keep a scale of 1.
    ASSERT_EQ(Layout(72, 600, 800), 0);
    EXPECT_EQ(l.k, 1);
}

TEST_F(WeavePrintTest, RepeatFactorsSizeTheClothAndThePage) {
    g_WeaveRepeatFactorH = 2;
    g_WeaveRepeatFactorV = 3;
    ASSERT_EQ(Layout(600, 4800, 6600), 0);
    const WeavePrintLayout& l = g_WeavePrintLayout;
    EXPECT_EQ(l.margin, 0);
    EXPECT_EQ(l.clothWidth, 3600);
    EXPECT_EQ(l.clothHeight, 3600);
    EXPECT_EQ(l.pageWidth, 3600);
    EXPECT_EQ(l.pageHeight, 3600);
    // Factor 0 is accepted and leaves less than a repeat: the big-print choice is asked.
    g_WeaveRepeatFactorH = 0;
    std::string shown;
    ActOnNextDialog([&](WindowHandle dialog) {
        char text[256] = {};
        GetDialogItemText(dialog, 1088, text, sizeof text);
        shown = text;
        SendMessage(dialog, WM_COMMAND, 50042, 0); // "OK, Print Now": one repeat
    });
    ASSERT_EQ(Layout(600, 4800, 6600), 0);
    EXPECT_NE(shown.find("Span Over  1/2  Page"), std::string::npos) << shown;
    EXPECT_EQ(l.clothWidth, 1800);
    EXPECT_EQ(l.clothHeight, 1200);
    // A size no page map can hold is refused.
    g_WeaveRepeatFactorH = INT32_MAX;
    EXPECT_EQ(Layout(600, 4800, 6600), 3);
}

TEST_F(WeavePrintTest, ABandOfTenYarnsIsNineFullYarnsAndAPartialOneOfTheStructure) {
    // Odd structure columns show the weft, even ones the warp: each yarn shows its index.
    std::vector<uint8_t> grid(16);
    for (int c = 0; c < 16; ++c)
        grid[size_t(c)] = c % 2 ? 1 : 2;
    SetTestDesign({{kRed, 10}, {kGreen, 10}}, {{kBlue, 160}}, grid, 16);
    g_WeavePrint.mode = 3;
    g_WeavePrint.userWidth = 150.0 / 600;
    g_WeavePrint.userHeight = 2.0 / 600;
    ASSERT_EQ(Layout(600, 4800, 6600), 0);
    std::vector<uint32_t> row = PageRows(0, 0, 150, 1);
    for (int32_t x = 0; x < 75; ++x)
        EXPECT_EQ(row[size_t(x)], (x / 8) % 2 ? kBgrBlue : kBgrRed) << x;
    // Index 9 ends the first band; the second band starts with index 10.
    EXPECT_EQ(row[72], kBgrBlue);
    EXPECT_EQ(row[75], kBgrGreen);
    EXPECT_EQ(row[83], kBgrBlue);
    // Two tiles give the pixels of the whole.
    std::vector<uint32_t> left = PageRows(0, 0, 70, 2), right = PageRows(70, 0, 150, 2),
                          whole = PageRows(0, 0, 150, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 150; ++x)
            EXPECT_EQ(whole[size_t(y * 150 + x)],
                      x < 70 ? left[size_t(y * 70 + x)] : right[size_t(y * 80 + x - 70)]);
}

TEST_F(WeavePrintTest, ExtensionsCarryTheBandColoursAndTheCornersStayWhite) {
    SetTestDesign({{kRed, 10}, {kGreen, 10}}, {{kBlue, 10}, {kWhite, 10}}, {1, 2, 2, 1}, 2);
    SumWeaveYarns(&g_WeaveDocument.totalWarpYarns, &g_WeaveDocument.totalWeftYarns);
    g_WeavePrint.bandExtensions = 1;
    ASSERT_EQ(Layout(100, 500, 500), 0);
    const WeavePrintLayout& l = g_WeavePrintLayout;
    ASSERT_EQ(l.extWidth, 31);
    int32_t x0 = l.extWidth, y0 = l.extHeight, w = l.pageWidth;
    std::vector<uint32_t> page = PageRows(0, 0, w, l.pageHeight);
    auto at = [&](int32_t x, int32_t y) { return page[size_t(y) * size_t(w) + size_t(x)]; };
    EXPECT_EQ(at(0, 0), kWhite);               // corner
    EXPECT_EQ(at(x0, 0), kBgrRed);             // upper extension: the column's warp
    EXPECT_EQ(at(x0 + 13, y0 - 1), kBgrGreen); // the second warp band
    EXPECT_EQ(at(0, y0), kBgrBlue);            // left extension: the row's weft
    EXPECT_EQ(at(x0, y0), kBgrBlue);           // first yarn: structure 1, weft on top
    EXPECT_EQ(at(x0 + 1, y0), kBgrRed);        // then the warp
    EXPECT_EQ(at(w - 1, y0 + 13), kWhite);     // right extension, second weft band
    EXPECT_EQ(at(x0 + l.clothWidth, y0 + 13), kWhite);
    g_WeavePrint.bandExtensions = 0;
    ASSERT_EQ(Layout(100, 500, 500), 0);
    page = PageRows(0, 0, g_WeavePrintLayout.pageWidth, 1);
    EXPECT_EQ(page[0], kBgrBlue); // the cloth starts at the printout's corner
}

TEST_F(WeavePrintTest, ABandColourIsNamedByItsFirstCardEntry) {
    ASSERT_EQ(AppendDefaultColourCard(), 1);
    ColourCard* card = GetColourCardNode(&g_ColourCards, g_ColourCards.cardCount - 1);
    SetEntryColour(card->entries[3].screen, 0, 0, 255);
    CopyCardText(card->entries[3].name, sizeof card->entries[3].name, "Navy");
    SetEntryColour(card->entries[7].screen, 0, 0, 255);
    CopyCardText(card->entries[7].name, sizeof card->entries[7].name, "Later");
    char name[100] = "stale";
    GetBandColourName(kBlue, name, sizeof name);
    EXPECT_STREQ(name, "Navy");
    GetBandColourName(0x123456, name, sizeof name);
    EXPECT_STREQ(name, "");
}

TEST_F(WeavePrintTest, OneRepeatPrintsThroughTheWindowAtThePreviewedCorner) {
    SetTestDesign({{kRed, 10}}, {{kBlue, 8}}, {1, 2, 2, 1}, 2);
    std::string pdf = std::filesystem::temp_directory_path() / "atelier-weave-print.pdf";
    g_PrintPdfPath = pdf.c_str();
    g_PrintPdfDotsPerInch = 100;
    g_CaughtPages.clear();
    SetPrintPageObserver(CatchPage);
    AnsweringDialogs({{kPrintDialogControl, [](WindowHandle d) { PressDialogButton(d, IDOK); }},
                      {114, [](WindowHandle d) { PressDialogButton(d, IDOK); }},
                      {kPreviewControl, [](WindowHandle d) { PressDialogButton(d, IDOK); }}},
                     [&] { Click(Centre(WeavingCard[16].rect)); });
    SetPrintPageObserver(nullptr);
    g_PrintPdfPath = nullptr;
    std::filesystem::remove(pdf);
    EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord);
    ASSERT_EQ(g_CaughtPages.size(), 1u);
    const CaughtPage& page = g_CaughtPages[0];
    // 10 yarns at 80 per inch and 100 dots per inch: 13 pixels across, 10 down.
    EXPECT_EQ(page.At(0, 0), MakeColour(0, 0, 255));
    EXPECT_EQ(page.At(1, 0), MakeColour(255, 0, 0));
    EXPECT_EQ(page.At(12, 9), MakeColour(255, 0, 0)); // structure cell (0, 1): the warp
    EXPECT_EQ(page.At(13, 0), MakeColour(255, 255, 255));
    EXPECT_EQ(page.At(0, 10), MakeColour(255, 255, 255));
}

TEST_F(WeavePrintTest, AWidePrintoutGoesOutInPageTilesAndAFailedPageStopsEveryCopy) {
    std::string pdf = std::filesystem::temp_directory_path() / "atelier-weave-tiles.pdf";
    g_PrinterDC = CreatePdfPrinterDc(pdf.c_str(), 20, false);
    ASSERT_NE(g_PrinterDC, nullptr);
    WeavePrinterCaps caps = GetWeavePrinterCaps(g_PrinterDC);
    g_WeavePrint.mode = 3;
    g_WeavePrint.userWidth = double(caps.horzRes + 30) / caps.dpiX;
    g_WeavePrint.userHeight = 10.0 / caps.dpiY;
    ASSERT_EQ(ComputeWeavePrintLayoutFor(caps, measure, nullptr), 0);
    ASSERT_EQ(g_WeavePrintLayout.pageWidth, caps.horzRes + 30);
    g_CaughtPages.clear();
    SetPrintPageObserver(CatchPage);
    g_PrintOffsetX = g_PrintOffsetY = 0;
    ASSERT_GT(StartDocument(g_PrinterDC, "tiles"), 0);
    EXPECT_EQ(PrintWeavePages(g_WeavePrintLayout.pageWidth, g_WeavePrintLayout.pageHeight), 1);
    EndDocument(g_PrinterDC);
    ASSERT_EQ(g_CaughtPages.size(), 2u);
    const CaughtPage& second = g_CaughtPages[1];
    EXPECT_NE(second.At(29, 0), MakeColour(255, 255, 255));
    EXPECT_EQ(second.At(30, 0), MakeColour(255, 255, 255));
    // Refused, the first page ends the copy: nothing more goes out.
    int asked = 0;
    g_OnPage = [&](int) { return ++asked, false; };
    g_CaughtPages.clear();
    ASSERT_GT(StartDocument(g_PrinterDC, "failing"), 0);
    EXPECT_EQ(PrintWeavePages(g_WeavePrintLayout.pageWidth, g_WeavePrintLayout.pageHeight), 0);
    AbortDocument(g_PrinterDC);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(g_CaughtPages.empty());
    g_OnPage = nullptr;
    SetPrintPageObserver(nullptr);
    DeletePrinterDc(g_PrinterDC);
    g_PrinterDC = nullptr;
    std::filesystem::remove(pdf);
}

// Only a lettered printout draws on its tiles; the cloth alone goes out as plain rows.
TEST_F(WeavePrintTest, BandDetailsLetterTheTileInBlackBesideTheSameCloth) {
    auto render = [&](int32_t details, int* black) {
        g_WeavePrint.bandDetails = details;
        EXPECT_EQ(Layout(300, 2400, 3000), 0);
        const WeavePrintLayout& l = g_WeavePrintLayout;
        EXPECT_EQ(BuildWeavePrintMaps(), 1);
        WeavePrintTile tile;
        EXPECT_EQ(RenderWeavePrintTile(&tile, l.pageWidth, l.pageHeight, 2400, 3000, 0, 0,
                                       l.pageWidth, l.pageHeight),
                  1);
        EXPECT_EQ(tile.bitmap != nullptr, details != 0);
        *black = 0;
        for (int32_t y = 0; y < tile.height; ++y)
            for (int32_t x = 0; x < tile.width; ++x)
                *black +=
                    PixelAtBgr(tile.bits + size_t(y) * size_t(tile.stride) + size_t(x) * 3) == 0;
        FreeWeavePrintTile(&tile);
    };
    int plainBlack = -1, letteredBlack = -1;
    render(0, &plainBlack);
    render(1, &letteredBlack);
    EXPECT_EQ(plainBlack, 0);
    EXPECT_GT(letteredBlack, 0);
}

} // namespace
