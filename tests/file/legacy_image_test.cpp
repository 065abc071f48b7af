// The legacy image reader on files built by a test-only writer: header, palette, a stream
// that is decoded and dropped, then the pixel stream.
#include "file/legacy_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// One code of the stream with its own width, so a test can write streams whose width changes
// midway.
struct Code {
    int32_t value, bits;
};

// Codes packed least significant bit first into sub-blocks; the terminating zero-length
// sub-block only when asked, since the second stream follows the first one's last sub-block.
std::vector<uint8_t> PackStream(int32_t codeSize, const std::vector<Code>& codes, bool terminate) {
    std::vector<uint8_t> packed;
    uint32_t acc = 0;
    int32_t count = 0;
    for (const Code& code : codes) {
        // Fewer than 8 bits are left over from the code before, so a 9-bit code always fits in the
        // 32-bit accumulator.
        acc |= uint32_t(code.value) << count;
        count += code.bits;
        for (; count >= 8; count -= 8, acc >>= 8)
            packed.push_back(uint8_t(acc));
    }
    // The last bits go out in a byte filled up with zeros.
    if (count > 0) packed.push_back(uint8_t(acc));
    std::vector<uint8_t> stream{uint8_t(codeSize)};
    // A sub-block's length is a single byte, so the packed data is cut at 255 bytes, each piece
    // behind its length.
    for (size_t at = 0; at < packed.size(); at += 255) {
        size_t length = std::min<size_t>(255, packed.size() - at);
        stream.push_back(uint8_t(length));
        stream.insert(stream.end(), packed.begin() + long(at), packed.begin() + long(at + length));
    }
    if (terminate) stream.push_back(0);
    return stream;
}

// Literal codes only, with a clear code before the table would widen the codes.
std::vector<Code> LiteralCodes(int32_t codeSize, const std::vector<uint8_t>& indices, bool end) {
    int32_t clear = 1 << codeSize, bits = codeSize + 1;
    std::vector<Code> codes;
    for (size_t i = 0; i < indices.size(); i++) {
        // For code size 8 this sends a clear code every 254 literals. The first literal after it
        // adds no table entry and the other 253 fill 258 to 510, so the table stays below 512 and
        // 9-bit codes remain right.
        if (i % size_t(clear - 2) == 0) codes.push_back({clear, bits});
        codes.push_back({indices[i], bits});
    }
    if (end) codes.push_back({clear + 1, bits});
    return codes;
}

std::vector<uint8_t> LegacyFile(int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                                int16_t a = 3, int16_t b = 5) {
    std::vector<uint8_t> file;
    // Five 16-bit values, low byte first, so the signature -8 becomes the bytes F8 FF.
    for (int16_t v : {int16_t(-8), int16_t(width), int16_t(height), a, b}) {
        file.push_back(uint8_t(v));
        file.push_back(uint8_t(uint16_t(v) >> 8));
    }
    // The reader skips a * b + 8 bytes here, 23 by default. The max keeps a negative product, as
    // with -1 and 100, from shrinking the file.
    file.resize(file.size() + size_t(std::max(0, a * b + 8)), 0x77);
    for (int i = 0; i < 192; i++) { // red i, green 2i, blue 3i in 6 bits, entry 3 of 70s
        file.push_back(i == 3 ? 70 : uint8_t(i & 63));
        file.push_back(i == 3 ? 70 : uint8_t((2 * i) & 63));
        file.push_back(i == 3 ? 70 : uint8_t((3 * i) & 63));
    }
    file.resize(file.size() + 3328, 0x66);
    // Carries 600 literals, 3 clear codes and an end code, 604 * 9 = 5436 bits or 680 bytes, so
    // the dropped stream spans three sub-blocks of 255, 255 and 170.
    std::vector<uint8_t> first =
        PackStream(8, LiteralCodes(8, std::vector<uint8_t>(600, 9), true), false);
    file.insert(file.end(), first.begin(), first.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// Here y counts from the top, while bits holds the bottom row first.
const uint8_t* PictureRow(const ImageBuffer& image, int y) {
    return image.bits + int64_t(image.height - 1 - y) * image.stride;
}

// Expected colour of a palette entry: 6-bit values times 4, blue first. Entry 3 holds 70, and 70 *
// 4 = 280 leaves 24 in a byte; indices from 192 up have no entry and come out black.
std::vector<uint8_t> Bgr(int index) {
    if (index == 3) return {24, 24, 24};
    if (index >= 192) return {0, 0, 0};
    return {uint8_t(((3 * index) & 63) * 4), uint8_t(((2 * index) & 63) * 4),
            uint8_t((index & 63) * 4)};
}

void ExpectPixel(const ImageBuffer& image, int x, int y, const std::vector<uint8_t>& bgr) {
    EXPECT_EQ(std::memcmp(PictureRow(image, y) + x * 3, bgr.data(), 3), 0) << x << "," << y;
}

int Read(const std::vector<uint8_t>& file, ImageBuffer* image) {
    MemoryByteSource source(file.data(), int64_t(file.size()));
    return ReadLegacyImage(&source, image);
}

TEST(LegacyImage, FullPictureFromTheTopRowDown) {
    std::vector<uint8_t> indices;
    // Pixel 5 gets index 200, beyond the 192 entries, and pixel 6 below gets entry 3 with its
    // oversized values.
    for (int i = 0; i < 4 * 3; i++)
        indices.push_back(uint8_t(i == 5 ? 200 : i * 10 + 1));
    indices[6] = 3;
    ImageBuffer image;
    ASSERT_EQ(Read(LegacyFile(4, 3, PackStream(8, LiteralCodes(8, indices, true), true)), &image),
              1);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    for (int i = 0; i < 12; i++)
        ExpectPixel(image, i % 4, i / 4, Bgr(indices[size_t(i)]));
    FreeImage(&image);
}

// With code size 2, clear is 4, end is 5 and the first free entry is 6. The first 6 defines itself
// as 1 1, the second adds entry 7 as 1 1 1, and the table then reaches 8, so code 7 is sent in 4
// bits.
TEST(LegacyImage, TableStringsAndWideningCodes) {
    // n = 2: clear, 0, 6 (the string not yet in the table), 6, 7 once codes are 4 bits wide.
    std::vector<Code> codes = {{4, 3}, {1, 3}, {6, 3}, {6, 3}, {7, 4}, {5, 4}};
    ImageBuffer image;
    ASSERT_EQ(Read(LegacyFile(10, 1, PackStream(2, codes, true)), &image), 1);
    // 1 | 1 1 | 1 1 | 1 1 1: row of ten pixels of entry 1 minus the last two, which are black.
    for (int x = 0; x < 8; x++)
        ExpectPixel(image, x, 0, Bgr(1));
    // The stream ends inside the first row, which has no earlier row to repeat, so the remaining
    // pixels are black.
    ExpectPixel(image, 8, 0, {0, 0, 0});
    FreeImage(&image);
}

TEST(LegacyImage, StreamEndingMidRowRepeatsThePreviousRow) {
    std::vector<uint8_t> indices;
    for (int i = 0; i < 15; i++)
        indices.push_back(uint8_t(i + 1));
    ImageBuffer image;
    ASSERT_EQ(
        Read(LegacyFile(10, 10, PackStream(8, LiteralCodes(8, indices, false), true)), &image), 1);
    // Fifteen indices fill row 0 with 1 to 10 and half of row 1 with 11 to 15. The rest of row 1
    // repeats row 0, so x = 5 shows entry 6, and rows never begun stay black.
    for (int x = 0; x < 10; x++) {
        ExpectPixel(image, x, 0, Bgr(x + 1));
        ExpectPixel(image, x, 1, Bgr(x < 5 ? x + 11 : x + 1));
        for (int y = 2; y < 10; y++)
            ExpectPixel(image, x, y, {0, 0, 0});
    }
    FreeImage(&image);
}

TEST(LegacyImage, BrokenPixelStreamsKeepWhatCameBefore) {
    ImageBuffer image;
    // A code size just outside the accepted range yields a black picture, not a failed read,
    // because the header and palette were sound.
    for (int codeSize : {1, 9}) {
        std::vector<uint8_t> stream = PackStream(8, LiteralCodes(8, {1, 2, 3, 4}, true), true);
        stream[0] = uint8_t(codeSize);
        ASSERT_EQ(Read(LegacyFile(2, 2, stream), &image), 1);
        for (int i = 0; i < 4; i++)
            ExpectPixel(image, i % 2, i / 2, {0, 0, 0});
        FreeImage(&image);
    }
    // After clear, 1 and 2 the next entry is 259: code 261 is two above it.
    std::vector<Code> codes = {{256, 9}, {1, 9}, {2, 9}, {261, 9}, {4, 9}, {257, 9}};
    // The read still succeeds: decoding stops at the bad code, so the literal 4 behind it is not
    // drawn.
    ASSERT_EQ(Read(LegacyFile(4, 1, PackStream(8, codes, true)), &image), 1);
    ExpectPixel(image, 0, 0, Bgr(1));
    ExpectPixel(image, 1, 0, Bgr(2));
    ExpectPixel(image, 2, 0, {0, 0, 0});
    FreeImage(&image);
}

TEST(LegacyImage, RefusedHeaders) {
    std::vector<uint8_t> pixels = PackStream(8, LiteralCodes(8, {1}, true), true);
    std::vector<uint8_t> otherSignature = LegacyFile(1, 1, pixels);
    otherSignature[0] = 0xF7;
    // In order: a wrong signature, zero width, negative height, a negative skip of -100 + 8 = -92,
    // and a file that ends inside the header.
    std::vector<std::vector<uint8_t>> files = {otherSignature,
                                               LegacyFile(0, 1, pixels),
                                               LegacyFile(1, -5, pixels),
                                               LegacyFile(1, 1, pixels, -1, 100),
                                               {0xF8, 0xFF, 1, 0}};
    std::vector<uint8_t> skipBeyond = LegacyFile(1, 1, pixels);
    // Bytes 6 to 9 are a and b, both set to 0x03E8 = 1000, so the skip of 1000008 bytes runs past
    // the end of the file.
    skipBeyond[6] = 0xE8, skipBeyond[7] = 0x03, skipBeyond[8] = 0xE8, skipBeyond[9] = 0x03;
    files.push_back(skipBeyond);
    for (const std::vector<uint8_t>& file : files) {
        ImageBuffer image;
        EXPECT_EQ(Read(file, &image), 0);
        EXPECT_EQ(image.bits, nullptr);
    }
}

} // namespace
