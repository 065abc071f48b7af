/*
 * Runs scanning from the SANE test backend to pixels in the image. ConfigureSane writes the
 * backend's options before a session opens, AcquireScan turns what the device sends into one
 * 24-bit buffer, and the scan command or PlaceScan puts that into the image and frames it. The
 * scalers and the size dialog are tested apart from any device, the dialog on a blank
 * g_ScanBitmap. The image, the frame, the resolution and the knit gauge are globals shared by the
 * code and the checks.
 */
#include "../support/sane_test_backend.h"
#include "frame_fixture.h"
#include "print_pages.h"

#include "drawarea/rulers.h"
#include "file/read_image_alloc.h"
#include "file/scan.h"
#include "knit/knit_tension.h"
#include "shell/main_window.h"

#include "platform/controls.h"
#include "platform/scan.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

// A picture of 1 x 2 inches unless the options say otherwise. The backend stays loaded and
// keeps what an earlier file set, so every run names the options the others change.
void ConfigureSane(const std::string& options) {
    // Being static, the backend's folder is made once and kept for the later tests; each call
    // overwrites the same test.conf.
    static SaneTestBackend sane;
    // The options follow the defaults because a case may name a key again, as "hand-scanner true"
    // does. The stream is a temporary, so the file is written out and closed before the function
    // returns.
    std::ofstream(sane.folder + "/test.conf")
        << "number_of_devices 1\ntl_x 0.0\ntl_y 0.0\nbr_x 25.5\nbr_y 51.0\n"
           "hand-scanner false\nthree-pass false\n"
        << options;
}

Colour PixelOf(const ImageBuffer& b, int32_t x, int32_t yFromTop) {
    // Reads a bottom-up buffer with blue first: in a picture 40 high, the top row is stored row
    // 39. The stride is used because a row may be longer than width * 3.
    const uint8_t* p = b.bits + size_t(b.height - 1 - yFromTop) * size_t(b.stride) + size_t(x) * 3;
    return MakeColour(p[2], p[1], p[0]);
}

TEST(ScanLayer, EveryFrameFormatBecomesOne24BitPicture) {
    struct Case {
        const char* options;
        Colour colour;
    };
    const Case cases[] = {
        {"mode Gray\ndepth 8\ntest-picture \"Solid black\"\n", MakeColour(0, 0, 0)},
        {"mode Gray\ndepth 1\ntest-picture \"Solid black\"\n", MakeColour(0, 0, 0)},
        {"mode Gray\ndepth 16\ntest-picture \"Solid white\"\n", MakeColour(255, 255, 255)},
        {"mode Color\ndepth 8\nthree-pass true\ntest-picture \"Solid white\"\n",
         MakeColour(255, 255, 255)},
        {"mode Color\ndepth 8\nhand-scanner true\ntest-picture \"Solid black\"\n",
         MakeColour(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ConfigureSane(c.options);
        ASSERT_TRUE(OpenScanSession());
        ASSERT_EQ(GetScannerCount(), 1);
        char name[64];
        ASSERT_TRUE(GetScannerName(0, name, sizeof name));
        EXPECT_STREQ(name, "test:0");
        ImageBuffer picture;
        ASSERT_TRUE(AcquireScan(name, 20, &picture));
        // 25.5 x 51 mm at 20 dpi is 20 x 40 pixels. The hand scanner's size is not fixed here, so
        // that case only has to deliver some rows.
        if (!std::strstr(c.options, "hand-scanner")) EXPECT_EQ(picture.width, 20);
        if (!std::strstr(c.options, "hand-scanner")) EXPECT_EQ(picture.height, 40);
        EXPECT_GT(picture.height, 0);
        EXPECT_EQ(PixelOf(picture, 0, 0), c.colour);
        EXPECT_EQ(PixelOf(picture, picture.width - 1, picture.height - 1), c.colour);
        FreeImage(&picture);
        EXPECT_FALSE(AcquireScan("no-such-device:0", 20, &picture));
        EXPECT_EQ(picture.bits, nullptr);
        CloseScanSession();
    }
}

using Scan = FrameWindowTest;

TEST_F(Scan, TheCommandCutsTheScanToTheImageAndFramesIt) {
    ConfigureSane("mode Color\ndepth 8\ntest-picture \"Solid black\"\n");
    g_hMainWindow = parent;
    int32_t savedResolution = g_Resolution;
    g_Resolution = 100; // 100 x 200 pixels into a 200 x 150 image
    // AnsweringDialogs drops steps that never ran without failing, so this flag is what proves
    // that the picker opened.
    bool picked = false;
    AnsweringDialogs({{1120,
                       [&](WindowHandle d) {
                           picked = true;
                           PressDialogButton(d, IDOK);
                       }}},
                     [&] { StartTool(ScanAcqProc); });
    EXPECT_TRUE(picked);
    g_Resolution = savedResolution;
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 100, 150}));
    EXPECT_EQ(Plane(0, 0) & kFrameMarkBits, 0x13);
    // (99, 149) is the last pixel inside the frame and (100, 0) the first one right of it, so the
    // two show that the scan fills its rectangle and stops there.
    const uint8_t* inside = g_ImageBits + ImagePixelIndex(99, 149) * kBytesPerPixel;
    EXPECT_EQ(inside[0] | inside[1] | inside[2], 0);
    const uint8_t* outside = g_ImageBits + ImagePixelIndex(100, 0) * kBytesPerPixel;
    // 100 * 3 = 300 wraps to 44 in a byte.
    EXPECT_EQ(outside[0], uint8_t(100 * 3)); // the fixture's own pixel
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_ScanBitmap.bits, nullptr);
    SendMessage(area, UM_UNDO, 0, 0);
    EXPECT_EQ(g_FrameRect.left, -1);

    // A cancelled picker ends the command without a change.
    AnsweringDialogs({{1120, [](WindowHandle d) { PressDialogButton(d, IDCANCEL); }}},
                     [&] { StartTool(ScanAcqProc); });
    EXPECT_EQ(g_FrameRect.left, -1);
    EXPECT_EQ(g_FrameTestCommandEnds, 2);
    g_hMainWindow = nullptr;
}

// 4 x 4 pixels, each with its own colour, rows stored either way.
ImageBuffer Fixture4x4(bool bottomUp) {
    ImageBuffer b;
    AllocReadImage(&b, 4, 4);
    b.bottomUp = bottomUp;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            int32_t row = bottomUp ? 3 - y : y;
            uint8_t* p = b.bits + size_t(row) * size_t(b.stride) + size_t(x) * 3;
            // Blue holds the column and green the row, so (2, 3) carries 20 and 30 and a flipped
            // or shifted copy shows in the bytes. The caller frees the buffer.
            p[0] = uint8_t(10 * x);
            p[1] = uint8_t(10 * y);
            p[2] = 200;
        }
    return b;
}

TEST_F(Scan, SourcesOfEitherRowOrderLandUpright) {
    for (bool bottomUp : {true, false}) {
        ImageBuffer b = Fixture4x4(bottomUp);
        // The corners given are inclusive, 5 to 8 being four columns, while g_FrameRect ends one
        // past them at 9 and 10.
        PlaceScan(5, 6, 8, 9, &b);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                const uint8_t* p = g_ImageBits + ImagePixelIndex(5 + x, 6 + y) * kBytesPerPixel;
                ASSERT_EQ(p[0], 10 * x) << bottomUp;
                ASSERT_EQ(p[1], 10 * y) << bottomUp;
            }
        EXPECT_EQ(g_FrameRect, (Rect{5, 6, 9, 10}));
        FreeImage(&b);
    }
}

TEST(ScanScalers, NearestRepeatsOrDropsWholePixelsAndSmoothInterpolatesOrAverages) {
    uint8_t source[4 * 4 * 3];
    for (int i = 0; i < 16; ++i) {
        source[i * 3] = uint8_t(40 * (i % 4)); // 0 40 80 120 across, every row alike
        source[i * 3 + 1] = uint8_t(i);        // each pixel its own
        source[i * 3 + 2] = 0;
    }
    uint8_t big[8 * 8 * 3], small[2 * 2 * 3];
    ScaleScanNearest(source, big, 4, 4, 8, 8);
    // Target pixel 27 is row 3, column 3, so it repeats source row 1, column 1, which is pixel 5.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(big[i * 3 + 1], (i / 8 / 2) * 4 + (i % 8) / 2) << i;
    ScaleScanNearest(source, small, 4, 4, 2, 2);
    EXPECT_EQ(small[1], 0);
    EXPECT_EQ(small[4], 2);
    EXPECT_EQ(small[7], 8);
    EXPECT_EQ(small[10], 10);

    uint8_t wide[8 * 4 * 3];
    ScaleScanSmooth(source, wide, 4, 4, 8, 4);
    const uint8_t widened[8] = {0,  20,  40,  60,
                                80, 100, 120, 120}; // the last pixel stands past the row
    // Reads the last row, which has no row below it to blend with. Across, target column 1 lies
    // halfway between 0 and 40.
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(wide[(3 * 8 + j) * 3], widened[j]) << j;
    // Shrinking averages the columns: (0 + 40 + 80) / 3 = 40 and (80 + 120) / 2 = 100, the second
    // span being cut short by the end of the row.
    ScaleScanSmooth(source, small, 4, 4, 2, 2);
    EXPECT_EQ(small[0], 40);  // columns 0 to 2
    EXPECT_EQ(small[3], 100); // columns 2 and 3
}

TEST_F(Scan, TheSizeDialogShowsInchesAtTheGaugeAndRefusesSizesWithoutStitches) {
    // The last argument is the unit: 0 inches, 1 centimetres, 2 millimetres. The result is cut,
    // not rounded: 5 / 2.54 * 8 = 15.7 gives 15. Text that is no number gives -1.
    EXPECT_EQ(ScanSizeInStitches("5", 8.0, 1), 15);
    EXPECT_EQ(ScanSizeInStitches("5", 11.43, 1), 22);
    EXPECT_EQ(ScanSizeInStitches(" 2.5 ", 8.0, 0), 20);
    EXPECT_EQ(ScanSizeInStitches("25", 8.0, 2), 7);
    EXPECT_EQ(ScanSizeInStitches("x", 8.0, 0), -1);
    ASSERT_EQ(AllocReadImage(&g_ScanBitmap, 80, 114), 1);
    // At this gauge the 80 x 114 scan measures 80 / 8 = 10.00 by 114 / 11.43 = 9.97 inches, the
    // texts the dialog must open with.
    g_KnitGauge.stitchesPerInch = 8.0;
    g_KnitGauge.rowsPerInch = 11.43;
    std::string width, height;
    int beeps = BeepCount();
    int beepsAtEnd = 0;
    intptr_t result = -1;
    AnsweringDialogs({{40122,
                       [&](WindowHandle d) {
                           char text[32];
                           GetDialogItemText(d, 40122, text, sizeof text);
                           width = text;
                           GetDialogItemText(d, 40123, text, sizeof text);
                           height = text;
                           for (const char* refused : {"0", "-3", "abc", "99999999"}) {
                               SetDialogItemText(d, 40122, refused);
                               PressDialogButton(d, IDOK);
                           }
                           // Read before the valid sizes go in, so the count covers just the four
                           // refusals, each of which must beep once and leave the dialog open.
                           beepsAtEnd = BeepCount();
                           SetDialogItemText(d, 40122, "5");
                           SetDialogItemText(d, 40123, "5");
                           SendDialogItemMessage(d, 40124, CB_SETCURSEL, 1, 0);
                           PressDialogButton(d, 40126);
                           PressDialogButton(d, IDOK);
                       }}},
                     [&] {
                         result = RunModalDialogByName(g_hLanguageModule, "EnterScanSize", parent,
                                                       EnterScanSizeDlgProc, 0);
                     });
    EXPECT_EQ(width, "10.00");
    EXPECT_EQ(height, "9.97");
    EXPECT_EQ(beepsAtEnd - beeps, 4);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_ScanTargetWidth, 15);
    EXPECT_EQ(g_ScanTargetHeight, 22);
    EXPECT_EQ(g_ScanScaleNearest, 0);

    // The knit placement: the scan resized to the target, at the top-left corner.
    g_ScanScaleNearest = 1;
    // Uses the 15 x 22 target the dialog stored above, and releases g_ScanBitmap, so the test has
    // nothing left to free.
    PlaceScanAtSize(area);
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 15, 22}));
    EXPECT_EQ(g_ScanBitmap.bits, nullptr);
}

} // namespace
