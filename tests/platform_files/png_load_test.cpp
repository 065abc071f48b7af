// The kit's PNG load through its own reader: every colour type, depth, transparency and
// interlace read to the pixels and resolution ImageMagick's decode and the kit's export give,
// the files it leaves to ImageMagick, and damaged, truncated and stopped loads.
#include "platform/imaging.h"
#include "temp_folder.h"

#include <Magick++.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Chunks that say how to show the pixels, which neither reader applies to them.
enum Extra { kNoExtra, kSrgbChunk, kOtherPrimaries, kBackground, kTexts };

// Filled by position in kCases and in the damaged file test, so the order of the fields is part of
// their meaning. A new field belongs at the end with a default, or the values in the rows below
// shift into the wrong members.
struct PngCase {
    const char* name;
    int colourType;
    int depth;
    bool interlaced = false;
    bool transparency = false; // tRNS: a palette's alphas, or a grey or RGB key
    int unit = PNG_RESOLUTION_METER;
    png_uint_32 perUnit = 11811; // 300 dpi; 0 for no pHYs
    png_fixed_point gamma = 0;   // 0 for no gAMA
    bool significantBits = false;
    int paletteEntries = 0; // fewer than the depth can index: the rest lie beyond it
    // At 13 pixels a row of depth 1, 2 or 4 ends inside a byte, so the unused bits at the end of a
    // row are exercised too.
    int32_t width = 13, height = 7;
    Extra extra = kNoExtra;
};

// The other two tests take the last entry by position as their plain file, and the damage test
// relies on its size when it cuts and flips bytes after the IDAT mark. Add new cases before it.
const PngCase kCases[] = {
    {"grey 1", PNG_COLOR_TYPE_GRAY, 1},
    {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
    {"grey 4", PNG_COLOR_TYPE_GRAY, 4},
    {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
    {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
    {"rgb 8", PNG_COLOR_TYPE_RGB, 8},
    {"rgb 16", PNG_COLOR_TYPE_RGB, 16},
    {"palette 1", PNG_COLOR_TYPE_PALETTE, 1},
    {"palette 2", PNG_COLOR_TYPE_PALETTE, 2},
    {"palette 4", PNG_COLOR_TYPE_PALETTE, 4},
    {"palette 8", PNG_COLOR_TYPE_PALETTE, 8},
    {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
    {"grey alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
    {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
    {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
    {"interlaced rgb 8", PNG_COLOR_TYPE_RGB, 8, true},
    {"interlaced palette 4", PNG_COLOR_TYPE_PALETTE, 4, true},
    {"interlaced grey 16", PNG_COLOR_TYPE_GRAY, 16, true},
    {"interlaced rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
    {"palette alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true},
    {"grey key", PNG_COLOR_TYPE_GRAY, 8, false, true},
    {"rgb key", PNG_COLOR_TYPE_RGB, 8, false, true},
    {"rgb 16 key", PNG_COLOR_TYPE_RGB, 16, false, true},
    {"unknown unit", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_RESOLUTION_UNKNOWN, 100},
    {"no resolution", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_RESOLUTION_METER, 0},
    {"72 dpi", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_RESOLUTION_METER, 2834},
    {"srgb gamma", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_RESOLUTION_METER, 2834, 45455},
    {"grey srgb gamma", PNG_COLOR_TYPE_GRAY, 8, false, false, PNG_RESOLUTION_METER, 2834, 45455},
    {"linear rgb", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_RESOLUTION_METER, 2834, 100000},
    {"linear grey", PNG_COLOR_TYPE_GRAY, 8, false, false, PNG_RESOLUTION_METER, 2834, 100000},
    {"significant bits", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_RESOLUTION_METER, 2834, 0, true},
    {"one pixel", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_RESOLUTION_METER, 0, 0, false, 0, 1, 1},
    {"many rows", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_RESOLUTION_METER, 0, 0, false, 0, 70,
     90},
    {"srgb chunk", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_RESOLUTION_METER, 0, 0, false, 0, 13, 7,
     kSrgbChunk},
    {"other primaries", PNG_COLOR_TYPE_RGB, 8, false, false, PNG_RESOLUTION_METER, 0, 45455, false,
     0, 13, 7, kOtherPrimaries},
    {"background", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, PNG_RESOLUTION_METER, 0, 0, false, 0,
     13, 7, kBackground},
    {"texts", PNG_COLOR_TYPE_PALETTE, 8, false, false, PNG_RESOLUTION_METER, 0, 0, false, 0, 13, 7,
     kTexts},
};

// libpng hands the file over in many small pieces, so each one is appended to the string that
// MakePng registered as the io pointer.
void Append(png_structp png, png_bytep bytes, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(bytes), size);
}

// Grey and palette files both fall through to 1: a palette pixel is a single index, whatever its
// colour.
int Channels(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    }
    return 1;
}

// Samples of every value the depth holds, alphas among them 0, 255 and between; a sixth of
// the pixels take the transparent key's colour.
std::vector<png_byte> Rows(const PngCase& c) {
    int samples = c.width * Channels(c.colourType);
    // PNG packs small samples and starts each row on a new byte, so the bits are rounded up: 13
    // samples of 1 bit give (13 + 7) / 8 = 2 bytes.
    size_t rowBytes = (size_t(samples) * c.depth + 7) / 8;
    std::vector<png_byte> rows(rowBytes * c.height);
    // The fixed seed gives every run the same pixels. The byte is taken from the middle of the
    // state because the low bits of such a generator repeat after a few steps.
    uint32_t seed = 12345;
    for (png_byte& b : rows) {
        seed = seed * 1103515245 + 12345;
        b = png_byte(seed >> 16);
    }
    // A palette's transparency goes by index, so it has no key colour to plant. The step of 36
    // bytes is a multiple of 1, 3 and 6, the pixel sizes of the keyed cases, so the bytes set to
    // 0x40 cover whole pixels and equal the key MakePng writes.
    if (c.transparency && c.colourType != PNG_COLOR_TYPE_PALETTE)
        for (size_t at = 0; at + 6 <= rows.size(); at += 6 * 6)
            std::memset(rows.data() + at, 0x40, c.depth == 16 ? 6 : 3);
    return rows;
}

std::string MakePng(const PngCase& c) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here. ADD_FAILURE is used because a fatal assertion
    // cannot leave a function that returns a value; the caller gets an empty string.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng refused the test file";
        png_destroy_write_struct(&png, &info);
        return "";
    }
    png_set_write_fn(png, &out, Append, nullptr);
    // The case with 5 palette entries holds 4-bit indexes up to 15, which libpng's own check while
    // writing would object to.
    png_set_check_for_invalid_index(png, 0);
    png_set_IHDR(png, info, png_uint_32(c.width), png_uint_32(c.height), c.depth, c.colourType,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    png_byte alphas[256];
    for (int i = 0; i < 256; ++i) {
        palette[i] = {png_byte(i * 7), png_byte(255 - i), png_byte(i * 13)};
        // The product wraps to a byte, and as 37 is odd the 256 entries take each alpha once, 0
        // and 255 among them. Entry 7 gets 259 - 256 = 3.
        alphas[i] = png_byte(i * 37);
    }
    // Without an explicit count the palette covers all the depth can index, 16 entries at depth 4.
    // With 5, indexes 5 to 15 have no colour.
    int entries = c.paletteEntries ? c.paletteEntries : 1 << c.depth;
    if (c.colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, entries);
    png_color_16 key = {};
    // At 16 bits both bytes must be 0x40 to match the samples Rows sets bytewise.
    key.gray = key.red = key.green = key.blue = c.depth == 16 ? 0x4040 : 0x40;
    if (c.transparency)
        png_set_tRNS(png, info, alphas, c.colourType == PNG_COLOR_TYPE_PALETTE ? entries : 0, &key);
    if (c.perUnit) png_set_pHYs(png, info, c.perUnit, c.perUnit, c.unit);
    if (c.gamma) png_set_gAMA_fixed(png, info, c.gamma);
    if (c.extra == kSrgbChunk) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (c.extra == kOtherPrimaries)
        png_set_cHRM_fixed(png, info, 31270, 32900, 64000, 33000, 21000, 71000, 15000, 6000);
    // The order is index, red, green, blue, grey. This green is far from white, so a reader that
    // laid transparent pixels on it would differ from the expected ones.
    png_color_16 background = {0, 10, 200, 30, 0};
    if (c.extra == kBackground) png_set_bKGD(png, info, &background);
    png_text texts[2] = {};
    texts[0].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[0].key = const_cast<char*>("Title");
    texts[0].text = const_cast<char*>("a print");
    texts[1].compression = PNG_TEXT_COMPRESSION_zTXt;
    texts[1].key = const_cast<char*>("Comment");
    texts[1].text = const_cast<char*>("repeat of a quarter");
    if (c.extra == kTexts) png_set_text(png, info, texts, 2);
    // Rows fills all 8 bits regardless, so a reader that cut the samples down to 5 or 6 bits would
    // show up in the comparison.
    png_color_8 bits = {5, 6, 5, 5, 0};
    if (c.significantBits) png_set_sBIT(png, info, &bits);
    // Writes the chunks that precede the pixels, so everything set on info has to be set by now.
    png_write_info(png, info);
    std::vector<png_byte> rows = Rows(c);
    size_t rowBytes = rows.size() / c.height;
    // Gives 7 for Adam7 and 1 otherwise. Each pass is handed all the full rows, and libpng picks
    // out the pixels that belong to it.
    int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int32_t y = 0; y < c.height; ++y)
            png_write_row(png, rows.data() + y * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct Decoded {
    int32_t width = 0, height = 0, xResolution = 0, yResolution = 0;
    std::vector<uint8_t> bgr; // top row first
};

// ImageMagick's decode as the kit exported it: transparent pixels on white, other colour
// spaces turned to sRGB, the density in dots per inch.
Decoded MagickDecode(const std::string& file) {
    Magick::Image image;
    // A warning still leaves a decoded image to compare with. Errors are not caught and fail the
    // test.
    try {
        image.read(Magick::Blob(file.data(), file.size()));
    } catch (const Magick::Warning&) {
    }
    Decoded d;
    d.width = int32_t(image.columns());
    d.height = int32_t(image.rows());
    size_t pixels = size_t(d.width) * d.height;
    d.bgr.resize(pixels * 3);
    if (image.matte()) {
        std::vector<uint8_t> bgra(pixels * 4);
        image.write(0, 0, d.width, d.height, "BGRA", Magick::CharPixel, bgra.data());
        for (size_t i = 0; i < pixels; ++i) {
            // Blends with white and rounds to nearest: a sample of 100 at alpha 128 gives (12800 +
            // 32385 + 127) / 255 = 177, and alpha 0 gives 255 for any colour.
            uint32_t alpha = bgra[4 * i + 3], white = 255 * (255 - alpha);
            for (int c = 0; c < 3; ++c)
                d.bgr[3 * i + c] = uint8_t((bgra[4 * i + c] * alpha + white + 127) / 255);
        }
    } else {
        if (image.colorSpace() != Magick::sRGBColorspace &&
            image.colorSpace() != Magick::GRAYColorspace)
            image.colorSpace(Magick::sRGBColorspace);
        image.write(0, 0, d.width, d.height, "BGR", Magick::CharPixel, d.bgr.data());
    }
    // 2834 per metre is 28.34 per centimetre, times 2.54 is 71.98, rounded to 72. Other units are
    // taken as they stand, and a missing resolution becomes 0.
    double scale = image.resolutionUnits() == Magick::PixelsPerCentimeterResolution ? 2.54 : 1;
    auto dpi = [&](double r) { return r * scale > 0 ? int32_t(std::lround(r * scale)) : 0; };
    d.xResolution = dpi(image.xResolution());
    d.yResolution = dpi(image.yResolution());
    return d;
}

struct RowCount {
    // Calls count up from 1, so the default of -1 is never met and the load runs to its end.
    int32_t rows = 0, calls = 0, stopAfter = -1;
};

int CountRows(void* user, int32_t rows, int32_t) {
    RowCount* count = static_cast<RowCount*>(user);
    count->rows += rows;
    // Zero asks the loader to stop: with stopAfter at 1 the very first call does.
    return ++count->calls != count->stopAfter;
}

TEST(PngLoad, EveryKindReadsAsImageMagickDecodesIt) {
    TempFolder folder;
    for (const PngCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Saved files carry blocks after the picture.
        std::string file = MakePng(c) + "Hueward trailer block";
        std::string path = folder / "a.png";
        WriteBytes(path, file);
        Decoded want = MagickDecode(file);
        ImageBuffer image;
        ImageFileInfo known;
        RowCount count;
        ASSERT_EQ(LoadImageFileBgr24(path.c_str(), &image, &known, CountRows, &count), IMAGING_OK);
        EXPECT_EQ(known.width, c.width);
        EXPECT_EQ(known.height, c.height);
        EXPECT_STREQ(known.format, "PNG");
        // Interlaced files must also report each row once, not once per pass.
        EXPECT_EQ(count.rows, c.height);
        ASSERT_EQ(image.width, want.width);
        ASSERT_EQ(image.height, want.height);
        EXPECT_EQ(image.xResolution, want.xResolution);
        EXPECT_EQ(image.yResolution, want.yResolution);
        for (int32_t y = 0; y < image.height; ++y) {
            // The kit's image holds the bottom row first while the expected pixels start at the
            // top, so y is mirrored.
            const uint8_t* row = image.bits + int64_t(image.height - 1 - y) * image.stride;
            for (int32_t i = 0; i < image.width * 3; ++i)
                ASSERT_EQ(row[i], want.bgr[size_t(y) * image.width * 3 + i]) << i / 3 << "," << y;
            for (int32_t i = image.width * 3; i < image.stride; ++i)
                ASSERT_EQ(row[i], 0) << "padding of row " << y;
        }
        FreeImage(&image);
    }
}

TEST(PngLoad, DamagedAndTruncatedFilesAreRefusedAsBefore) {
    TempFolder folder;
    PngCase c = kCases[std::size(kCases) - 1];
    std::string whole = MakePng(c);
    size_t idat = whole.find("IDAT");
    std::string flipped = whole;
    // The chunk's data starts 4 bytes after the mark, so this flips one bit of its byte 36 and
    // leaves the stored checksum as it was.
    flipped[idat + 40] = char(flipped[idat + 40] ^ 0x10);
    std::string badCrc = whole;
    // The signature takes 8 bytes, the length and type 8 and the header data 13, so the checksum
    // starts at 29.
    badCrc[29] = char(badCrc[29] ^ 1); // the IHDR's checksum
    // A cut at 20 falls inside the header data, 33 is just past its checksum, and the last 12
    // bytes are the whole IEND chunk.
    const std::pair<const char*, std::string> kFiles[] = {
        {"in the header", whole.substr(0, 20)},
        {"after the header", whole.substr(0, 33)},
        {"in the pixels", whole.substr(0, idat + 100)},
        {"without its end", whole.substr(0, whole.size() - 12)},
        {"flipped pixel data", flipped},
        {"header checksum", badCrc},
        {"index beyond the palette", MakePng({"", PNG_COLOR_TYPE_PALETTE, 4, false, false,
                                              PNG_RESOLUTION_METER, 0, 0, false, 5})},
    };
    for (const auto& [name, file] : kFiles) {
        SCOPED_TRACE(name);
        std::string path = folder / "a.png";
        WriteBytes(path, file);
        ImageBuffer image;
        EXPECT_EQ(LoadImageBgr24(path.c_str(), &image), IMAGING_ERROR_DAMAGED);
        // A refused load must leave no buffer behind, as nothing here frees one.
        EXPECT_EQ(image.bits, nullptr);
    }
}

TEST(PngLoad, StopAndSizesBeyondTheLimits) {
    TempFolder folder;
    std::string path = folder / "a.png";
    PngCase c = kCases[std::size(kCases) - 1];
    WriteBytes(path, MakePng(c));
    ImageBuffer image;
    RowCount count;
    count.stopAfter = 1;
    EXPECT_EQ(LoadImageBgr24(path.c_str(), &image, CountRows, &count), IMAGING_STOPPED);
    EXPECT_EQ(image.bits, nullptr);
    // A header claiming a side beyond the policy, refused before anything is allocated.
    c.width = 16001;
    // A single row keeps the file small, so the width alone causes the refusal.
    c.height = 1;
    WriteBytes(path, MakePng(c));
    ImageFileInfo known;
    EXPECT_EQ(LoadImageFileBgr24(path.c_str(), &image, &known), IMAGING_ERROR_TOO_LARGE);
    // The size is still reported for a refused file.
    EXPECT_EQ(known.width, 16001);
    EXPECT_EQ(image.bits, nullptr);
}

} // namespace
