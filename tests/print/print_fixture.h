// Printing into a PDF printer context at a low resolution from a Drawing Area over a small
// image.
#pragma once

#include "frame_fixture.h"
#include "print_pages.h"

#include "file/print_job.h"
#include "file/print_layout.h"
#include "shell/main_window.h"

#include "platform/print.h"

#include <string>
#include <unistd.h>
#include <vector>

// Holds what each printing test needs: the image, the PDF path and the page observer. TearDown
// undoes the global settings that would outlive a test.
class PrintTest : public FrameWindowTest {
  public:
    static constexpr int kPrinterDpi = 36;
    std::string pdf;
    int32_t savedResolution = 300;

    void SetUp() override { SetUpPrinting(400, 330, 18); }

    // Stands apart from SetUp so that a derived fixture can choose another image size or
    // resolution.
    void SetUpPrinting(int32_t width, int32_t height, int32_t resolution) {
        SetUpImage(width, height, 2);
        savedResolution = g_Resolution;
        g_Resolution = resolution;
        g_PrintResolution = resolution;
        g_hMainWindow = parent;
        pdf = "/tmp/atelier-print-" + std::to_string(getpid()) + ".pdf";
        // The global keeps a pointer into pdf, so pdf must not change while it is set.
        g_PrintPdfPath = pdf.c_str();
        g_PrintPdfDotsPerInch = kPrinterDpi;
        g_PrintFitToOnePage = 0; // the preview tests leave their last choice
        g_CaughtPages.clear();
        g_OnPage = nullptr;
        SetPrintPageObserver(CatchPage);
    }

    void TearDown() override {
        // The observer goes first, so nothing later in the teardown can reach CatchPage.
        SetPrintPageObserver(nullptr);
        g_OnPage = nullptr;
        if (g_PrinterDC) DeleteDc(g_PrinterDC);
        g_PrinterDC = nullptr;
        g_PrintPdfPath = nullptr;
        g_hMainWindow = nullptr;
        unlink(pdf.c_str());
        g_Resolution = savedResolution;
        FrameWindowTest::TearDown();
    }

    void OpenPdfPrinter() {
        g_PrinterDC = CreatePdfPrinterDc(pdf.c_str(), kPrinterDpi, false);
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_NE(g_PrinterDC, nullptr);
    }

    static Colour ImageColour(int32_t x, int32_t y) {
        // Image bytes lie in the order blue, green, red.
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
        return MakeColour(p[2], p[1], p[0]);
    }

    void SetFrame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        SetFrameRect(left, top, right, bottom);
    }
};
