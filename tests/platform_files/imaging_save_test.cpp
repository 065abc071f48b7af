// The kit's save of an area read back through the kit's loader (ImageMagick's readers, or the
// own MSP decoder), and EPS through Ghostscript.
#include "platform/imaging.h"
#include "platform/imaging_save.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A bottom-up 24-bit area and its rows for the callback.
struct Area {
    int32_t width, height;
    std::vector<uint8_t> bgr; // bottom row first, packed
    // Turns a row counted from the top into the stored bottom-up order: with height 9, row 0 from
    // the top is stored row 8. The result points at blue, green, red. Both coordinates must lie
    // inside the area, as nothing checks them.
    const uint8_t* Pixel(int32_t x, int32_t yFromTop) const {
        return bgr.data() + (size_t(height - 1 - yFromTop) * width + x) * 3;
    }
};

// Serves one batch of rows, where first counts from the bottom row. The buffer advances by
// rowBytes and the source by width * 3, so a padded buffer row is filled correctly and its padding
// is left as it was. Returning 1 lets the save go on. It suits 24-bit areas only; the palette
// tests bring their own callbacks.
int SupplyRows(uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes, void* user) {
    const Area* area = static_cast<const Area*>(user);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(buffer + i * rowBytes, area->bgr.data() + size_t(first + i) * area->width * 3,
                    size_t(area->width) * 3);
    return 1;
}

const uint8_t* TopRow(const ImageBuffer& image, int32_t y) {
    // Loaded images are bottom-up as well, but their rows are stride bytes apart. The 64-bit
    // product keeps the offset from overflowing 32 bits on a large image.
    return image.bits + int64_t(image.height - 1 - y) * image.stride;
}

// The loader knows files by their first bytes; TGA and MacPaint have none, so ImageMagick's
// own tool reads them by their extension into a PNG for the loader.
std::string ReadablePath(const std::string& path) {
    // The last three characters are taken as the extension, so a path must have at least three; a
    // shorter one makes substr throw.
    std::string extension = path.substr(path.size() - 3);
    if (extension != "tga" && extension != "mac") return path;
    std::string png = path + ".png";
    std::string command = "convert " + extension + ":" + path + " png:" + png;
    // If the conversion fails, the original path goes back and the caller's assertion on the load
    // decides the test.
    return std::system(command.c_str()) == 0 ? png : path;
}

// Refuses the first batch, so a save fails after it has begun but before it has any pixels.
int StopAtOnce(uint8_t*, int32_t, int32_t, int32_t, void*) {
    return 0;
}

// Colours from a small set, so that palette formats keep them exactly; black and white at
// two corners for the 1-bit formats.
Area MakeArea(int32_t width, int32_t height, bool twoTone) {
    Area area{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
    // The entries are in blue, green, red order like the area, so {30, 200, 90} is blue 30, green
    // 200, red 90.
    static const uint8_t kColours[4][3] = {
        {0, 0, 0}, {255, 255, 255}, {30, 200, 90}, {250, 10, 60}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // The two-tone area uses entries 0 and 1 only: white where x + y is a multiple of 3,
            // else black. Otherwise the bottom row runs through entries 0, 3, 2, 1 and each row
            // starts elsewhere in that cycle, so direct neighbours always differ and a shift by
            // one pixel or row shows.
            int colour = twoTone ? (x + y) % 3 == 0 : (x * 7 + y * 3) % 4;
            std::memcpy(area.bgr.data() + (size_t(y) * width + x) * 3, kColours[colour], 3);
        }
    return area;
}

// Describes a 24-bit area and leaves the fields for palette areas at their defaults. The request
// keeps a pointer to the area, so the area must outlive every save made with the request.
KitSaveRequest RequestFor(int32_t format, int32_t fileBits, Area& area) {
    KitSaveRequest request;
    request.format = format;
    request.width = area.width;
    request.height = area.height;
    request.fileBits = fileBits;
    request.resolution = 72;
    request.rows = SupplyRows;
    request.userData = &area;
    return request;
}

// Compares channel by channel and allows each to be off by tolerance; 0 demands equality. A failed
// ASSERT leaves only this helper, so the caller carries on and still frees the image.
void ExpectSamePixels(const Area& area, const ImageBuffer& image, int tolerance) {
    // The sizes come first because the loops below run over the area's size and would read outside
    // a smaller image.
    ASSERT_EQ(image.width, area.width);
    ASSERT_EQ(image.height, area.height);
    for (int32_t y = 0; y < area.height; ++y)
        for (int32_t x = 0; x < area.width; ++x) {
            const uint8_t* want = area.Pixel(x, y);
            const uint8_t* got = image.bits + int64_t(image.height - 1 - y) * image.stride + x * 3;
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(got[c], want[c], tolerance) << "pixel " << x << "," << y;
        }
}

struct LosslessCase {
    int32_t format;
    // The depth asked of the file. The area handed over is 24-bit in every case, so lower values
    // make the save reduce it.
    int32_t fileBits;
    const char* name;
    bool twoTone;
};

// The depth and the kind of area belong together: the 8-bit formats can hold the four colours of
// the normal area exactly, while the 1-bit ones need the black and white area to come back without
// loss.
const LosslessCase kLossless[] = {
    {KIT_FORMAT_BMP, 24, "a.bmp", false}, {KIT_FORMAT_OS2, 24, "a.os2", false},
    {KIT_FORMAT_GIF, 8, "a.gif", false},  {KIT_FORMAT_PCX, 24, "a.pcx", false},
    {KIT_FORMAT_PNG, 24, "a.png", false}, {KIT_FORMAT_PSD, 24, "a.psd", false},
    {KIT_FORMAT_RAS, 24, "a.ras", false}, {KIT_FORMAT_TGA, 24, "a.tga", false},
    {KIT_FORMAT_TIF, 24, "a.tif", false}, {KIT_FORMAT_PCT, 24, "a.pct", false},
    {KIT_FORMAT_WPG, 8, "a.wpg", false},  {KIT_FORMAT_WMF, 24, "a.wmf", false},
    {KIT_FORMAT_MSP, 1, "a.msp", true},   {KIT_FORMAT_CAL, 1, "a.cal", true},
};

TEST(KitSave, LosslessFormatsReadBackEqual) {
    TempFolder folder;
    for (const LosslessCase& c : kLossless) {
        SCOPED_TRACE(c.name);
        // A width of 13 makes rows of 39 bytes, and 1-bit rows that end in the middle of a byte,
        // so errors in row padding show up as wrong pixels.
        Area area = MakeArea(13, 9, c.twoTone);
        KitSaveRequest request = RequestFor(c.format, c.fileBits, area);
        ASSERT_EQ(SaveImageArea((folder / c.name).c_str(), &request), IMAGING_OK);
        ImageBuffer image;
        ASSERT_EQ(LoadImageBgr24(ReadablePath(folder / c.name).c_str(), &image), IMAGING_OK);
        ExpectSamePixels(area, image, 0);
        FreeImage(&image);
    }
}

TEST(KitSave, PaletteAreaWritesPaletteFile) {
    TempFolder folder;
    // Each entry is blue, green, red and an unused byte, so the first three are pure red, green
    // and blue.
    uint8_t palette[256 * 4] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    // The bottom row is 0, 1, 2 and the top row is the reverse, so swapped rows would exchange red
    // and blue.
    std::vector<uint8_t> indices = {0, 1, 2, 2, 1, 0};
    KitSaveRequest request;
    request.format = KIT_FORMAT_BMP;
    request.width = 3;
    request.height = 2;
    request.areaBits = 8;
    request.palette = palette;
    request.paletteCount = 3;
    request.fileBits = 8;
    request.userData = &indices;
    // A lambda without captures converts to the plain function pointer the request needs, so the
    // indices have to travel through userData.
    request.rows = [](uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes, void* user) {
        auto* source = static_cast<std::vector<uint8_t>*>(user);
        // One copy for the whole batch relies on packed rows: rowBytes must equal the width of 3,
        // otherwise source and buffer would drift apart.
        std::memcpy(buffer, source->data() + first * 3, size_t(count) * rowBytes);
        return 1;
    };
    ASSERT_EQ(SaveImageArea((folder / "p.bmp").c_str(), &request), IMAGING_OK);
    // A palette file: ImageMagick takes the fewest bits that hold the palette.
    std::string bytes = ReadBytes(folder / "p.bmp");
    // The bit count of a bitmap is at offset 28, after the 14-byte file header and 14 bytes of the
    // next one. The length is checked before that byte is read.
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_LE(uint8_t(bytes[28]), 8);
    ImageBuffer image;
    ASSERT_EQ(LoadImageBgr24((folder / "p.bmp").c_str(), &image), IMAGING_OK);
    // Bottom row first: red, green, blue.
    const uint8_t* bottom = image.bits;
    // Each index picks the one channel that must be full: 2 is red of pixel 0, 4 = 3 + 1 is green
    // of pixel 1, and 6 = 2 * 3 + 0 is blue of pixel 2.
    EXPECT_EQ(bottom[2], 255);
    EXPECT_EQ(bottom[4], 255);
    EXPECT_EQ(bottom[6], 255);
    FreeImage(&image);
}

// Reads a little-endian number by starting at its last byte: 34 12 in hex gives 0x1234. The cast
// to uint8_t stops bytes from 0x80 up from being sign-extended into the higher bits. At most 4
// bytes fit the result, and all of them must lie inside the string.
uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

// The big-endian counterpart for Sun raster, PSD and PNG fields: 12 34 in hex gives 0x1234. The
// limits of Le apply here too.
uint32_t Be(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

// The bits a pixel and the palette (Red, Green, Blue) as each format stores them.
struct StoredPalette {
    // Stays 0 when the file is not of the kind the reader expects, so the depth check in the test
    // fails for a wrong pixel layout as well as for a wrong depth.
    int bits = 0;
    std::vector<std::array<uint8_t, 3>> colours;
};

// Walks the first directory of a little-endian TIFF. The header holds the directory's offset at
// byte 4; the directory starts with a 2-byte count, followed by entries of 12 bytes with the tag
// at 0 and the value at 8.
StoredPalette TiffPalette(const std::string& b) {
    StoredPalette p;
    uint32_t ifd = Le(b, 4, 4), count = Le(b, ifd, 2);
    for (uint32_t i = 0; i < count; ++i) {
        size_t entry = ifd + 2 + 12 * i;
        uint32_t tag = Le(b, entry, 2), value = Le(b, entry + 8, 4);
        // Tag 258 is the bits per sample. It is a 16-bit value, which a little-endian file keeps
        // in the low half of the 4-byte field, hence the mask.
        if (tag == 258) p.bits = int(value & 0xFFFF);
        // Tag 262 is the photometric interpretation, and 3 means palette colour. Anything else
        // gives an empty result, even if a depth was already found.
        if (tag == 262 && (value & 0xFFFF) != 3) return {};
        if (tag != 320) continue;
        // The value of tag 320 is the offset of the colour map: 256 reds, then 256 greens, then
        // 256 blues, each 16 bits wide. The greens therefore start 512 bytes in and the blues
        // 1024. The high byte of each is the 8-bit colour.
        for (int k = 0; k < 256; ++k)
            p.colours.push_back({uint8_t(Le(b, value + 2 * k, 2) >> 8),
                                 uint8_t(Le(b, value + 512 + 2 * k, 2) >> 8),
                                 uint8_t(Le(b, value + 1024 + 2 * k, 2) >> 8)});
    }
    return p;
}

// Reads depth and palette straight from the file's bytes, without an image library, which might
// expand or reorder the palette. The fixed offsets suit the files this test writes and are not a
// general parser.
StoredPalette ReadStoredPalette(int32_t format, const std::string& b) {
    StoredPalette p;
    // Collects count entries that are step bytes apart, starting at the given offset. The last
    // three arguments say where red, green and blue sit inside an entry, so the result is in that
    // order for every format.
    auto entries = [&](size_t at, size_t count, size_t step, int red, int green, int blue) {
        for (size_t k = 0; k < count; ++k)
            p.colours.push_back({uint8_t(b[at + k * step + red]), uint8_t(b[at + k * step + green]),
                                 uint8_t(b[at + k * step + blue])});
    };
    switch (format) {
    case KIT_FORMAT_BMP:
        p.bits = int(Le(b, 28, 2));
        // The table follows the 14-byte file header and the 40-byte info header. Its entry count
        // is the colours-used field at offset 46, and its entries are blue, green, red and a spare
        // byte.
        entries(54, Le(b, 46, 4), 4, 2, 1, 0);
        break;
    case KIT_FORMAT_OS2:
        p.bits = int(Le(b, 24, 2));
        // The older 12-byte info header has no field for the number of colours, so at 8 bits the
        // table always has 256 entries. It starts at 14 + 12 = 26 and has no spare byte.
        entries(26, 256, 3, 2, 1, 0);
        break;
    case KIT_FORMAT_TGA:
        // Both bytes must be 1: a colour map is present, and the pixels are uncompressed indices
        // into it. The table offset of 18 below also relies on an empty identification field.
        p.bits = b[1] == 1 && b[2] == 1 ? uint8_t(b[16]) : 0;
        entries(18, Le(b, 5, 2), 3, 2, 1, 0);
        break;
    case KIT_FORMAT_RAS: {
        // A map type of 1 means that the colours are stored as three planes: all reds, all greens,
        // all blues. The map length at offset 28 counts the bytes of all three, so a third of it
        // is the number of colours.
        p.bits = Be(b, 24, 4) == 1 ? int(Be(b, 12, 4)) : 0;
        size_t n = Be(b, 28, 4) / 3;
        for (size_t k = 0; k < n; ++k)
            p.colours.push_back(
                {uint8_t(b[32 + k]), uint8_t(b[32 + n + k]), uint8_t(b[32 + 2 * n + k])});
        break;
    }
    case KIT_FORMAT_TIF:
        return TiffPalette(b);
    case KIT_FORMAT_PSD: // three planes in RGB mode, no colour table
        // Mode 3 is RGB, and the zero is the length of the colour table section. Channels times
        // bits per channel then gives 3 * 8 = 24.
        p.bits = Be(b, 24, 2) == 3 && Be(b, 26, 4) == 0 ? int(Be(b, 12, 2) * Be(b, 22, 2)) : 0;
        break;
    case KIT_FORMAT_PNG: {
        // The header chunk's data starts at offset 16, which puts the bit depth at 24 and the
        // colour type at 25; type 3 is indexed colour.
        p.bits = b[25] == 3 ? uint8_t(b[24]) : 0;
        size_t plte = b.find("PLTE");
        // A chunk's length stands in the 4 bytes before its name and its data right after it. Each
        // colour takes 3 bytes.
        entries(plte + 4, Be(b, plte - 4, 4) / 3, 3, 0, 1, 2);
        break;
    }
    }
    return p;
}

// ImageMagick's own tool turns the file into a PPM: Red, Green, Blue rows top row first.
std::string PpmPixelsFromOtherProgram(const std::string& path, const std::string& coder) {
    std::string ppm = path + ".ppm";
    std::string command = "convert " + coder + ":" + path + " -depth 8 ppm:" + ppm;
    if (std::system(command.c_str()) != 0) return "";
    std::string bytes = ReadBytes(ppm);
    size_t at = 0;
    // Passes over the four header fields: magic, width, height and maximum. For "P6\n5 3\n255\n"
    // the position stops at 2, 4, 6 and 10, and the pixels start at 11. Only one separator is
    // skipped after the last field, because a pixel byte may itself have the value of a space or
    // newline.
    for (int fields = 0; fields < 4 && at != std::string::npos; ++fields)
        at = bytes.find_first_of(" \n", bytes.find_first_not_of(" \n", at));
    return at == std::string::npos ? "" : bytes.substr(at + 1);
}

// Few colours, grey ones and two: 8 bits a pixel all the same, the palette exactly the area's
// in its order, and the pixels as ImageMagick reads them.
TEST(KitSave, PaletteAreasWriteEightBitFilesOfExactlyTheirPalette) {
    TempFolder folder;
    struct Format {
        int32_t code;
        const char* name;
        const char* coder;
        int tableSize; // 0: exactly the area's; 256: the format's table always holds 256
        int bits;
    } formats[] = {
        {KIT_FORMAT_BMP, "a.bmp", "bmp", 0, 8},
        {KIT_FORMAT_OS2, "a.os2", "bmp", 256, 8},
        {KIT_FORMAT_TGA, "a.tga", "tga", 0, 8},
        {KIT_FORMAT_RAS, "a.ras", "sun", 0, 8},
        {KIT_FORMAT_TIF, "a.tif", "tiff", 256, 8},
        {KIT_FORMAT_PNG, "a.png", "png", 0, 8},
        // ImageMagick reads no indexed PSD: the colours go out as RGB, never as grey.
        {KIT_FORMAT_PSD, "a.psd", "psd", -1, 24},
    };
    const int32_t kWidth = 5, kHeight = 3;
    // Two colours would fit 1 bit and twelve would fit 4, so a writer that picks the smallest
    // depth fails here. Three colours get the grey ramp 0, 60, 120, which could tempt a writer
    // into a greyscale file without a palette.
    for (int32_t colours : {2, 3, 12}) {
        uint8_t palette[256 * 4] = {};
        for (int32_t k = 0; k < colours; ++k) {
            bool grey = colours == 3;
            palette[4 * k] = uint8_t(grey ? 60 * k : 250 - 20 * k);
            palette[4 * k + 1] = uint8_t(grey ? 60 * k : 7 * k);
            palette[4 * k + 2] = uint8_t(grey ? 60 * k : 90 + 13 * k);
        }
        std::vector<uint8_t> indices(kWidth * kHeight);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint8_t((i * 5 + i / 4) % size_t(colours));
        for (const Format& f : formats) {
            SCOPED_TRACE(std::string(f.name) + " of " + std::to_string(colours) + " colours");
            KitSaveRequest request;
            request.format = f.code;
            request.width = kWidth;
            request.height = kHeight;
            request.areaBits = 8;
            request.palette = palette;
            request.paletteCount = colours;
            request.fileBits = 8;
            request.resolution = 150;
            request.userData = &indices;
            request.rows = [](uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes,
                              void* user) {
                auto* source = static_cast<std::vector<uint8_t>*>(user);
                // The source offset uses rowBytes too, so this relies on rows of exactly 5 bytes
                // without padding.
                std::memcpy(buffer, source->data() + first * rowBytes, size_t(count) * rowBytes);
                return 1;
            };
            std::string path = folder / f.name;
            ASSERT_EQ(SaveImageArea(path.c_str(), &request), IMAGING_OK);
            StoredPalette stored = ReadStoredPalette(f.code, ReadBytes(path));
            EXPECT_EQ(stored.bits, f.bits);
            // The -1 of the PSD case skips this check, since that file has no table. The 0 of
            // other cases stands for the number of colours in the area.
            if (f.tableSize >= 0)
                ASSERT_EQ(stored.colours.size(), f.tableSize ? 256u : size_t(colours));
            // Only the area's own entries are compared. What fills the rest of a 256-entry table
            // is left open, and an empty table makes the loop do nothing.
            for (size_t k = 0; k < stored.colours.size() && k < size_t(colours); ++k)
                EXPECT_EQ(stored.colours[size_t(k)],
                          (std::array<uint8_t, 3>{palette[4 * k + 2], palette[4 * k + 1],
                                                  palette[4 * k]}))
                    << k;
            std::string rgb = PpmPixelsFromOtherProgram(path, f.coder);
            // This has to be an ASSERT: a failed conversion gives an empty string, which the loops
            // below would read past.
            ASSERT_EQ(rgb.size(), size_t(kWidth * kHeight * 3));
            // Rows come bottom first from the callback; the picture's top row is the last.
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x) {
                    // For the top left pixel, y = 0 leads to stored row 2 and so to index 10 of
                    // the 15.
                    const uint8_t* entry =
                        palette + 4 * indices[size_t((kHeight - 1 - y) * kWidth + x)];
                    const char* got = rgb.data() + (y * kWidth + x) * 3;
                    // Red is entry 2 and blue is entry 0, since the palette is blue first; a
                    // mix-up of the two orders would show in this pair.
                    ASSERT_EQ(uint8_t(got[0]), entry[2]) << x << "," << y;
                    ASSERT_EQ(uint8_t(got[2]), entry[0]) << x << "," << y;
                }
        }
    }
}

// Rows of an odd width are padded to 16 bits, and the header's length counts the padding: a
// reader that trusts it keeps the last rows.
TEST(KitSave, SunRasterOfOddWidthReadsBackWhole) {
    TempFolder folder;
    // Rows of 3 and 9 bytes are padded to 4 and 10. At width 1 the 40 rows take 160 bytes; a
    // header that said 120 would make a trusting reader stop after 30 rows.
    for (int32_t width : {1, 3}) {
        SCOPED_TRACE(width);
        Area area = MakeArea(width, 40, false);
        KitSaveRequest request = RequestFor(KIT_FORMAT_RAS, 24, area);
        std::string path = folder / "a.ras";
        ASSERT_EQ(SaveImageArea(path.c_str(), &request), IMAGING_OK);
        std::string ras = ReadBytes(path);
        EXPECT_EQ(Be(ras, 12, 4), 24u);
        // The header is 32 bytes, and a 24-bit file has no colour map here, so everything after
        // the header is pixel data.
        EXPECT_EQ(Be(ras, 16, 4), ras.size() - 32);
        ImageBuffer image;
        ASSERT_EQ(LoadImageBgr24(path.c_str(), &image), IMAGING_OK);
        ExpectSamePixels(area, image, 0);
        FreeImage(&image);
        std::string rgb = PpmPixelsFromOtherProgram(path, "sun");
        ASSERT_EQ(rgb.size(), size_t(width) * 40 * 3);
        // The last byte of the PPM is the blue of the bottom right pixel, the first thing lost if
        // a reader stops early.
        EXPECT_EQ(uint8_t(rgb[rgb.size() - 1]), area.Pixel(width - 1, 39)[0]);
    }
}

// The header's descriptor says where the first stored row goes: bit 5 set, the top.
TEST(KitSave, TargaStoresItsRowsInTheOrderItsHeaderSays) {
    TempFolder folder;
    Area area = MakeArea(4, 3, false);
    KitSaveRequest request = RequestFor(KIT_FORMAT_TGA, 24, area);
    ASSERT_EQ(SaveImageArea((folder / "a.tga").c_str(), &request), IMAGING_OK);
    std::string tga = ReadBytes(folder / "a.tga");
    ASSERT_GT(tga.size(), 18u + 3);
    bool topFirst = tga[17] & 0x20;
    const uint8_t* first = area.Pixel(0, topFirst ? 0 : area.height - 1);
    const uint8_t* other = area.Pixel(0, topFirst ? area.height - 1 : 0);
    // The two corners must differ in colour, or the comparison after this would pass for either
    // row order.
    ASSERT_NE(std::memcmp(first, other, 3), 0);
    // The pixels follow the 18-byte header and an identification field whose length is the first
    // byte. Targa stores blue, green, red like the area, so the bytes compare directly as long as
    // the pixels are not compressed.
    EXPECT_EQ(std::memcmp(tga.data() + 18 + int(uint8_t(tga[0])), first, 3), 0);
}

TEST(KitSave, MacPaintPadsThePageWithWhiteAndRefusesLargerAreas) {
    TempFolder folder;
    Area area = MakeArea(20, 10, true);
    KitSaveRequest request = RequestFor(KIT_FORMAT_MAC, 1, area);
    ASSERT_EQ(SaveImageArea((folder / "a.mac").c_str(), &request), IMAGING_OK);
    ImageBuffer image;
    ASSERT_EQ(LoadImageBgr24(ReadablePath(folder / "a.mac").c_str(), &image), IMAGING_OK);
    ASSERT_EQ(image.width, kMacPaintWidth);
    ASSERT_EQ(image.height, kMacPaintHeight);
    // The area must sit in the top left corner of the page. One channel is enough, because black
    // and white pixels have three equal channels.
    for (int32_t y = 0; y < area.height; ++y)
        for (int32_t x = 0; x < area.width; ++x)
            ASSERT_EQ(TopRow(image, y)[x * 3], area.Pixel(x, y)[0]);
    // This pixel is far outside the 20 x 10 area, near the right edge and the foot of the page, so
    // it belongs to the padding.
    EXPECT_EQ(TopRow(image, 700)[575 * 3], 255);
    FreeImage(&image);
    // One column too many is the smallest width that must be refused, and the refusal may not
    // leave a file.
    Area large = MakeArea(kMacPaintWidth + 1, 4, true);
    request = RequestFor(KIT_FORMAT_MAC, 1, large);
    EXPECT_EQ(SaveImageArea((folder / "b.mac").c_str(), &request), IMAGING_ERROR_TOO_LARGE);
    EXPECT_FALSE(std::filesystem::exists(folder / "b.mac"));
}

TEST(KitSave, JpegQualityChangesTheFile) {
    TempFolder folder;
    Area area = MakeArea(64, 64, false);
    KitSaveRequest request = RequestFor(KIT_FORMAT_JPG, 24, area);
    request.quality = 100;
    ASSERT_EQ(SaveImageArea((folder / "hi.jpg").c_str(), &request), IMAGING_OK);
    request.quality = 1;
    ASSERT_EQ(SaveImageArea((folder / "lo.jpg").c_str(), &request), IMAGING_OK);
    // The format is lossy, so the test compares file sizes for the same pixels and checks only the
    // width of the picture read back.
    EXPECT_LT(ReadBytes(folder / "lo.jpg").size(), ReadBytes(folder / "hi.jpg").size());
    ImageBuffer image;
    ASSERT_EQ(LoadImageBgr24((folder / "hi.jpg").c_str(), &image), IMAGING_OK);
    EXPECT_EQ(image.width, 64);
    FreeImage(&image);
}

TEST(KitSave, PatternHeaderAndRows) {
    TempFolder folder;
    Area area = MakeArea(3, 2, false);
    KitSaveRequest request = RequestFor(KIT_FORMAT_PAT, 24, area);
    ASSERT_EQ(SaveImageArea((folder / "a.pat").c_str(), &request), IMAGING_OK);
    std::string bytes = ReadBytes(folder / "a.pat");
    const std::string name = "atelier";
    // The fixed fields take 24 bytes, and the name is stored with its closing zero: 24 + 7 + 1 =
    // 32.
    uint32_t headerSize = 24 + uint32_t(name.size()) + 1;
    ASSERT_EQ(bytes.size(), headerSize + 3 * 2 * 3);
    // The size is a big-endian 32-bit number, so three zero bytes precede it. The explicit length
    // of 3 is needed, as a string built from the literal alone would end at its first zero.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0", 3) + char(headerSize));
    EXPECT_EQ(bytes.substr(20, 4), "GPAT");
    // This and the next three checks look at the lowest byte of big-endian 32-bit fields, which is
    // enough for values this small.
    EXPECT_EQ(bytes[7], 1);  // version
    EXPECT_EQ(bytes[11], 3); // width
    EXPECT_EQ(bytes[15], 2); // height
    EXPECT_EQ(bytes[19], 3); // bytes a pixel
    // The first pixel is the top-left one, as Red, Green, Blue.
    EXPECT_EQ(uint8_t(bytes[headerSize]), area.Pixel(0, 0)[2]);
    EXPECT_EQ(uint8_t(bytes[headerSize + 2]), area.Pixel(0, 0)[0]);
}

TEST(KitSave, EpsRendersThroughGhostscript) {
    TempFolder folder;
    Area area = MakeArea(12, 7, false);
    KitSaveRequest request = RequestFor(KIT_FORMAT_EPS, 8, area);
    ASSERT_EQ(SaveImageArea((folder / "a.eps").c_str(), &request), IMAGING_OK);
    // EPSCrop makes the page as large as the picture's bounding box, and 72 dots an inch gives one
    // dot per point. With the request's resolution of 72, each pixel of the area becomes exactly
    // one pixel of the output.
    std::string command = "gs -dSAFER -dBATCH -dNOPAUSE -dQUIET -dEPSCrop -r72 -sDEVICE=ppmraw "
                          "-sOutputFile=" +
                          (folder / "a.ppm") + " " + (folder / "a.eps");
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Ghostscript's raw PPM: "P6", a comment, width, height, 255, then Red, Green, Blue rows
    // top row first.
    std::string ppm = ReadBytes(folder / "a.ppm");
    std::string size = "\n12 7\n255\n";
    // The comment in the header has no fixed length, so the pixels are found by searching for the
    // size fields and not at a set offset.
    size_t pixels = ppm.find(size);
    ASSERT_EQ(ppm.substr(0, 2), "P6");
    ASSERT_NE(pixels, std::string::npos);
    pixels += size.size();
    ASSERT_EQ(ppm.size(), pixels + 12 * 7 * 3);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            const char* rgb = ppm.data() + pixels + (y * 12 + x) * 3;
            ASSERT_EQ(uint8_t(rgb[0]), area.Pixel(x, y)[2]);
            ASSERT_EQ(uint8_t(rgb[2]), area.Pixel(x, y)[0]);
        }
}

// Blocks appended after the PostScript section, as a save appends its own, are outside the
// section that the binary header names, so Ghostscript never runs them.
TEST(KitSave, EpsWithBytesAfterItsPostScriptRendersWithoutError) {
    TempFolder folder;
    Area area = MakeArea(12, 7, false);
    KitSaveRequest request = RequestFor(KIT_FORMAT_EPS, 8, area);
    std::string path = folder / "a.eps";
    ASSERT_EQ(SaveImageArea(path.c_str(), &request), IMAGING_OK);
    std::string eps = ReadBytes(path);
    ASSERT_EQ(eps.substr(0, 4), "\xC5\xD0\xD3\xC6");
    // The binary header gives the offset and the length of the PostScript section. Their sum being
    // the file size shows that the section ends the file, so bytes appended later fall outside it.
    EXPECT_EQ(Le(eps, 4, 4) + Le(eps, 8, 4), eps.size());
    // An 8-bit image of the area's four colours.
    EXPECT_NE(eps.find("[/Indexed /DeviceRGB 3 <"), std::string::npos);
    EXPECT_NE(eps.find("/BitsPerComponent 8"), std::string::npos);
    static const char kBlock[] = "Hueward Studio Header\0\x16\xff junk ) { /undefined";
    // The block contains a zero byte, so its length comes from sizeof, less the closing zero. Its
    // unbalanced bracket and brace would raise a PostScript error if they were ever run.
    WriteBytes(path, eps + std::string(kBlock, sizeof kBlock - 1));
    std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + path;
    // The nullpage device draws nothing, so the exit status is the whole result: Ghostscript ends
    // with a non-zero status after an error.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(KitSave, RefusalsLeaveNothingBehind) {
    TempFolder folder;
    Area area = MakeArea(4, 4, false);
    KitSaveRequest request = RequestFor(KIT_FORMAT_PNG, 24, area);
    request.rows = StopAtOnce;
    EXPECT_NE(SaveImageArea((folder / "stop.png").c_str(), &request), IMAGING_OK);
    // The request is built anew so that only one thing is wrong at a time; here it is a format
    // code that the save must reject.
    request = RequestFor(99, 24, area);
    EXPECT_EQ(SaveImageArea((folder / "unknown.png").c_str(), &request), IMAGING_ERROR_ARGUMENT);
    request = RequestFor(KIT_FORMAT_PNG, 24, area);
    EXPECT_EQ(SaveImageArea((folder / "no/such/folder.png").c_str(), &request), IMAGING_ERROR_OPEN);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
    // A failed save keeps the file that was there.
    WriteBytes(folder / "keep.png", "old");
    // The request still describes a valid PNG apart from the callback, so the save fails only once
    // it asks for rows. The old file must not have been opened for writing or removed by then.
    request.rows = StopAtOnce;
    EXPECT_NE(SaveImageArea((folder / "keep.png").c_str(), &request), IMAGING_OK);
    EXPECT_EQ(ReadBytes(folder / "keep.png"), "old");
}

} // namespace
