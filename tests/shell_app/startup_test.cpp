// A whole start-up and shut-down on the offscreen platform in a temporary program folder.
#include "../support/window_classes.h"
#include "colour/colour_box_area.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "shell/command_records.h"
#include "shell/function_status_area.h"
#include "shell/line_grid_mask.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/startup.h"
#include "shell/status_area.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "tools/pen_state.h"

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Starts the whole program with StartAtelier in an empty temporary folder, checks the windows,
// globals and files this produces, and closes it again through the message loop. Each test ends by
// posting WM_CLOSE and running RunMessageLoop until it returns, so that the next one starts from a
// program that has shut down. The state lives in globals such as g_ImageChanged, which decides
// whether closing asks a question. Where a message box is expected, a small helper window supplies
// the answer from inside the box's own loop.
constexpr uint32_t kAnswerBox = WM_USER + 600;

// The answer travels in wParam. A modal box dispatches messages for other windows too, so this
// procedure runs while the box is open and can close it.
LRESULT AnswerProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m == kAnswerBox) return AnswerMessageBox(int(wp));
    return DefWindowProc(w, m, wp, lp);
}

// Posts the answer that the next message box gets once its own loop runs.
WindowHandle AnswerNextBox(int answer) {
    EnsureWindowClass("BoxAnswerer", AnswerProc);
    WindowParams p;
    p.className = "BoxAnswerer";
    p.width = 10;
    p.height = 10;
    WindowHandle w = CreateWindow(p);
    // Posted rather than sent: a sent message would be handled at once, before a box is there to
    // answer. The caller destroys the returned window.
    PostMessage(w, kAnswerBox, WPARAM(answer), 0);
    return w;
}

fs::path MakeProgramFolder() {
    fs::path dir = fs::temp_directory_path() / ("atelier-startup-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// StartAtelier is given its folder with a closing slash, which the path alone does not have.
std::string FolderText(const fs::path& dir) {
    return dir.string() + "/";
}

// Follows one session from start to close and then starts again in the same folder, to see that
// the mask saved by the first run reaches the second.
TEST(StartUp, OpensThePanesAndShutsDownInOrder) {
    fs::path dir = MakeProgramFolder();
    // A mask file for another image size is ignored.
    std::ofstream(dir / "linegridmask.idx", std::ios::binary) << std::string(7, '\1');

    WindowHandle main = StartAtelier(FolderText(dir).c_str(), 0, "");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main, g_hMainWindow);
    // The program folder here is the test's: the close question needs the module's texts.
    g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    ASSERT_NE(g_hLanguageModule, nullptr);
    char title[256];
    GetWindowText(main, title, sizeof title);
    EXPECT_STREQ(title, "Quillora (R)  Atelier Version 1.29");
    EXPECT_NE(g_hAccel, nullptr);
    EXPECT_NE(g_hDotBrush, nullptr);
    EXPECT_NE(g_hHandCursor, nullptr);
    EXPECT_NE(g_hUiFont, nullptr);
    ASSERT_NE(g_ImageBits, nullptr);
    ASSERT_NE(g_AlignColumnFlags, nullptr);
    // The planted file holds seven bytes of 1, so this flag would be 1 had the file been taken.
    EXPECT_EQ(g_AlignColumnFlags[0], 0);

    Rect client;
    GetClientRect(main, &client);
    PaneRects expected = ComputePaneRects(client);
    struct Pane {
        WindowHandle window;
        Rect rect;
    } panes[] = {{g_hStatusArea, expected.statusArea},
                 {g_hColourBoxArea, expected.colourBoxArea},
                 {g_hCommandArea, expected.commandArea}};
    for (const Pane& p : panes) {
        ASSERT_TRUE(IsWindow(p.window));
        Rect r;
        GetWindowRect(p.window, &r);
        Point origin = {0, 0};
        // GetWindowRect answers in screen coordinates, while the expected rectangles count from
        // the main window's client corner. Subtracting that corner's screen position makes the two
        // comparable.
        ClientToScreen(main, &origin);
        EXPECT_EQ(r.left - origin.x, p.rect.left);
        EXPECT_EQ(r.top - origin.y, p.rect.top);
        EXPECT_EQ(r.right - r.left, p.rect.right - p.rect.left);
        EXPECT_EQ(r.bottom - r.top, p.rect.bottom - p.rect.top);
    }
    // The Drawing Area lays its window (and the rulers) out inside its pane.
    ASSERT_TRUE(IsWindow(g_hDrawAreaPane));
    // g_DrawAreaClient covers the whole pane, so it must match exactly. The window itself may be
    // smaller because the rulers share the pane, hence the one-sided comparisons further down.
    EXPECT_EQ(g_DrawAreaClient.left, expected.drawArea.left);
    EXPECT_EQ(g_DrawAreaClient.top, expected.drawArea.top);
    EXPECT_EQ(g_DrawAreaClient.right, expected.drawArea.right);
    EXPECT_EQ(g_DrawAreaClient.bottom, expected.drawArea.bottom);
    Rect drawArea;
    GetWindowRect(g_hDrawAreaPane, &drawArea);
    Point origin = {0, 0};
    ClientToScreen(main, &origin);
    EXPECT_GE(drawArea.left - origin.x, expected.drawArea.left);
    EXPECT_GE(drawArea.top - origin.y, expected.drawArea.top);
    EXPECT_LE(drawArea.right - origin.x, expected.drawArea.right);
    EXPECT_LE(drawArea.bottom - origin.y, expected.drawArea.bottom);
    EXPECT_TRUE(IsChild(g_hCommandArea, g_hFunctionStatusArea));
    EXPECT_EQ(SendMessage(g_hCommandArea, WM_USER + 50, 0, 0), 0) << "unknown messages answer 0";

    // Progress through the main window, as long operations report it.
    g_ProgressFraction = 0.5;
    // The message carries no value of its own; the fraction has to be in the global before it is
    // sent.
    EXPECT_EQ(SendMessage(main, WM_USER + 74, 0, 0), 0);
    Rect status;
    GetClientRect(g_hStatusArea, &status);
    DcHandle dc = GetWindowDc(g_hStatusArea);
    int middle = status.bottom / 2;
    // At half progress a point three tenths across is already blue and one at 85 hundredths is
    // still grey. In a status area 1000 wide these are columns 300 and 850.
    EXPECT_EQ(GetPixelColour(dc, status.right * 3 / 10, middle), MakeColour(0, 0, 255));
    EXPECT_EQ(GetPixelColour(dc, status.right * 85 / 100, middle), MakeColour(192, 192, 192));
    // Ends the progress: the fraction returns to 0 and the point that was blue is grey again.
    SendMessage(main, WM_USER + 75, 0, 0);
    EXPECT_EQ(g_ProgressFraction, 0);
    EXPECT_EQ(GetPixelColour(dc, status.right * 3 / 10, middle), MakeColour(192, 192, 192));
    ReleaseWindowDc(g_hStatusArea, dc);

    // Unsaved changes: anything but No keeps the program running.
    g_ImageChanged = 1;
    // The answer has to be queued before WM_CLOSE is sent, because SendMessage returns only after
    // the box has been answered.
    WindowHandle answerer = AnswerNextBox(IDYES);
    SendMessage(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(main));
    DestroyWindow(answerer);

    // A mark to recognise after the restart; column 0 was seen to be 0 and column 1 is set here.
    g_AlignColumnFlags[1] = 1;
    // Copied before the shut-down, for the file size check that follows it.
    int32_t width = g_ImageWidth, height = g_ImageHeight;
    // Here the close is posted first and the answer second. RunMessageLoop takes the close, its
    // box opens, and the box's loop then finds the answer; the other way round the answer would be
    // spent before the box existed.
    PostMessage(main, WM_CLOSE, 0, 0);
    answerer = AnswerNextBox(IDNO);
    EXPECT_EQ(RunMessageLoop(), 0);
    DestroyWindow(answerer);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(g_hMainWindow, nullptr);
    EXPECT_EQ(g_hDrawAreaPane, nullptr);
    EXPECT_EQ(g_ImageBits, nullptr);
    EXPECT_EQ(g_hUiFont, nullptr);
    ShutDown(); // a second run is harmless

    // The mask was written with the image's size and reads back on the next start.
    EXPECT_EQ(fs::file_size(dir / "linegridmask.idx"), uintmax_t(width + height));
    EXPECT_TRUE(fs::exists(dir / "Users" / "DefaultUser"));
    // Without unsaved changes the close below asks nothing, so this time no answerer is needed.
    g_ImageChanged = 0;
    main = StartAtelier(FolderText(dir).c_str(), 0, "");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(g_AlignColumnFlags[1], 1);
    PostMessage(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    fs::remove_all(dir);
}

// Extract This Color carries its sub-commands from the first click after a fresh start.
TEST(StartUp, ExtractThisColorShowsItsSubCommandsAtOnce) {
    fs::path dir = MakeProgramFolder();
    WindowHandle main = StartAtelier(FolderText(dir).c_str(), 0, "");
    ASSERT_NE(main, nullptr);
    // The button's rectangle is filled in during the start, so it is read only now; the click goes
    // to its centre, in the colour box's own coordinates.
    const Rect& b = g_GetClrRecord.rect;
    Point p = {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    InjectClick(g_hColourBoxArea, p);
    // The main loop is not running yet, so the queued click has to be dispatched here before its
    // effect can be checked.
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_SubCommandCount, 2);
    Rect client;
    GetClientRect(g_hFunctionStatusArea, &client);
    DcHandle dc = GetWindowDc(g_hFunctionStatusArea);
    for (int i = 0; i < 2; ++i) {
        Rect r = GetSubCommandButtonRect(client, i);
        int drawn = 0;
        // Counts the pixels that differ from the plain background. More than a quarter of the
        // button must be drawn: a button of 40 by 20 has 800 pixels and needs over 200.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                drawn += GetPixelColour(dc, x, y) != kUiBackground;
        EXPECT_GT(drawn, (r.right - r.left) * (r.bottom - r.top) / 4) << i;
    }
    ReleaseWindowDc(g_hFunctionStatusArea, dc);
    PostMessage(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    fs::remove_all(dir);
}

// Hands a single key message straight to DispatchLoopMessage, without the queue, and sees it
// arrive at the drawing tool as a wider pen.
TEST(StartUp, KeysThroughTheMessageLoop) {
    fs::path dir = MakeProgramFolder();
    WindowHandle main = StartAtelier(FolderText(dir).c_str(), 0, "");
    ASSERT_NE(main, nullptr);
    int32_t before = 0;
    // The Drawing Area's tool accepts every key: F10 is dispatched on, "+" is used.
    before = g_PenWidth;
    Message m;
    m.window = g_hDrawAreaPane;
    m.message = WM_CHAR;
    m.wParam = '+';
    DispatchLoopMessage(&m);
    EXPECT_EQ(g_PenWidth, before + 1);
    PostMessage(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    fs::remove_all(dir);
}

// The users' settings are read while the splash waits; the image built meanwhile has the
// stored size.
TEST(StartUp, TheImageIsBuiltWithTheStoredSize) {
    fs::path dir = MakeProgramFolder();
    fs::path user = dir / "Users" / "DefaultUser";
    fs::create_directories(user);
    // Written before the start, since the stored size has to be known when the image is built.
    std::ofstream(user / "SystemSettings.txt", std::ios::binary)
        << "FileName=SystemSettings\r\nDrawingAreaWidth=1000\r\nDrawingAreaHeight=1200\r\n";
    WindowHandle main = StartAtelier(FolderText(dir).c_str(), 0, "");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(g_ImageWidth, 1000);
    EXPECT_EQ(g_ImageHeight, 1200);
    ASSERT_NE(g_ImageInfo, nullptr);
    // Checks the bitmap header as well as the globals, so a stored size that never reached the
    // image itself would be noticed.
    EXPECT_EQ(g_ImageInfo->header.width, 1000);
    g_ImageChanged = 0;
    PostMessage(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    // One byte for each column and row, 2200 in all, so the mask file follows the stored size too.
    EXPECT_EQ(fs::file_size(dir / "linegridmask.idx"), uintmax_t(1000 + 1200));
    fs::remove_all(dir);
}

} // namespace
