// Stitch files and their pictures: the writers' bytes, the reader's checks, and damaged files.
#include "stitch_fixture.h"

#include "file/byte_source.h"
#include "file/trailer_chain.h"
#include "knit/stitch_dib.h"

#include <cstring>

namespace {

using StitchFiles = StitchImage;

// A 1064-byte header of the given form followed by its pixel rows.
std::vector<uint8_t> Dib(int32_t w, int32_t h, int bits, uint32_t compression, int64_t imageSize) {
    // The 40-byte info header is followed by 1024 bytes, room for 256 four-byte palette entries;
    // bit masks go at the start of that room. Both stay zero unless a test fills them.
    std::vector<uint8_t> d(size_t(kStitchDibInfoSize), 0);
    PutI32(d, 0, 40), PutI32(d, 4, w), PutI32(d, 8, h);
    d[12] = 1, d[14] = uint8_t(bits);
    PutI32(d, 16, int32_t(compression)), PutI32(d, 20, int32_t(imageSize));
    // Rows are added only for a plausible size. A header that claims 1 << 30 bytes therefore comes
    // with no rows, and the test need not allocate what it claims.
    if (imageSize > 0 && imageSize < (1 << 24)) d.resize(d.size() + size_t(imageSize), 0x11);
    return d;
}

// Rows are padded to four bytes: three 24-bit pixels take 9 bytes, stored as 12, so two rows need
// 24 and a size of 23 is refused. The 16385-wide case has enough data for its padded row and is
// refused for its width. A negative height means rows stored from the top, and it decodes to a
// positive height.
TEST(StitchDib, EveryDepthAndMaskFormDecodesAndLyingHeadersAreRefused) {
    struct Case {
        int32_t w, h;
        int bits;
        uint32_t compression;
        int64_t imageSize;
        int ok;
    } cases[] = {
        {3, 2, 24, 0, 24, 1},      {3, 2, 32, 0, 24, 1}, {3, 2, 16, 0, 16, 1},
        {3, 2, 16, 3, 16, 1},      {3, 2, 32, 3, 24, 1}, {9, 2, 1, 0, 8, 1},
        {3, 2, 4, 0, 8, 1},        {3, 2, 8, 0, 8, 1},   {3, -2, 24, 0, 24, 1},
        {3, 2, 24, 0, 23, 0},      {0, 2, 24, 0, 24, 0}, {16385, 1, 8, 0, 16388, 0},
        {3, 2, 24, 1, 24, 0},      {3, 2, 24, 3, 24, 0}, {3, 2, 2, 0, 8, 0},
        {3, 2, 24, 0, 1 << 30, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> d = Dib(c.w, c.h, c.bits, c.compression, c.imageSize);
        DibPixels pixels;
        int64_t used = 0;
        EXPECT_EQ(DecodeStitchDib(d.data(), int64_t(d.size()), &pixels, &used), c.ok)
            << c.w << "x" << c.h << " " << c.bits << " bits";
        if (!c.ok) continue;
        // The used count takes in the header and the rows, so a caller can tell where the picture
        // ends.
        EXPECT_EQ(used, int64_t(d.size()));
        EXPECT_EQ(pixels.height, c.h < 0 ? -c.h : c.h);
    }
    std::vector<uint8_t> d = Dib(3, 2, 24, 0, 24);
    // Apart from this byte the header is the same as the first accepted case, so the refusal can
    // only come from the header size.
    d[0] = 41;
    DibPixels pixels;
    int64_t used = 0;
    EXPECT_EQ(DecodeStitchDib(d.data(), int64_t(d.size()), &pixels, &used), 0) << "biSize 41";
}

TEST(StitchDib, SixteenBitMasksScaleEachChannelToFullRange) {
    std::vector<uint8_t> d = Dib(1, 1, 16, 3, 4);
    // The masks for red, green and blue directly follow the 40-byte header, in that order.
    PutI32(d, 40, 0xF800), PutI32(d, 44, 0x07E0), PutI32(d, 48, 0x001F);
    // The pixel is the little-endian value 0x001F. Its blue field holds 31 of 31, which must
    // become 255 and not 31 or 248; decoded rows put blue first.
    d[kStitchDibInfoSize] = 0x1F; // pure blue in 5-6-5
    d[kStitchDibInfoSize + 1] = 0x00;
    DibPixels pixels;
    int64_t used = 0;
    ASSERT_EQ(DecodeStitchDib(d.data(), int64_t(d.size()), &pixels, &used), 1);
    EXPECT_EQ(pixels.rows[0], 255);
    EXPECT_EQ(pixels.rows[1], 0);
    EXPECT_EQ(pixels.rows[2], 0);
}

TEST_F(StitchFiles, AFileFromOnePictureHoldsItThriceThenTheHeaderAndReadsBackWithBothGrids) {
    std::string path = folder + "Moss";
    ASSERT_EQ(WriteTestStitchFile(path, 3, 2, 30, 12), 1);
    std::vector<uint8_t> bytes = FileBytes(path);
    // A block is the header, the rows and then its record: 1064 + 92 * 12 + 148 = 2316 bytes.
    // Three blocks and the closing record make 7096.
    int64_t pictureBlock = kStitchDibInfoSize + 92 * 12 + kTrailerRecordSize; // rows padded to 92
    ASSERT_EQ(int64_t(bytes.size()), 3 * pictureBlock + kTrailerRecordSize);
    const char* markers[] = {kS1StitchMarker, kS2StitchMarker, kPrintStitchMarker};
    for (int i = 0; i < 3; ++i) {
        // The record comes after the picture it describes, so the first one starts at 2316 - 148 =
        // 2168.
        size_t record = size_t((i + 1) * pictureBlock - kTrailerRecordSize);
        EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[record]), markers[i]);
        EXPECT_EQ(GetI32(bytes, record + 32), 1);
        EXPECT_EQ(GetI32(bytes, record + 36), 30);
        // The block size counts the record itself as well as the picture, so a reader that starts
        // at the end of the file can step back over the whole block.
        EXPECT_EQ(GetI32(bytes, record + 44), int32_t(pictureBlock));
        for (size_t z = record + 48; z < record + kTrailerRecordSize; ++z)
            ASSERT_EQ(bytes[z], 0) << "reserved bytes are zero";
    }
    size_t header = bytes.size() - kTrailerRecordSize;
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[header]), kStitchHeaderMarker);
    // In the header record the fields at 36 and 40 hold stitches and rows, where a picture's
    // record has its width at 36. The marker decides how they are read.
    EXPECT_EQ(GetI32(bytes, header + 36), 3);
    EXPECT_EQ(GetI32(bytes, header + 40), 2);
    EXPECT_EQ(GetI32(bytes, header + 44), kTrailerRecordSize);

    StitchRecord r = ReadStitchFile(path.c_str(), kS1StitchMarker, kS2StitchMarker);
    ASSERT_EQ(r.state, kStitchLibrary);
    EXPECT_STREQ(r.name, "Moss");
    EXPECT_EQ(r.stitches, 3);
    EXPECT_EQ(r.rows, 2);
    ASSERT_NE(r.smallPictures, nullptr);
    ASSERT_NE(r.largePictures, nullptr);
    // The file does hold a print picture, but reading it does not build the print cells.
    EXPECT_EQ(r.printPictures, nullptr);
    // 30 x 12 is scaled to 24 x 10 before it is cut into six 8 x 5 cells.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r.smallPictures[i]->width, 8);
        EXPECT_EQ(r.smallPictures[i]->height, 5);
        // The large cells are cut from the same 30 x 12 picture, scaled up to 60 wide for three
        // cells of 20.
        EXPECT_EQ(r.largePictures[i]->width, 20);
    }
    ReleaseStitchRecordParts(&r);
}

// The caller names the markers it expects. The same file is unusable under the library markers and
// loads under the page markers, and a refused record holds no bitmap, so only the second one is
// released.
TEST_F(StitchFiles, PageFilesNeedThePageMarkers) {
    std::string path = folder + "row 1 1 Moss";
    ASSERT_EQ(WriteTestStitchFile(path, 1, 1, 8, 5, kS1PageStitchMarker, kS2PageStitchMarker), 1);
    StitchRecord wrong = ReadStitchFile(path.c_str(), kS1StitchMarker, kS2StitchMarker);
    EXPECT_EQ(wrong.state, kStitchUnusable);
    EXPECT_EQ(wrong.smallBitmap, nullptr);
    StitchRecord right = ReadStitchFile(path.c_str(), kS1PageStitchMarker, kS2PageStitchMarker);
    EXPECT_EQ(right.state, kStitchLibrary);
    EXPECT_STREQ(right.name, "row 1 1 Moss");
    ReleaseStitchRecordParts(&right);
}

TEST_F(StitchFiles, DamagedFilesReadAsUnusableWithNothingLeftToFree) {
    std::string good = folder + "good";
    ASSERT_EQ(WriteTestStitchFile(good, 2, 2, 16, 10), 1);
    const std::vector<uint8_t> bytes = FileBytes(good);
    // Rows of 16 pixels take 48 bytes with no padding, so the first record starts at 1064 + 480 =
    // 1544.
    size_t last = bytes.size() - kTrailerRecordSize, firstRecord = kStitchDibInfoSize + 48 * 10;
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers. They get the
        // offsets of the last and the first record; offsets 4 and 20 are the width and image size
        // in the first picture's own header.
        void (*damage)(std::vector<uint8_t>&, size_t last, size_t first);
    } cases[] = {
        {"unknown marker", [](std::vector<uint8_t>& b, size_t l, size_t) { b[l] = 'X'; }},
        {"zero block size",
         [](std::vector<uint8_t>& b, size_t l, size_t) { PutI32(b, l + 44, 0); }},
        {"looping block size",
         [](std::vector<uint8_t>& b, size_t, size_t f) { PutI32(b, f + 44, 148); }},
        {"block size past the start",
         [](std::vector<uint8_t>& b, size_t, size_t f) { PutI32(b, f + 44, 1 << 30); }},
        {"no stitches", [](std::vector<uint8_t>& b, size_t l, size_t) { PutI32(b, l + 36, 0); }},
        {"257 rows", [](std::vector<uint8_t>& b, size_t l, size_t) { PutI32(b, l + 40, 257); }},
        {"lying picture size",
         [](std::vector<uint8_t>& b, size_t, size_t) { PutI32(b, 20, 1 << 28); }},
        {"picture wider than its rows",
         [](std::vector<uint8_t>& b, size_t, size_t) { PutI32(b, 4, 4000); }},
        {"missing header",
         [](std::vector<uint8_t>& b, size_t, size_t) { b.resize(b.size() - 148); }},
        {"truncated", [](std::vector<uint8_t>& b, size_t, size_t) { b.resize(b.size() / 2); }},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh copy of the good bytes, so a refusal is due to that one
        // change.
        std::vector<uint8_t> damaged = bytes;
        c.damage(damaged, last, firstRecord);
        std::string path = folder + "damaged";
        PutFileBytes(path, damaged);
        StitchRecord r = ReadStitchFile(path.c_str(), kS1StitchMarker, kS2StitchMarker);
        EXPECT_EQ(r.state, kStitchUnusable) << c.what;
        EXPECT_EQ(r.smallBitmap, nullptr) << c.what;
        EXPECT_EQ(r.smallPictures, nullptr) << c.what;
    }
    // A file that cannot be opened gives the same state as a damaged one, so callers have one
    // failure to test for.
    StitchRecord missing =
        ReadStitchFile((folder + "nothing").c_str(), kS1StitchMarker, kS2StitchMarker);
    EXPECT_EQ(missing.state, kStitchUnusable);
}

} // namespace
