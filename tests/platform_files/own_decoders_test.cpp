// The kit's own decoders on small files built here, byte by byte, and the loader reaching
// them by extension.
#include "platform/imaging.h"
#include "platform/own_decoders.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

void Le16(Bytes& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8 & 0xFF);
}
void Le32(Bytes& s, uint32_t v) {
    Le16(s, v & 0xFFFF);
    Le16(s, v >> 16);
}
void Be16(Bytes& s, uint32_t v) {
    s += char(v >> 8 & 0xFF);
    s += char(v & 0xFF);
}
void Be32(Bytes& s, uint32_t v) {
    Be16(s, v >> 16);
    Be16(s, v & 0xFFFF);
}
Bytes Raw(std::initializer_list<int> list) {
    Bytes s;
    for (int v : list)
        s += char(v);
    return s;
}

// The picture's pixels as 0xRRGGBB, top row first.
std::vector<uint32_t> Pixels(const ImageBuffer& image) {
    std::vector<uint32_t> pixels;
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* p = image.bits + int64_t(y) * image.stride;
        for (int x = 0; x < image.width; ++x, p += 3)
            pixels.push_back(uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
    return pixels;
}

int Decode(int format, const Bytes& bytes, OwnDecoded* out) {
    return DecodeOwnFormat(format, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                           out);
}

std::vector<uint32_t> DecodePixels(int format, const Bytes& bytes) {
    OwnDecoded out;
    EXPECT_EQ(Decode(format, bytes, &out), IMAGING_OK) << out.reason;
    std::vector<uint32_t> pixels = Pixels(out.image);
    FreeImage(&out.image);
    return pixels;
}

constexpr uint32_t W = 0xFFFFFF, K = 0x000000;

// 10 x 3, one bit per pixel: rows F0 C0, 00 00 (black), FF FF (white).
const std::vector<uint32_t> kBitPicture = {
    W, W, W, W, K, K, K, K, W, W, //
    K, K, K, K, K, K, K, K, K, K, //
    W, W, W, W, W, W, W, W, W, W, //
};

Bytes MspHeader(int version, int width, int height) {
    Bytes s;
    Le16(s, version == 1 ? 0x6144 : 0x694C);
    Le16(s, version == 1 ? 0x4D6E : 0x536E);
    Le16(s, uint32_t(width));
    Le16(s, uint32_t(height));
    s.resize(32, 0);
    return s;
}

TEST(OwnDecoders, PaintVersionsOneAndTwo) {
    Bytes v1 = MspHeader(1, 10, 3) + Raw({0xF0, 0xC0, 0x00, 0x00, 0xFF, 0xFF});
    EXPECT_EQ(DecodePixels(OWN_FORMAT_MSP, v1), kBitPicture);

    // Rows: a literal of two bytes; a run of two zero bytes; empty, which is white.
    Bytes v2 = MspHeader(2, 10, 3);
    Le16(v2, 3);
    Le16(v2, 3);
    Le16(v2, 0);
    v2 += Raw({0x02, 0xF0, 0xC0, 0x00, 0x02, 0x00});
    EXPECT_EQ(DecodePixels(OWN_FORMAT_MSP, v2), kBitPicture);
}

Bytes GemHeader(int planes, int width, int height, int headerWords = 8) {
    Bytes s;
    for (uint32_t v : {1u, uint32_t(headerWords), uint32_t(planes), 2u, 85u, 85u, uint32_t(width),
                       uint32_t(height)})
        Be16(s, v);
    return s;
}

TEST(OwnDecoders, GemImageRunsPatternsAndRepeatedLines) {
    // Line 1: literal F0 C0. Line 2, twice: a solid run of 2 set bytes (black, set is ink).
    // The pattern length is 2: the pattern run 00 01 0F 3F gives line 4 as 0F 3F.
    Bytes one = GemHeader(1, 10, 4) +
                Raw({0x80, 0x02, 0xF0, 0xC0, 0x00, 0x00, 0xFF, 0x02, 0x82, 0x00, 0x01, 0x0F, 0x3F});
    std::vector<uint32_t> expected = {
        K, K, K, K, W, W, W, W, K, K, //
        K, K, K, K, K, K, K, K, K, K, //
        K, K, K, K, K, K, K, K, K, K, //
        W, W, W, W, K, K, K, K, W, W, //
    };
    EXPECT_EQ(DecodePixels(OWN_FORMAT_GEM, one), expected);

    // Two planes with an "XIMG" palette in thousandths: values 0..3 across one line.
    Bytes two = GemHeader(2, 4, 1, 11 + 12);
    two += "XIMG";
    Be16(two, 0);
    for (uint32_t part : {1000u, 1000u, 1000u, 1000u, 0u, 0u, 0u, 1000u, 0u, 0u, 0u, 1000u})
        Be16(two, part);
    two += Raw({0x80, 0x01, 0x50, 0x80, 0x01, 0x30}); // plane 0: 0101, plane 1: 0011
    EXPECT_EQ(DecodePixels(OWN_FORMAT_GEM, two),
              (std::vector<uint32_t>{0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF}));
}

Bytes IffChunk(const char* id, const Bytes& body) {
    Bytes s = id;
    Be32(s, uint32_t(body.size()));
    s += body;
    if (body.size() & 1) s += '\0';
    return s;
}

Bytes Ilbm(int width, int height, int planes, int compression, const Bytes& cmap, const Bytes& body,
           uint32_t mode = 0) {
    Bytes bmhd;
    Be16(bmhd, uint32_t(width));
    Be16(bmhd, uint32_t(height));
    bmhd += Bytes(4, '\0');
    bmhd += Raw({planes, 0, compression, 0, 0, 0, 10, 11, 0, 0, 0, 0});
    Bytes chunks = "ILBM" + IffChunk("BMHD", bmhd) + IffChunk("CMAP", cmap);
    if (mode) {
        Bytes camg;
        Be32(camg, mode);
        chunks += IffChunk("CAMG", camg);
    }
    chunks += IffChunk("BODY", body);
    Bytes s = "FORM";
    Be32(s, uint32_t(chunks.size()));
    return s + chunks;
}

TEST(OwnDecoders, IlbmPlanesPackedAndPlain) {
    Bytes cmap = Raw({0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    // 4 x 2, two planes, word-padded plane rows. Row 1 plain values 0 1 2 3; row 2 all 3.
    Bytes plain = Raw({0x50, 0, 0x30, 0, 0xF0, 0, 0xF0, 0});
    std::vector<uint32_t> expected = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                      0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF};
    EXPECT_EQ(DecodePixels(OWN_FORMAT_ILBM, Ilbm(4, 2, 2, 0, cmap, plain)), expected);
    // ByteRun1: a literal of 4 bytes, then a repeat of F0 00 as two 2-byte runs.
    Bytes packed =
        Raw({0x03, 0x50, 0, 0x30, 0, 0x00, 0xF0, 0x00, 0x00, 0x80, 0x00, 0xF0, 0x00, 0x00});
    EXPECT_EQ(DecodePixels(OWN_FORMAT_ILBM, Ilbm(4, 2, 2, 1, cmap, packed)), expected);

    // 24 planes hold red, green and blue bits, lowest plane first: 0x123456 is red 0x56.
    Bytes deep;
    for (int p = 0; p < 24; ++p)
        deep += Raw({(0x123456 >> p & 1) ? 0x80 : 0x00, 0});
    EXPECT_EQ(DecodePixels(OWN_FORMAT_ILBM, Ilbm(1, 1, 24, 0, Bytes(), deep)),
              (std::vector<uint32_t>{0x563412}));

    // Hold-and-modify: a palette colour, then blue, red and green replaced in turn.
    Bytes hamCmap = Raw({0x10, 0x20, 0x30});
    hamCmap.resize(48, '\0');
    // Pixel values (control << 4 | value): 0x00, 0x1F, 0x2A, 0x35.
    Bytes ham;
    for (int p = 0; p < 6; ++p) {
        int bits = 0;
        for (int x = 0; x < 4; ++x)
            bits |= ((std::vector<int>{0x00, 0x1F, 0x2A, 0x35}[x] >> p) & 1) << (7 - x);
        ham += Raw({bits, 0});
    }
    EXPECT_EQ(DecodePixels(OWN_FORMAT_ILBM, Ilbm(4, 1, 6, 0, hamCmap, ham, 0x800)),
              (std::vector<uint32_t>{0x102030, 0x1020FF, 0xAA20FF, 0xAA55FF}));
}

// An 8-bit DIB, 3 x 2, with a palette of two colours: top row 0 1 0, bottom row 1 1 1.
Bytes Dib() {
    Bytes s;
    Le32(s, 40);
    Le32(s, 3);
    Le32(s, 2);
    Le16(s, 1);
    Le16(s, 8);
    Le32(s, 0);
    Le32(s, 8);
    Le32(s, 0);
    Le32(s, 0);
    Le32(s, 2);
    Le32(s, 0);
    s += Raw({0x30, 0x20, 0x10, 0, 0xFF, 0xFF, 0xFF, 0});
    s += Raw({1, 1, 1, 0, 0, 1, 0, 0}); // bottom row first
    return s;
}

// The same picture with the 12-byte core header, which ImageMagick does not know by its
// first bytes.
Bytes CoreDib() {
    Bytes s;
    Le32(s, 12);
    Le16(s, 3);
    Le16(s, 2);
    Le16(s, 1);
    Le16(s, 8);
    for (int i = 0; i < 256; ++i)
        s += i == 0 ? Raw({0x30, 0x20, 0x10}) : Raw({0xFF, 0xFF, 0xFF});
    s += Raw({1, 1, 1, 0, 0, 1, 0, 0});
    return s;
}

Bytes Clp(const Bytes& dib) {
    Bytes s;
    Le16(s, 0xC350);
    Le16(s, 2);
    size_t data = 4 + 2 * 89;
    for (uint32_t format : {2u, 8u}) { // a device bitmap first, then the DIB
        Le16(s, format);
        Le32(s, uint32_t(dib.size()));
        Le32(s, uint32_t(data));
        s += Bytes(79, '\0');
    }
    return s + dib;
}

// A packed PCX of three 8-bit planes, rows of planeBytes a plane.
Bytes Pcx24(int left, int top, int width, int height, int planeBytes, const Bytes& packed) {
    Bytes s = Raw({0x0A, 5, 1, 8});
    for (int v : {left, top, left + width - 1, top + height - 1, 72, 150})
        Le16(s, uint32_t(v));
    s.resize(65, 0);
    s += char(3);
    Le16(s, uint32_t(planeBytes));
    Le16(s, 1);
    s.resize(128, 0);
    return s + packed;
}

TEST(OwnDecoders, Pcx24AgreesWithTheKit) {
    TempFolder dir;
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        // Odd width with a padding byte a plane; a run crosses from one plane into the next.
        {"odd.pcx",
         Pcx24(0, 0, 3, 2, 4, Raw({0x10, 0x20, 0xC3, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0xC5, 0x90,
                                   0x01, 0x02, 0x03, 0x04, 0xC4, 0xF0, 0xC4, 0x0F, 0xC4, 0xAA}))},
        // A run crosses the end of a row; the picture does not start at the origin.
        {"offset.pcx", Pcx24(5, 7, 2, 2, 2, Raw({0xC7, 0xC1, 0x11, 0x22, 0x33, 0x44, 0xC4, 0x55}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / c.name, c.bytes);
        OwnDecoded own;
        ASSERT_EQ(Decode(OWN_FORMAT_PCX, c.bytes, &own), IMAGING_OK) << own.reason;
        ImageBuffer kit, early;
        ASSERT_EQ(LoadImageBgr24((dir / c.name).c_str(), &kit), IMAGING_OK);
        ASSERT_EQ(LoadEarlyPictureBgr24((dir / c.name).c_str(), &early), IMAGING_OK);
        EXPECT_EQ(Pixels(own.image), Pixels(kit));
        EXPECT_EQ(Pixels(early), Pixels(kit));
        EXPECT_EQ(own.image.xResolution, kit.xResolution);
        EXPECT_EQ(own.image.yResolution, kit.yResolution);
        for (ImageBuffer* image : {&own.image, &kit, &early})
            FreeImage(image);
    }
    // A PCX the own decoder leaves alone (one plane and a palette) still loads, through the kit.
    Bytes gray = Pcx24(0, 0, 2, 1, 2, Raw({0x00, 0x01})) + '\x0C' + Raw({9, 8, 7, 6, 5, 4});
    gray[65] = 1;
    gray.resize(gray.size() + 762, '\0');
    WriteBytes(dir / "gray.pcx", gray);
    ImageBuffer kit, early;
    ASSERT_EQ(LoadImageBgr24((dir / "gray.pcx").c_str(), &kit), IMAGING_OK);
    ASSERT_EQ(LoadEarlyPictureBgr24((dir / "gray.pcx").c_str(), &early), IMAGING_OK);
    EXPECT_EQ(Pixels(early), Pixels(kit));
    EXPECT_EQ(Pixels(kit), (std::vector<uint32_t>{0x090807, 0x060504}));
    FreeImage(&kit);
    FreeImage(&early);
}

TEST(OwnDecoders, LoaderReadsOwnFormatsByExtension) {
    TempFolder dir;
    const std::vector<uint32_t> dibPicture = {0x102030, W, 0x102030, W, W, W};
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<uint32_t> pixels;
        const char* format;
    } cases[] = {
        {"paint.MSP", MspHeader(1, 10, 3) + Raw({0xF0, 0xC0, 0, 0, 0xFF, 0xFF}), kBitPicture,
         "MSP"},
        {"gem.img", GemHeader(1, 1, 1) + Raw({0x81}), {K}, "GEM"},
        {"amiga.lbm",
         Ilbm(1, 1, 1, 0, Raw({0, 0, 0, 9, 8, 7}), Raw({0x80, 0})),
         {0x090807},
         "ILBM"},
        {"plain.dib", Dib(), dibPicture, "DIB"}, // ImageMagick knows this one itself
        {"core.dib", CoreDib(), dibPicture, "BMP"},
        {"clipboard.clp", Clp(Dib()), dibPicture, "BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / c.name, c.bytes);
        ImageBuffer image;
        ASSERT_EQ(LoadImageBgr24((dir / c.name).c_str(), &image), IMAGING_OK);
        EXPECT_EQ(Pixels(image), c.pixels);
        ImageFileInfo info;
        ASSERT_EQ(ReadImageFileInfo((dir / c.name).c_str(), &info), IMAGING_OK);
        EXPECT_EQ(info.width, image.width);
        EXPECT_EQ(info.height, image.height);
        FreeImage(&image);
        EXPECT_STREQ(info.format, c.format);
    }
    // The extension alone makes nothing readable.
    WriteBytes(dir / "noise.msp", "not a picture at all");
    ImageBuffer image;
    EXPECT_EQ(LoadImageBgr24((dir / "noise.msp").c_str(), &image), IMAGING_ERROR_FORMAT);
    EXPECT_EQ(image.bits, nullptr);
}

TEST(OwnDecoders, HostileFilesAreRefusedWithAReason) {
    Bytes msp2 = MspHeader(2, 16, 1);
    Le16(msp2, 3);
    Bytes dibHuge = Dib();
    dibHuge[4] = dibHuge[5] = dibHuge[6] = char(0xFF);
    dibHuge[7] = 0x7F;
    dibHuge.replace(8, 4, dibHuge.substr(4, 4)); // both sides 2^31 - 1: no product may wrap
    Bytes dibColours = Dib();
    dibColours[32] = 0;
    dibColours[33] = 2; // 512 colours
    Bytes clpPast = Clp(Dib());
    clpPast[4 + 89 + 2] = char(0xFF);
    struct Case {
        const char* what;
        int format;
        Bytes bytes;
        int result;
    } cases[] = {
        {"msp short header", OWN_FORMAT_MSP, MspHeader(1, 8, 1).substr(0, 20),
         IMAGING_ERROR_DAMAGED},
        {"msp zero width", OWN_FORMAT_MSP, MspHeader(1, 0, 1), IMAGING_ERROR_DAMAGED},
        {"msp too large", OWN_FORMAT_MSP, MspHeader(1, 65535, 65535), IMAGING_ERROR_TOO_LARGE},
        {"msp truncated rows", OWN_FORMAT_MSP, MspHeader(1, 8, 2) + "\x01", IMAGING_ERROR_DAMAGED},
        {"msp row past its map", OWN_FORMAT_MSP, msp2 + Raw({0x00, 0x05}), IMAGING_ERROR_DAMAGED},
        {"msp run past the row", OWN_FORMAT_MSP, msp2 + Raw({0x00, 0x03, 0x00}),
         IMAGING_ERROR_DAMAGED},
        {"gem zero height", OWN_FORMAT_GEM, GemHeader(1, 8, 0), IMAGING_ERROR_DAMAGED},
        {"gem header past the end", OWN_FORMAT_GEM, GemHeader(1, 8, 1, 200), IMAGING_ERROR_DAMAGED},
        {"gem sixteen planes", OWN_FORMAT_GEM, GemHeader(16, 8, 1), IMAGING_ERROR_FORMAT},
        {"gem truncated lines", OWN_FORMAT_GEM, GemHeader(1, 64, 2) + Raw({0x80, 0x08, 1}),
         IMAGING_ERROR_DAMAGED},
        {"ilbm not a form", OWN_FORMAT_ILBM, "FORX", IMAGING_ERROR_FORMAT},
        {"ilbm no body", OWN_FORMAT_ILBM, Ilbm(1, 1, 1, 0, "", "").substr(0, 40),
         IMAGING_ERROR_DAMAGED},
        {"ilbm truncated body", OWN_FORMAT_ILBM, Ilbm(16, 2, 1, 0, "", Raw({0, 0})),
         IMAGING_ERROR_DAMAGED},
        {"ilbm run past the row", OWN_FORMAT_ILBM, Ilbm(16, 1, 1, 1, "", Raw({0xFD, 0})),
         IMAGING_ERROR_DAMAGED},
        {"ilbm too large", OWN_FORMAT_ILBM, Ilbm(65535, 65535, 1, 0, "", "x"),
         IMAGING_ERROR_TOO_LARGE},
        {"dib unknown header", OWN_FORMAT_DIB, Raw({41, 0, 0, 0}) + Bytes(40, '\0'),
         IMAGING_ERROR_FORMAT},
        {"dib too large", OWN_FORMAT_DIB, dibHuge, IMAGING_ERROR_TOO_LARGE},
        {"dib too many colours", OWN_FORMAT_DIB, dibColours, IMAGING_ERROR_DAMAGED},
        {"dib no pixels", OWN_FORMAT_DIB, Dib().substr(0, 48), IMAGING_ERROR_DAMAGED},
        {"clp picture past the end", OWN_FORMAT_CLP, clpPast, IMAGING_ERROR_DAMAGED},
        {"clp format list cut", OWN_FORMAT_CLP, Clp(Dib()).substr(0, 100), IMAGING_ERROR_DAMAGED},
        {"pcx short header", OWN_FORMAT_PCX, Pcx24(0, 0, 1, 1, 2, "").substr(0, 100),
         IMAGING_ERROR_DAMAGED},
        {"pcx one plane", OWN_FORMAT_PCX, Pcx24(0, 0, 1, 1, 2, "").replace(65, 1, "\x01"),
         IMAGING_ERROR_FORMAT},
        {"pcx rows shorter than the picture", OWN_FORMAT_PCX, Pcx24(0, 0, 4, 1, 2, Bytes(6, 'a')),
         IMAGING_ERROR_DAMAGED},
        {"pcx truncated rows", OWN_FORMAT_PCX, Pcx24(0, 0, 2, 2, 2, Raw({0xC5, 1})),
         IMAGING_ERROR_DAMAGED},
        {"pcx run without its byte", OWN_FORMAT_PCX, Pcx24(0, 0, 1, 1, 2, Raw({0xC6})),
         IMAGING_ERROR_DAMAGED},
        {"pcx too large", OWN_FORMAT_PCX, Pcx24(0, 0, 65535, 65535, 65535, "x"),
         IMAGING_ERROR_TOO_LARGE},
    };
    for (const Case& c : cases) {
        OwnDecoded out;
        EXPECT_EQ(Decode(c.format, c.bytes, &out), c.result) << c.what;
        EXPECT_STRNE(out.reason, "") << c.what;
        EXPECT_EQ(out.image.bits, nullptr) << c.what;
        EXPECT_TRUE(out.bmp.empty()) << c.what;
    }
}

} // namespace
