// The Save command between a real main window, the Save Preview and the save dialog: no frame,
// the preview's shape and Last Frame, the sixteen types read back, and a failed save.
#include "../support/window_classes.h"
#include "file/save_command.h"

#include "save_fixture.h"

#include "../commands/shell_windows.h"
#include "../layout/layout_check.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/file_settings.h"
#include "file/save_preview.h"
#include "file/trailer_chain.h"
#include "file/vector_metafile.h"
#include "file/window_block.h"
#include "frame/frame_state.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/imaging.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The image is made before the main window and freed after it. g_ImageChanged starts at 1, so a
// save that clears it can be told from one that failed.
class SaveCommandTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        EnsureWindowClass("SaveCommandMain", MainWndProc);
        ASSERT_TRUE(AllocTestImage(40, 30, 2));
        main = CreateMainWithPanes("SaveCommandMain");
        ASSERT_NE(main, nullptr);
        // Blue cycles through 0 to 160 and green through 0 to 180, so the colours repeat after 35
        // pixels. Indexing by i * 3 works because a row of 40 pixels is 120 bytes, a multiple of
        // four, and needs no padding.
        for (int64_t i = 0; i < 40 * 30; ++i) {
            g_ImageBits[i * 3] = uint8_t(i % 5 * 40);
            g_ImageBits[i * 3 + 1] = uint8_t(i % 7 * 30);
            g_ImageBits[i * 3 + 2] = 90;
        }
        g_ImageChanged = 1;
        std::strcpy(g_SaveDirectory, folder.c_str());
        std::strcpy(g_SaveFilePattern, "*.pcx");
    }
    void TearDown() override {
        DestroyMainWithPanes(main);
        FreeTestImage();
        SaveTest::TearDown();
    }
    // A frame needs both parts: the rectangle gives its bounds, and the plane marks with 1 the
    // pixels inside its shape.
    void FrameWhole() {
        g_FrameRect = Rect{0, 0, 40, 30};
        for (int64_t i = 0; i < 40 * 30; ++i)
            g_FramePlane[i] = 0x01;
    }
    // Returns once the preview and the dialogs are answered, so the answers have to be planned
    // before the call.
    void RunSaveCommand() { SaveProc(g_hDrawArea, UM_COMMAND_START, 0, 0); }
    WindowHandle main = nullptr;
};

std::string UiText(int number) {
    char text[8192];
    GetUiString(number, text, sizeof text);
    return text;
}

TEST_F(SaveCommandTest, WithoutAFrameOnlyTheMessageShows) {
    // A left side of -1 stands for no frame.
    g_FrameRect = Rect{-1, 0, 0, 0};
    PlanAnswers({{0}});
    RunSaveCommand();
    EXPECT_TRUE(FinishAnswers());
    ASSERT_EQ(g_BoxTexts.size(), 1u);
    EXPECT_EQ(g_BoxTexts[0], UiText(1));
    EXPECT_TRUE(fs::is_empty(folder / "program"));
}

TEST_F(SaveCommandTest, PreviewShowsTheShapeOnWhite) {
    FrameWhole();
    g_FramePlane[ImagePixelIndex(0, 29)] = 0; // the bottom-left pixel is outside
    // A preview row is (width / 8 + 1) * 24 bytes: 144 for 40 pixels, of which 120 are used. Rows
    // start from the bottom, so preview[0] belongs to the excluded bottom-left pixel, which must
    // be white, and preview[3] is the blue of its neighbour.
    std::vector<uint8_t> preview(size_t(40 / 8 + 1) * 24 * 30);
    SampleSavePreview(preview.data(), (40 / 8 + 1) * 24, 40, 30);
    EXPECT_EQ(preview[0], 255);
    EXPECT_EQ(preview[1], 255);
    EXPECT_EQ(preview[3], g_ImageBits[ImagePixelIndex(1, 29) * 3]);
    // Halved, every other source pixel.
    SampleSavePreview(preview.data(), (20 / 8 + 1) * 24, 20, 15);
    // Column 19, the last of 20, takes source column 39, the last of 40; the + 1 selects green.
    EXPECT_EQ(preview[3 * 19 + 1], g_ImageBits[ImagePixelIndex(39, 29) * 3 + 1]);
}

// The yellow outline's box where the preview painted the picture, as left, top, width, height.
Rect PreviewPictureBox(int clientWidth, int clientHeight) {
    uint8_t* bits = nullptr;
    BitmapHandle surface = CreateDibSection(clientWidth, clientHeight, 24, &bits);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle previous = SelectObject(dc, surface);
    PaintSavePreview(dc, {0, 0, clientWidth, clientHeight});
    // Starts inside out so that the first yellow pixel sets all four sides. If none is found, the
    // width comes out negative and the caller's check fails.
    Rect box = {clientWidth, clientHeight, -1, -1};
    for (int y = 0; y < clientHeight; ++y)
        for (int x = 0; x < clientWidth; ++x)
            if (GetPixelColour(dc, x, y) == MakeColour(255, 255, 0))
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
    SelectObject(dc, previous);
    DeleteDc(dc);
    DeleteObject(surface);
    return {box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1};
}

// The picture keeps the frame's proportions in a box of any shape; a frame that fits keeps
// its size.
TEST_F(SaveCommandTest, PreviewKeepsTheFramesProportions) {
    FrameWhole(); // 40 x 30
    // The box 20 x 10 is limited by its height: 40 * 10 / 30 gives 13. The box 12 x 30 is limited
    // by its width: 30 * 12 / 40 gives 9. In 300 x 100 the frame fits and stays 40 x 30.
    const struct {
        int boxWidth, boxHeight, width, height;
    } cases[] = {{20, 10, 13, 10}, {12, 30, 12, 9}, {300, 100, 40, 30}};
    for (auto c : cases) {
        SCOPED_TRACE(c.boxWidth);
        // The client area is 40 higher than the box because the picture does not use the strip at
        // the bottom. In the result, `right` and `bottom` hold a width and a height.
        Rect box = PreviewPictureBox(c.boxWidth, c.boxHeight + 40);
        EXPECT_EQ(box.right, c.width);
        EXPECT_EQ(box.bottom, c.height);
        EXPECT_EQ(box.left, (c.boxWidth - c.width) / 2);
    }
}

TEST_F(SaveCommandTest, LastFrameBringsBackThePreviousFrameWhileThePreviewStays) {
    SetFrameRect(0, 0, 10, 10);
    // This second call makes the first rectangle the previous frame. The preview must stay open
    // after Last Frame, or Go Ahead would find no dialog to answer.
    SetFrameRect(5, 5, 20, 20);
    PlanAnswers({{kLastFrameButtonId}, {kGoAheadButtonId}});
    EXPECT_EQ(RunModalDialog(g_hLanguageModule, kSavePreviewTemplate, main, SavePreviewDlgProc, 0),
              1);
    EXPECT_TRUE(FinishAnswers());
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 10, 10}));
}

// The three buttons along the preview's bottom show their texts whole at both screen sizes.
TEST_F(SaveCommandTest, ThePreviewsButtonsShowTheirTextsWhole) {
    SetFrameRect(5, 5, 20, 20);
    for (auto [width, height] : {std::pair{1024, 768}, {1280, 1024}}) {
        SetUiMetrics(width, height);
        CreateMainUiFont();
        // The draw area is set to what this screen size would give, since the real window keeps
        // its own size, and is put back at the end of the round.
        Rect saved = g_DrawAreaClient;
        g_DrawAreaClient = ComputePaneRects({0, 0, width, height}).drawArea;
        WindowHandle dialog = CreateModelessDialog(g_hLanguageModule, kSavePreviewTemplate, main,
                                                   SavePreviewDlgProc, 0);
        ASSERT_TRUE(dialog);
        std::vector<std::string> faults = layout::Faults(dialog);
        EXPECT_TRUE(faults.empty()) << width << layout::Joined(faults);
        DestroyWindow(dialog);
        g_DrawAreaClient = saved;
        DeleteMainUiFont();
    }
    SetUiMetrics(1024, 768);
}

TEST_F(SaveCommandTest, EveryDialogTypeReadsBack) {
    FrameWhole();
    for (const FileFilter& type : kSaveTypes) {
        SCOPED_TRACE(type.description);
        std::strcpy(g_SaveFilePattern, type.pattern);
        // Set again because the save of the round before cleared it.
        g_ImageChanged = 1;
        PlanAnswers({{kGoAheadButtonId}, {IDOK, "picture"}});
        RunSaveCommand();
        EXPECT_TRUE(FinishAnswers());
        // Adding 1 skips the asterisk, so "*.pcx" gives picture.pcx; adding 2 further down skips
        // the dot as well.
        std::string path = Path(std::string("picture") + (type.pattern + 1));
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(g_ImageChanged, 0);
        EXPECT_EQ(g_DocumentFileSpec, std::string("picture") + (type.pattern + 1));
        FILE* file = std::fopen(path.c_str(), "rb");
        FileByteSource source(file);
        WindowShape shape;
        EXPECT_TRUE(ReadWindowBlock(&source, &shape));
        FreeWindowShape(&shape);
        std::fclose(file);
        ImageFileInfo info;
        std::string extension = type.pattern + 2;
        if (extension == "tga" || extension == "mac") continue; // known by extension only
        ASSERT_EQ(ReadImageFileInfo(path.c_str(), &info), IMAGING_OK);
        // A WMF's width is compared with itself, so for that type just the recognised format
        // counts.
        EXPECT_EQ(info.width, extension == "wmf" ? info.width : 40);
    }
}

TEST_F(SaveCommandTest, ANameWithAnotherTypesExtensionKeepsIt) {
    FrameWhole();
    std::strcpy(g_SaveFilePattern, "*.bmp");
    PlanAnswers({{kGoAheadButtonId}, {IDOK, "shape.gif"}});
    RunSaveCommand();
    EXPECT_TRUE(FinishAnswers());
    ImageFileInfo info;
    ASSERT_EQ(ReadImageFileInfo(Path("shape.gif").c_str(), &info), IMAGING_OK);
    EXPECT_STREQ(info.format, "GIF");
    std::string jpeg = Path("photo.jpeg");
    // The ending .jpeg is not one of the save types, so it stays as part of the name and the
    // extension of type 1 is added.
    GiveSaveTypeExtension(jpeg, 1);
    EXPECT_EQ(jpeg, Path("photo.jpeg.bmp"));
}

TEST_F(SaveCommandTest, AFailedSaveKeepsTheImageUnsavedAndTheTitle) {
    FrameWhole();
    std::string title = g_DocumentFileSpec;
    fs::create_directories(folder / "locked");
    // A folder where the picture should go cannot be replaced.
    fs::create_directories(folder / "locked/picture.png");
    std::strcpy(g_SaveFilePattern, "*.png");
    std::strcpy(g_SaveDirectory, (folder / "locked").c_str());
    // In order: Go Ahead in the preview, the name, IDOK to replacing what is there, and 0 to the
    // failure message.
    PlanAnswers({{kGoAheadButtonId}, {IDOK, "picture"}, {IDOK}, {0}});
    RunSaveCommand();
    FinishAnswers();
    EXPECT_EQ(g_ImageChanged, 1);
    EXPECT_EQ(g_DocumentFileSpec, title);
}

} // namespace

namespace {

TEST_F(SaveCommandTest, GenerateVectorizedWmfWritesTheMetafileOfTheFrame) {
    FrameWhole();
    std::memset(g_ImageBits, 255, 40 * 30 * 3);
    // One black pixel on white gives the command something to trace.
    std::memset(g_ImageBits + ImagePixelIndex(5, 5) * 3, 0, 3);
    PlanAnswers({{IDOK, "outline"}});
    GenerateVWMFProc(g_hDrawArea, UM_COMMAND_START, 0, 0);
    EXPECT_TRUE(FinishAnswers());
    EXPECT_TRUE(fs::exists(Path("outline.wmf")));
    EXPECT_EQ(g_ImageChanged, 0);
    // SetUp chose *.pcx, so the command itself has switched the pattern.
    EXPECT_STREQ(g_SaveFilePattern, "*.wmf");
}

} // namespace
