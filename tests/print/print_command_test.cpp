/*
 * Checks printing from the frame to the finished pages: how a frame is cut into page-sized pieces,
 * how these are drawn or fitted to one page, how colour cards replace colours in the print bitmap,
 * and how the whole command reacts to cancelling, a failed page, a PDF target and a missing frame.
 * The image has 18 dots per inch and the printer 36, so an image pixel normally prints as a 2 x 2
 * block. Pages arrive in g_CaughtPages through the fixture's observer, and g_OnPage lets a test
 * step in as each one is printed.
 */
#include "print_fixture.h"

#include "colour/colour_cards.h"
#include "file/file_settings.h"
#include "file/page_guide_state.h"
#include "file/print_bitmap.h"
#include "file/print_command.h"
#include "file/print_layout.h"

#include "platform/controls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

using PrintCommand = PrintTest;
const Colour kWhite = MakeColour(255, 255, 255);

// A 297 x 420 printable page at 36 dots per inch, 148 x 210 image pixels at 18.
constexpr ::PrintPage kPage = {297, 420, 36, 36, 148, 210};

// A piece as wide as the page prints at the page's full 297, although 148 x 36 / 18 would give
// 296: the page holds 148.5 image pixels, rounded down. A narrower piece is scaled by 36 / 18, so
// 74 pixels print as 148.
TEST_F(PrintCommand, TilesInOrderWithTheirPrintedSizes) {
    auto one = TilePrintPieces(kPage, 148, 210);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].printedWidth, 297);
    EXPECT_EQ(one[0].printedHeight, 420);

    // One pixel more than a page holds is enough for a second piece, which is a single column.
    auto wider = TilePrintPieces(kPage, 149, 210);
    ASSERT_EQ(wider.size(), 2u);
    EXPECT_EQ(wider[1].x, 148);
    EXPECT_EQ(wider[1].width, 1);
    EXPECT_EQ(wider[1].printedWidth, 1 * 36 / 18);
    EXPECT_EQ(wider[1].printedHeight, 420);

    struct Want {
        int32_t x, y, width, height, printedWidth, printedHeight;
    };
    const Want six[] = {{0, 0, 148, 210, 297, 420},     {148, 0, 148, 210, 297, 420},
                        {296, 0, 74, 210, 148, 420},    {0, 210, 148, 105, 297, 210},
                        {148, 210, 148, 105, 297, 210}, {296, 210, 74, 105, 148, 210}};
    // 370 = 2 x 148 + 74 and 315 = 210 + 105. The pieces run left to right, then down.
    auto pieces = TilePrintPieces(kPage, 370, 315); // 2.5 x 1.5 pages
    ASSERT_EQ(pieces.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const PrintPiece& p = pieces[i];
        const Want& w = six[i];
        // Rect just carries four numbers for one comparison here; its last two are a width and a
        // height, not edges.
        EXPECT_EQ((Rect{p.x, p.y, p.width, p.height}), (Rect{w.x, w.y, w.width, w.height})) << i;
        EXPECT_EQ(p.printedWidth, w.printedWidth) << i;
        EXPECT_EQ(p.printedHeight, w.printedHeight) << i;
    }
}

TEST_F(PrintCommand, SixPagesOfTheFrameInOrderThenFitToOnePageCentred) {
    OpenPdfPrinter();
    ::PrintPage page = MeasurePrintPage(g_PrinterDC);
    // These are the sizes of a page in image pixels, not in printer dots.
    int32_t pw = page.pageWidth, ph = page.pageHeight;
    ASSERT_EQ(page.logX, kPrinterDpi);
    // The frame starts at 10 and is two and a half pages wide, so it must end inside the image.
    ASSERT_LE(10 + pw * 5 / 2, g_ImageWidth);
    SetFrame(10, 5, 10 + pw * 5 / 2, 5 + ph * 3 / 2);
    ASSERT_GT(StartPrintJob(g_PrinterDC, "tiles"), 0);
    EXPECT_EQ(PrintFramePages(), 1);
    EndPrintJob(g_PrinterDC);
    ASSERT_EQ(g_CaughtPages.size(), 6u);
    // Each page starts with its piece's top-left pixel, printed twice as large.
    const Point corners[] = {{0, 0}, {pw, 0}, {2 * pw, 0}, {0, ph}, {pw, ph}, {2 * pw, ph}};
    for (size_t i = 0; i < 6; ++i) {
        // A piece's position counts from the frame's corner, so the frame's 10 and 5 are added to
        // reach the image pixel.
        Colour want = ImageColour(10 + corners[i].x, 5 + corners[i].y);
        EXPECT_EQ(g_CaughtPages[i].At(0, 0), want) << i;
        EXPECT_EQ(g_CaughtPages[i].At(1, 1), want) << i;
    }
    // The third piece is pw / 2 image pixels wide and prints twice as wide, so this is the first
    // column after it. The division comes first to round an odd width down as the frame did.
    EXPECT_EQ(g_CaughtPages[2].At(pw / 2 * 2, 0), kWhite); // half a page wide
    EXPECT_EQ(g_CaughtPages[5].At(0, ph / 2 * 2), kWhite); // and half high

    // The observer adds to this list, so the first job's pages must go before the second job is
    // counted.
    g_CaughtPages.clear();
    DeleteDc(g_PrinterDC);
    OpenPdfPrinter();
    SetFrame(0, 0, 2 * pw, ph); // two pages wide, one high
    g_PrintFitToOnePage = 1;
    ASSERT_GT(StartPrintJob(g_PrinterDC, "fit"), 0);
    EXPECT_EQ(PrintFramePages(), 1);
    EndPrintJob(g_PrinterDC);
    g_PrintFitToOnePage = 0;
    ASSERT_EQ(g_CaughtPages.size(), 1u);
    const CaughtPage& fit = g_CaughtPages[0];
    // The full printable width, half the height, centred vertically.
    int32_t h = int32_t(page.horzRes * double(ph * 2) / (pw * 4) + 0.5);
    int32_t top = (page.vertRes - h) / 2;
    // The rows just above and just below the picture must be blank, which pins both its height and
    // its position.
    EXPECT_EQ(fit.At(0, top - 1), kWhite);
    EXPECT_EQ(fit.At(0, top), ImageColour(0, 0));
    EXPECT_EQ(fit.At(page.horzRes - 1, top + h - 1), ImageColour(2 * pw - 1, ph - 1));
    EXPECT_EQ(fit.At(0, top + h), kWhite);
}

// Appends a card to the global set with the given pairs of screen and printer colour in its first
// entries. The other entries of the 40 stay as they were allocated.
void AddCard(const std::vector<std::pair<Colour, Colour>>& entries) {
    ColourCard* card = AllocColourCard();
    card->entryCount = 40;
    for (size_t i = 0; i < entries.size(); ++i) {
        ColourEntry& e = card->entries[i];
        // Card entries store blue first, then green and red.
        auto put = [](uint8_t* bgr, Colour c) {
            bgr[0] = ColourBlue(c);
            bgr[1] = ColourGreen(c);
            bgr[2] = ColourRed(c);
        };
        put(e.screen, entries[i].first);
        put(e.printer, entries[i].second);
    }
    // The new card is linked behind the last one, found at cardCount - 1, so the count may go up
    // only after the link is made. The order matters, since a later card wins over an earlier one.
    LinkColourCard(&g_ColourCards, card,
                   GetColourCardNode(&g_ColourCards, g_ColourCards.cardCount - 1));
    ++g_ColourCards.cardCount;
}

// The bitmap's rows are stored bottom up and y counts from the top: in a bitmap 3 rows high, y 0
// is stored row 2. The stride is used because a row may end in padding.
Colour BitmapColour(int32_t x, int32_t y) {
    const uint8_t* p = g_PrintBitmap.bits +
                       size_t(g_PrintBitmap.height - 1 - y) * size_t(g_PrintBitmap.stride) +
                       size_t(x) * 3;
    return MakeColour(p[2], p[1], p[0]);
}

TEST_F(PrintCommand, CardPrinterColoursReplaceScreenColoursAndTheLaterDuplicateWins) {
    const Colour red = MakeColour(200, 10, 10), blue = MakeColour(10, 10, 200);
    // SetPixel takes blue, green, red, the reverse of MakeColour's order.
    SetPixel(2, 1, 10, 10, 200); // red
    SetPixel(3, 1, 200, 10, 10); // blue
    SetPixel(4, 1, 0, 0, 0);     // black, the empty entries' colour: unchanged
    // The program's set is put aside and comes back at the end, after the test's own cards have
    // been freed.
    ColourCardSet saved = g_ColourCards;
    InitColourCardSet(&g_ColourCards);
    AddCard({{red, MakeColour(1, 2, 3)}, {blue, blue}});
    AddCard({{red, MakeColour(9, 8, 7)}}); // the same screen colour later
    // The frame's corner (2, 1) becomes pixel (0, 0) of the bitmap, so the three pixels set above
    // are the first three of its top row.
    SetFrame(2, 1, 6, 4);
    ASSERT_EQ(BuildPrintBitmap(0, 0, 4, 3), 1);
    EXPECT_EQ(BitmapColour(0, 0), MakeColour(9, 8, 7));
    EXPECT_EQ(BitmapColour(1, 0), blue);
    EXPECT_EQ(BitmapColour(2, 0), MakeColour(0, 0, 0));
    // Bitmap pixel (3, 2) is image pixel (2 + 3, 1 + 2), which is on no card and keeps its colour.
    EXPECT_EQ(BitmapColour(3, 2), ImageColour(5, 3));
    EXPECT_EQ(g_ColourRemapPairs, nullptr); // the table lives for one bitmap only
    FreePrintBitmap();
    FreeColourCards(&g_ColourCards);
    g_ColourCards = saved;
}

// Runs of every length from 1 to 13, near-miss colours differing in one byte among them, each
// pixel against its own card lookup; the rows' padding bytes are zero. Rows 3 and 4 repeat row
// 2, and row 5 repeats it but for its last pixel.
TEST_F(PrintCommand, RemappedRunsOfEveryLengthMatchThePixelByPixelLookup) {
    const Colour red = MakeColour(200, 10, 10), blue = MakeColour(10, 10, 200);
    const Colour redTo = MakeColour(1, 2, 3), blueTo = MakeColour(4, 5, 6);
    // The third and fifth colours differ from red by one in a single byte, so a comparison that
    // skips a byte would replace them too.
    const Colour runs[] = {
        red, blue, MakeColour(200, 10, 11), red, MakeColour(201, 10, 10), MakeColour(7, 7, 7)};
    // The lengths 1 to 13 add up to 91, and 1 + 2 + 3 more make 97, so each row holds every length
    // uncut. A row takes 291 bytes, which isn't a multiple of four, so rows aligned to four bytes
    // have padding to check.
    constexpr int32_t kWidth = 97, kRows = 6;
    // Rows 0, 1 and 2 start with different colours, so the same lengths meet other colours. The
    // later rows start like row 2.
    for (int32_t y = 0; y < kRows; ++y)
        for (int32_t x = 0, length = 1, n = std::min(y, 2); x < kWidth;
             ++n, length = length % 13 + 1)
            for (int32_t i = 0; i < length && x < kWidth; ++i, ++x) {
                Colour c = runs[n % 6];
                SetPixel(x, y, ColourBlue(c), ColourGreen(c), ColourRed(c));
            }
    // The last run of this row would be colour 17 % 6 = 5, which is not red, so the change makes
    // the row differ from the one before it in its very last pixel.
    SetPixel(kWidth - 1, 5, ColourBlue(red), ColourGreen(red), ColourRed(red));
    ColourCardSet saved = g_ColourCards;
    InitColourCardSet(&g_ColourCards);
    AddCard({{red, redTo}, {blue, blueTo}});
    SetFrame(0, 0, kWidth, kRows);
    ASSERT_EQ(BuildPrintBitmap(0, 0, kWidth, kRows), 1);
    for (int32_t y = 0; y < kRows; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            Colour c = ImageColour(x, y);
            // The expected colour comes from the image pixel alone, so it doesn't depend on how
            // runs or repeated rows are handled.
            Colour want = c == red ? redTo : c == blue ? blueTo : c;
            ASSERT_EQ(BitmapColour(x, y), want) << x << "," << y;
        }
        const uint8_t* row = g_PrintBitmap.bits + size_t(y) * size_t(g_PrintBitmap.stride);
        for (int32_t b = kWidth * 3; b < g_PrintBitmap.stride; ++b)
            EXPECT_EQ(row[b], 0) << "padding of row " << y;
    }
    FreePrintBitmap();
    FreeColourCards(&g_ColourCards);
    g_ColourCards = saved;
}

TEST_F(PrintCommand, CancelBetweenPagesEndsQuietlyAndAFailedCopyStopsTheNext) {
    SetFrame(0, 0, 296, 210); // two pages
    AnsweringDialogs({{kPrintDialogControl, [](WindowHandle d) { PressDialogButton(d, IDOK); }},
                      {kSpanWarningControl, [](WindowHandle d) { PressDialogButton(d, IDOK); }}},
                     [&] {
                         // Cancel is pressed while page 1 is being handed over. Returning true
                         // accepts that page, so the job stops before page 2 and without an error
                         // box.
                         g_OnPage = [](int) {
                             PressDialogButton(g_hPrintingDlg, IDCANCEL);
                             return true;
                         };
                         EXPECT_EQ(AnsweringBoxes([&] { StartTool(PrintProc); }), 0);
                     });
    EXPECT_EQ(g_CaughtPages.size(), 1u);
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_PrinterDC, nullptr);
    EXPECT_TRUE(IsWindowEnabled(parent));

    g_CaughtPages.clear();
    g_OnPage = [&](int n) { // the second page of copy 1 fails
        // The error box doesn't exist yet at this point, so the message that answers it is posted,
        // to be handled once the box is waiting.
        if (n == 2) PostMessage(parent, kAnswerBox, 0, 0);
        return n != 2;
    };
    AnsweringDialogs({{kPrintDialogControl,
                       [](WindowHandle d) {
                           // Two copies are asked for, so a job that carried on after the failure
                           // would add more pages than the one counted below.
                           SetDialogItemInt(d, 1154, 2, false);
                           PressDialogButton(d, IDOK);
                       }},
                      {kSpanWarningControl, [](WindowHandle d) { PressDialogButton(d, IDOK); }}},
                     [&] { StartTool(PrintProc); });
    EXPECT_EQ(g_FrameTestBoxes, 1);
    EXPECT_EQ(g_FrameTestBoxText, UiText(1338));
    EXPECT_EQ(g_CaughtPages.size(), 1u);
    EXPECT_EQ(g_hPrintingDlg, nullptr);
}

// Collects what a shell command writes to its standard output. The exit status is dropped and a
// pipe that can't be opened gives an empty string, so callers must check the text itself.
std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The value of a "Name:   value" line of pdfinfo's report.
std::string PdfInfoField(const std::string& info, const std::string& name) {
    // The leading newline makes the name match at the start of a line only, so a field on the
    // report's first line is not found.
    size_t at = info.find("\n" + name + ":");
    if (at == std::string::npos) return "";
    // The 2 covers the newline and the colon: for "Pages" the search for the value starts 7
    // characters on.
    size_t value = info.find_first_not_of(' ', at + name.size() + 2);
    return info.substr(value, info.find('\n', value) - value);
}

// Without a printer named by the program, the dialog's last entry is a PDF file, named in the
// save dialog it opens; its pages take the Page Guide's paper and orientation, 8.5 x 5.5
// inches here, and the frame is tiled over them as over a printer's.
TEST_F(PrintCommand, APdfFileTakesThePageGuidesPaperAndTheFrameIsTiledOverIt) {
    g_PrintPdfPath = nullptr;
    // 153 / 18 = 8.5 and 99 / 18 = 5.5 inches.
    g_PageGuideRect = {0, 0, 153, 99}; // at 18 dots per inch
    // The first page takes 153 image pixels and the second the other 147.
    SetFrame(0, 0, 300, 99);           // two pages across
    std::string chosen = pdf;
    AnsweringDialogs(
        {{kPrintDialogControl,
          [](WindowHandle d) {
              // The PDF entry is found by its place at the end, so the number of printers on the
              // machine doesn't matter.
              int count = int(SendDialogItemMessage(d, kPrintDialogControl, CB_GETCOUNT, 0, 0));
              SendDialogItemMessage(d, kPrintDialogControl, CB_SETCURSEL, WPARAM(count - 1), 0);
              PressDialogButton(d, IDOK);
          }},
         {kFileTypeControl,
          [chosen](WindowHandle d) {
              SetDialogItemText(d, 1152, chosen.c_str());
              PressDialogButton(d, IDOK);
          }},
         {kSpanWarningControl, [](WindowHandle d) { PressDialogButton(d, IDOK); }}},
        [&] { StartTool(PrintProc); });
    g_PageGuideRect = {-1, 0, 0, 0};
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    ASSERT_EQ(g_CaughtPages.size(), 2u);
    std::string info = CommandOutput("pdfinfo " + pdf);
    EXPECT_EQ(PdfInfoField(info, "Pages"), "2") << info;
    // PDF sizes are in points of 1/72 inch: 8.5 x 72 = 612 and 5.5 x 72 = 396.
    EXPECT_EQ(PdfInfoField(info, "Page size"), "612 x 396 pts") << info;
    // Each page as a program other than the toolkit draws it, at the printer's 36 dpi: the
    // piece's top-left image pixel printed twice as large.
    std::string prefix = pdf + ".page";
    ASSERT_EQ(std::system(("pdftoppm -r 36 " + pdf + " " + prefix).c_str()), 0);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        std::string ppm = prefix + "-" + std::to_string(page) + ".ppm";
        std::string bytes = CommandOutput("cat " + ppm);
        unlink(ppm.c_str());
        // 8.5 and 5.5 inches at 36 dots per inch give 306 x 198 pixels, each three bytes after
        // this header.
        std::string head = "P6\n306 198\n255\n";
        ASSERT_EQ(bytes.substr(0, head.size()), head);
        ASSERT_EQ(bytes.size(), head.size() + 306 * 198 * 3);
        Colour want = ImageColour(page == 1 ? 0 : 153, 0);
        // Skips to pixel (1, 1), the lower right of the four dots that the first image pixel
        // covers. The checks allow a difference of 8 for another program's rendering.
        const uint8_t* rgb =
            reinterpret_cast<const uint8_t*>(bytes.data() + head.size()) + (1 * 306 + 1) * 3;
        EXPECT_NEAR(rgb[0], ColourRed(want), 8);
        EXPECT_NEAR(rgb[1], ColourGreen(want), 8);
        EXPECT_NEAR(rgb[2], ColourBlue(want), 8);
    }
}

TEST_F(PrintCommand, WithoutAFrameTheCommandWarnsAndEnds) {
    // One box is answered and no dialog is scripted, as the command must end before it asks for a
    // printer.
    EXPECT_EQ(AnsweringBoxes([&] { StartTool(PrintProc); }), 1);
    EXPECT_EQ(g_FrameTestBoxText, UiText(1));
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
}

} // namespace
