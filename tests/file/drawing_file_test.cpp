// The drawing file reader on fixtures made by a test-only writer, with the rows stored raw
// or imploded by a literal-only implode.
#include "file/drawing_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Writes the low byte first; the cast to unsigned keeps the shifts well defined for negative
// values.
void PutInt32(Bytes& to, int32_t value) {
    for (int i = 0; i < 4; i++)
        to.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

// Implode with uncoded literals only: every byte as a 0 bit and its 8 bits, then the end
// code (a copy of length 519: a 1 bit, length symbol 15 as seven 0 bits, 255 in 8 bits).
Bytes LiteralImplode(const Bytes& data, int dictionaryBits = 6) {
    // The stream opens with two plain bytes: 0 selects uncoded literals, and the next gives the
    // dictionary size in bits.
    Bytes out{0, uint8_t(dictionaryBits)};
    uint32_t acc = 0;
    int count = 0;
    auto put = [&](uint32_t value, int bits) {
        for (int i = 0; i < bits; i++) {
            // The first bit put lands in bit 0. A data byte 0x01 becomes the bits 0, 1 and seven
            // 0s, so 0x02 is written and one 0 bit waits in acc.
            acc |= ((value >> i) & 1u) << count;
            if (++count == 8) out.push_back(uint8_t(acc)), acc = 0, count = 0;
        }
    };
    for (uint8_t byte : data)
        put(0, 1), put(byte, 8);
    put(1, 1), put(0, 7), put(255, 8);
    // Flushes a partly filled byte. One literal takes 9 + 16 = 25 bits and needs it; eight take 72
    // + 16 = 88 bits, exactly 11 bytes, and do not.
    if (count) out.push_back(uint8_t(acc));
    return out;
}

// The factor 7 makes neighbouring rows differ, so a row taken from the wrong place shows. The sum
// wraps at 256: (83, 83) gives 664, stored as 152.
uint8_t Index(int x, int y) {
    return uint8_t(x + 7 * y);
}

// height rows of rowLength bytes, bottom row first; the padding bytes are 0xEE.
Bytes Rows(int32_t rowLength, int32_t width, int32_t height) {
    Bytes rows;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < rowLength; x++)
            rows.push_back(x < width ? Index(x, y) : 0xEE);
    }
    return rows;
}

// One record as DrawingFile writes it; the next offset is left out because it depends on where the
// record lands in the file.
struct Record {
    int32_t type;
    int32_t compressed;
    Bytes body;
};

Bytes ImageBody(int32_t rowLength, int32_t width, int32_t height, bool imploded) {
    Bytes rows = Rows(rowLength, width, height);
    Bytes body;
    // An imploded body starts with the size of its packed rows, so the rows must be packed before
    // the size is taken; a raw body starts directly with the header.
    if (imploded) rows = LiteralImplode(rows), PutInt32(body, int32_t(rows.size()));
    Bytes header(kDrawingImageHeaderSize, 0);
    // Row length, width and height sit at 8, 12 and 16 of the image header, and the palette
    // follows at 20 with four bytes an entry.
    std::memcpy(&header[8], &rowLength, 4);
    std::memcpy(&header[12], &width, 4);
    std::memcpy(&header[16], &height, 4);
    // The three bytes follow different formulas, so swapped channels show; ExpectPicture rebuilds
    // the same triple from the pixel's index.
    for (int i = 0; i < 256; i++) {
        header[size_t(20 + i * 4)] = uint8_t(i);
        header[size_t(21 + i * 4)] = uint8_t(255 - i);
        header[size_t(22 + i * 4)] = uint8_t(i / 2);
    }
    body.insert(body.end(), header.begin(), header.end());
    body.insert(body.end(), rows.begin(), rows.end());
    return body;
}

// Rows here are imploded even though the tests give the preview record a compressed field of 0.
// Four integers come first: packed size, row length, width and height.
Bytes PreviewBody(int32_t width, int32_t height) {
    Bytes data = LiteralImplode(Rows(width, width, height), 4);
    Bytes body;
    for (int32_t v : {int32_t(data.size()), width, width, height})
        PutInt32(body, v);
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

// The records in order, each next offset pointing to the following header, then the end.
Bytes DrawingFile(const std::vector<Record>& records,
                  const char* signature = DRAWING_FILE_SIGNATURE) {
    // The extra 1 keeps the signature's terminating zero in the file, so the first record starts
    // right after it.
    Bytes file(signature, signature + std::strlen(signature) + 1);
    for (const Record& record : records) {
        PutInt32(file, record.type);
        // The type is already written, so size() is 4 past the record's start; 8 more cover this
        // field and the compressed field. A 33-byte body thus puts the next record 45 bytes after
        // this one.
        PutInt32(file, int32_t(file.size() + 8 + record.body.size()));
        PutInt32(file, record.compressed);
        file.insert(file.end(), record.body.begin(), record.body.end());
    }
    for (int32_t v : {0, 0, 0})
        PutInt32(file, v);
    return file;
}

int Read(const Bytes& file, ImageBuffer* image, uint16_t* status, DrawingRowPoll poll = nullptr,
         int* stopped = nullptr) {
    MemoryByteSource source(file.data(), int64_t(file.size()));
    // Gives the reader a place to store its stop flag when the caller does not ask for it.
    int ignored;
    return ReadDrawingFile(&source, image, poll, stopped ? stopped : &ignored, status);
}

void ExpectPicture(const ImageBuffer& image, int32_t width, int32_t height) {
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint8_t i = Index(x, y);
            const uint8_t want[3] = {i, uint8_t(255 - i), uint8_t(i / 2)};
            // Row y is compared from the start of bits without flipping, since both the file and
            // the buffer hold the bottom row first.
            ASSERT_EQ(std::memcmp(image.bits + y * image.stride + x * 3, want, 3), 0)
                << x << "," << y;
        }
    }
}

TEST(DrawingFile, PreviewAndForeignRecordsAreSkippedRawAndImploded) {
    for (bool imploded : {false, true}) {
        // The reader has to step over a preview and a record of unknown type 7 before the image.
        // Row length 103 for width 100 leaves three padding bytes a row that must not reach the
        // picture.
        Bytes file =
            DrawingFile({{DRAWING_RECORD_PREVIEW, 0, PreviewBody(120, 90)},
                         {7, 0, Bytes(33, 0x42)},
                         {DRAWING_RECORD_IMAGE, imploded, ImageBody(103, 100, 5, imploded)}});
        ImageBuffer image;
        uint16_t status = 0;
        ASSERT_EQ(Read(file, &image, &status), 1) << imploded;
        EXPECT_EQ(status, DRAWING_STATUS_OK);
        ExpectPicture(image, 100, 5);
        FreeImage(&image);
    }
}

TEST(DrawingFile, PreviewShowsItsLowerLeftPart) {
    Bytes file =
        DrawingFile({{7, 0, Bytes(5, 1)}, {DRAWING_RECORD_PREVIEW, 0, PreviewBody(120, 90)}});
    MemoryByteSource source(file.data(), int64_t(file.size()));
    ImageBuffer thumb;
    ASSERT_EQ(ReadDrawingFileThumbnail(&source, &thumb), 1);
    // The 120 x 90 preview is cropped to 84 x 84, not scaled, so a probe keeps its own x and y in
    // the source.
    ASSERT_EQ(thumb.width, 84);
    ASSERT_EQ(thumb.height, 84);
    struct Probe {
        int x, y;
    } probes[] = {{0, 0}, {83, 0}, {5, 83}, {83, 83}};
    for (const Probe& p : probes) {
        uint8_t i = Index(p.x, p.y);
        uint8_t want[3] = {0, 0, 0};
        // Preview pixels are indices into a fixed palette that starts with a 6 x 6 x 6 cube in
        // steps of 51. Probe (83, 0) has index 83: 83 % 6 = 5, 13 % 6 = 1 and 83 / 36 = 2 give
        // 255, 51, 102.
        if (i < 216)
            want[0] = uint8_t(51 * (i % 6)), want[1] = uint8_t(51 * (i / 6 % 6)),
            want[2] = uint8_t(51 * (i / 36));
        else if (i < 236)
            std::memset(want, 255 * (i - 215) / 21, 3);
        EXPECT_EQ(std::memcmp(thumb.bits + p.y * thumb.stride + p.x * 3, want, 3), 0)
            << p.x << "," << p.y;
    }
    FreeImage(&thumb);

    Bytes noPreview = DrawingFile({{DRAWING_RECORD_IMAGE, 0, ImageBody(4, 4, 4, false)}});
    MemoryByteSource other(noPreview.data(), int64_t(noPreview.size()));
    EXPECT_EQ(ReadDrawingFileThumbnail(&other, &thumb), 0);
}

TEST(DrawingFile, FilesWithoutTheirImageRecord) {
    // The signature decides which record type counts as the image: each of the first two files
    // holds a sound image record, but of the type that belongs to the other signature.
    Bytes texture = DrawingFile({{DRAWING_RECORD_IMAGE, 0, ImageBody(4, 4, 4, false)}},
                                YARN_DYED_TEXTURE_SIGNATURE);
    Bytes drawing = DrawingFile({{DRAWING_RECORD_TEXTURE_IMAGE, 0, ImageBody(4, 4, 4, false)}});
    Bytes unsigned_ = drawing;
    unsigned_[5] = 'X';
    struct Case {
        const Bytes* file;
        uint16_t status;
    } cases[] = {{&texture, DRAWING_STATUS_NO_IMAGE},
                 {&drawing, DRAWING_STATUS_NO_IMAGE},
                 {&unsigned_, DRAWING_STATUS_NO_SIGNATURE}};
    for (const Case& c : cases) {
        ImageBuffer image;
        uint16_t status = 0;
        EXPECT_EQ(Read(*c.file, &image, &status), 0);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(image.bits, nullptr);
    }
    Bytes good = DrawingFile({{DRAWING_RECORD_TEXTURE_IMAGE, 0, ImageBody(4, 4, 4, false)}},
                             YARN_DYED_TEXTURE_SIGNATURE);
    ImageBuffer image;
    uint16_t status = 0;
    ASSERT_EQ(Read(good, &image, &status), 1);
    ExpectPicture(image, 4, 4);
    FreeImage(&image);
}

TEST(DrawingFile, BadOffsetsAndHostileSizesAreRefused) {
    // Position of the first record's next offset: past the signature with its terminator and the
    // 4-byte type.
    const size_t firstNext = sizeof DRAWING_FILE_SIGNATURE + 4;
    Bytes pastEnd =
        DrawingFile({{7, 0, Bytes(8, 0)}, {DRAWING_RECORD_IMAGE, 0, ImageBody(4, 4, 4, false)}});
    int32_t beyond = int32_t(pastEnd.size() + 1);
    std::memcpy(&pastEnd[firstNext], &beyond, 4);
    Bytes backwards = pastEnd;
    int32_t start = 0;
    std::memcpy(&backwards[firstNext], &start, 4);

    // Builds a body with two real rows of 8 bytes, then overwrites the sizes in its header, so the
    // header promises what the data does not hold. The imploded form shifts the header by the
    // 4-byte packed size.
    auto withSizes = [](int32_t rowLength, int32_t width, int32_t height, bool imploded) {
        Bytes body = ImageBody(8, 8, 2, imploded);
        size_t at = imploded ? 4 : 0;
        std::memcpy(&body[at + 8], &rowLength, 4);
        std::memcpy(&body[at + 12], &width, 4);
        std::memcpy(&body[at + 16], &height, 4);
        return DrawingFile({{DRAWING_RECORD_IMAGE, imploded, body}});
    };
    Bytes negativeCompressed = withSizes(8, 8, 2, true);
    int32_t minusOne = -1;
    // Eight bytes past the next offset the body begins, and an imploded body begins with its
    // packed size, which becomes -1 here.
    std::memcpy(&negativeCompressed[firstNext + 8], &minusOne, 4);
    // The sizes of 2000000000 also test the arithmetic: at three bytes a pixel the product is
    // 1.2e19, beyond a signed 64-bit integer, while 1 << 30 gives about 3.5e18, which still fits.
    struct Case {
        Bytes file;
        uint16_t status;
    } cases[] = {{pastEnd, DRAWING_STATUS_BAD_OFFSET},
                 {backwards, DRAWING_STATUS_BAD_OFFSET},
                 {withSizes(1 << 30, 1 << 30, 1 << 30, false), DRAWING_STATUS_SHORT_READ},
                 {withSizes(1 << 30, 1 << 30, 1 << 30, true), DRAWING_STATUS_NO_MEMORY},
                 {withSizes(2000000000, 2000000000, 2000000000, true), DRAWING_STATUS_NO_MEMORY},
                 {withSizes(7, 8, 2, false), DRAWING_STATUS_NO_IMAGE},
                 {withSizes(8, 8, 0, true), DRAWING_STATUS_NO_IMAGE},
                 {withSizes(8, 8, 5, false), DRAWING_STATUS_SHORT_READ},
                 {negativeCompressed, DRAWING_STATUS_SHORT_READ}};
    for (const Case& c : cases) {
        ImageBuffer image;
        uint16_t status = 0;
        EXPECT_EQ(Read(c.file, &image, &status), 0);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(image.bits, nullptr);
    }
}

int s_RowsSeen = 0;
// Asks to stop on exactly the second call, so the counter must be set to 0 before each read.
int StopAfterTwoRows(int32_t) {
    return ++s_RowsSeen == 2;
}

TEST(DrawingFile, StoppingBetweenRows) {
    for (bool imploded : {false, true}) {
        s_RowsSeen = 0;
        Bytes file =
            DrawingFile({{DRAWING_RECORD_IMAGE, imploded, ImageBody(10, 10, 6, imploded)}});
        ImageBuffer image;
        uint16_t status = 0;
        int stopped = 0;
        // A stopped read still returns 1 but leaves no picture, so a caller has to look at the
        // stop flag before using bits.
        EXPECT_EQ(Read(file, &image, &status, StopAfterTwoRows, &stopped), 1);
        EXPECT_EQ(stopped, 1);
        EXPECT_EQ(status, DRAWING_STATUS_STOPPED);
        EXPECT_EQ(s_RowsSeen, 2);
        EXPECT_EQ(image.bits, nullptr);
    }
}

} // namespace
