// The kit's straight reads of its own uncompressed bitmaps and TIFF files, held to ImageMagick's
// decode of the same bytes; every other or damaged file is left to ImageMagick, and loads as
// it always did.
#include "plain_readers.h"
#include "platform/imaging.h"
#include "platform/imaging_save.h"
#include "temp_folder.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A picture as the kit hands it on: sides, dots per inch, bottom-up rows with zero padding.
struct Decoded {
    // Stays false when ImageMagick gives no picture; ExpectSamePicture then stops before it
    // compares empty rows.
    bool read = false;
    // Zero dots mean that no usable resolution was stated.
    int32_t width = 0, height = 0, xDots = 0, yDots = 0;
    std::vector<uint8_t> rows;
};

int32_t KitDots(const Magick::Image& image, double resolution) {
    // ImageMagick may state dots per centimetre: 28.35 becomes 72.009 and then 72 dots per inch.
    if (image.resolutionUnits() == Magick::PixelsPerCentimeterResolution) resolution *= 2.54;
    // Zero, negative and not-a-number values fail the first comparison, and those above a million
    // the second; all of them give 0. The range is tested before the rounding so that the result
    // fits an int32_t.
    return resolution > 0 && resolution <= 1e6 ? int32_t(std::lround(resolution)) : 0;
}

// ImageMagick's own reading of the first picture; every pixel must be opaque, or the kit would
// flatten it on white. Without an alpha channel ImageMagick leaves the alpha it exports undefined.
Decoded MagickDecode(const std::string& bytes) {
    Decoded out;
    Magick::Image image;
    // Reads the first picture only, even when the bytes hold several.
    image.subImage(0);
    image.subRange(1);
    try {
        // A warning still leaves a usable picture, so it is ignored. Its handler must come before
        // the one for Exception, its base class, which would otherwise catch it.
        image.read(Magick::Blob(bytes.data(), bytes.size()));
    } catch (const Magick::Warning&) {
    } catch (const Magick::Exception& error) {
        // A bitmap followed by other data is reported, but read whole; the kit takes it.
        if (!std::strstr(error.what(), "LengthAndFilesizeDoNotMatch") &&
            !std::strstr(error.what(), "length and filesize do not match"))
            return out;
    }
    out.read = true;
    out.width = int32_t(image.columns());
    out.height = int32_t(image.rows());
    out.xDots = KitDots(image, image.xResolution());
    out.yDots = KitDots(image, image.yResolution());
    // Rows are rounded up to four bytes, 15 to 16 for width 5. Filling with zeros fixes the
    // padding too, because the later comparison covers every byte of the rows.
    size_t stride = (size_t(out.width) * 3 + 3) / 4 * 4;
    out.rows.assign(stride * size_t(out.height), 0);
    std::vector<uint8_t> bgra(size_t(out.width) * 4);
    for (int32_t y = 0; y < out.height; ++y) {
        image.write(0, y, size_t(out.width), 1, "BGRA", Magick::CharPixel, bgra.data());
        // ImageMagick counts rows from the top and the buffer starts with the bottom one, so y = 0
        // lands in the last row.
        uint8_t* row = out.rows.data() + size_t(out.height - 1 - y) * stride;
        for (int32_t x = 0; x < out.width; ++x) {
            if (image.matte()) {
                EXPECT_EQ(bgra[x * 4 + 3], 255) << x << "," << y;
            }
            std::memcpy(row + x * 3, &bgra[x * 4], 3);
        }
    }
    return out;
}

// Copies the pixels, padding included, so the result outlives the image; the caller still has to
// free the image.
Decoded FromBuffer(const ImageBuffer& image) {
    Decoded out{true, image.width, image.height, image.xResolution, image.yResolution, {}};
    out.rows.assign(image.bits, image.bits + size_t(image.stride) * size_t(image.height));
    return out;
}

// Which of the readers takes the bytes, and what it makes of them.
int PlainRead(const std::string& bytes, Decoded* decoded) {
    // The BMP reader goes first, and only its IMAGING_ERROR_FORMAT passes the bytes on to the TIFF
    // reader; any other answer stands. The cast only satisfies fmemopen's signature, as the stream
    // is opened for reading.
    ImageBuffer image;
    FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    int result = ReadPlainBmp(file, bytes.size(), GetImagingLimits(), &image);
    std::fclose(file);
    if (result == IMAGING_ERROR_FORMAT)
        result = ReadPlainTiff(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                               GetImagingLimits(), &image);
    // The copy has to come before FreeImage, which also runs after a refusal.
    if (result == IMAGING_OK) *decoded = FromBuffer(image);
    FreeImage(&image);
    return result;
}

// A failed ASSERT leaves only this function, so the caller goes on and still frees its image. The
// sides are compared first, as a byte position means nothing between pictures of different shape.
void ExpectSamePicture(const Decoded& kit, const Decoded& magick) {
    ASSERT_TRUE(magick.read);
    ASSERT_EQ(kit.width, magick.width);
    ASSERT_EQ(kit.height, magick.height);
    EXPECT_EQ(kit.xDots, magick.xDots);
    EXPECT_EQ(kit.yDots, magick.yDots);
    ASSERT_EQ(kit.rows.size(), magick.rows.size());
    for (size_t i = 0; i < kit.rows.size(); ++i)
        ASSERT_EQ(kit.rows[i], magick.rows[i]) << "byte " << i;
}

// Every byte differs from its neighbours, so a row or channel out of place shows; a palette
// area uses every entry.
struct Area {
    // paletteCount bounds the indices in pixels; Written fills all 256 palette entries whatever
    // the count.
    int32_t width, height, paletteCount;
    std::vector<uint8_t> pixels;
    uint8_t palette[256 * 4] = {};
};

// The area's rows are packed without padding, while the buffer's rows lie rowBytes apart. The
// length of a packed row comes from the total: 45 bytes over 3 rows give 15 for five 24-bit
// pixels.
int SupplyRows(uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes, void* user) {
    const Area* area = static_cast<const Area*>(user);
    size_t bytes = area->pixels.size() / size_t(area->height);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(buffer + i * rowBytes, area->pixels.data() + size_t(first + i) * bytes, bytes);
    return 1;
}

std::string Written(int32_t format, int32_t bits, int32_t width, int32_t height, int32_t dpi,
                    int32_t paletteCount = 256) {
    // Width times height times bits / 8, with no row padding, as SupplyRows expects.
    Area area{width, height, paletteCount, std::vector<uint8_t>(size_t(width) * height * bits / 8)};
    // Indices stay below paletteCount: with 16 they run 0, 7, 14, 5. The 24-bit bytes run 5, 42,
    // 79, and i / 251 shifts the pattern so that it does not simply repeat every 256 bytes.
    for (size_t i = 0; i < area.pixels.size(); ++i)
        area.pixels[i] = bits == 8 ? uint8_t(i * 7 % paletteCount) : uint8_t(i * 37 + i / 251 + 5);
    for (int i = 0; i < 256 * 4; ++i)
        area.palette[i] = i % 4 == 3 ? 0 : uint8_t(i * 53 + 11);
    KitSaveRequest request;
    request.format = format;
    request.width = width;
    request.height = height;
    // Area and file have the same depth, so the save needs no change of depth and the pixels can
    // be compared exactly.
    request.areaBits = request.fileBits = bits;
    request.palette = area.palette;
    request.paletteCount = paletteCount;
    request.resolution = dpi;
    // SupplyRows gets the local area through userData, so the encoding has to finish before this
    // function returns, as it does below.
    request.rows = SupplyRows;
    request.userData = &area;
    std::string bytes;
    EXPECT_EQ(EncodeImageArea(&request, &bytes), IMAGING_OK);
    return bytes;
}

// Writes the value lowest byte first over four bytes that must already exist; the string does not
// grow.
void Put32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// Takes the bytes by value, so one written file can serve as the base of many cases, and calls can
// be nested to change two fields.
std::string With32(std::string bytes, size_t at, uint32_t value) {
    Put32(bytes, at, value);
    return bytes;
}

// The 124-byte header of the 24-bit writer cut to the 40 bytes of the plain one.
std::string WithShortHeader(const std::string& bmp) {
    // Keeps the 14-byte file header and the first 40 header bytes, and drops the next 84. The file
    // size (2), the pixel offset (10, now 14 + 40 = 54) and the header size (14) must then be put
    // right to match.
    std::string bytes = bmp.substr(0, 14 + 40) + bmp.substr(14 + 124);
    Put32(bytes, 2, uint32_t(bytes.size()));
    Put32(bytes, 10, 54);
    Put32(bytes, 14, 40);
    return bytes;
}

// The rows stored top first, as a negative height says.
std::string TopDown(const std::string& bmp, int32_t height) {
    // Reads the low two bytes of the pixel offset, enough for the small headers written here. The
    // row size is then what remains divided by the height, padding included, so no other data may
    // follow the pixels.
    uint32_t at = uint8_t(bmp[10]) | uint8_t(bmp[11]) << 8;
    size_t row = (bmp.size() - at) / size_t(height);
    std::string bytes = bmp.substr(0, at);
    for (int32_t y = height - 1; y >= 0; --y)
        bytes += bmp.substr(at + size_t(y) * row, row);
    // The height field at 22 is signed: 3 becomes -3, stored as 0xFFFFFFFD.
    return With32(bytes, 22, uint32_t(-height));
}

// The name is more than a label: one that begins with "tiff" makes the test expect the format
// "TIFF", and any other "BMP".
struct TakenCase {
    std::string name;
    std::string bytes;
};

std::vector<TakenCase> TakenFiles() {
    std::vector<TakenCase> cases;
    auto add = [&](const std::string& name, const std::string& bytes) {
        cases.push_back({name, bytes});
    };
    // Widths 1 to 4 leave every row padding (3, 2, 1, 0 bytes at 24 bits; 3, 2, 1, 0 at 8).
    struct Size {
        int32_t width, height, dpi;
    } sizes[] = {{1, 1, 72},  {2, 3, 0},  {3, 2, 300},  {4, 4, 96},
                 {5, 7, 254}, {13, 9, 1}, {1, 130, 600}};
    for (const Size& s : sizes) {
        std::string size = std::to_string(s.width) + "x" + std::to_string(s.height) + " at " +
                           std::to_string(s.dpi);
        add("24-bit bmp " + size, Written(KIT_FORMAT_BMP, 24, s.width, s.height, s.dpi));
        add("8-bit bmp " + size, Written(KIT_FORMAT_BMP, 8, s.width, s.height, s.dpi));
        add("tiff " + size, Written(KIT_FORMAT_TIF, 24, s.width, s.height, s.dpi));
    }
    // Strips of a megabyte and a shorter last one.
    add("tiff of three strips", Written(KIT_FORMAT_TIF, 24, 700, 1100, 300));
    // With two colours the indices alternate between 0 and 1.
    add("8-bit bmp of two colours", Written(KIT_FORMAT_BMP, 8, 9, 5, 72, 2));
    const std::string bmp = Written(KIT_FORMAT_BMP, 24, 5, 3, 300);
    add("24-bit bmp with the short header", WithShortHeader(bmp));
    // A saved picture's blocks follow its pixels; the stated size counts only the bitmap.
    add("bmp with blocks after it", bmp + std::string(40, '\x5A'));
    // An uncompressed bitmap may state an image size of zero, so the reader has to work it out
    // from the sides.
    add("bmp stating no image size", With32(bmp, 34, 0));
    // The values lie around the rounding and the limits: 19 per metre is 0.48 dots per inch and
    // gives 0, 20 is 0.51 and gives 1, and the largest exceeds a million and gives 0. The vertical
    // value is a third of the horizontal one, so swapped axes show from 20 up to 39370.
    for (uint32_t perMetre : {0u, 1u, 19u, 20u, 2835u, 3780u, 11811u, 39370u, 0x7FFFFFFFu})
        add("bmp at " + std::to_string(perMetre) + " per metre",
            With32(With32(bmp, 38, perMetre), 42, perMetre / 3));
    const std::string palette = Written(KIT_FORMAT_BMP, 8, 6, 4, 72);
    // For an 8-bit bitmap a colour count of zero means the full 256, which is what this file
    // holds.
    add("8-bit bmp stating no count of colours", With32(palette, 46, 0));
    return cases;
}

TEST(PlainReaders, WrittenLayoutsReadAsImageMagickDecodesThem) {
    TempFolder folder;
    for (const TakenCase& c : TakenFiles()) {
        SCOPED_TRACE(c.name);
        Decoded plain;
        // This proves that the kit's own reader took the file; the load further down would also
        // succeed by falling back on ImageMagick.
        ASSERT_EQ(PlainRead(c.bytes, &plain), IMAGING_OK);
        const Decoded magick = MagickDecode(c.bytes);
        ExpectSamePicture(plain, magick);
        // Through the kit's load, which tells the callback of every row.
        std::string path = folder / "picture";
        WriteBytes(path, c.bytes);
        ImageBuffer image;
        ImageFileInfo known;
        int64_t rows = 0;
        // Adds up the rows reported by each call. It captures nothing, so it can be passed as a
        // plain function pointer, with the total reached through user.
        auto count = [](void* user, int32_t done, int32_t) {
            *static_cast<int64_t*>(user) += done;
            return 1;
        };
        ASSERT_EQ(LoadImageFileBgr24(path.c_str(), &image, &known, count, &rows), IMAGING_OK);
        // The sum equals the height only if no row is left out or told twice.
        EXPECT_EQ(rows, magick.height);
        EXPECT_EQ(known.width, magick.width);
        EXPECT_EQ(known.height, magick.height);
        EXPECT_STREQ(known.format, c.name.find("tiff") == 0 ? "TIFF" : "BMP");
        ExpectSamePicture(FromBuffer(image), magick);
        FreeImage(&image);
    }
}

// The plain readers must answer IMAGING_ERROR_FORMAT for each of these; result is what the whole
// load then gives.
struct LeftCase {
    std::string name;
    std::string bytes;
    int result; // the kit's load, through ImageMagick
};

std::vector<LeftCase> LeftFiles() {
    const std::string bmp = Written(KIT_FORMAT_BMP, 24, 5, 3, 300);
    const std::string palette = Written(KIT_FORMAT_BMP, 8, 6, 4, 72, 16);
    const std::string tiff = Written(KIT_FORMAT_TIF, 24, 5, 3, 300);
    // The directory follows the 8-byte header and 5 x 3 x 3 = 45 pixel bytes, plus one byte to
    // reach an even offset: 54.
    const size_t tiffDirectory = 8 + 5 * 3 * 3 + 1;
    std::string outOfPalette = palette;
    // A row is 6 indices and 2 bytes of padding, so the third byte from the end is the last pixel
    // of the last stored row. Index 16 is the first one outside a palette of 16.
    outOfPalette[outOfPalette.size() - 3] = char(16);
    std::string bigEndian = tiff;
    // Only the byte order mark changes; the numbers stay little-endian, so the file no longer
    // makes sense under its own mark.
    bigEndian[0] = bigEndian[1] = 'M';
    // BMP fields are changed at fixed offsets: 2 file size, 10 pixel start, 18 width, 22 height,
    // 34 image size, 46 colour count. In the TIFF, entry n starts at tiffDirectory + 2 + n * 12
    // and its value 8 bytes later; a strip of 44 bytes is one short of the 45 needed.
    return {
        {"top-down bmp", TopDown(bmp, 3), IMAGING_OK},
        {"top-down 8-bit bmp", TopDown(palette, 4), IMAGING_OK},
        {"bmp cut in its pixels", bmp.substr(0, bmp.size() - 1), IMAGING_ERROR_DAMAGED},
        {"bmp cut in its header", bmp.substr(0, 60), IMAGING_ERROR_DAMAGED},
        {"8-bit bmp cut in its palette", palette.substr(0, 54 + 30), IMAGING_ERROR_DAMAGED},
        {"bmp stating a larger file", With32(bmp, 2, uint32_t(bmp.size() + 1)),
         IMAGING_ERROR_DAMAGED},
        {"bmp whose pixels start past its end", With32(bmp, 10, uint32_t(bmp.size())),
         IMAGING_ERROR_DAMAGED},
        {"bmp whose pixels start in its header", With32(bmp, 10, 20), IMAGING_ERROR_DAMAGED},
        {"bmp stating a wrong image size", With32(bmp, 34, 7), IMAGING_OK},
        {"bmp wider than its pixels", With32(bmp, 18, 6), IMAGING_ERROR_DAMAGED},
        {"bmp beyond the limits", With32(bmp, 18, 20000), IMAGING_ERROR_TOO_LARGE},
        {"bmp of a huge height", With32(bmp, 22, 0x7FFFFFFF), IMAGING_ERROR_TOO_LARGE},
        {"8-bit bmp with an index beyond its palette", outOfPalette, IMAGING_ERROR_DAMAGED},
        {"8-bit bmp stating more than 256 colours", With32(palette, 46, 257),
         IMAGING_ERROR_DAMAGED},
        {"tiff cut in its pixels", tiff.substr(0, 30), IMAGING_ERROR_DAMAGED},
        {"tiff whose strip is short", With32(tiff, tiffDirectory + 2 + 10 * 12 + 8, 44),
         IMAGING_OK},
        {"tiff whose strip starts past its end",
         With32(tiff, tiffDirectory + 2 + 6 * 12 + 8, uint32_t(tiff.size())),
         IMAGING_ERROR_DAMAGED},
        {"tiff whose directory lies past its end", With32(tiff, 4, uint32_t(tiff.size())),
         IMAGING_ERROR_DAMAGED},
        {"big-endian tiff", bigEndian, IMAGING_ERROR_FORMAT},
    };
}

TEST(PlainReaders, OtherAndDamagedLayoutsAreLeftToImageMagick) {
    TempFolder folder;
    for (const LeftCase& c : LeftFiles()) {
        SCOPED_TRACE(c.name);
        Decoded plain;
        // Damaged and oversized files get this answer too, not their own error, since it is the
        // one that leaves the file to ImageMagick.
        EXPECT_EQ(PlainRead(c.bytes, &plain), IMAGING_ERROR_FORMAT);
        std::string path = folder / "picture";
        WriteBytes(path, c.bytes);
        ImageBuffer image;
        EXPECT_EQ(LoadImageBgr24(path.c_str(), &image), c.result);
        // Pixels are compared only where the load is meant to succeed; the other cases end with
        // the error code.
        if (c.result == IMAGING_OK) ExpectSamePicture(FromBuffer(image), MagickDecode(c.bytes));
        FreeImage(&image);
    }
}

} // namespace
