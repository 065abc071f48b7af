// The trailer chain written by the appenders and walked back by the readers, on files in a
// temporary folder and on hostile records in memory.
#include "drawarea/image_buffers.h"
#include "file/save_area.h"
#include "file/trailer_blocks.h"
#include "file/trailer_chain.h"
#include "file/window_block.h"
#include "frame/frame_state.h"
#include "frame_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Encodes the record alone, which closes a block; the caller appends any payload before it.
// blockSize counts payload and record together, so 10 bytes of payload need 10 + 148 = 158.
std::vector<uint8_t> RecordBytes(const char* marker, int32_t kind, int32_t width, int32_t height,
                                 int32_t blockSize) {
    TrailerRecord record;
    // The marker and its terminating zero must fit the record's fixed field, since strcpy does not
    // check.
    std::strcpy(record.marker, marker);
    record.kind = kind;
    record.width = width;
    record.height = height;
    record.blockSize = blockSize;
    std::vector<uint8_t> bytes(kTrailerRecordSize);
    EncodeTrailerRecord(&record, bytes.data());
    return bytes;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test a 300-byte file in its own folder for the appenders to extend, and the globals
// they read the saved image from. The file is no real bitmap, as the chain is walked from its end
// and needs nothing from the start.
class TrailerFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() /
                 ("trailer_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        path = (folder / "picture.bmp").string();
        std::ofstream(path, std::ios::binary) << std::string(300, 'x');
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        DropTestFrame();
        // The global points into save, which dies with the fixture object.
        g_SaveBits = nullptr;
    }
    void UseSaveImage(int32_t width, int32_t height, int32_t bytesPerPixel) {
        save.resize(size_t(width) * height * bytesPerPixel);
        // Plain i * 7 would repeat every 256 bytes; the slowly growing i / 251 breaks that, so a
        // sample from the wrong row or column is likely to differ.
        for (size_t i = 0; i < save.size(); i++)
            save[i] = uint8_t(i * 7 + i / 251);
        g_SaveBits = save.data();
        g_SaveWidth = width;
        g_SaveHeight = height;
        // The stride is counted in pixels, not bytes: it equals the width even at 3 bytes a pixel.
        g_SaveStride = width;
        g_SaveBytesPerPixel = bytesPerPixel;
    }
    // Also reports where the search leaves the source, which for a found block is the first byte
    // of its payload. The file is opened afresh for each search.
    int Find(const char* marker, TrailerRecord* record, int64_t* position) {
        FILE* file = std::fopen(path.c_str(), "rb");
        FileByteSource source(file);
        int found = FindTrailerBlock(&source, marker, record);
        *position = source.Tell();
        std::fclose(file);
        return found;
    }

    std::filesystem::path folder;
    std::string path;
    std::vector<uint8_t> save;
};

TEST_F(TrailerFileTest, HeaderWindowAndForeignBlocksRoundTrip) {
    UseSaveImage(1200, 600, 3);
    UseIrregularTestFrame();
    ASSERT_EQ(AppendHeaderBlock(path.c_str(), THUMB_KIND_24), 1);
    ASSERT_EQ(AppendWindowBlock(path.c_str()), 1);
    // Adds a block of a kind the appenders do not write: 10 bytes of payload and a record whose
    // size of 158 covers both. The readers must step over it to reach the older blocks.
    std::vector<uint8_t> knit = ReadAll(path);
    Append(knit, std::vector<uint8_t>(10, 0x55));
    Append(knit, RecordBytes("Knit Information", 3, 0, 0, 158));
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(knit.data()), std::streamsize(knit.size()));

    TrailerRecord record;
    int64_t at = 0;
    ASSERT_EQ(Find("Knit Information", &record, &at), 1);
    EXPECT_EQ(at, int64_t(knit.size()) - 158);
    ASSERT_EQ(Find(kHeaderBlockMarker, &record, &at), 1);
    // The header block was appended first, so reaching it means passing the foreign block and the
    // window block; it begins where the 300 original bytes end.
    EXPECT_EQ(at, 300);
    EXPECT_EQ(record.kind, THUMB_KIND_24);
    EXPECT_EQ(record.width, 120);
    EXPECT_EQ(record.height, 60);
    EXPECT_EQ(record.blockSize, 120 * 60 * 3 + 148);
    EXPECT_EQ(Find("Weave Pattern Information", &record, &at), 0);

    FILE* file = std::fopen(path.c_str(), "rb");
    FileByteSource source(file);
    ImageBuffer thumb;
    ASSERT_EQ(ReadHeaderThumbnail(&source, &thumb), 1);
    // The thumbnail takes the nearest source pixel, with steps that map first to first and last to
    // last: column 1 lies at 10.08 and reads 10, column 77 at 775.8 reads 776, and column 119
    // reads 1199.
    double sx = 1199.0 / 119, sy = 599.0 / 59;
    for (int r : {0, 1, 30, 59}) {
        for (int c : {0, 1, 77, 119}) {
            const uint8_t* want =
                save.data() +
                (int64_t(std::floor(r * sy + 0.5)) * 1200 + int64_t(std::floor(c * sx + 0.5))) * 3;
            EXPECT_EQ(std::memcmp(thumb.bits + r * thumb.stride + c * 3, want, 3), 0)
                << r << "," << c;
        }
    }
    FreeImage(&thumb);

    WindowShape shape;
    // Uses the same source that the thumbnail was just read from, so the search must not depend on
    // where that read left it.
    ASSERT_EQ(ReadWindowBlock(&source, &shape), 1);
    EXPECT_EQ(shape.kind, WINDOW_KIND_ROWS);
    ASSERT_EQ(shape.width, 5);
    ASSERT_EQ(shape.height, 4);
    for (int row = 0; row < 4; row++) {
        for (int x = 0; x < 5; x++) {
            // Marks are stored bottom row first, so row 0 is y = 4 and row 3 is y = 1. The low
            // five bits alone survive: (3, 1) holds 0x43 and is saved as 0x03, and the outside
            // pixel 0xA0 becomes 0.
            uint8_t saved = TestPlaneByte(2 + x, 4 - row);
            EXPECT_EQ(shape.marks[row * 5 + x], saved & 0x1F);
        }
    }
    FreeWindowShape(&shape);
    std::fclose(file);
}

TEST_F(TrailerFileTest, RectangularFrameGivesAnEmptyWindowBlock) {
    UseIrregularTestFrame();
    // Fills the one outside pixel, so the frame becomes a plain rectangle.
    TestPlaneByte(6, 4) = 0x01;
    ASSERT_EQ(AppendWindowBlock(path.c_str()), 1);
    // A rectangle is fully described by its width and height, so just the 148-byte record is
    // added.
    EXPECT_EQ(ReadAll(path).size(), 300u + 148);
    TrailerRecord record;
    int64_t at = 0;
    ASSERT_EQ(Find(kWindowBlockMarker, &record, &at), 1);
    EXPECT_EQ(record.kind, WINDOW_KIND_RECT);
    EXPECT_EQ(record.blockSize, 148);
    EXPECT_EQ(record.width, 5);
    EXPECT_EQ(record.height, 4);
}

// Rows longer than any vector register, so an outside byte in a row's head, body or tail shows;
// bits other than the inside bit neither make nor break the answer.
TEST_F(TrailerFileTest, FrameIsRectangularOnlyWhenEveryByteIsInside) {
    constexpr int32_t kWidth = 150, kHeight = 6;
    // The right and bottom edges are exclusive, so in the frame that ends at 140 the last column
    // is 139, the one the tail case uses.
    struct Case {
        const char* name;
        Rect frame;
        int32_t outsideX, outsideY; // -1: none
        uint8_t outsideByte;
        int expected;
    } cases[] = {
        {"inside", {3, 1, 140, 5}, -1, 0, 0, 1},
        {"the whole image", {0, 0, kWidth, kHeight}, -1, 0, 0, 1},
        {"one pixel", {7, 2, 8, 3}, -1, 0, 0, 1},
        {"a hole", {3, 1, 140, 5}, 70, 3, 0x00, 0},
        {"scratch bits without the inside bit", {3, 1, 140, 5}, 70, 3, 0xFE, 0},
        {"the first pixel", {3, 1, 140, 5}, 3, 1, 0x00, 0},
        {"an edge pixel of a row's tail", {3, 1, 140, 5}, 139, 2, 0x00, 0},
        {"the last pixel of the whole image", {0, 0, kWidth, kHeight}, kWidth - 1, 5, 0x00, 0},
    };
    // DropTestFrame does not reset the image size, so it is kept here and put back after the loop.
    const int32_t oldWidth = g_ImageWidth, oldHeight = g_ImageHeight;
    std::vector<uint8_t> plane;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ImageWidth = kWidth;
        g_ImageHeight = kHeight;
        // Outside the frame nothing is inside; inside, the inside bit among scratch bits.
        plane.assign(size_t(kWidth) * (kHeight + 1), 0x00);
        // The value mixes x and y into the upper seven bits and forces bit 0x01 on, so a test that
        // compares whole bytes instead of that bit would fail.
        for (int32_t y = c.frame.top; y < c.frame.bottom; y++)
            for (int32_t x = c.frame.left; x < c.frame.right; x++)
                plane[ImagePixelIndex(x, y)] = uint8_t(0x01 | ((x * 0x22 + y) & 0xFE));
        // Must come after the fill, which would overwrite the planted byte.
        if (c.outsideX >= 0) plane[ImagePixelIndex(c.outsideX, c.outsideY)] = c.outsideByte;
        g_FramePlane = plane.data();
        g_FrameRect = c.frame;
        EXPECT_EQ(IsFrameRectangular(), c.expected);
    }
    g_ImageWidth = oldWidth;
    g_ImageHeight = oldHeight;
}

TEST_F(TrailerFileTest, ThumbnailSizesFitTheBox) {
    // The longer side is brought down to 120 and smaller images are kept. For 2 x 1000 the factor
    // 0.12 makes the width 0.24, stored as 0, so that block has no pixels and a size of 148.
    struct Case {
        int32_t width, height, thumbWidth, thumbHeight;
    } cases[] = {{1200, 600, 120, 60}, {100, 80, 100, 80}, {2, 1000, 0, 120}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        // Starts again from a file without blocks, so the record found is the one this case
        // writes.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(300, 'x');
        UseSaveImage(c.width, c.height, 3);
        ASSERT_EQ(AppendHeaderBlock(path.c_str(), THUMB_KIND_24), 1);
        TrailerRecord record;
        int64_t at = 0;
        ASSERT_EQ(Find(kHeaderBlockMarker, &record, &at), 1);
        EXPECT_EQ(record.width, c.thumbWidth) << c.width << "x" << c.height;
        EXPECT_EQ(record.height, c.thumbHeight);
        EXPECT_EQ(record.blockSize, c.thumbWidth * c.thumbHeight * 3 + 148);
    }
    // Unscaled: every pixel is copied.
    UseSaveImage(100, 80, 3);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(300, 'x');
    ASSERT_EQ(AppendHeaderBlock(path.c_str(), THUMB_KIND_24), 1);
    std::vector<uint8_t> bytes = ReadAll(path);
    // A 100 x 80 image fits the box, so its 24000 bytes must appear unchanged right after the
    // original 300.
    EXPECT_EQ(std::memcmp(bytes.data() + 300, save.data(), save.size()), 0);
}

TEST_F(TrailerFileTest, PaletteThumbnailAndFifteenBitColour) {
    UseSaveImage(3, 1, 1);
    // Keep the length at the three bytes UseSaveImage set up: g_SaveBits points into this vector,
    // and a longer list could move its storage.
    save = {0, 1, 230};
    std::vector<uint8_t> palette(256 * 4, 0);
    palette[0] = 10, palette[1] = 20, palette[2] = 30;
    palette[4] = 40, palette[5] = 50, palette[6] = 60;
    // Entry 230 gets a non-zero byte, yet the expected pixel is black, so its palette value must
    // not show in the thumbnail.
    palette[230 * 4] = 99;
    g_SaveSourcePalette = palette.data();
    g_SavePaletteCount = 256;
    // One-byte pixels are refused for the 24-bit kind and accepted for the 8-bit kind.
    EXPECT_EQ(AppendHeaderBlock(path.c_str(), THUMB_KIND_24), 0);
    ASSERT_EQ(AppendHeaderBlock(path.c_str(), THUMB_KIND_8), 1);
    FILE* file = std::fopen(path.c_str(), "rb");
    FileByteSource source(file);
    ImageBuffer thumb;
    ASSERT_EQ(ReadHeaderThumbnail(&source, &thumb), 1);
    // Each triple is the palette entry with its first three bytes reversed: 10, 20, 30 comes back
    // as 30, 20, 10.
    const uint8_t want[9] = {30, 20, 10, 60, 50, 40, 0, 0, 0};
    EXPECT_EQ(std::memcmp(thumb.bits, want, 9), 0);
    FreeImage(&thumb);
    std::fclose(file);

    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(300, 'x');
    UseSaveImage(1, 1, 2);
    save = {0x1F | 0x20, 0x7C}; // blue 31, green 1, red 31
    ASSERT_EQ(AppendHeaderBlock(path.c_str(), THUMB_KIND_24), 1);
    std::vector<uint8_t> bytes = ReadAll(path);
    // Each 5-bit value is multiplied by 8: the pixel 0x7C3F holds 31, 1 and 31, which gives 248, 8
    // and 248.
    EXPECT_EQ(bytes[300], 248);
    EXPECT_EQ(bytes[301], 8);
    EXPECT_EQ(bytes[302], 248);
}

TEST_F(TrailerFileTest, AppendersReportAMissingFile) {
    UseSaveImage(4, 4, 3);
    UseIrregularTestFrame();
    std::string missing = (folder / "missing.bmp").string();
    // The appenders extend an existing file; for a missing one they return 0 and must not create
    // it.
    EXPECT_EQ(AppendHeaderBlock(missing.c_str(), THUMB_KIND_24), 0);
    EXPECT_EQ(AppendWindowBlock(missing.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// The walk must end, and end with "not found", whatever a damaged record says.
TEST(TrailerWalk, HostileRecordsEndTheWalk) {
    std::vector<uint8_t> image(400, 0xEE);
    // A size under 148 cannot even hold the record, and zero or negative sizes would stall the
    // walk or send it forward. The last value is 697, one more than the 696 bytes of the file.
    const int32_t sizes[] = {0, -1, 147, INT_MAX, INT_MIN, 400 + 148 + 148 + 1};
    for (int32_t blockSize : sizes) {
        std::vector<uint8_t> file = image;
        // This record is sound, with 3 bytes for one pixel and 148 for itself, but it lies behind
        // the damaged one, so the walk must not reach it.
        Append(file, RecordBytes(kHeaderBlockMarker, THUMB_KIND_24, 1, 1, 151));
        Append(file, RecordBytes("Knit Information", 0, 0, 0, blockSize));
        MemoryByteSource source(file.data(), int64_t(file.size()));
        TrailerRecord record;
        EXPECT_EQ(FindTrailerBlock(&source, kHeaderBlockMarker, &record), 0) << blockSize;
        // Even the damaged record's own marker is not reported: the size is checked before a match
        // counts.
        EXPECT_EQ(FindTrailerBlock(&source, "Knit Information", &record), 0) << blockSize;
    }
    // A block that reaches exactly to the start is sound.
    std::vector<uint8_t> file(10, 1);
    // The 10 bytes and the record make exactly 158, so the block starts at 0 and the check must
    // allow equality.
    Append(file, RecordBytes(kWindowBlockMarker, WINDOW_KIND_RECT, 3, 3, 158));
    MemoryByteSource whole(file.data(), int64_t(file.size()));
    TrailerRecord record;
    EXPECT_EQ(FindTrailerBlock(&whole, kWindowBlockMarker, &record), 1);
    EXPECT_EQ(whole.Tell(), 0);
}

TEST(TrailerWalk, FilesWithoutAChain) {
    // One byte too short to hold a record.
    std::vector<uint8_t> shortFile(147, 0);
    std::vector<uint8_t> foreign(1000, 'A'); // a marker without a terminator
    std::vector<uint8_t> unknown(200, 0);
    // A well-formed record with an unknown marker: stepping over its 148 bytes leads to zeros,
    // which are no record.
    Append(unknown, RecordBytes("Hueward Studio Pattern Layer", 0, 0, 0, 148));
    TrailerRecord record;
    for (auto* bytes : {&shortFile, &foreign, &unknown}) {
        MemoryByteSource source(bytes->data(), int64_t(bytes->size()));
        EXPECT_EQ(FindTrailerBlock(&source, kHeaderBlockMarker, &record), 0);
    }
}

TEST(TrailerBlocks, ThumbnailSizesAreCheckedAgainstTheBlock) {
    ImageBuffer thumb;
    // In order: 43200 bytes needed but 100 present; a width over 120 although 121 * 3 = 363
    // matches; a width of 0; an 8-bit thumbnail with room for its 4 indices but not its palette;
    // an unknown kind whose 3 bytes would fit one pixel.
    struct Case {
        int32_t kind, width, height, blockSize;
    } cases[] = {{THUMB_KIND_24, 120, 120, 148 + 100},
                 {THUMB_KIND_24, 121, 1, 148 + 363},
                 {THUMB_KIND_24, 0, 120, 148},
                 {THUMB_KIND_8, 2, 2, 148 + 4},
                 {5, 1, 1, 148 + 3}};
    for (const Case& c : cases) {
        // Much longer than the payload sizes claimed below, so a refusal comes from the record's
        // values and not from the file ending early.
        std::vector<uint8_t> file(5000, 0);
        Append(file, RecordBytes(kHeaderBlockMarker, c.kind, c.width, c.height, c.blockSize));
        MemoryByteSource source(file.data(), int64_t(file.size()));
        EXPECT_EQ(ReadHeaderThumbnail(&source, &thumb), 0) << c.kind << " " << c.width;
        EXPECT_EQ(thumb.bits, nullptr);
    }
}

TEST(TrailerBlocks, WindowBlockSizesAreChecked) {
    // The 65536 x 65536 case targets overflow: the product is 2^32, which is 0 in 32 bits and
    // would match the empty payload. The others have too few marks, a zero width, a negative width
    // and an unknown kind.
    struct Case {
        int32_t kind, width, height, blockSize;
    } cases[] = {{WINDOW_KIND_ROWS, 100, 100, 148 + 99},
                 {WINDOW_KIND_ROWS, 65536, 65536, 148},
                 {WINDOW_KIND_ROWS, 0, 5, 148},
                 {WINDOW_KIND_RECT, -3, 5, 148},
                 {7, 1, 1, 149}};
    for (const Case& c : cases) {
        std::vector<uint8_t> file(200, 1);
        Append(file, RecordBytes(kWindowBlockMarker, c.kind, c.width, c.height, c.blockSize));
        MemoryByteSource source(file.data(), int64_t(file.size()));
        WindowShape shape;
        EXPECT_EQ(ReadWindowBlock(&source, &shape), 0) << c.width;
        EXPECT_EQ(shape.marks, nullptr);
    }
}

TEST(TrailerBlocks, SideCarThumbnails) {
    // A side car has no trailer record: kind, width and height come first as three integers and
    // the pixels follow from byte 12.
    auto sideCar = [](int32_t kind, int32_t width, int32_t height, size_t payload) {
        std::vector<uint8_t> bytes(12 + payload, 0x11);
        std::memcpy(bytes.data(), &kind, 4);
        std::memcpy(bytes.data() + 4, &width, 4);
        std::memcpy(bytes.data() + 8, &height, 4);
        return bytes;
    };
    ImageBuffer thumb;
    // The padded kind stores 24 pixels a row for a width of 17, and the thumbnail reports 24. Byte
    // 71 is the last of a 24 * 3 = 72-byte row, so the check covers the padding of the second row.
    std::vector<uint8_t> padded = sideCar(THUMB_KIND_24_PADDED, 17, 2, 2 * 24 * 3);
    MemoryByteSource paddedSource(padded.data(), int64_t(padded.size()));
    ASSERT_EQ(ReadHdrSideCarThumbnail(&paddedSource, &thumb), 1);
    EXPECT_EQ(thumb.width, 24);
    EXPECT_EQ(thumb.bits[thumb.stride + 71], 0x11);
    FreeImage(&thumb);

    // Rows missing at the end stay black.
    std::vector<uint8_t> shortRows = sideCar(THUMB_KIND_24, 2, 2, 6);
    // Six bytes fill just the first of two rows; the read still succeeds.
    MemoryByteSource shortSource(shortRows.data(), int64_t(shortRows.size()));
    ASSERT_EQ(ReadHdrSideCarThumbnail(&shortSource, &thumb), 1);
    EXPECT_EQ(thumb.bits[5], 0x11);
    EXPECT_EQ(thumb.bits[thumb.stride], 0);
    FreeImage(&thumb);

    // The first has an unknown kind. The second has more than the 1200 bytes that 2 x 200 needs,
    // so its height, over 120, is what gets it refused.
    for (auto bytes : {sideCar(5, 2, 2, 12), sideCar(THUMB_KIND_24, 2, 200, 2400)}) {
        MemoryByteSource source(bytes.data(), int64_t(bytes.size()));
        EXPECT_EQ(ReadHdrSideCarThumbnail(&source, &thumb), 0);
    }
}

TEST(TrailerBlocks, SideCarNames) {
    // The dot of the extension becomes an underscore before .HDR is added, so rose.bmp and
    // rose.tif get different side cars. Without an extension the underscore is still added, and a
    // dot in a folder name does not count.
    struct Case {
        const char* path;
        const char* sideCar;
    } cases[] = {{"/pictures/rose.bmp", "/pictures/rose_bmp.HDR"},
                 {"/pictures/rose", "/pictures/rose_.HDR"},
                 {"/pic.tures/rose", "/pic.tures/rose_.HDR"},
                 {"rose.tif", "rose_tif.HDR"}};
    for (const Case& c : cases) {
        std::string path = c.path;
        MakeHdrFileName(path);
        EXPECT_EQ(path, c.sideCar);
    }
}

} // namespace
