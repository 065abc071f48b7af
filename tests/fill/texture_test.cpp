/*
 * Tests the texture effect from its arithmetic up to its windows: wrapping, mean colour and
 * thumbnail scaling, then applying a texture to a framed area, the panel, the library browser and
 * thumbnails stored in files. The parts meet in globals: g_TextureBuffer holds the texture,
 * g_TextureKeepPercent the old pixel's share, g_FrameRect and g_FramePlane the area to change. A
 * test that applies a texture sets these, runs the command and reads the image back, so the
 * fixtures reset the texture and the percentage afterwards.
 */
#include "../colour/colour_tool_fixture.h"
#include "../read/gallery_runner.h"
#include "../read/picture_files.h"

#include "file/file_thumbnail.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "file/galleries_browser.h"
#include "file/trailer_blocks.h"
#include "fill/texture.h"
#include "fill/texture_tool.h"
#include "shell/panes.h"
#include "shell/user_settings.h"

#include "platform/bars.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/paint.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

// A texture of w x h pixels given top row first, one 0xRRGGBB value a pixel.
void LoadTexture(int32_t w, int32_t h, const std::vector<uint32_t>& topDown) {
    std::vector<uint8_t> bits(size_t(w) * h * 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t c = topDown[size_t(y) * w + x];
            uint8_t* p = &bits[(size_t(y) * w + x) * 3];
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    ImageBuffer b;
    b.width = w, b.height = h, b.bitsPerPixel = 24, b.stride = w * 3, b.bottomUp = 0;
    b.bits = bits.data();
    // The box gets its size before the texture is set, because the thumbnail is fitted into it: a
    // texture 300 pixels wide comes out 66 wide, the box's 72 less 6.
    g_TextureBuffer.boxWidth = 72, g_TextureBuffer.boxHeight = 88;
    ASSERT_EQ(SetTextureFromBitmap(b), 1);
}

struct Texture : ColourToolTest {
    void TearDown() override {
        FreeTexture();
        g_TextureKeepPercent = 0;
        ColourToolTest::TearDown();
    }
    // Marks are only added here: pixels framed earlier stay in the plane even when the new
    // rectangle leaves them out. Right and bottom are exclusive, so {4, 4, 6, 5} frames two
    // pixels.
    void FrameAll(Rect r) {
        g_FrameRect = r;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                g_FramePlane[ImagePixelIndex(x, y)] = kFrameInside;
    }
    void Fill(uint32_t c) {
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                SetPixel(x, y, uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
    }
};

// The rectangle's corners are inclusive, so 10 to 13 is a period of 4 and 20 to 22 a period of 3.
// Points before the corner need a positive offset, where a plain % gives a negative one: x = 5
// lies at -5, which is -1 by % and has to become 3.
TEST(TextureMath, WrapTakesPointsLeftAndAboveIntoTheRectangle) {
    const struct {
        int32_t x, y, tx, ty;
    } cases[] = {{10, 20, 0, 0}, {13, 22, 3, 2}, {14, 23, 0, 0}, {9, 19, 3, 2}, {5, 16, 3, 2}};
    for (auto c : cases) {
        uint64_t t = WrapTexturePoint(c.x, c.y, 10, 20, 13, 22);
        EXPECT_EQ(int32_t(t & 0xFFFFFFFF), c.tx) << c.x;
        EXPECT_EQ(int32_t(t >> 32), c.ty) << c.y;
    }
}

// Red averages 10.5, green 11.5 and blue 1.5, and each is cut down on its own, giving 0x0A0B01. A
// texture smaller than the box is not enlarged. Scaled by 66 / 300, the height of the 300 x 1
// texture would fall below one pixel, so it has to be held at 1.
TEST(TextureMath, TheMeanTruncatesEachChannelAndTheThumbnailFitsTheBox) {
    LoadTexture(2, 1, {0x0A0B01, 0x0B0C02});
    EXPECT_EQ(TextureMeanColour() & 0xFFFFFF, 0x0A0B01u);
    EXPECT_EQ(g_TextureBuffer.thumbWidth, 2);
    LoadTexture(300, 1, std::vector<uint32_t>(300, 0x123456));
    EXPECT_EQ(g_TextureBuffer.thumbWidth, 66);
    EXPECT_EQ(g_TextureBuffer.thumbHeight, 1);
    FreeTexture();
}

TEST(TextureMath, AOnePixelThumbnailSideSamplesTheFirstPixel) {
    const uint8_t source[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    uint8_t thumb[24 * 3] = {};
    // The last thumbnail column takes the last source column: the second of two reads the pixel
    // that starts with 7. A single column leaves no gap to spread samples over, and a spacing
    // divided by columns less one would divide by zero.
    ScaleTextureThumbnail(source, thumb, 3, 1, 1, 1);
    EXPECT_EQ(thumb[0], 1);
    ScaleTextureThumbnail(source, thumb, 3, 1, 2, 1);
    EXPECT_EQ(thumb[3], 7); // the last column
}

TEST_F(Texture, TheBlendFollowsTheKeepPercentAndClamps) {
    const struct {
        uint32_t pixel, texel0, texel1;
        int32_t keep;
        uint8_t expectedRed;
    } cases[] = {
        {0x640000, 0x960000, 0x320000, 40, 130}, // mean 100: A = 150, 60% of it and 40% of 100
        {0x640000, 0x960000, 0x320000, 100, 100}, {0x640000, 0x960000, 0x320000, 0, 150},
        {0xFF0000, 0x960000, 0x320000, 0, 255}, // 150 + 255 - 100 clamps
        {0x100000, 0x000000, 0xC80000, 0, 0},   // 0 + 16 - 100 clamps
        {0x640000, 0x7F0000, 0x7F0000, 0, 100}, // a flat texture changes nothing
    };
    for (auto c : cases) {
        Fill(c.pixel);
        LoadTexture(2, 1, {c.texel0, c.texel1});
        g_TextureKeepPercent = c.keep;
        // The frame holds exactly one copy of the texture, so (4, 4) gets texel0. Column 6 is the
        // exclusive right edge and must keep its colour.
        FrameAll({4, 4, 6, 5});
        ApplyTextureToFrame(TextureMeanColour());
        EXPECT_EQ(Pixel(4, 4)[2], c.expectedRed) << c.pixel << " k " << c.keep;
        EXPECT_EQ(Pixel(6, 4)[2], uint8_t(c.pixel >> 16)); // outside the frame
    }
}

TEST_F(Texture, TheTextureRepeatsFromTheFramesTopLeftWithinTheFrameOnly) {
    for (int irregular : {1, 0}) {
        // The grey equals the texture's mean in each channel, so at a keep of 0 a framed pixel
        // simply becomes its texel: 0x80 + 0xC0 - 0x80 = 0xC0.
        Fill(0x808080);
        // 2 x 2: top row bright red, bottom row dark red, so the mean red is 0x80.
        LoadTexture(2, 2, {0xC08080, 0xC08080, 0x408080, 0x408080});
        if (irregular)
            MakeIrregularFrame(); // (8, 6)-(40, 30), columns from 32 left out
        else
            FrameAll({8, 6, 40, 30});
        ApplyTextureToFrame(TextureMeanColour());
        EXPECT_EQ(Pixel(8, 6)[2], 0xC0); // the top row meets the frame's top row
        EXPECT_EQ(Pixel(9, 7)[2], 0x40);
        // This point is 22 rows below the frame's top, an even number, and meets the bright row;
        // (39, 29) is 23 rows down and meets the dark one. Columns from 32 lie in the irregular
        // frame's rectangle but not in its plane, and the plane decides.
        EXPECT_EQ(Pixel(30, 28)[2], 0xC0); // repeated
        EXPECT_EQ(Pixel(33, 6)[2], irregular ? 0x80 : 0xC0);
        EXPECT_EQ(Pixel(39, 29)[2], irregular ? 0x80 : 0x40);
        EXPECT_EQ(Pixel(8, 5)[2], 0x80);
        EXPECT_EQ(Pixel(40, 6)[2], 0x80);
        std::memset(g_FramePlane, 0, ImagePixelCount());
    }
}

// Rows long enough for the one-pass save and blend, one of them with a pixel out of the frame,
// under a texture whose width is no vector step: every pixel follows the rule, and Undo brings
// back the image.
TEST_F(Texture, LongFramedRowsFollowTheRuleAndUndoRestoresThem) {
    FreeTestImage();
    ASSERT_EQ(AllocTestImage(1500, 5, 3), 1);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 1500; ++x)
            SetPixel(x, y, uint8_t(x * 7 + y), uint8_t(x * 3), uint8_t(255 - x));
    std::vector<uint32_t> texels(7 * 2);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = uint32_t(i * 0x2B1D37 % 0xFFFFFF);
    LoadTexture(7, 2, texels);
    g_TextureKeepPercent = 30;
    const Rect frame = {1, 0, 1500, 4};
    FrameAll(frame);
    // The hole splits row 2 into columns 1 to 699 and 701 to 1499. Texels in the second run still
    // count from the frame's left edge: column 701 takes (701 - 1) % 7 = 0.
    g_FramePlane[ImagePixelIndex(700, 2)] = 0;
    std::vector<uint8_t> before = Image();
    uint32_t mean = TextureMeanColour();
    TakeUndoSnapshot(3);
    ApplyTextureToFrame(mean);
    int wrong = 0;
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 1500; ++x) {
            bool inside = y < frame.bottom && x >= frame.left && !(x == 700 && y == 2);
            uint32_t texel = texels[size_t(y % 2) * 7 + size_t(x - frame.left) % 7];
            for (int c = 0; c < 3; ++c) {
                int32_t p = before[ImagePixelIndex(x, y) * 3 + size_t(c)];
                // Clamping comes before the mix with the old pixel, and the order shows: for p =
                // 250 and a texel 50 above the mean, a is 255 and the result (70 * 255 + 30 * 250)
                // / 100 = 253, while clamping last would give 255.
                int32_t a = std::clamp(
                    p + int32_t(texel >> (8 * c) & 0xFF) - int32_t(mean >> (8 * c) & 0xFF), 0, 255);
                int32_t want = inside ? (70 * a + 30 * p) / 100 : p;
                wrong += Pixel(x, y)[c] != want;
            }
        }
    EXPECT_EQ(wrong, 0);
    UndoRedo(0);
    EXPECT_EQ(Image(), before);
}

TEST_F(Texture, ApplyWithoutAFrameWarnsAndWithoutATextureDoesNothing) {
    std::vector<uint8_t> before = Image();
    // With a texture loaded, the missing frame is what the box reports; in the second call the
    // frame is there and the texture gone, and no box appears.
    LoadTexture(2, 1, {0x000000, 0xFFFFFF});
    EXPECT_EQ(AnsweringBox([] { TextureApplyCmd(); }), UiText(1));
    FreeTexture();
    FrameAll({0, 0, 10, 10});
    EXPECT_EQ(AnsweringBox([] { TextureApplyCmd(); }), "");
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(TextureSubCommands[kTextureApplyRecord].state, 0);
}

TEST_F(Texture, ThroughTheWindowThePanelSetsThePercentAndApplyIsOneUndoStep) {
    StartTool(TextureProc);
    EXPECT_EQ(g_PanelProc, TexturePanelProc);
    WindowHandle panel = g_hFunctionStatusArea;
    WindowHandle bar = FindChildById(panel, 100), field = FindChildById(panel, 101);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(field, nullptr);
    UpdateWindow(panel);
    EXPECT_FALSE(GetWindowStyle(bar) & WS_VISIBLE); // no texture yet
    LoadTexture(2, 1, {0x102030, 0xF0E0D0});
    InvalidateRect(panel, nullptr, true);
    UpdateWindow(panel);
    EXPECT_TRUE(GetWindowStyle(bar) & WS_VISIBLE);
    // The bar runs against the percentage, position = 100 - keep, so a typed 25 puts it at 75. 130
    // and -5 are pulled in to 100 and 0. The 25 has to stay last: the apply further down uses the
    // percentage left here, and at 100 it would change nothing.
    const struct {
        const char* typed;
        int32_t position, keep;
    } typedCases[] = {{"130", 0, 100}, {"-5", 100, 0}, {"25", 75, 25}};
    for (auto c : typedCases) {
        SetWindowText(field, c.typed);
        SendMessage(panel, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(SendMessage(bar, TBM_GETPOS, 0, 0), c.position) << c.typed;
        UpdateWindow(panel);
        EXPECT_EQ(g_TextureKeepPercent, c.keep) << c.typed;
    }
    std::vector<uint8_t> before = Image();
    FrameAll({0, 0, 20, 20});
    TakeUndoSnapshot(3);
    TextureApplyCmd();
    EXPECT_NE(Image(), before);
    UndoRedo(0);
    EXPECT_EQ(Image(), before);
}

// What the panel's painter draws stays on the screen after the host has painted the panel.
TEST_F(Texture, ThePanelShowsTheThumbnailBoxAndThePercentSign) {
    StartTool(TextureProc);
    WindowHandle panel = g_hFunctionStatusArea;
    LoadTexture(2, 2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000});
    InvalidateRect(panel, nullptr, true);
    UpdateWindow(panel);
    Rect r = {0, 0, 0, 0};
    SendMessage(panel, UM_PANEL_RECT, 0, LPARAM(&r));
    const TextureBuffer& t = g_TextureBuffer;
    int x0 = (r.right - 70 - t.boxWidth - r.left) / 2, top = r.top + 5;
    DcHandle dc = GetWindowDc(panel);
    EXPECT_EQ(GetPixelColour(dc, x0, top + t.boxHeight / 2), MakeColour(0, 0, 0)); // outline
    EXPECT_EQ(GetPixelColour(dc, x0 + 1, top + t.boxHeight / 2), MakeColour(255, 255, 255));
    // The thumbnail is centred in the box. For one 2 pixels square in the 72 x 88 box this gives
    // x0 + 35 and r.top + 48, and the sample half a thumbnail further on lands on the box's
    // middle.
    int thumbX = (t.boxWidth - t.thumbWidth - 6) / 2 + x0 + 3;
    int thumbY = r.top + (t.boxHeight - t.thumbHeight - 6) / 2 + 8;
    EXPECT_EQ(GetPixelColour(dc, thumbX + t.thumbWidth / 2, thumbY + t.thumbHeight / 2),
              MakeColour(255, 0, 0));
    int signX = r.right + ScaleX(15) + ScaleX(20) - 80;
    int signY = (r.top + r.bottom) / 2 - ScaleY(8) + 3;
    // The glyph's exact pixels depend on the font, so black ones are counted and more than 5 will
    // do.
    int black = 0;
    for (int y = signY; y < signY + ScaleY(12); ++y)
        for (int x = signX; x < signX + ScaleX(10); ++x)
            black += GetPixelColour(dc, x, y) == MakeColour(0, 0, 0);
    EXPECT_GT(black, 5) << "the % sign";
    ReleaseWindowDc(panel, dc);
}

// Runs `inDialog` inside the open browser of Read In Texture Effect.
struct TextureLibrary : Texture {
    // The browser finds its library under g_ProgramDir, so pointing that at a temporary folder
    // limits each test to the categories it creates with Category.
    TempFolder program;
    std::string programBefore;
    void SetUp() override {
        Texture::SetUp();
        programBefore = g_ProgramDir;
        g_ProgramDir = program.path.string() + "/";
    }
    void TearDown() override {
        g_ProgramDir = programBefore;
        Texture::TearDown();
        FreeFloatingImage(1);
    }
    std::string Category(const std::string& name) {
        std::filesystem::create_directories(program.path / "Textures" / name);
        return (program.path / "Textures" / name).string();
    }
    void ReadIn(std::function<void(WindowHandle)> inDialog) {
        // The steps for the browser are handed over before the command that opens it. The run
        // count catches a browser that never opened, in which case the expectations inside
        // inDialog would be skipped without a failure.
        int runs = g_GalleryRuns;
        RunInNextGallery(inDialog);
        TextureReadCmd();
        EXPECT_EQ(g_GalleryRuns, runs + 1);
    }
};

TEST_F(TextureLibrary, ThirteenFilesScrollToRowOneAndADoubleClickReadsTheTexture) {
    std::string linen = Category("Linen");
    Category("Paper");
    for (int i = 1; i <= 12; ++i)
        WriteBytes(linen + "/t" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".bmp",
                   std::string(40, 'x'));
    std::vector<uint8_t> bmp = BmpBytes(5, 3);
    WriteBytes(linen + "/12 Weave.bmp", std::string(bmp.begin(), bmp.end()));
    ReadIn([](WindowHandle dialog) {
        char title[64] = "";
        GetWindowText(dialog, title, sizeof title);
        EXPECT_EQ(std::string(title), UiText(1418));
        EXPECT_EQ(GalleryText(dialog, 10082), "Linen");
        // Thirteen pictures at three to a row make five rows, numbered 0 to 4. "12 Weave.bmp"
        // sorts first and is shown without its number. One line down drops Weave, t01 and t02, so
        // the first cell, 10027, holds t03 and the tenth, 10036, the last file.
        EXPECT_EQ(GalleryScrollHigh(dialog), 4);
        EXPECT_EQ(GalleryText(dialog, 10027), "Weave.bmp");
        SendMessage(dialog, WM_VSCROLL, MakeWParam(SB_LINEDOWN, 0), 0);
        EXPECT_EQ(GalleryText(dialog, 10027), "t03.bmp");
        EXPECT_EQ(GalleryText(dialog, 10036), "t12.bmp");
        EXPECT_EQ(GalleryText(dialog, 10037), "");
        // Without scrolling back, the double-click would land on t03.bmp, which holds no picture.
        SendMessage(dialog, WM_VSCROLL, MakeWParam(SB_LINEUP, 0), 0);
        SendMessage(dialog, WM_COMMAND, MakeWParam(10014, BN_DOUBLECLICKED), 0);
    });
    ASSERT_NE(g_TextureBuffer.pixels, nullptr);
    EXPECT_EQ(g_TextureBuffer.width, 5);
    EXPECT_EQ(g_TextureBuffer.height, 3);
    uint8_t topLeft[3];
    PatternPixel(0, 0, topLeft);
    EXPECT_EQ(0, std::memcmp(g_TextureBuffer.pixels + 2 * 5 * 3, topLeft, 3)); // bottom-up
    EXPECT_EQ(TextureSubCommands[kTextureReadRecord].state, 0);
}

TEST_F(TextureLibrary, AnUnreadablePictureIsReportedAndKeepsTheOldTexture) {
    WriteBytes(Category("Broken") + "/bad.bmp", std::string("BM\1\2\3"));
    LoadTexture(2, 1, {1, 2});
    s_boxText.clear();
    ReadIn([](WindowHandle dialog) {
        SetDialogItemText(dialog, 1152, "BAD.BMP"); // matched without case
        // The answer is queued before OK is sent, because the message box opens inside that
        // SendMessage, which cannot return until the box is closed.
        PostMessage(BoxAnswerer(), kAnswerColourBox, 0, 0);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    std::string text = s_boxText;
    EXPECT_EQ(text, UiText(33));
    EXPECT_EQ(g_TextureBuffer.width, 2);
}

TEST_F(TextureLibrary, AMissingLibraryGivesAnEmptyBrowserAndOkReadsNothing) {
    ReadIn([](WindowHandle dialog) {
        EXPECT_EQ(SendDialogItemMessage(dialog, 100, TCM_GETITEMCOUNT, 0, 0), 0);
        EXPECT_EQ(GalleryScrollHigh(dialog), 0);
        SetDialogItemText(dialog, 1152, "x.bmp");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(g_TextureBuffer.pixels, nullptr);
}

TEST_F(TextureLibrary, TheClipboardPictureBecomesTheTextureAndALibraryPictureCanBePlaced) {
    const uint8_t area[2 * 8] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    ASSERT_EQ(PutClipboardImage(area, 2, 2, 8), 1);
    ASSERT_EQ(TextureFromClipboard(), 1);
    EXPECT_EQ(g_TextureBuffer.width, 2);
    EXPECT_EQ(0, std::memcmp(g_TextureBuffer.pixels, area, 6)); // the bottom row first
    std::vector<uint8_t> bmp = BmpBytes(5, 3);
    WriteBytes(Category("Linen") + "/a.bmp", std::string(bmp.begin(), bmp.end()));
    RunInNextGallery([](WindowHandle dialog) {
        SendMessage(dialog, WM_COMMAND, MakeWParam(10014, BN_DOUBLECLICKED), 0);
    });
    StartTool(ReadTextureImageProc);
    EXPECT_EQ(g_ToolProc, PlaceFloatingImageProc); // smaller than the image: placed by mouse
    EXPECT_EQ(g_TextureBuffer.width, 2);           // the texture is another matter
}

// A header block whose record claims a thumbnail far larger than the file.
std::vector<uint8_t> WithHostileThumbnail(int32_t w, int32_t h) {
    // A real 4 x 4 BMP is followed by 12 filler bytes and the record. The block size matches what
    // is there, which leaves the width and height as the false part.
    std::vector<uint8_t> v = BmpBytes(4, 4);
    v.insert(v.end(), 12, 0);
    TrailerRecord r;
    std::strcpy(r.marker, kHeaderBlockMarker);
    r.kind = THUMB_KIND_24;
    r.width = w;
    r.height = h;
    r.blockSize = 12 + kTrailerRecordSize;
    uint8_t bytes[kTrailerRecordSize];
    EncodeTrailerRecord(&r, bytes);
    v.insert(v.end(), bytes, bytes + kTrailerRecordSize);
    return v;
}

TEST(TextureThumbnails, GarbageThumbnailSizesFindNoThumbnail) {
    TempFolder folder;
    // The block holds 12 bytes of pixels. 3 x 2 at three bytes a pixel needs 18, just too many,
    // and 100000 x 1 needs 300000; the first pair multiplies past 32 bits, and negative or zero
    // sides describe no picture.
    const int32_t sizes[][2] = {{0x7FFFFFFF, 0x7FFFFFFF}, {-4, 3}, {3, 2}, {100000, 1}, {0, 0}};
    for (auto s : sizes) {
        ImageBuffer t;
        std::string path = WritePicture(folder, "h.bmp", WithHostileThumbnail(s[0], s[1]));
        EXPECT_EQ(FindFileThumbnail(path.c_str(), &t), 0) << s[0] << " x " << s[1];
        EXPECT_EQ(t.bits, nullptr);
    }
}

TEST(ShippedLibraries, EachCategoryHoldsPicturesWithThumbnails) {
    // These are the real libraries beside the program. A missing or empty folder ends the whole
    // test, while a file without a thumbnail is reported and the walk goes on.
    for (const char* name : {"Textures", "FancyLines", "Ribbons"}) {
        std::string library = std::string(ATELIER_BIN_DIR) + "/" + name + "/";
        std::vector<std::string> categories;
        ASSERT_EQ(ListFolder(library.c_str(), LIST_FOLDERS, categories), 1) << name;
        ASSERT_FALSE(categories.empty()) << name;
        for (const std::string& c : categories) {
            std::vector<std::string> files;
            ListFolder((library + c).c_str(), LIST_FILES, files);
            ASSERT_FALSE(files.empty()) << c;
            for (const std::string& f : files) {
                ImageBuffer t;
                std::string path = library + c + "/" + f;
                EXPECT_EQ(FindFileThumbnail(path.c_str(), &t), 1) << path;
                FreeImage(&t);
            }
        }
    }
}

} // namespace
