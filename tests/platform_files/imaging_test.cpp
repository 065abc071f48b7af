// The same 3×2 picture written by hand as a 24-bit BMP, an 8-bit RLE PCX and a PNG:
//   top row:    red,   green, blue
//   bottom row: white, white, (10, 20, 30)
#include "platform/colour_transform.h"
#include "platform/imaging.h"
#include "platform/imaging_save.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Fields run red, green, blue, while BMP, Targa and the loaded buffer hold blue first, so the
// writers and checks swap them by name instead of copying the struct.
struct Rgb {
    uint8_t r, g, b;
};

// Indexed [row from the top][column]. Bottom-up data therefore pairs row y with kPicture[1 - y].
const Rgb kPicture[2][3] = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
    {{255, 255, 255}, {255, 255, 255}, {10, 20, 30}},
};

// Appends the low byte first, as BMP, PCX, TIFF and Targa headers and deflate block lengths need.
// Bits above the low 16 are dropped.
void Put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
// PNG lengths, sizes and checksums, the zlib checksum and PICT rectangles are stored high byte
// first.
void Put32BigEndian(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        s += char((v >> shift) & 0xFF);
}

// Width, height and resolution go into the header alone. The pixel data is always the 3×2 picture,
// so other sizes would give a header that disagrees with its data.
std::string Bmp24(int32_t width, int32_t height, uint32_t pixelsPerMetre) {
    std::string pixels;
    // A positive height in a BMP header means that the bottom row comes first.
    for (int y = 1; y >= 0; --y) {
        for (const Rgb& p : kPicture[y])
            pixels += {char(p.b), char(p.g), char(p.r)};
        pixels += std::string(3, '\0'); // 9 bytes padded to 12
    }
    std::string s = "BM";
    // The pixels start at 54, after a 14-byte file header and a 40-byte information header. With 2
    // rows of 12 bytes the file size is 54 + 24 = 78.
    Put32(s, 54 + uint32_t(pixels.size()));
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, uint32_t(width));
    Put32(s, uint32_t(height));
    Put16(s, 1);
    Put16(s, 24);
    Put32(s, 0);
    Put32(s, uint32_t(pixels.size()));
    Put32(s, pixelsPerMetre);
    Put32(s, pixelsPerMetre);
    Put32(s, 0);
    Put32(s, 0);
    return s + pixels;
}

// Palette index 0xC5 for white makes the encoder escape it, as PCX run-length coding wants.
std::string Pcx8(uint16_t width, uint16_t height, uint16_t dpi) {
    std::string s = {0x0A, 5, 1, 8};
    Put16(s, 0);
    Put16(s, 0);
    // PCX stores the last column and row, not the size: a width of 3 is written as 2.
    Put16(s, uint16_t(width - 1));
    Put16(s, uint16_t(height - 1));
    Put16(s, dpi);
    Put16(s, dpi);
    s += std::string(48, '\0');
    s += {0, 1};
    Put16(s, 4); // bytes per line: 3 pixels, padded to even
    Put16(s, 1);
    // The fields so far take 70 bytes, and 58 zeros fill the header up to its fixed 128.
    s += std::string(128 - s.size(), '\0');
    s += {0x00, 0x01, 0x02, 0x00};                         // red, green, blue, pad
    // A byte with both top bits set is a run count in its low six bits, so 0xC2 0xC5 means two
    // pixels of index 0xC5. Index 4 is below 0xC0 and stands for itself. 0xC1 0x00 is a run of one
    // zero, the pad byte.
    s += {char(0xC2), char(0xC5), 0x04, char(0xC1), 0x00}; // white ×2, dark, pad
    std::string palette(768, '\0');
    auto set = [&](int index, Rgb c) {
        palette.replace(size_t(index) * 3, 3, {char(c.r), char(c.g), char(c.b)});
    };
    set(0, kPicture[0][0]);
    set(1, kPicture[0][1]);
    set(2, kPicture[0][2]);
    set(0xC5, kPicture[1][0]);
    set(4, kPicture[1][2]);
    // A 256-colour PCX keeps its palette in the last 768 bytes of the file, announced by the 0x0C
    // just before them.
    return s + char(0x0C) + palette;
}

// The bitwise CRC-32 that PNG chunks use. 0 - (crc & 1) is all ones when the low bit is set and
// zero otherwise, so the polynomial is applied without a branch.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The length counts the data alone, while the CRC covers type and data but not the length. Empty
// data, as for IEND, still gives a full 12-byte chunk.
void PutChunk(std::string& png, const std::string& type, const std::string& data) {
    Put32BigEndian(png, uint32_t(data.size()));
    png += type + data;
    Put32BigEndian(png, Crc32(type + data));
}

// Deflate with one stored block, so no compressor is needed.
std::string ZlibStored(const std::string& raw) {
    // Two bytes of zlib header, then 0x01 for a stored block that is also the last. One such block
    // holds at most 65535 bytes; the picture needs 2 × (1 + 9) = 20.
    std::string z = {0x78, 0x01, 0x01};
    Put16(z, uint16_t(raw.size()));
    // A stored block repeats its length with all bits inverted, as a check: 20 is followed by
    // 0xFFEB.
    Put16(z, uint16_t(~raw.size()));
    z += raw;
    // Adler-32 over the uncompressed bytes: a starts at 1 and sums the bytes, b sums the
    // successive values of a, and b goes into the high half.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32BigEndian(z, (b << 16) | a);
    return z;
}

// A grey picture of any size, its rows deflated in stored blocks of at most 65535 bytes.
std::string GreyPng(uint32_t width, uint32_t height) {
    // Each row starts with a zero filter byte, so the raw size is height × (width + 1).
    std::string raw;
    for (uint32_t y = 0; y < height; ++y)
        raw += '\0' + std::string(width, char(0x80));
    std::string z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size(); at += 65535) {
        std::string block = raw.substr(at, 65535);
        // The last block alone carries the final flag. A 100000×1 picture has 100001 raw bytes,
        // hence a block of 65535 flagged 0 and one of 34466 flagged 1.
        z += char(at + block.size() == raw.size() ? 1 : 0);
        Put16(z, uint16_t(block.size()));
        Put16(z, uint16_t(~block.size()));
        z += block;
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32BigEndian(z, (b << 16) | a);
    std::string header;
    Put32BigEndian(header, width);
    Put32BigEndian(header, height);
    // Eight bits per sample and colour type 0, plain grey; the zeros after it select the standard
    // compression and filter methods and no interlacing.
    header += {8, 0, 0, 0, 0};
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", "");
    return png;
}

std::string Png24(uint32_t pixelsPerMetre) {
    std::string raw;
    for (const auto& row : kPicture) {
        raw += '\0'; // filter: none
        for (const Rgb& p : row)
            raw += {char(p.r), char(p.g), char(p.b)};
    }
    std::string header, phys;
    Put32BigEndian(header, 3);
    Put32BigEndian(header, 2);
    // Colour type 2 means three samples per pixel, red first.
    header += {8, 2, 0, 0, 0};
    Put32BigEndian(phys, pixelsPerMetre);
    Put32BigEndian(phys, pixelsPerMetre);
    // Unit 1 says that the two numbers are pixels per metre. With unit 0 they would give just an
    // aspect ratio and no resolution.
    phys += char(1);
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    // The resolution chunk has to come before the image data.
    PutChunk(png, "pHYs", phys);
    PutChunk(png, "IDAT", ZlibStored(raw));
    PutChunk(png, "IEND", "");
    return png;
}

// A file together with what reading it should report. The name serves both as the file extension
// and as the expected format string. The bit depth is that of the file, since a loaded buffer has
// 24 bits whatever the source.
struct FormatCase {
    const char* name;
    std::string bytes;
    int32_t bitsPerPixel;
    int32_t dpi;
};

// The metric resolutions are rounded to whole dots per inch: 3780 × 0.0254 = 96.01 gives 96 and
// 2835 × 0.0254 = 72.01 gives 72. PCX states its 300 directly.
const FormatCase kFormats[] = {
    {"BMP", Bmp24(3, 2, 3780), 24, 96},
    {"PCX", Pcx8(3, 2, 300), 8, 300},
    {"PNG", Png24(2835), 24, 72},
};

TEST(ImagingTest, LoadsBgrBottomUpWithPaddedRows) {
    TempFolder dir;
    for (const FormatCase& format : kFormats) {
        SCOPED_TRACE(format.name);
        std::string path = dir / (std::string("picture.") + format.name);
        WriteBytes(path, format.bytes);
        ImageBuffer image;
        ASSERT_EQ(LoadImageBgr24(path.c_str(), &image), IMAGING_OK);
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.bitsPerPixel, 24);
        EXPECT_EQ(image.stride, 12);
        EXPECT_EQ(image.bottomUp, 1);
        EXPECT_EQ(image.xResolution, format.dpi);
        EXPECT_EQ(image.yResolution, format.dpi);
        for (int y = 0; y < 2; ++y) {
            // The buffer starts with the bottom row, so the top row, y = 0, lies one stride in.
            const uint8_t* row = image.bits + (1 - y) * image.stride;
            for (int x = 0; x < 3; ++x) {
                const Rgb& p = kPicture[y][x];
                EXPECT_EQ(row[x * 3 + 0], p.b) << x << "," << y;
                EXPECT_EQ(row[x * 3 + 1], p.g) << x << "," << y;
                EXPECT_EQ(row[x * 3 + 2], p.r) << x << "," << y;
            }
            // Three pixels fill 9 of the 12 bytes in a row; the rest must be zero rather than
            // leftover memory.
            EXPECT_EQ(std::string(row + 9, row + 12), std::string(3, '\0'));
        }
        // Freeing also resets the structure, so that a stale pointer or size cannot be used
        // afterwards.
        FreeImage(&image);
        EXPECT_EQ(image.bits, nullptr);
        EXPECT_EQ(image.width, 0);
    }
}

TEST(ImagingTest, FileInformationWithoutPixels) {
    TempFolder dir;
    for (const FormatCase& format : kFormats) {
        SCOPED_TRACE(format.name);
        // The three formats share one name without an extension, so the format has to be found
        // from the contents.
        std::string path = dir / "no-extension";
        WriteBytes(path, format.bytes);
        ImageFileInfo info;
        ASSERT_EQ(ReadImageFileInfo(path.c_str(), &info), IMAGING_OK);
        EXPECT_EQ(info.width, 3);
        EXPECT_EQ(info.height, 2);
        // This is the depth stored in the file, 8 for the PCX, although loading it yields 24 bits.
        EXPECT_EQ(info.bitsPerPixel, format.bitsPerPixel);
        EXPECT_EQ(info.xResolution, format.dpi);
        EXPECT_EQ(info.isCmyk, 0);
        EXPECT_STREQ(info.format, format.name);
    }
}

TEST(ImagingTest, BadFilesFailWithTheirReason) {
    TempFolder dir;
    std::filesystem::create_directory(dir.path / "folder");
    // Cutting 30 bytes off the PNG below removes the 12-byte IEND, the CRC and checksum of 4 bytes
    // each, and the 10 bytes of the bottom row. The cut BMP keeps its header and two pixels.
    const std::string png = Png24(2835), bmp = Bmp24(3, 2, 0);
    struct Case {
        const char* name;
        // False leaves the path as it is: "missing" does not exist and "folder" is the directory
        // made above.
        bool written;
        std::string bytes;
        int result;
    } cases[] = {
        {"missing", false, "", IMAGING_ERROR_OPEN},
        {"folder", false, "", IMAGING_ERROR_OPEN},
        {"empty", true, "", IMAGING_ERROR_DAMAGED},
        {"text", true, "not a picture at all\n", IMAGING_ERROR_FORMAT},
        // Scripted formats could reach other files; they are refused even when recognised.
        {"drawing.svg", true,
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"></svg>\n",
         IMAGING_ERROR_FORMAT},
        {"figure.eps", true, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 4 4\nshowpage\n",
         IMAGING_ERROR_FORMAT},
        {"cut.png", true, png.substr(0, png.size() - 30), IMAGING_ERROR_DAMAGED},
        {"cut.bmp", true, bmp.substr(0, 54 + 6), IMAGING_ERROR_DAMAGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir / c.name;
        if (c.written) WriteBytes(path, c.bytes);
        ImageBuffer image;
        // A value that no case could produce, to show that a failed load clears the structure
        // instead of leaving it untouched.
        image.width = 99;
        EXPECT_EQ(LoadImageBgr24(path.c_str(), &image), c.result);
        EXPECT_EQ(image.bits, nullptr);
        EXPECT_EQ(image.width, 0);
    }
}

TEST(ImagingTest, AbsurdSizeIsRefusedBeforeDecoding) {
    TempFolder dir;
    std::string path = dir / "huge.pcx";
    // The header claims 65535×65535 but the data is still the small picture. Decoding it first
    // would run out of data, so the size has to be judged from the header.
    WriteBytes(path, Pcx8(65535, 65535, 72));
    ImageBuffer image;
    EXPECT_EQ(LoadImageBgr24(path.c_str(), &image), IMAGING_ERROR_TOO_LARGE);
    EXPECT_EQ(image.bits, nullptr);
}

// Its header gives a stride and a row count whose product overflows 64 signed bits.
TEST(ImagingTest, BmpWhoseBufferSizeOverflowsIsTooLarge) {
    ImageBuffer image;
    EXPECT_EQ(LoadImageBgr24(TEST_DATA_DIR "/bmp-huge-header.bmp", &image),
              IMAGING_ERROR_TOO_LARGE);
    EXPECT_EQ(image.bits, nullptr);
}

// A metafile is read at the resolution it was written for, a Photo CD at its base size.
TEST(ImagingTest, MetafilesAndPhotoCdsReadAtTheirOwnSize) {
    TempFolder dir;
    std::string pcd = dir / "photo.pcd";
    // Needs ImageMagick's convert command on the machine; 768×512 is the base size of a Photo CD.
    ASSERT_EQ(std::system(("convert -size 768x512 gradient:red-blue PCD:" + pcd).c_str()), 0);
    ImageBuffer image;
    ASSERT_EQ(LoadImageBgr24(pcd.c_str(), &image), IMAGING_OK);
    EXPECT_EQ(image.width, 768);
    EXPECT_EQ(image.height, 512);
    FreeImage(&image);
    ImageFileInfo info;
    ASSERT_EQ(ReadImageFileInfo(pcd.c_str(), &info), IMAGING_OK);
    EXPECT_EQ(info.width, 768);
    // The pixel size must come back as 30×20 at both resolutions. Reading at one fixed resolution
    // would scale at least one of them.
    for (int32_t dpi : {72, 300}) {
        SCOPED_TRACE(dpi);
        std::vector<uint8_t> rows(30 * 20 * 3, 90);
        KitSaveRequest request;
        request.format = KIT_FORMAT_WMF;
        request.width = 30;
        request.height = 20;
        request.resolution = dpi;
        request.userData = &rows;
        // The lambda captures nothing; the pixels reach it through userData.
        request.rows = [](uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes,
                          void* user) {
            auto* source = static_cast<std::vector<uint8_t>*>(user);
            std::memcpy(buffer, source->data() + first * rowBytes, size_t(count) * rowBytes);
            return 1;
        };
        std::string wmf = dir / "a.wmf";
        ASSERT_EQ(SaveImageArea(wmf.c_str(), &request), IMAGING_OK);
        ASSERT_EQ(LoadImageBgr24(wmf.c_str(), &image), IMAGING_OK);
        EXPECT_EQ(image.width, 30);
        EXPECT_EQ(image.height, 20);
        FreeImage(&image);
    }
}

// A 1×1 frame of a GIF with a two-colour table: descriptor, then its LZW data.
const std::string kGifFrame = std::string(",\0\0\0\0\1\0\1\0\0", 10) + std::string("\2\2D\1\0", 5);

// The literals contain zero bytes, so their lengths are given explicitly; otherwise the strings
// would end at the first zero. The tail is the closing ";" or a piece of another frame.
std::string Gif(int frames, const std::string& tail) {
    std::string gif =
        std::string("GIF89a\1\0\1\0\x80\0\0", 13) + std::string("\xff\xff\xff\0\0\0", 6);
    for (int i = 0; i < frames; ++i)
        gif += kGifFrame;
    return gif + tail;
}

TEST(ImagingTest, OnlyTheFirstFrameIsRead) {
    TempFolder dir;
    // The second file breaks off 12 bytes into the 15 of its second frame, before any compressed
    // pixel data. A reader that went past the first frame would meet the damage.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"many.gif", Gif(5000, ";")},
        {"cut after the first.gif", Gif(1, kGifFrame.substr(0, 12))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir / c.name;
        WriteBytes(path, c.bytes);
        ImageFileInfo info;
        ASSERT_EQ(ReadImageFileInfo(path.c_str(), &info), IMAGING_OK);
        EXPECT_EQ(info.width, 1);
        EXPECT_STREQ(info.format, "GIF");
        ImageBuffer image;
        ASSERT_EQ(LoadImageBgr24(path.c_str(), &image), IMAGING_OK);
        EXPECT_EQ(image.height, 1);
        FreeImage(&image);
    }
}

TEST(ImagingTest, SizesBeyondTheLimitsAreTooLargeNotDamaged) {
    TempFolder dir;
    struct Case {
        uint32_t width, height;
        int result;
    } cases[] = {
        {16000, 2, IMAGING_OK},
        {100000, 1, IMAGING_ERROR_TOO_LARGE}, // wider than the Drawing Area takes
        {1, 100000, IMAGING_ERROR_TOO_LARGE},
        {20000, 1, IMAGING_ERROR_TOO_LARGE}, // beyond this system's ImageMagick policy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::string path = dir / "picture.png";
        WriteBytes(path, GreyPng(c.width, c.height));
        ImageFileInfo info;
        // The information call must refuse the size with the same code as the load, although it
        // returns no pixels.
        EXPECT_EQ(ReadImageFileInfo(path.c_str(), &info), c.result);
        ImageBuffer image;
        EXPECT_EQ(LoadImageBgr24(path.c_str(), &image), c.result);
        if (c.result == IMAGING_OK) EXPECT_EQ(image.width, int32_t(c.width));
        // Also reached after a failed load, so freeing has to accept a buffer without pixels.
        FreeImage(&image);
    }
}

// A FIFO would block the read until something writes to it.
TEST(ImagingTest, OnlyRegularFilesAreOpened) {
    TempFolder dir;
    std::string path = dir / "fifo.png";
    // Nothing ever opens the other end, so an ordinary blocking open would hang the test here
    // rather than fail it.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    ImageFileInfo info;
    EXPECT_EQ(ReadImageFileInfo(path.c_str(), &info), IMAGING_ERROR_OPEN);
    ImageBuffer image;
    EXPECT_EQ(LoadImageBgr24(path.c_str(), &image), IMAGING_ERROR_OPEN);
}

TEST(ImagingTest, RowStrideAndArguments) {
    EXPECT_EQ(ImageRowStride(1, 24), 4);
    EXPECT_EQ(ImageRowStride(4, 24), 12);
    // Rows are rounded up to whole 32-bit words: 5 × 24 = 120 bits, (120 + 31) / 32 = 4 words, 16
    // bytes. Likewise 33 one-bit pixels take 2 words, 8 bytes.
    EXPECT_EQ(ImageRowStride(5, 24), 16);
    EXPECT_EQ(ImageRowStride(33, 1), 8);
    // The bit count no longer fits in 32 bits, so both the calculation and the result must be
    // 64-bit.
    EXPECT_EQ(ImageRowStride(INT32_MAX, 24), (int64_t(INT32_MAX) * 24 + 31) / 32 * 4);
    EXPECT_EQ(ImageRowStride(0, 24), -1);
    ImageFileInfo info;
    EXPECT_EQ(LoadImageBgr24(nullptr, nullptr), IMAGING_ERROR_ARGUMENT);
    EXPECT_EQ(ReadImageFileInfo(nullptr, &info), IMAGING_ERROR_ARGUMENT);
    EXPECT_STREQ(ImagingErrorText(IMAGING_ERROR_TOO_LARGE), "the image is too large");
    // Passes by returning: freeing a null pointer must do no harm.
    FreeImage(nullptr);
}

} // namespace

// Collects what the row callback is told: rows is the sum over the calls, height the value from
// the latest one.
struct RowLog {
    int calls = 0;
    int32_t rows = 0;
    int32_t height = 0;
    int stopAtCall = 0; // 0: never stop
};

// Adds up the rows reported by each call and asks for a stop by returning 0. With stopAtCall 3 the
// first two calls return 1 and the third 0. With 0 the comparison never matches, because the count
// is raised before it is tested.
int LogRows(void* user, int32_t rows, int32_t height) {
    auto* log = static_cast<RowLog*>(user);
    EXPECT_GT(rows, 0);
    log->rows += rows;
    log->height = height;
    return ++log->calls != log->stopAtCall;
}

TEST(ImagingTest, RowCallbackHearsOfEveryRowAndCanStop) {
    TempFolder dir;
    std::string png = dir / "grey.png", bmp = dir / "picture.bmp";
    WriteBytes(png, GreyPng(40, 300));
    WriteBytes(bmp, Bmp24(3, 2, 0));
    struct Case {
        std::string path;
        int stopAtCall;
        int result;
        // The number of calls for a complete load of the 300-row PNG is left open, so that the
        // size of the steps can change. The two-row BMP is expected to report once.
        int calls; // -1: more than one
    } cases[] = {
        {png, 0, IMAGING_OK, -1}, {png, 1, IMAGING_STOPPED, 1}, {png, 3, IMAGING_STOPPED, 3},
        {bmp, 0, IMAGING_OK, 1},  {bmp, 1, IMAGING_STOPPED, 1}, // stopping at the last row still
                                                                // stops
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " stop at " + std::to_string(c.stopAtCall));
        RowLog log;
        log.stopAtCall = c.stopAtCall;
        ImageBuffer image;
        EXPECT_EQ(LoadImageBgr24(c.path.c_str(), &image, LogRows, &log), c.result);
        if (c.calls < 0) {
            EXPECT_GT(log.calls, 1);
        } else {
            EXPECT_EQ(log.calls, c.calls);
        }
        if (c.result == IMAGING_OK) {
            // The reported steps have to add up to the full height, without gaps or repeats.
            EXPECT_EQ(log.rows, image.height);
            EXPECT_EQ(log.height, image.height);
        } else {
            EXPECT_LT(log.rows, 300);
            // A stopped load hands back no partial picture.
            EXPECT_EQ(image.bits, nullptr);
            EXPECT_EQ(image.width, 0);
        }
        FreeImage(&image);
    }
}

// An uncompressed 8-bit CMYK TIFF, one strip, little-endian.
std::string CmykTiff(const std::vector<std::array<uint8_t, 4>>& inks, uint16_t width) {
    // The height follows from the number of inks, which should be a multiple of the width: 6 inks
    // at width 3 give 2 rows.
    const uint16_t height = uint16_t(inks.size() / width);
    // "II" marks little-endian order, and "*" with the zero after it is the 16-bit number 42 that
    // identifies a TIFF.
    std::string s = "II*";
    s += '\0';
    Put32(s, 8);
    // Has to equal the number of entry calls below, as the offsets are worked out from it.
    const uint16_t kEntries = 10;
    // The directory starts at 8 and takes 2 + 10 × 12 + 4 bytes, so the sample depths lie at 134
    // and the pixels, 8 bytes later, at 142.
    const uint32_t bitsAt = 8 + 2 + kEntries * 12 + 4, pixelsAt = bitsAt + 8;
    Put16(s, kEntries);
    // A single 16-bit value sits in the first two bytes of the value field, so writing it as 32
    // little-endian bits works for both types. Values longer than four bytes are replaced by their
    // offset, as for the four sample depths. Entries must be added in ascending tag order.
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        Put16(s, tag);
        Put16(s, type);
        Put32(s, count);
        Put32(s, value);
    };
    const uint16_t kShort = 3, kLong = 4;
    entry(256, kShort, 1, width);
    entry(257, kShort, 1, height);
    entry(258, kShort, 4, bitsAt);
    entry(259, kShort, 1, 1); // no compression
    entry(262, kShort, 1, 5); // separated: CMYK inks
    entry(273, kLong, 1, pixelsAt);
    entry(277, kShort, 1, 4);
    entry(278, kShort, 1, height);
    entry(279, kLong, 1, uint32_t(inks.size() * 4));
    entry(284, kShort, 1, 1); // chunky
    // A zero offset says that no further directory follows.
    Put32(s, 0);
    for (int i = 0; i < 4; ++i)
        Put16(s, 8);
    for (const auto& ink : inks)
        s += std::string(ink.begin(), ink.end());
    return s;
}

const char kCmykProfile[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const char kRgbProfile[] = "/usr/share/color/icc/sRGB.icc";

TEST(ImagingTest, CmykGoesThroughTheProfilesElseImageMagicksOwnConversion) {
    TempFolder dir;
    const std::vector<std::array<uint8_t, 4>> inks = {{0, 0, 0, 0},   {255, 0, 0, 0},
                                                      {0, 255, 0, 0}, {0, 0, 255, 0},
                                                      {0, 0, 0, 255}, {40, 90, 10, 30}};
    std::string path = dir / "inks.tif";
    WriteBytes(path, CmykTiff(inks, 3));
    ImageFileInfo info;
    ASSERT_EQ(ReadImageFileInfo(path.c_str(), &info), IMAGING_OK);
    EXPECT_EQ(info.isCmyk, 1);

    // The expected colours come from a transform opened here with the same two profiles, so the
    // test does not depend on the numbers inside them.
    ColourTransform* transform =
        OpenColourTransform(kCmykProfile, COLOUR_SPACE_CMYK, kRgbProfile, COLOUR_SPACE_BGR);
    ASSERT_NE(transform, nullptr);
    // The setting outlasts the load, so the test clears it at its end to keep later tests
    // independent of it.
    SetImagingColourProfiles(kCmykProfile, kRgbProfile);
    ImageBuffer image;
    ASSERT_EQ(LoadImageBgr24(path.c_str(), &image), IMAGING_OK);
    for (size_t i = 0; i < inks.size(); ++i) {
        uint8_t bgr[3];
        ApplyColourTransform(transform, inks[i].data(), bgr);
        // Ink 4, for example, is in the second row of the picture, which is the first in the
        // buffer, at byte 3.
        const uint8_t* pixel = image.bits + (1 - i / 3) * image.stride + (i % 3) * 3;
        EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 3), std::vector<uint8_t>(bgr, bgr + 3)) << i;
    }
    CloseColourTransform(transform);
    // Full cyan through the press profile is no pure (0, 255, 255).
    EXPECT_NE(std::vector<uint8_t>(image.bits + image.stride + 3, image.bits + image.stride + 6),
              (std::vector<uint8_t>{255, 255, 0}));
    FreeImage(&image);

    // One profile that cannot be opened is enough to fall back to the plain conversion, even
    // though the other is valid.
    SetImagingColourProfiles((dir / "missing.icc").c_str(), kRgbProfile);
    ASSERT_EQ(LoadImageBgr24(path.c_str(), &image), IMAGING_OK);
    const uint8_t* top = image.bits + image.stride;
    // White, cyan and magenta, blue byte first: without profiles, full ink simply removes its
    // complementary colour.
    EXPECT_EQ(std::vector<uint8_t>(top, top + 9),
              (std::vector<uint8_t>{255, 255, 255, 255, 255, 0, 255, 0, 255}));
    // Yellow and black. The mixed sixth ink is not compared.
    EXPECT_EQ(std::vector<uint8_t>(image.bits, image.bits + 6),
              (std::vector<uint8_t>{0, 255, 255, 0, 0, 0}));
    FreeImage(&image);
    SetImagingColourProfiles(nullptr, nullptr);
}

// An uncompressed 24-bit Targa of the picture; it has no signature. Its rows are stored
// bottom first unless the descriptor's bit 5 says top first.
std::string Tga24(uint16_t width, uint16_t height, bool withPixels, bool topFirst = false) {
    // No identification text, no colour map, and type 2, uncompressed true colour. With the zeros,
    // sizes and last two bytes the header comes to 18 bytes.
    std::string s = {0, 0, 2};
    s += std::string(9, '\0');
    Put16(s, width);
    Put16(s, height);
    s += {24, char(topFirst ? 0x20 : 0)};
    // Without pixels the file is just a header, which lets a test claim a huge size cheaply. With
    // pixels the data is the 3×2 picture whatever size is given.
    if (!withPixels) return s;
    for (int i = 0; i < 2; ++i)
        for (const Rgb& p : kPicture[topFirst ? i : 1 - i])
            s += {char(p.b), char(p.g), char(p.r)};
    return s;
}

// A version 1 PICT of 5 × 3 (a one-bit bitmap opcode): ImageMagick knows only version 2
// by its first bytes.
std::string PictVersion1() {
    // Appends a rectangle as top, left, bottom, right in 16 bits each: 0, 0, 3, 5. Packing two
    // values into one big-endian 32-bit number keeps that order.
    auto rect = [](std::string& s) {
        Put32BigEndian(s, 0);
        Put32BigEndian(s, 3 << 16 | 5);
    };
    // The usual 512 unused bytes of a PICT file, then a 16-bit picture size left at zero.
    std::string s(512 + 2, '\0');
    rect(s);
    s += {0x11, 0x01, char(0x90), 0, 2};
    for (int i = 0; i < 3; ++i) // bounds, source, destination
        rect(s);
    s += {0, 0};
    // Three rows of two bytes each, one bit per pixel: the first pixel, the second pixel, then all
    // five.
    s += {char(0x80), 0, 0x40, 0, char(0xF8), 0};
    return s + char(0xFF);
}

TEST(ImagingTest, FilesWithoutSignatureAreReadByTheirExtensionsCoder) {
    TempFolder dir;
    const std::string tga = Tga24(3, 2, true), png = Png24(2835);
    // The header alone is enough for the information, not for the load.
    struct Case {
        const char* name;
        std::string bytes;
        // The format that the information call should report; empty means that the call must fail.
        const char* format;
        // The result of the load, which may fail where the information call succeeds: cut.tga has
        // a complete header but just one of its two rows.
        int result;
    } cases[] = {
        {"picture.tga", tga, "TGA", IMAGING_OK},
        {"PICTURE.TGA", tga, "TGA", IMAGING_OK},
        {"top first.tga", Tga24(3, 2, true, true), "TGA", IMAGING_OK},
        {"version 1.pct", PictVersion1(), "PICT", IMAGING_OK},
        {"version 1 without extension", PictVersion1(), "", IMAGING_ERROR_FORMAT},
        {"png named.tga", png, "PNG", IMAGING_OK}, // the signature goes first
        {"tga named.png", tga, "", IMAGING_ERROR_FORMAT},
        {"tga without extension", tga, "", IMAGING_ERROR_FORMAT},
        {"tga.dir/picture", tga, "", IMAGING_ERROR_FORMAT},
        {"cut.tga", tga.substr(0, 18 + 9), "TGA", IMAGING_ERROR_DAMAGED},
        {"wide.tga", Tga24(20000, 1, false), "TGA", IMAGING_ERROR_TOO_LARGE},
        {"huge.tga", Tga24(65535, 65535, false), "TGA", IMAGING_ERROR_TOO_LARGE},
        {"text.wmf", "not a metafile at all\n", "", IMAGING_ERROR_DAMAGED},
    };
    // Must exist before the loop writes into it. The dot in the folder's name must not be taken
    // for the start of a file extension.
    std::filesystem::create_directory(dir.path / "tga.dir");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir / c.name;
        WriteBytes(path, c.bytes);
        ImageFileInfo info;
        EXPECT_EQ(ReadImageFileInfo(path.c_str(), &info) == IMAGING_OK, *c.format != 0);
        EXPECT_STREQ(info.format, c.format);
        ImageBuffer image;
        EXPECT_EQ(LoadImageBgr24(path.c_str(), &image), c.result);
        if (c.result == IMAGING_OK) {
            EXPECT_EQ(image.width, info.width);
            EXPECT_EQ(image.height, info.height);
        }
        // The PICT holds a bitmap of its own, so just its size is compared.
        if (c.result == IMAGING_OK && std::string(c.format) != "PICT") {
            ASSERT_EQ(image.width, 3);
            ASSERT_EQ(image.height, 2);
            // The top left must be red and the bottom right (10, 20, 30) for both Targa row
            // orders, which shows that a file stored top first is turned over on loading.
            const uint8_t* top = image.bits + image.stride;
            EXPECT_EQ(std::vector<uint8_t>(top, top + 3), (std::vector<uint8_t>{0, 0, 255}));
            EXPECT_EQ(std::vector<uint8_t>(image.bits + 6, image.bits + 9),
                      (std::vector<uint8_t>{30, 20, 10}));
        }
        FreeImage(&image);
    }
}
