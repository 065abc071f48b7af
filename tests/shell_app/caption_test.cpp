// The main window's caption on a started program: our bar with the program's icon, the
// layer's caption buttons, and what clicks on them do.
#include "../support/window_classes.h"
#include "drawarea/image_buffers.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kAnswerBox = WM_USER + 601;
constexpr int kButton = 18; // SM_CXSIZE
constexpr Colour kBlack = MakeColour(0, 0, 0);
int s_boxesAnswered = 0;

LRESULT AnswerProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m != kAnswerBox) return DefWindowProc(w, m, wp, lp);
    if (AnswerMessageBox(int(wp))) ++s_boxesAnswered;
    return 0;
}

void DrainQueue() {
    while (DispatchPendingMessages(100) > 0) {
    }
}

class Caption : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("atelier-caption-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        main = StartAtelier((dir.string() + "/").c_str(), 0, "");
        ASSERT_NE(main, nullptr);
        // The close question needs the module's texts.
        g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        DrainQueue();
        Rect r;
        GetWindowRect(main, &r);
        origin = {r.left, r.top};
        width = r.right - r.left;
    }
    void TearDown() override {
        if (IsWindow(main)) {
            g_ImageChanged = 0;
            PostMessage(main, WM_CLOSE, 0, 0);
            RunMessageLoop();
        }
        if (answerer) DestroyWindow(answerer);
        fs::remove_all(dir);
    }

    LRESULT HitAt(int x, int y) {
        return SendMessage(main, WM_NCHITTEST, 0, MakeLParam(origin.x + x, origin.y + y));
    }

    // Pressed at `x` of the caption strip and released at `releaseX`; a message box that
    // the click opens gets `answer`.
    void ClickCaption(int x, int releaseX, int answer = 0) {
        int y = 5 - GetCaptionHeight(main);
        InjectMouse(main, InjectedMouse::Down, MK_LBUTTON, Point{x, y}, MK_LBUTTON);
        InjectMouse(main, InjectedMouse::Up, MK_LBUTTON, Point{releaseX, y}, 0);
        if (answer) AnswerNextBox(answer);
        DrainQueue();
    }
    void ClickCaption(int x) { ClickCaption(x, x); }

    // Queued behind the click, so that the box is open when the answer arrives.
    void AnswerNextBox(int answer) {
        if (!answerer) answerer = CreateMessageWindow("CaptionBoxAnswerer", AnswerProc);
        PostMessage(answerer, kAnswerBox, WPARAM(answer), 0);
    }

    fs::path dir;
    WindowHandle main = nullptr;
    WindowHandle answerer = nullptr;
    Point origin;
    int width = 0;
};

int CountColour(DcHandle dc, int left, int top, int right, int bottom, Colour c) {
    int n = 0;
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++)
            n += GetPixelColour(dc, x, y) == c;
    return n;
}

TEST_F(Caption, ButtonsHitTestFromTheRightAndTheBarIsOurs) {
    const struct {
        int x, y;
        LRESULT hit;
    } cases[] = {
        {width - 1, 0, HTCLOSE},
        {width - kButton, 10, HTCLOSE},
        {width - kButton - 1, 10, HTMAXBUTTON},
        {width - 2 * kButton, 10, HTMAXBUTTON},
        {width - 2 * kButton - 1, 10, HTMINBUTTON},
        {width - 3 * kButton, 10, HTMINBUTTON},
        {width - 3 * kButton - 1, 10, HTCAPTION},
        {0, 0, HTCAPTION},
        {width - 1, kButton, HTCAPTION}, // below the buttons, still the strip
        {10, GetCaptionHeight(main), HTCLIENT},
        {width, 5, HTNOWHERE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitAt(c.x, c.y), c.hit) << c.x << "," << c.y;

    DcHandle whole = GetWholeWindowDc(main);
    ASSERT_NE(whole, nullptr);
    // The icon, drawn at the small icon size into the icon rectangle.
    DcHandle mem = CreateMemoryDc(whole);
    BitmapHandle bitmap = CreateCompatibleBitmap(whole, 16, 16);
    GdiHandle old = SelectObject(mem, bitmap);
    ASSERT_TRUE(DrawIcon(mem, 0, 0, LoadIconResource(GetProgramModule(), 103), 16, 16));
    int differing = 0;
    Colour left = g_CaptionActive ? MakeColour(16, 131, 185) : MakeColour(128, 128, 128);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            Colour icon = GetPixelColour(mem, x, y);
            EXPECT_EQ(GetPixelColour(whole, 2 + x, y), icon) << x << "," << y;
            differing += icon != left;
        }
    EXPECT_GT(differing, 100) << "the icon stands out from the bar";
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDc(mem);

    // The bar runs up to the buttons; the buttons are the layer's, maximise greyed.
    Colour right = g_CaptionActive ? MakeColour(90, 240, 248) : MakeColour(184, 180, 184);
    EXPECT_EQ(GetPixelColour(whole, width - 3 * kButton - 1, 10), right);
    EXPECT_GT(CountColour(whole, width - kButton, 0, width, kButton, kBlack), 0);
    EXPECT_EQ(CountColour(whole, width - 2 * kButton, 0, width - kButton, kButton, kBlack), 0);
    EXPECT_GT(CountColour(whole, width - 3 * kButton, 0, width - 2 * kButton, kButton, kBlack), 0);
    EXPECT_EQ(CountColour(whole, width - 3 * kButton, 0, width, kButton, right), 0);

    // An update region away from the caption leaves the bar alone; one that meets it
    // repaints the bar and the buttons.
    BrushHandle black = CreateSolidBrush(kBlack);
    FillRect(whole, Rect{0, 0, width, kButton}, black);
    DeleteObject(black);
    RegionHandle below = CreateRectRegion(0, 40, width, 60);
    SendMessage(main, WM_NCPAINT, reinterpret_cast<WPARAM>(below), 0);
    EXPECT_EQ(GetPixelColour(whole, width - 3 * kButton - 1, 10), kBlack);
    RegionHandle close = CreateRectRegion(width - kButton, 0, width, kButton);
    SendMessage(main, WM_NCPAINT, reinterpret_cast<WPARAM>(close), 0);
    EXPECT_EQ(GetPixelColour(whole, width - 3 * kButton - 1, 10), right);
    EXPECT_EQ(GetPixelColour(whole, width - kButton + 2, 2), MakeColour(192, 192, 192));
    DeleteObject(close);
    DeleteObject(below);
    ReleaseWindowDc(main, whole);
}

// A UTF-8 file name in the title bar shows its own characters: the bar looks as with the same
// name in the code page of the program's texts.
TEST_F(Caption, AUtf8FileNameShowsItsCharactersInTheTitle) {
    auto bar = [&](const char* path) {
        SendMessage(main, UM_SET_DOCUMENT_TITLE, 0, LPARAM(path));
        SendMessage(main, WM_NCPAINT, 1, 0);
        DrainQueue();
        std::vector<Colour> pixels;
        DcHandle whole = GetWholeWindowDc(main);
        for (int y = 0; y < kButton; ++y)
            for (int x = 20; x < width - 3 * kButton; ++x)
                pixels.push_back(GetPixelColour(whole, x, y));
        ReleaseWindowDc(main, whole);
        return pixels;
    };
    std::vector<Colour> utf8 = bar("/tmp/my designs \xC3\xB1\xC3\xA9/ros\xC3\xA9 motif.png");
    EXPECT_EQ(utf8, bar("/tmp/my designs \xF1\xE9/ros\xE9 motif.png"));
    EXPECT_NE(utf8, bar("/tmp/my designs \xC3\xB1\xC3\xA9/ros\xC3\xA9 motif.pn"));
}

TEST_F(Caption, ClicksMinimiseAndCloseThroughTheCloseQuestion) {
    Rect before;
    GetWindowRect(main, &before);
    ClickCaption(width - kButton - 5); // maximise: no such box
    Rect after;
    GetWindowRect(main, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_FALSE(IsWindowMinimized(main));

    ClickCaption(width - 5, width - kButton - 5); // pressed on close, let go elsewhere
    EXPECT_TRUE(IsWindow(main));

    ClickCaption(width - 2 * kButton - 5);
    EXPECT_TRUE(IsWindowMinimized(main));
    ShowWindow(main, SW_RESTORE);
    DrainQueue();
    EXPECT_FALSE(IsWindowMinimized(main));

    // Unsaved changes: anything but No keeps the program.
    g_ImageChanged = 1;
    s_boxesAnswered = 0;
    ClickCaption(width - 5, width - 5, IDYES);
    EXPECT_EQ(s_boxesAnswered, 1);
    ASSERT_TRUE(IsWindow(main));

    g_ImageChanged = 0;
    ClickCaption(width - 5);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(g_hMainWindow, nullptr);
    EXPECT_EQ(RunMessageLoop(), 0);
}

} // namespace
