// The kit's own 24-bit PNG writer: the same bytes as ImageMagick's coder writes for the same
// pixels, whatever colour type the coder picks for them, read back whole by Qt's and
// ImageMagick's readers, and its refusals.
#include "../support/encoder_bytes.h"
#include "encode_internal.h"
#include "platform/imaging.h"
#include "platform/imaging_save.h"
#include "temp_folder.h"

#include <Magick++.h>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum Pattern {
    kNoise,      // every byte differs from its neighbours: the filters mostly pass
    kSmooth,     // gradients, where each of the filters wins somewhere
    kLastRow,    // 200 colours, then the bottom row (the last the writer takes) adds more
    kColours256, // 256 colours, none white: the coder adds white and must write RGB
    kColours255, // 255 and white make a full palette
    kGrey,       // 40 greys
    kOneColour,
    kRandom, // beyond zlib's reach: the file is as large as the pixels
};

struct Area {
    int32_t width, height;
    std::vector<uint8_t> bgr; // bottom row first
    int32_t callsLeft = -1;   // the callback stops when it reaches 0
};

Area MakeArea(int32_t width, int32_t height, Pattern pattern) {
    Area area{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
    uint32_t seed = 12345;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            size_t i = (size_t(y) * width + x) * 3;
            uint8_t* p = area.bgr.data() + i;
            int k = int((size_t(y) * width + x) % 256);
            switch (pattern) {
            case kNoise:
                for (size_t c = 0; c < 3; ++c)
                    p[c] = uint8_t((i + c) * 37 + (i + c) / 251 + 5);
                break;
            case kSmooth:
                p[0] = uint8_t((x / 3 + y / 5) % 256);
                p[1] = uint8_t(x * 255 / width);
                p[2] = uint8_t(y * 255 / height);
                break;
            case kLastRow:
                k = y == 0 ? x % 256 : k % 200;
                p[0] = uint8_t(k), p[1] = uint8_t(y == 0 ? 7 : 3 * k), p[2] = uint8_t(k / 2);
                break;
            case kColours256:
            case kColours255:
                k = pattern == kColours255 ? k % 255 : k;
                p[0] = uint8_t(k), p[1] = uint8_t(k * 7), p[2] = uint8_t(k * 13 % 255);
                break;
            case kGrey:
                std::memset(p, (x + y) % 40 * 6, 3);
                break;
            case kOneColour:
                p[0] = 0x80, p[1] = 0x81, p[2] = 0x82;
                break;
            case kRandom:
                for (size_t c = 0; c < 3; ++c) {
                    seed = seed * 1103515245 + 12345;
                    p[c] = uint8_t(seed >> 16);
                }
                break;
            }
        }
    return area;
}

int SupplyRows(uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes, void* user) {
    Area* area = static_cast<Area*>(user);
    if (area->callsLeft == 0) return 0;
    if (area->callsLeft > 0) --area->callsLeft;
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(buffer + i * rowBytes, area->bgr.data() + size_t(first + i) * area->width * 3,
                    size_t(area->width) * 3);
    return 1;
}

KitSaveRequest RequestFor(Area& area, int32_t resolution) {
    KitSaveRequest request;
    request.format = KIT_FORMAT_PNG;
    request.width = area.width;
    request.height = area.height;
    request.resolution = resolution;
    request.rows = SupplyRows;
    request.userData = &area;
    return request;
}

struct SizeCase {
    int32_t width, height, resolution;
    Pattern pattern;
};

// One row and one column, more rows than the callback's batch with a shorter last batch, more
// IDAT chunks than one, output of several pieces handed to the file, the 257th colour in the
// last row taken, and the areas of few colours the coder writes as a palette, as grey or, with
// its white background added, as RGB after all.
const SizeCase kSizes[] = {
    {300, 1, 72, kNoise},       {1, 600, 0, kNoise},      {129, 65, 150, kNoise},
    {5100, 130, 72, kNoise},    {700, 500, 300, kSmooth}, {64, 129, 1, kSmooth},
    {257, 3, 254, kSmooth},     {300, 200, 96, kLastRow}, {40, 30, 72, kColours256},
    {40, 30, 600, kColours255}, {50, 20, 72, kGrey},      {6, 5, 72, kOneColour},
    {1, 1, 0, kNoise},          {800, 600, 72, kRandom},
};

std::string Describe(const SizeCase& c) {
    return std::to_string(c.width) + " x " + std::to_string(c.height) + " at " +
           std::to_string(c.resolution) + ", pattern " + std::to_string(int(c.pattern));
}

TEST(PngSave, FileIsByteForByteWhatImageMagickWrites) {
    TempFolder folder;
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(Describe(c));
        Area area = MakeArea(c.width, c.height, c.pattern);
        KitSaveRequest request = RequestFor(area, c.resolution);
        std::string reference = MagickBytes(request);
        std::string path = folder / "a.png";
        ASSERT_EQ(SaveImageArea(path.c_str(), &request), IMAGING_OK);
        ExpectSameBytes(ReadBytes(path), reference);
        // Streamed into a file the caller holds open, after bytes of its own.
        int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_EQ(write(fd, "lead", 4), 4);
        EXPECT_EQ(WriteImageArea(fd, &request), IMAGING_OK);
        EXPECT_EQ(lseek(fd, 0, SEEK_CUR), off_t(4 + reference.size()));
        close(fd);
        ExpectSameBytes(ReadBytes(path), "lead" + reference);
    }
}

void ExpectPixel(const Area& area, int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
    const uint8_t* bgr = area.bgr.data() + (size_t(area.height - 1 - y) * area.width + x) * 3;
    ASSERT_EQ(red, bgr[2]) << x << "," << y;
    ASSERT_EQ(green, bgr[1]) << x << "," << y;
    ASSERT_EQ(blue, bgr[0]) << x << "," << y;
}

// Qt's PNG reader and ImageMagick's, every pixel, and the resolution as they read it from the
// file ImageMagick's coder writes.
TEST(PngSave, QtAndImageMagickReadTheFilesBackWhole) {
    TempFolder folder;
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(Describe(c));
        Area area = MakeArea(c.width, c.height, c.pattern);
        KitSaveRequest request = RequestFor(area, c.resolution);
        std::string path = folder / "a.png";
        ASSERT_EQ(SaveImageArea(path.c_str(), &request), IMAGING_OK);
        std::string magickPath = folder / "magick.png";
        WriteBytes(magickPath, MagickBytes(request));
        QImage image(QString::fromStdString(path), "PNG");
        QImage magickImage(QString::fromStdString(magickPath), "PNG");
        ASSERT_EQ(image.width(), c.width);
        ASSERT_EQ(image.height(), c.height);
        EXPECT_EQ(image.dotsPerMeterX(), magickImage.dotsPerMeterX());
        EXPECT_EQ(image.dotsPerMeterY(), magickImage.dotsPerMeterY());
        if (c.resolution > 0) {
            EXPECT_NEAR(image.dotsPerMeterX(), c.resolution / 0.0254, 1);
        }
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                QRgb rgb = image.pixel(x, y);
                ExpectPixel(area, x, y, uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)),
                            uint8_t(qBlue(rgb)));
            }
        Magick::Image read(path), magickRead(magickPath);
        ASSERT_EQ(read.columns(), size_t(c.width));
        ASSERT_EQ(read.rows(), size_t(c.height));
        EXPECT_EQ(read.resolutionUnits(), magickRead.resolutionUnits());
        EXPECT_EQ(read.density().width(), magickRead.density().width());
        EXPECT_EQ(read.density().height(), magickRead.density().height());
        std::vector<uint8_t> rgb(size_t(c.width) * c.height * 3);
        read.write(0, 0, size_t(c.width), size_t(c.height), "RGB", Magick::CharPixel, rgb.data());
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                const uint8_t* p = rgb.data() + (size_t(y) * c.width + x) * 3;
                ExpectPixel(area, x, y, p[0], p[1], p[2]);
            }
    }
}

// Wider than ImageMagick's policy allows: only the own writer takes it.
TEST(PngSave, AreaOfManyColoursBeyondImageMagicksLimitIsWritten) {
    TempFolder folder;
    Area area = MakeArea(17000, 2, kNoise);
    KitSaveRequest request = RequestFor(area, 72);
    Magick::Blob blob;
    EXPECT_EQ(EncodeWithMagick(&request, &blob), IMAGING_ERROR_TOO_LARGE);
    std::string path = folder / "a.png";
    ASSERT_EQ(SaveImageArea(path.c_str(), &request), IMAGING_OK);
    QImage image(QString::fromStdString(path), "PNG");
    ASSERT_EQ(image.width(), area.width);
    ASSERT_EQ(image.height(), area.height);
    for (int32_t y = 0; y < area.height; ++y)
        for (int32_t x = 0; x < area.width; ++x) {
            QRgb rgb = image.pixel(x, y);
            ExpectPixel(area, x, y, uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb)));
        }
}

TEST(PngSave, StoppedAndUnwritableSavesAreRefused) {
    TempFolder folder;
    // Stopped while the colours are counted, and once the rows stream.
    for (int32_t calls : {0, 1, 2}) {
        SCOPED_TRACE(calls);
        Area area = MakeArea(300, 3 * kKitSaveRowBatch, calls == 1 ? kGrey : kNoise);
        area.callsLeft = calls;
        KitSaveRequest request = RequestFor(area, 72);
        EXPECT_EQ(SaveImageArea((folder / "a.png").c_str(), &request), IMAGING_ERROR_ARGUMENT);
    }
    // The writer's own file and ImageMagick's, and one refused in the middle, beyond the first
    // megabyte handed to the file.
    const SizeCase kRefused[] = {
        {300, 65, 72, kNoise}, {300, 65, 72, kOneColour}, {1200, 400, 72, kNoise}};
    for (const SizeCase& c : kRefused) {
        SCOPED_TRACE(Describe(c));
        Area area = MakeArea(c.width, c.height, c.pattern);
        KitSaveRequest request = RequestFor(area, c.resolution);
        EXPECT_EQ(SaveImageArea((folder / "no/such/folder.png").c_str(), &request),
                  IMAGING_ERROR_OPEN);
        int readOnly = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_EQ(WriteImageArea(readOnly, &request), IMAGING_ERROR_OPEN);
        close(readOnly);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

} // namespace
