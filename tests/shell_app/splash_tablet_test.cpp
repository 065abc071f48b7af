// The splash window's shape and the tablet pressure read from the layer's samples.
#include "../support/window_classes.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "shell/tablet.h"
#include "shell/user_settings.h"

#include "platform/input.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Shows splash windows from small PCX pictures written for the purpose, and reads back pen samples
// injected into a popup window. The splash tests write their pictures into a temporary program
// folder, name that folder with SetProgramDir, set the display size globals and then look at the
// position, size and shown pixels of the window that ShowSplashScreen returns. The tablet test
// pairs each InjectTablet with a ReadTabletPressure, which gives the scaled pressure and leaves
// the pointer's name in g_TabletCursorName.
struct Rgb {
    uint8_t r, g, b;
};

// A 24-bit run-length PCX of the pixels (rows top first).
void WritePcx(const fs::path& path, int width, int height, const std::vector<Rgb>& pixels) {
    // A PCX line has an even number of bytes in each plane: a width of 5 takes 6 bytes, a width of
    // 8 stays at 8.
    int lineBytes = width + (width & 1);
    std::string header(128, '\0');
    header[0] = 10, header[1] = 5, header[2] = 1, header[3] = 8;
    auto put16 = [&](int at, int v) { header[at] = char(v & 0xFF), header[at + 1] = char(v >> 8); };
    // The header stores the last column and row, not the size, so a width of 8 is written as 7.
    put16(8, width - 1);
    put16(10, height - 1);
    put16(12, 72);
    put16(14, 72);
    header[65] = 3;
    put16(66, lineBytes);
    put16(68, 1);
    std::ofstream out(path, std::ios::binary);
    out << header;
    for (int y = 0; y < height; y++) {
        for (int plane = 0; plane < 3; plane++) {
            for (int x = 0; x < lineBytes; x++) {
                // The pad byte of an odd width repeats the row's last pixel. Without the limit it
                // would take a pixel of the next row, or run past the end on the last one.
                const Rgb& p = pixels[size_t(y * width + std::min(x, width - 1))];
                uint8_t v = plane == 0 ? p.r : plane == 1 ? p.g : p.b;
                // A byte with both top bits set is read as a run count, so such a value goes out
                // as a run of one: 200 becomes C1 C8, while 0 is written alone.
                if (v >= 0xC0) out.put(char(0xC1));
                out.put(char(v));
            }
        }
    }
}

// Both splash tests get the same path within one process, so whatever is left there is removed
// first. The subfolder has to exist because WritePcx creates only the file.
fs::path MakeProgramFolder() {
    fs::path dir = fs::temp_directory_path() / ("atelier-splash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "splash screen");
    return dir;
}

TEST(Splash, CentredFramelessAndWhiteIsTransparent) {
    fs::path dir = MakeProgramFolder();
    SetProgramDir(dir.string().c_str());
    g_DisplayWidth = 1024;
    g_DisplayHeight = 768;
    // Asked before the picture is written, while the splash folder is still empty.
    EXPECT_EQ(ShowSplashScreen(nullptr), nullptr) << "no picture, no splash";

    // White on the left half, red on the right; one near-white pixel stays.
    constexpr int w = 8, h = 4;
    std::vector<Rgb> pixels(w * h, Rgb{255, 255, 255});
    for (int y = 0; y < h; y++)
        for (int x = w / 2; x < w; x++)
            pixels[size_t(y * w + x)] = Rgb{200, 0, 0};
    // Column 1 of the top row, one step short of white in red only. It has to stay visible, which
    // shows that the transparent colour is matched exactly.
    pixels[1] = Rgb{254, 255, 255};
    WritePcx(dir / "splash screen" / "Atelier splash screen.pcx", w, h, pixels);

    WindowHandle splash = ShowSplashScreen(nullptr);
    ASSERT_NE(splash, nullptr);
    Rect r;
    GetWindowRect(splash, &r);
    // Centred on the display set above: (1024 - 8) / 2 = 508 across and (768 - 4) / 2 = 382 down.
    EXPECT_EQ(r.left, (1024 - w) / 2);
    EXPECT_EQ(r.top, (768 - h) / 2);
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(GetCaptionHeight(splash), 0);
    EXPECT_TRUE(IsWindowVisible(splash));
    EXPECT_FALSE(IsWindowPixelShown(splash, Point{0, 0}));
    EXPECT_TRUE(IsWindowPixelShown(splash, Point{1, 0}));
    // Column 3 is the last white one and column 4 the first red one, so these two points pin the
    // edge of the cut-out.
    EXPECT_FALSE(IsWindowPixelShown(splash, Point{3, 3}));
    EXPECT_TRUE(IsWindowPixelShown(splash, Point{4, 0}));
    EXPECT_TRUE(IsWindowPixelShown(splash, Point{7, 3}));
    DestroyWindow(splash);
    fs::remove_all(dir);
}

// The picture read ahead is shown when it is the program folder's; a read ahead of another
// folder is dropped and the folder's own picture read instead.
TEST(Splash, ShowsThePictureReadAheadOfTheProgramFolderOnly) {
    fs::path dir = MakeProgramFolder();
    fs::path other = dir / "other";
    fs::create_directories(other / "splash screen");
    g_DisplayWidth = 1024;
    g_DisplayHeight = 768;
    // Both pictures have 12 pixels but differ in shape, 6 by 2 and 4 by 3, so the window's size
    // alone tells which one was shown.
    WritePcx(dir / "splash screen" / "Atelier splash screen.pcx", 6, 2,
             std::vector<Rgb>(12, Rgb{200, 0, 0}));
    WritePcx(other / "splash screen" / "Atelier splash screen.pcx", 4, 3,
             std::vector<Rgb>(12, Rgb{0, 200, 0}));
    struct Case {
        fs::path ahead;
        int width, height;
    } cases[] = {{dir, 6, 2}, {other, 6, 2}};
    for (const Case& c : cases) {
        // Runs before ShowSplashScreen, which has to choose between this picture and the folder's
        // own. In the second case the 4 by 3 picture is waiting, yet the window must come out 6 by
        // 2.
        ReadSplashPictureAhead(c.ahead.string().c_str());
        SetProgramDir(dir.string().c_str());
        WindowHandle splash = ShowSplashScreen(nullptr);
        ASSERT_NE(splash, nullptr) << c.ahead;
        Rect r;
        GetWindowRect(splash, &r);
        EXPECT_EQ(r.right - r.left, c.width) << c.ahead;
        EXPECT_EQ(r.bottom - r.top, c.height) << c.ahead;
        DestroyWindow(splash);
    }
    fs::remove_all(dir);
}

WindowHandle MakeTabletTarget() {
    EnsureWindowClass("TabletTarget", DefWindowProc);
    WindowParams p;
    p.className = "TabletTarget";
    p.style = WS_POPUP | WS_VISIBLE;
    p.width = 50;
    p.height = 50;
    return CreateWindow(p);
}

TEST(Tablet, SamplesReachTheReadScaled) {
    WindowHandle target = MakeTabletTarget();
    ASSERT_NE(target, nullptr);
    // Has to come before the first injected sample, because the same call answers non-zero at the
    // end of the test, once a sample has been seen.
    EXPECT_EQ(OpenTablet(target), 0) << "offscreen: no tablet";
    EXPECT_EQ(ReadTabletPressure(), 0);
    EXPECT_STREQ(g_TabletCursorName, "");
    // Full pressure reads as 32, so 0.75 gives 24. The barrel button leaves the scale alone, and
    // the name follows the kind of pointer.
    struct Case {
        TabletPointer pointer;
        uint32_t buttons;
        double pressure;
        int32_t scaled;
        const char* name;
    } cases[] = {
        {TabletPointer::Pen, kTabletTip, 0.5, 16, "Pressure Stylus"},
        {TabletPointer::Pen, kTabletTip, 1.0, 32, "Pressure Stylus"},
        {TabletPointer::Pen, kTabletTip | kTabletBarrel1, 0.25, 8, "Pressure Stylus"},
        {TabletPointer::Pen, 0, 0.0, 0, "Pressure Stylus"}, // hovering
        {TabletPointer::Eraser, kTabletTip, 0.75, 24, "Eraser"},
        {TabletPointer::Other, 0, 0.0, 0, "Puck"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(InjectTablet(target, Point{10, 10}, c.pressure, c.pointer, c.buttons));
        EXPECT_EQ(ReadTabletPressure(), c.scaled) << c.name << " " << c.pressure;
        EXPECT_STREQ(g_TabletCursorName, c.name);
    }
    // Only the newest of several samples counts; nothing new answers 0 and keeps the name.
    InjectTablet(target, Point{10, 10}, 0.1, TabletPointer::Eraser, kTabletTip);
    InjectTablet(target, Point{11, 10}, 0.5, TabletPointer::Pen, kTabletTip);
    // 0.5 times 32 from the pen; the eraser's earlier 0.1 must neither be answered nor leave its
    // name behind.
    EXPECT_EQ(ReadTabletPressure(), 16);
    EXPECT_EQ(ReadTabletPressure(), 0);
    EXPECT_STREQ(g_TabletCursorName, "Pressure Stylus");
    EXPECT_NE(OpenTablet(target), 0) << "a tablet has been seen";
    CloseTablet();
    EXPECT_EQ(g_hTablet, 0);
    DestroyWindow(target);
}

} // namespace
