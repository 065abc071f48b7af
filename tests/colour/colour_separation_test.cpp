#include "colour_tool_fixture.h"
#include "print_pages.h"

#include "colour/colour_separation.h"
#include "file/file_settings.h"
#include "file/print_job.h"
#include "shell/alloc.h"
#include "shell/function_status_area.h"
#include "shell/main_window.h"
#include "shell/panes.h"

#include "platform/draw.h"
#include "platform/imaging.h"
#include "platform/test_input.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ColourSeparation : ColourToolTest {
    std::string folder;
    void SetUp() override {
        ColourToolTest::SetUp();
        char name[] = "/tmp/atelier-separation-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        FillColourSeparationSubCommands(ColourSeparationSubCommands);
    }
    void TearDown() override {
        ColourToolTest::TearDown();
        std::filesystem::remove_all(folder);
        SetPrintPageObserver(nullptr);
        g_Resolution = kDefaultResolution;
    }
    // The whole image framed, pixel i of the bottom row colour i (i < colours), the rest of
    // the image colour 0.
    void FrameOfColours(int colours) {
        g_FrameRect = {0, 0, 64, 48};
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                g_FramePlane[ImagePixelIndex(x, y)] = kFrameInside;
                SetPixel(x, y, 0, 0, 0);
            }
        for (int i = 1; i < colours; ++i)
            SetPixel(i, 47, uint8_t(i), 100, 0);
    }
    void Start() {
        SendMessage(main, UM_COMMAND_START, 0, LPARAM(&g_ColourSeparationRecord));
        ASSERT_EQ(g_ToolProc, ColourSeparationProc);
    }
    static int Mask(int32_t x, int32_t y) { // image point
        const Rect& f = g_FrameRect;
        return SeparationMaskValue(g_SeparationList.selected, x - f.left, f.bottom - 1 - y);
    }
};

TEST_F(ColourSeparation, SixtyColoursListTheFirstFiftyFourAndTheRestNeverTurnBlack) {
    FrameOfColours(60);
    Start();
    const SeparationList& l = g_SeparationList;
    EXPECT_EQ(l.count, 54);
    EXPECT_EQ(l.selected[0], 1);
    EXPECT_EQ(l.selected[1], 0);
    EXPECT_EQ(l.colours[0][0], 0);
    EXPECT_EQ(l.colours[53][0], 53); // bottom row first, left to right
    SendMessage(g_hFunctionStatusArea, UM_PRESS_SUBCOMMAND, 6, 0); // Select All Colors
    EXPECT_EQ(ColourSeparationSubCommands[6].state, 0);
    EXPECT_EQ(Mask(53, 47), 0);
    for (int i = 54; i < 60; ++i)
        EXPECT_EQ(Mask(i, 47), 1) << i;
    SendMessage(g_hFunctionStatusArea, UM_PRESS_SUBCOMMAND, 5, 0); // Unselect All Colors
    EXPECT_EQ(Mask(0, 0), 1);
}

TEST_F(ColourSeparation, PixelsOutsideAnIrregularFrameAreWhiteAndImageClicksToggleColours) {
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            SetPixel(x, y, 5, 5, 5);
    MakeIrregularFrame(); // one colour over the whole rectangle
    Start();
    EXPECT_EQ(g_SeparationList.count, 1);
    EXPECT_EQ(Mask(10, 10), 0);
    EXPECT_EQ(Mask(35, 10), 1); // in the rectangle, outside the shape
    uint8_t* mask = BuildSeparationMask(g_SeparationList.selected);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask[0], 0);
    EXPECT_EQ(mask[31], 1);
    FreeBlock(mask);
    SetPixel(50, 40, 9, 9, 9); // outside the frame: not listed, a click does nothing
    Click({50, 40});
    EXPECT_EQ(g_SeparationList.selected[0], 1);
    Click({2, 2}); // a listed colour anywhere in the image toggles it
    EXPECT_EQ(g_SeparationList.selected[0], 0);
    SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(2, 2)); // off the image
    EXPECT_EQ(g_SeparationList.selected[0], 0);
}

// The preview shows a wide frame wide, in the frame's proportions, not in its box's.
TEST_F(ColourSeparation, ThePreviewKeepsTheFramesProportions) {
    FrameOfColours(3);
    g_FrameRect = {0, 32, 64, 48};
    Start();
    const SeparationList& l = g_SeparationList;
    ASSERT_NE(l.previewBits, nullptr);
    EXPECT_NEAR(double(l.previewWidth) / l.previewHeight, 64.0 / 16, 0.1);
}

TEST_F(ColourSeparation, AOnePixelPreviewSamplesTheFirstColumnAndRow) {
    FrameOfColours(3);
    g_FrameRect = {0, 46, 64, 48}; // two rows; the preview of a 1-pixel box takes row 0
    Start();
    SeparationList& l = g_SeparationList;
    l.previewWidth = l.previewHeight = 1;
    l.selected[0] = 0, l.selected[1] = 1; // colour 1 is pixel (1, 47) only
    RenderSeparationPreview();
    EXPECT_EQ(l.previewBits[0], 255);
    l.selected[0] = 1; // colour 0 at (0, 47), the first column of the bottom row
    RenderSeparationPreview();
    EXPECT_EQ(l.previewBits[0], 0);
}

TEST_F(ColourSeparation, SaveAllLayersWritesOneNumberedFilePerColour) {
    FrameOfColours(12);
    Start();
    std::strcpy(g_SaveFilePattern, "*.png");
    std::string chosen = folder + "/design";
    AnsweringDialogs({{1152,
                       [&](WindowHandle d) {
                           SetDialogItemText(d, 1152, chosen.c_str());
                           PressDialogButton(d, IDOK);
                       }}},
                     [] { SendMessage(g_hFunctionStatusArea, UM_PRESS_SUBCOMMAND, 3, 0); });
    EXPECT_STREQ(g_SaveFilePattern, "*.png");
    for (int j = 1; j <= 12; ++j) {
        char name[32];
        std::snprintf(name, sizeof name, "/design_%03d.png", j);
        ImageBuffer image;
        ASSERT_EQ(LoadImageBgr24((folder + name).c_str(), &image), IMAGING_OK) << name;
        int black = 0;
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                black += image.bits[size_t(y) * image.stride + size_t(x) * 3] == 0;
        EXPECT_EQ(black, j == 1 ? 64 * 48 - 11 : 1) << name;
        FreeImage(&image);
    }
    EXPECT_EQ(SeparationLayerPath("/a/flower.tif", ".png", 3, 299), "/a/flower_003.tif");
    EXPECT_EQ(SeparationLayerPath("/a.b/flower", ".png", 12, 299), "/a.b/flower_012.png");
    EXPECT_EQ(SeparationLayerPath(std::string(298, 'x'), ".png", 1, 299), "");
}

TEST_F(ColourSeparation, APrintedLayerOverlapsItsPagesAndMarksOnlyTheCornerPages) {
    FrameOfColours(1);
    g_Resolution = 5; // 64 x 48 pixels of 5 dpi: 12.8 x 9.6 inches
    Start();
    std::string pdf = folder + "/layer.pdf";
    DcHandle printer = CreatePdfPrinterDc(pdf.c_str(), 50, false);
    ASSERT_NE(printer, nullptr);
    g_CaughtPages.clear();
    SetPrintPageObserver(CatchPage);
    int pageWidth = GetDeviceCaps(printer, HORZRES), pageHeight = GetDeviceCaps(printer, VERTRES);
    double scale = pageWidth / (GetDeviceCaps(printer, HORZSIZE) / 25.4) / 5;
    double scaleY = pageHeight / (GetDeviceCaps(printer, VERTSIZE) / 25.4) / 5;
    int width = int(64 * scale), height = int(48 * scaleY);
    int step = int(pageWidth - 5 * scale * 6 / 25.4);
    ASSERT_GT(width, pageWidth);
    ASSERT_LT(width, pageWidth + step);
    ASSERT_LT(height, pageHeight);
    EXPECT_EQ(PrintSeparationLayer(printer, g_SeparationList.selected), 1);
    DeletePrinterDc(printer);
    ASSERT_EQ(g_CaughtPages.size(), 2u);
    const CaughtPage& first = g_CaughtPages[0];
    const CaughtPage& second = g_CaughtPages[1];
    const Colour black = MakeColour(0, 0, 0), white = MakeColour(255, 255, 255);
    int mark = int(5 * scale * 10 / 25.4);
    EXPECT_EQ(first.At(pageWidth / 2, height - 2), black);
    EXPECT_EQ(first.At(pageWidth / 2, height + 2), white); // below the picture
    EXPECT_EQ(first.At(mark / 2, mark / 2), white);        // the mark inverts the picture
    EXPECT_EQ(first.At(pageWidth - 2, height - mark / 2), black);
    // The second page starts 6 mm before the first one's edge.
    EXPECT_EQ(second.At(width - step - 2, 5), black);
    EXPECT_EQ(second.At(width - step + 2, 5), white);
    int cx = width - mark + mark / 2 - step, cy = height - mark + mark / 2;
    EXPECT_EQ(second.At(cx, cy), white);
    EXPECT_EQ(second.At(cx, cy - mark), black);
    EXPECT_EQ(second.At(2, mark / 2), black); // no top-left mark here
}

// The title PDF writers store: UTF-16, high byte first, after its byte order mark, with the
// string's delimiters escaped.
std::string PdfTextString(const std::string& text) {
    std::string out = "(\xFE\xFF";
    for (char c : text) {
        out += '\0';
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ")";
}

TEST_F(ColourSeparation, ALayersPrintJobIsTheTitleFollowedByPrint) {
    FrameOfColours(2);
    g_Resolution = 10;
    Start();
    std::string pdf = folder + "/named.pdf";
    DcHandle printer = CreatePdfPrinterDc(pdf.c_str(), 36, false);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(PrintSeparationLayer(printer, g_SeparationList.selected), 1);
    DeletePrinterDc(printer);
    std::ifstream in(pdf, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("/Title " + PdfTextString(g_WindowTitle + "Print")), std::string::npos);
    EXPECT_EQ(bytes.find(PdfTextString(g_WindowTitle + " Print")), std::string::npos);
}

TEST_F(ColourSeparation, TwoCopiesOfPrintAllLayersPrintEveryColourInListOrderTwice) {
    FrameOfColours(3);
    g_Resolution = 10; // the 64 x 48 frame on one page, 3.6 device pixels a pixel
    Start();
    std::string pdf = folder + "/all.pdf";
    g_PrintPdfPath = pdf.c_str();
    g_PrintPdfDotsPerInch = 36;
    g_CaughtPages.clear();
    SetPrintPageObserver(CatchPage);
    AnsweringDialogs({{kPrintDialogControl,
                       [](WindowHandle d) {
                           SetDialogItemInt(d, 1154, 2, false);
                           PressDialogButton(d, IDOK);
                       }}},
                     [] { SendMessage(g_hFunctionStatusArea, UM_PRESS_SUBCOMMAND, 4, 0); });
    g_PrintPdfPath = nullptr;
    EXPECT_EQ(ColourSeparationSubCommands[4].state, 0);
    ASSERT_EQ(g_CaughtPages.size(), 6u);
    // The picture's bottom row holds colours 0, 1 and 2 in its first three pixels.
    const CaughtPage& page = g_CaughtPages[0];
    double scale = page.width / (210 / 25.4) / g_Resolution;
    int y = int(47.5 * scale);
    for (size_t p = 0; p < 6; ++p) {
        for (int colour = 1; colour < 3; ++colour) {
            int x = int((colour + 0.5) * scale);
            bool black = g_CaughtPages[p].At(x, y) == MakeColour(0, 0, 0);
            EXPECT_EQ(black, int(p % 3) == colour) << "page " << p << " colour " << colour;
        }
    }
}

// Sub-command `number` pressed with a click, the print dialog confirmed on the PDF file with
// `copies` copies; every message box met is answered with OK, its text kept.
std::vector<std::string> PrintBySubCommand(int number, int copies, const std::string& pdf) {
    g_PrintPdfPath = pdf.c_str();
    g_PrintPdfDotsPerInch = 36;
    std::vector<std::string> said;
    std::vector<DialogStep> steps = {{kPrintDialogControl, [copies](WindowHandle d) {
                                          SetDialogItemInt(d, 1154, copies, false);
                                          PressDialogButton(d, IDOK);
                                      }}};
    for (int box = 0; box < 6; ++box)
        steps.push_back({kMessageBoxStep, [&said](WindowHandle) {
                             char text[512] = "";
                             ReadMessageBoxText(text, sizeof text);
                             said.push_back(text);
                             AnswerMessageBox(IDOK);
                         }});
    Rect client;
    GetClientRect(g_hFunctionStatusArea, &client);
    Rect r = GetSubCommandButtonRect(client, number - 1);
    Point button = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    AnsweringDialogs(std::move(steps), [&] {
        InjectClick(g_hFunctionStatusArea, button);
        DispatchPendingMessages(1000);
    });
    g_PrintPdfPath = nullptr;
    return said;
}

// A layer whose page or document does not go out says so and stops; the next copy or colour
// is still printed.
TEST_F(ColourSeparation, ALayerWhosePageOrStartFailsSaysSoAndTheNextOneGoesOn) {
    struct Case {
        const char* what;
        int subCommand, copies, refusedPage;
        bool folderVanishes;
        size_t pagesOut, messages;
    };
    const Case cases[] = {
        {"current layer, its page refused", 2, 1, 1, false, 0, 1},
        {"all layers, the second one's page refused", 4, 1, 2, false, 2, 1},
        // The first copy's page fails and the folder goes: the second cannot start.
        {"two copies, the folder gone", 2, 2, 1, true, 0, 2},
    };
    FrameOfColours(3);
    g_Resolution = 10; // each layer on one page
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path out = fs::path(folder) / "out";
        fs::create_directories(out);
        g_CaughtPages.clear();
        int attempts = 0;
        g_OnPage = [&](int) {
            if (++attempts != c.refusedPage) return true;
            if (c.folderVanishes) fs::remove_all(out);
            return false;
        };
        SetPrintPageObserver(CatchPage);
        std::vector<std::string> said =
            PrintBySubCommand(c.subCommand, c.copies, (out / "layers.pdf").string());
        g_OnPage = nullptr;
        EXPECT_EQ(said, std::vector<std::string>(c.messages, "Error while printing"));
        EXPECT_EQ(g_CaughtPages.size(), c.pagesOut);
        EXPECT_EQ(ColourSeparationSubCommands[c.subCommand - 1].state, 0);
        fs::remove_all(out);
    }
}

} // namespace
