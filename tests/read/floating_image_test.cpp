/*
 * Checks how picture files are read into the one global floating picture and how that picture is
 * put down on the drawing. The tests write small files into a temporary folder, load them with
 * LoadFileToFloatingImage and compare pixels, shape plane and error texts with known values. The
 * later tests composite or commit the loaded picture, then look at the drawing, the frame plane
 * and the frame rectangle. The picture, the transparency switch and the drawing are globals, so
 * the fixture's teardown has to reset what a test leaves behind.
 */
#include "file/floating_image.h"
#include "file/unreadable_file.h"

#include "frame/frame_settings.h"
#include "picture_files.h"
#include "shell/main_window.h"

#include "../frame/frame_fixture.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

class FloatingImageTest : public FrameWindowTest {
  public:
    TempFolder folder;

    // The picture and the transparency switch are globals that outlive the fixture object, so they
    // are reset here, before the base class takes down its own state. Otherwise the next test
    // would start with this one's picture.
    void TearDown() override {
        FreeFloatingImage(1);
        g_TransparencyOn = 0;
        FrameWindowTest::TearDown();
    }

    // Copies the plane as width x height bytes, one per pixel with no padding between rows, in
    // stored order. The plane pointer is null for a picture without a shape, so a caller must
    // assert that it is set first.
    static std::vector<uint8_t> Shape() {
        const uint8_t* p = g_FloatShapePlane;
        return std::vector<uint8_t>(p, p + size_t(g_FloatBitmap.width) * g_FloatBitmap.height);
    }

    // Compares the three bytes of one loaded pixel with the generated pattern, with y counted from
    // the top. The coordinates are added to the message because one test calls this for several
    // pixels.
    static void ExpectPattern(int32_t x, int32_t y) {
        uint8_t p[3];
        PatternPixel(x, y, p);
        const uint8_t* f = FloatRow(y) + x * 3;
        EXPECT_EQ(std::vector<uint8_t>(f, f + 3), std::vector<uint8_t>(p, p + 3)) << x << "," << y;
    }

    static const uint8_t* ImagePixel(int32_t x, int32_t y) {
        return g_ImageBits + ImagePixelIndex(x, y) * 3;
    }
};

TEST_F(FloatingImageTest, APictureLoadsWithItsSizeAndNoShape) {
    std::string path = WritePicture(folder, "plain.bmp", BmpBytes(30, 20));
    ASSERT_EQ(LoadFileToFloatingImage(path.c_str()), kLoadRead);
    EXPECT_EQ(g_FloatWidth, 30);
    EXPECT_EQ(g_FloatHeight, 20);
    EXPECT_EQ(g_FloatShapePlane, nullptr);
    EXPECT_EQ(g_LoadedFilePath, path);
    ExpectPattern(0, 0);
    ExpectPattern(29, 19);
    ExpectPattern(3, 17);
}

TEST_F(FloatingImageTest, EscStopsAKitLoadAndLeavesNoPicture) {
    std::string path = WritePicture(folder, "plain.bmp", BmpBytes(30, 20));
    // The key press is posted before the load starts, so it already waits in the queue and the
    // load has to find it there by itself. The test must then see both the stopped result and an
    // empty bitmap.
    PostMessage(g_hMainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(LoadFileToFloatingImage(path.c_str()), kLoadStopped);
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
}

// Builds one PNG chunk: the data length, the four type letters, the data and a checksum, with both
// numbers stored high byte first. The length counts the data alone, so a 13-byte header chunk
// starts 0, 0, 0, 13.
std::vector<uint8_t> PngChunk(const char* type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(uint8_t(data.size() >> shift));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    // The checksum covers the type letters and the data but not the length, which is why these two
    // are gathered in a body of their own first.
    uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
    chunk.insert(chunk.end(), body.begin(), body.end());
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(uint8_t(crc >> shift));
    return chunk;
}

// A sound PNG of 20 000 x 20 000 grey pixels, beyond the system's policy; its few pixel
// bytes are never reached.
std::vector<uint8_t> HugePng() {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Width and height are four bytes each, high byte first: 0x4E20 is 20000. The 8 is the bit
    // depth and the 0 after it the grey colour type.
    std::vector<uint8_t> header = {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20, 8, 0, 0, 0, 0};
    // One row is a filter byte and 20000 grey bytes, hence 20001. The output buffer gets the
    // worst-case size because compress needs its room up front.
    std::vector<uint8_t> row(20001, 0), pixels(compressBound(uLong(row.size())));
    uLongf size = uLongf(pixels.size());
    // The size goes in as the buffer's capacity and comes back as the bytes written, so the buffer
    // is cut down to it before it becomes a chunk.
    compress(pixels.data(), &size, row.data(), uLong(row.size()));
    pixels.resize(size);
    for (const auto& chunk :
         {PngChunk("IHDR", header), PngChunk("IDAT", pixels), PngChunk("IEND", {})})
        png.insert(png.end(), chunk.begin(), chunk.end());
    return png;
}

TEST_F(FloatingImageTest, AnUnreadableFileIsNamedWithWhatIsWrong) {
    std::vector<uint8_t> cut = BmpBytes(30, 20);
    cut.resize(cut.size() / 2);
    std::vector<uint8_t> noise(600);
    // Gives the same bytes in each run, starting 7, 158, 53. Multiplying by 151 alone would repeat
    // after 256 bytes; the slowly growing i / 13 shifts the later stretches.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 151 + 7 + i / 13);
    // Opening a pipe for reading waits until somebody writes to it, so a loader that simply opened
    // this file would hang the test. The folder below likewise carries a picture's extension
    // without being a regular file.
    ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.jpg");
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"cut.bmp", cut, "\"cut.bmp\" cannot be read: the file is damaged or cut short."},
        {"empty.png", {}, "\"empty.png\" cannot be read: the file is damaged or cut short."},
        {"noise.tif", noise, "\"noise.tif\" is not a picture the program reads."},
        {"note.txt", {'h', 'i', '\n'}, "\"note.txt\" is not a picture the program reads."},
        {"pipe.png", {}, "\"pipe.png\" is not a picture the program reads."},
        {"folder.jpg", {}, "\"folder.jpg\" is not a picture the program reads."},
        {"huge.png", HugePng(),
         "\"huge.png\" is too large to read (20000 x 20000 pixels), "
         "not damaged.\n\nThe program reads pictures of at most "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder / c.name;
        // The pipe and the folder exist already and must stay what they are, so the other cases
        // alone are written as files.
        if (!std::filesystem::exists(path)) WritePicture(folder, c.name, c.bytes);
        EXPECT_EQ(LoadFileToFloatingImage(path.c_str()), kLoadUnreadable);
        // Compares just the beginning, as long as the expected text. The huge picture's message
        // goes on with the size limit, which the test leaves open.
        EXPECT_EQ(UnreadableFileText(path.c_str()).substr(0, std::strlen(c.says)), c.says);
        EXPECT_EQ(g_FloatBitmap.bits, nullptr);
    }
}

// Transparent pixels lie on white, half-transparent ones halfway, as other programs show them.
TEST_F(FloatingImageTest, APictureWithAlphaIsReadOverWhite) {
    std::string path = folder / "see-through.png";
    // ImageMagick draws the three pixels: fully transparent, red with alpha 0x80, and opaque blue.
    // The PNG32 prefix makes it store an alpha channel.
    std::string command = "convert -size 3x1 xc:none -fill '#ff000080' -draw 'point 1,0' "
                          "-fill '#0000ff' -draw 'point 2,0' PNG32:" +
                          path;
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_EQ(LoadFileToFloatingImage(path.c_str()), kLoadRead);
    // Bytes are in blue, green, red order. The half-transparent red keeps 255 in red, while white
    // shines through in the other two as 255 * (255 - 128) / 255 = 127.
    const uint8_t* row = FloatRow(0);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 9),
              (std::vector<uint8_t>{255, 255, 255, 127, 127, 255, 255, 0, 0}));
}

TEST_F(FloatingImageTest, AnIrregularWindowBlockBecomesTheShapeWithoutScratchBits) {
    std::vector<uint8_t> bytes = TiffBytes(4, 2);
    // Bottom row first; 0x40 and 0x80 are scratch marks that must not come back.
    std::vector<uint8_t> marks = {0x19, 0x49, 0x00, 0x00, 0x13, 0x83, 0x07, 0x00};
    AppendWindowBytes(bytes, WINDOW_KIND_ROWS, 4, 2, marks);
    ASSERT_EQ(LoadFileToFloatingImage(WritePicture(folder, "shaped.tif", bytes).c_str()),
              kLoadRead);
    ASSERT_NE(g_FloatShapePlane, nullptr);
    // The bytes come back in the order they were stored, less the scratch bits: 0x49 becomes 0x09
    // and 0x83 becomes 0x03, while the others are unchanged.
    EXPECT_EQ(Shape(), (std::vector<uint8_t>{0x19, 0x09, 0x00, 0x00, 0x13, 0x03, 0x07, 0x00}));
}

TEST_F(FloatingImageTest, ARectangularWindowBlockMarksTheWholePictureAsAFrame) {
    struct Case {
        int32_t w, h;
        std::vector<uint8_t> shape;
    };
    // The shape lists the bottom row first, as the plane stores it. In the 2 x 3 case 0x19, 0x0D
    // is the bottom row and 0x13, 0x07 the top one.
    const Case cases[] = {
        {1, 1, {0x1F}},
        {3, 1, {0x1B, 0x0B, 0x0F}},
        {2, 3, {0x19, 0x0D, 0x11, 0x05, 0x13, 0x07}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = TiffBytes(c.w, c.h);
        AppendWindowBytes(bytes, WINDOW_KIND_RECT, c.w, c.h, {});
        ASSERT_EQ(LoadFileToFloatingImage(WritePicture(folder, "rect.tif", bytes).c_str()),
                  kLoadRead);
        ASSERT_NE(g_FloatShapePlane, nullptr);
        EXPECT_EQ(Shape(), c.shape) << c.w << " x " << c.h;
        FreeFloatingImage(1);
    }
}

TEST_F(FloatingImageTest, TransparentPixelsAreWrittenOnlyWithTransparencyOff) {
    const uint8_t white[3] = {255, 255, 255};
    std::string path = WritePicture(folder, "white.bmp", BmpBytes(3, 2, white));
    g_TransparentColour = MakeColour(255, 255, 255);
    // Transparency on has to come first. That pass leaves the drawing as it was, so the second
    // still has something to overwrite; the other way round, the pixel would already be white and
    // the first check would prove nothing.
    for (int32_t on : {1, 0}) {
        ASSERT_EQ(LoadFileToFloatingImage(path.c_str()), kLoadRead);
        g_TransparencyOn = on;
        std::vector<uint8_t> before(ImagePixel(10, 10), ImagePixel(10, 10) + 3);
        // The corners are inclusive: columns 10 to 12 and rows 10 to 11 are the picture's 3 x 2
        // pixels.
        CompositeFloatingImage(10, 10, 12, 11, 0);
        const uint8_t* p = ImagePixel(10, 10);
        std::vector<uint8_t> after(p, p + 3);
        EXPECT_EQ(after, on ? before : std::vector<uint8_t>(white, white + 3)) << on;
        FreeFloatingImage(1);
    }
}

TEST_F(FloatingImageTest, ACommitPutsTheShapedPixelsDownAsTheFrameAndOneUndoTakesItBack) {
    // An old frame that the placed picture overlaps.
    SetFrameRect(5, 5, 25, 25);
    MarkFrameBorder(5, 5, 25, 25);
    std::vector<uint8_t> bytes = TiffBytes(4, 2);
    std::vector<uint8_t> marks = {0x19, 0x0D, 0x00, 0x00, 0x13, 0x03, 0x07, 0x00};
    AppendWindowBytes(bytes, WINDOW_KIND_ROWS, 4, 2, marks);
    ASSERT_EQ(LoadFileToFloatingImage(WritePicture(folder, "shaped.tif", bytes).c_str()),
              kLoadRead);
    // Both copies are taken after the old frame is marked, so the comparison after the undo also
    // proves that the old frame's marks come back.
    std::vector<uint8_t> image(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
    std::vector<uint8_t> plane(g_FramePlane, g_FramePlane + ImagePixelCount());
    // The commit takes inclusive corners, while the frame rectangle excludes its right and bottom
    // edges: 23 and 21 turn into 24 and 22.
    CommitFloatingImage(20, 20, 23, 21);
    EXPECT_EQ(g_FrameRect, (Rect{20, 20, 24, 22}));
    // Top row (y 20) holds stored row 1, the bottom row (y 21) stored row 0.
    EXPECT_EQ(Plane(20, 20), 0x13);
    EXPECT_EQ(Plane(22, 20), 0x07);
    EXPECT_EQ(Plane(20, 21), 0x19);
    EXPECT_EQ(Plane(23, 21), 0x00);
    // The old frame's marks are gone.
    EXPECT_EQ(Plane(5, 5) & kFrameMarkBits, 0);
    uint8_t p[3];
    PatternPixel(1, 0, p);
    EXPECT_EQ(0, std::memcmp(ImagePixel(21, 20), p, 3));
    // Outside the shape the drawing stays.
    EXPECT_EQ(0, std::memcmp(ImagePixel(23, 20), &image[ImagePixelIndex(23, 20) * 3], 3));
    // A single step must restore pixels, frame plane and frame rectangle together.
    UndoRedo(0);
    EXPECT_EQ(0, std::memcmp(g_ImageBits, image.data(), image.size()));
    EXPECT_EQ(0, std::memcmp(g_FramePlane, plane.data(), plane.size()));
    EXPECT_EQ(g_FrameRect, (Rect{5, 5, 25, 25}));
}

TEST_F(FloatingImageTest, WithoutAShapeTheCommitMarksTheRectangleAsAFrame) {
    ASSERT_EQ(LoadFileToFloatingImage(WritePicture(folder, "p.bmp", BmpBytes(3, 2)).c_str()),
              kLoadRead);
    CommitFloatingImage(0, 0, 2, 1);
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 3, 2}));
    // The mask leaves just the frame marks for comparison. They agree with what a rectangular
    // window block yields for a top left and a bottom right corner, 0x13 and 0x0D.
    EXPECT_EQ(Plane(0, 0) & kFrameMarkBits, 0x13);
    EXPECT_EQ(Plane(2, 1) & kFrameMarkBits, 0x0D);
}

} // namespace
