// Ctrl+P through the main window, its Drawing Area and Command Area.
#include "../support/window_classes.h"
#include "print_pages.h"
#include "shell_windows.h"

#include "drawarea/image_buffers.h"
#include "file/print_job.h"
#include "frame/frame_state.h"
#include "shell/ui_string.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

// Runs the print command as the accelerator would, by sending its WM_COMMAND to the main window,
// and follows it through the print dialog and the preview to the printed page. It uses no fixture,
// so it builds the windows, font and image itself and takes them down at the end.
TEST(PrintKey, CtrlPPrintsTheFrameThroughThePreview) {
    g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    ASSERT_NE(g_hLanguageModule, nullptr);
    EnsureWindowClass("PrintKeyTestMain", MainWndProc);
    CreateMainUiFont();
    SetUiMetrics(800, 600);
    ASSERT_EQ(AllocTestImage(200, 150, 1), 1);
    WindowHandle main = CreateMainWithPanes("PrintKeyTestMain");
    ASSERT_NE(main, nullptr);
    std::string pdf = "/tmp/atelier-print-key-" + std::to_string(getpid()) + ".pdf";
    g_PrintPdfPath = pdf.c_str();
    g_PrintPdfDotsPerInch = 36;
    int32_t savedResolution = g_Resolution;
    // Image and printer share 36 dots per inch, so the 40 x 30 frame prints pixel for pixel and
    // fits on one page.
    g_Resolution = 36;
    SetPrintPageObserver(CatchPage);
    g_FrameRect = {10, 10, 50, 40};

    AnsweringDialogs({{kPrintDialogControl, [](WindowHandle d) { PressDialogButton(d, IDOK); }},
                      {kPreviewControl, [](WindowHandle d) { PressDialogButton(d, IDOK); }}},
                     [&] { SendMessage(main, WM_COMMAND, 40042, 0); }); // the accelerator's
    ASSERT_EQ(g_CaughtPages.size(), 1u);
    const CaughtPage& page = g_CaughtPages[0];
    const uint8_t* p = g_ImageBits + ImagePixelIndex(10, 10) * kBytesPerPixel;
    // The print offsets say where on the page the frame's top-left pixel lands.
    EXPECT_EQ(page.At(g_PrintOffsetX, g_PrintOffsetY), MakeColour(p[2], p[1], p[0]));
    EXPECT_TRUE(IsWindowEnabled(main));

    SetPrintPageObserver(nullptr);
    g_CaughtPages.clear();
    // The global must let go of the path before the local string ends.
    g_PrintPdfPath = nullptr;
    g_Resolution = savedResolution;
    g_FrameRect = {-1, 0, 0, 0};
    unlink(pdf.c_str());
    DestroyMainWithPanes(main);
    FreeTestImage();
    DeleteMainUiFont();
    FreeLanguageModule();
}

} // namespace
