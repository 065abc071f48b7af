// Printing into a PDF printer context at a low resolution, every page caught by the layer's
// page hook as it goes out.
#pragma once

#include "frame_fixture.h"

#include "file/print_job.h"
#include "shell/main_window.h"

#include "platform/print.h"

#include <string>
#include <unistd.h>
#include <vector>

struct CaughtPage {
    int width;
    int height;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top-down
    Colour At(int x, int y) const {
        uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
        return MakeColour(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
    }
};

inline std::vector<CaughtPage> g_CaughtPages;
// Called with the number of the page (from 1) before it is caught; false refuses it.
inline std::function<bool(int)> g_OnPage;

inline bool CatchPage(DcHandle, const uint32_t* pixels, int width, int height, int strideWords) {
    if (g_OnPage && !g_OnPage(int(g_CaughtPages.size()) + 1)) return false;
    CaughtPage page{width, height, {}};
    page.pixels.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            page.pixels.push_back(pixels[size_t(y) * size_t(strideWords) + size_t(x)] & 0xFFFFFF);
    g_CaughtPages.push_back(std::move(page));
    return true;
}

class PrintTest : public FrameWindowTest {
  public:
    static constexpr int kPrinterDpi = 36;
    std::string pdf;

    void SetUp() override { SetUpPrinting(400, 330, 18); }

    void SetUpPrinting(int32_t width, int32_t height, int32_t resolution) {
        SetUpImage(width, height, 2);
        g_Resolution = resolution;
        g_PrintResolution = resolution;
        g_hMainWindow = parent;
        pdf = "/tmp/atelier-print-" + std::to_string(getpid()) + ".pdf";
        g_PrintPdfPath = pdf.c_str();
        g_CaughtPages.clear();
        g_OnPage = nullptr;
        SetPrintPageObserver(CatchPage);
    }

    void TearDown() override {
        SetPrintPageObserver(nullptr);
        g_OnPage = nullptr;
        if (g_PrinterDC) DeleteDc(g_PrinterDC);
        g_PrinterDC = nullptr;
        g_PrintPdfPath = nullptr;
        g_hMainWindow = nullptr;
        unlink(pdf.c_str());
        FrameWindowTest::TearDown();
    }

    void OpenPdfPrinter() {
        g_PrinterDC = CreatePdfPrinterDc(pdf.c_str(), kPrinterDpi, false);
        ASSERT_NE(g_PrinterDC, nullptr);
    }

    static Colour ImageColour(int32_t x, int32_t y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
        return MakeColour(p[2], p[1], p[0]);
    }

    void SetFrame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        SetFrameRect(left, top, right, bottom);
    }
};
