// Vector Mode printing: the frame tiled over pages at the printer's resolution, the base
// raster point-sampled under the objects, and a failing page stopping the copy.
#include "../support/layer_table.h"
#include "print_fixture.h"

#include "drawarea/draw_area.h"
#include "file/print_bitmap.h"
#include "file/print_command.h"
#include "frame/frame_settings.h"
#include "layer/layer_table.h"
#include "layer/vector_mode.h"
#include "layer/vector_objects.h"
#include "layer/vector_print.h"
#include "shell/alloc.h"

namespace {

const Colour kRed = MakeColour(255, 0, 0);
const Colour kGreen = MakeColour(0, 255, 0);
const Colour kBlack = MakeColour(0, 0, 0);

// Puts the print fixture into Vector Mode with white as the transparent colour, and gives the
// tests a way to add a box and to print a copy. The globals it changes are put back in TearDown,
// before the base fixture's own.
class VectorPrint : public PrintTest {
  public:
    void SetUp() override {
        PrintTest::SetUp();
        savedTransparent = g_TransparentColour;
        g_TransparentColour = MakeColour(255, 255, 255);
        EnterVectorMode();
        // The base starts black; white is the transparent colour, shown as no colour.
        std::memset(g_ImageBits, 255, size_t(g_ImageWidth) * g_ImageHeight * kBytesPerPixel);
    }
    void TearDown() override {
        LeaveVectorMode();
        ResetLayerTable();
        g_WorkMode = kWorkModeNormal;
        g_TransparentColour = savedTransparent;
        g_PrintFitToOnePage = 0;
        PrintTest::TearDown();
    }
    void AddBox(Rect box, Colour colour) {
        // The data goes to the object layer along with the object and is not freed here.
        auto* d = static_cast<BoxData*>(AllocOrWarn(sizeof(BoxData), 1));
        d->box = box;
        d->colour = colour;
        d->solid = 1;
        d->penWidth = 1;
        AppendVectorObject(&g_LayerTable[kObjectLayerSlot], kObjectRect, d, box);
    }
    // The pages need an open job, so it is started first. A copy that fails partway is aborted
    // instead of ended, and the caller gets the result of PrintFramePages.
    int PrintCopy() {
        EXPECT_GT(StartPrintJob(g_PrinterDC, "vector"), 0);
        int printed = PrintFramePages();
        if (printed)
            EndPrintJob(g_PrinterDC);
        else
            AbortPrintJob(g_PrinterDC);
        return printed;
    }
    Colour savedTransparent = 0;
};

TEST_F(VectorPrint, PagesFollowTheFrameWhateverTheFitChoice) {
    OpenPdfPrinter();
    ::PrintPage page = MeasurePrintPage(g_PrinterDC);
    int32_t pw = page.pageWidth, ph = page.pageHeight;
    // The largest frame below is 2 * pw + 1 wide and has to lie within the image.
    ASSERT_LE(2 * pw + 1, g_ImageWidth);
    ASSERT_LE(ph, g_ImageHeight);
    struct Case {
        int32_t width, height;
        size_t pages;
    };
    // Exact multiples, one pixel more (a narrow page ends the row), smaller than a page.
    const Case cases[] = {{2 * pw, ph, 2}, {2 * pw + 1, ph, 3}, {pw / 2, ph / 3, 1}};
    // Chosen on purpose: if printing heeded it, the two wider frames would come out as one page
    // each.
    g_PrintFitToOnePage = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        g_CaughtPages.clear();
        SetFrame(0, 0, c.width, c.height);
        ASSERT_EQ(PrintCopy(), 1);
        ASSERT_EQ(g_CaughtPages.size(), c.pages);
        EXPECT_EQ(g_PrintBitmap.bits, nullptr);
    }
}

TEST_F(VectorPrint, ObjectsOverTheSampledBaseAndTransparentPixelsPrintBlack) {
    OpenPdfPrinter();
    // One image pixel is two printer pixels: 36 printer dpi over 18 image dpi.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            SetPixel(20 + x, 10 + y, 0, 255, 0);
    AddBox({40, 10, 60, 30}, kRed);
    SetFrame(20, 10, 70, 40);
    // The 50 x 30 frame becomes 100 x 60. The box starts 20 image pixels into the frame and is 20
    // wide, so it covers printer columns 40 to 79 and rows 0 to 39; the green square covers the
    // first 20 of each.
    ASSERT_EQ(RenderVectorPrintTile(0, 0, 50, 30, 50, 30, 100, 60), 1);
    auto at = [](int32_t x, int32_t y) {
        const uint8_t* p = g_PrintBitmap.bits +
                           size_t(g_PrintBitmap.height - 1 - y) * size_t(g_PrintBitmap.stride) +
                           size_t(x) * 3;
        return MakeColour(p[2], p[1], p[0]);
    };
    EXPECT_EQ(at(5, 5), kGreen);
    EXPECT_EQ(at(30, 30), kBlack);
    EXPECT_EQ(at(50, 30), kRed);
    EXPECT_EQ(at(99, 59), kBlack);
    // The tile was rendered directly, without PrintFramePages, so the test has to release it.
    FreeVectorPrintTile();
}

TEST_F(VectorPrint, AFailingThirdPageStopsTheCopyWith1338) {
    OpenPdfPrinter();
    ::PrintPage page = MeasurePrintPage(g_PrinterDC);
    SetFrame(0, 0, 3 * page.pageWidth, page.pageHeight);
    g_OnPage = [&](int n) {
        // The answer is posted before the page is refused, so it is already queued when the
        // failure opens its message box and waits in it.
        if (n == 3) PostMessage(parent, kAnswerBox, 0, 0);
        return n != 3;
    };
    EXPECT_EQ(PrintCopy(), 0);
    // CatchPage returns before storing a refused page, so only the two before it are kept.
    EXPECT_EQ(g_CaughtPages.size(), 2u);
    EXPECT_EQ(g_FrameTestBoxes, 1);
    EXPECT_EQ(g_FrameTestBoxText, UiText(1338));
    EXPECT_EQ(g_PrintBitmap.bits, nullptr);
}

} // namespace
