// The kit's own 24-bit bitmap and TIFF writers: the same bytes as ImageMagick's coders write for
// the same pixels, read back whole by Qt's and libtiff's readers, and their refusals.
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

// A bottom-up packed area; every byte differs from its neighbours, so a row or channel out of
// place shows.
struct Area {
    int32_t width, height;
    std::vector<uint8_t> bgr;
};

Area MakeArea(int32_t width, int32_t height, bool oneColour = false) {
    Area area{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
    for (size_t i = 0; i < area.bgr.size(); ++i)
        area.bgr[i] = oneColour ? uint8_t(0x80 + i % 3) : uint8_t(i * 37 + i / 251 + 5);
    return area;
}

int SupplyRows(uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes, void* user) {
    const Area* area = static_cast<const Area*>(user);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(buffer + i * rowBytes, area->bgr.data() + size_t(first + i) * area->width * 3,
                    size_t(area->width) * 3);
    return 1;
}

KitSaveRequest RequestFor(int32_t format, Area& area, int32_t resolution) {
    KitSaveRequest request;
    request.format = format;
    request.width = area.width;
    request.height = area.height;
    request.resolution = resolution;
    request.rows = SupplyRows;
    request.userData = &area;
    return request;
}

struct SizeCase {
    int32_t width, height, resolution;
    bool oneColour;
};

// Every bitmap row padding (widths 1 to 4 leave 1, 2, 3 and 0 bytes), one pixel, an odd count
// of pixel bytes, more rows than the callback's batch, TIFF strips of a megabyte with a shorter
// last one (the widest ImageMagick writes here among them), a single colour, and resolutions.
const SizeCase kSizes[] = {
    {1, 1, 72, false},     {2, 3, 0, false},    {3, 2, 300, false},     {4, 4, 96, false},
    {5, 7, 254, false},    {13, 9, 72, false},  {129, 65, 150, false},  {1, 130, 600, false},
    {6, 5, 72, true},      {64, 128, 1, false}, {5100, 130, 72, false}, {700, 500, 300, false},
    {15999, 20, 0, false},
};

struct FormatCase {
    int32_t format;
    const char* name;
};

const FormatCase kFormats[] = {{KIT_FORMAT_BMP, "a.bmp"}, {KIT_FORMAT_TIF, "a.tif"}};

TEST(BmpTiffSave, FileIsByteForByteWhatImageMagickWrites) {
    TempFolder folder;
    for (const FormatCase& f : kFormats)
        for (const SizeCase& c : kSizes) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(c.width) + " x " +
                         std::to_string(c.height) + " at " + std::to_string(c.resolution));
            Area area = MakeArea(c.width, c.height, c.oneColour);
            KitSaveRequest request = RequestFor(f.format, area, c.resolution);
            std::string reference = MagickBytes(request);
            // ImageMagick's TIFF coder leaves the byte that evens the directory's offset after
            // odd pixel data unwritten, whatever its memory held; the own writer puts 0 there.
            size_t pixelEnd = 8 + size_t(c.width) * c.height * 3;
            if (f.format == KIT_FORMAT_TIF && pixelEnd % 2) reference[pixelEnd] = '\0';
            std::string path = folder / f.name;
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

// Qt's own bitmap reader, and its TIFF plugin over libtiff.
TEST(BmpTiffSave, QtReadsTheFilesBackWhole) {
    TempFolder folder;
    for (const FormatCase& f : kFormats)
        for (const SizeCase& c : {kSizes[2], kSizes[5], kSizes[10], kSizes[11]}) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(c.width) + " x " +
                         std::to_string(c.height));
            Area area = MakeArea(c.width, c.height);
            KitSaveRequest request = RequestFor(f.format, area, c.resolution);
            std::string path = folder / f.name;
            ASSERT_EQ(SaveImageArea(path.c_str(), &request), IMAGING_OK);
            QImage image(QString::fromStdString(path), f.format == KIT_FORMAT_BMP ? "BMP" : "TIFF");
            ASSERT_EQ(image.width(), c.width);
            ASSERT_EQ(image.height(), c.height);
            EXPECT_NEAR(image.dotsPerMeterX(), c.resolution / 0.0254, 1);
            EXPECT_NEAR(image.dotsPerMeterY(), c.resolution / 0.0254, 1);
            for (int32_t y = 0; y < c.height; ++y)
                for (int32_t x = 0; x < c.width; ++x) {
                    const uint8_t* bgr =
                        area.bgr.data() + (size_t(c.height - 1 - y) * c.width + x) * 3;
                    ASSERT_EQ(image.pixel(x, y), qRgb(bgr[2], bgr[1], bgr[0])) << x << "," << y;
                }
        }
}

int StopAtSecondBatch(uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes, void* user) {
    return first == 0 && SupplyRows(buffer, first, count, rowBytes, user);
}

int NeverAsked(uint8_t*, int32_t, int32_t, int32_t, void*) {
    ADD_FAILURE() << "rows asked for an area the format cannot hold";
    return 0;
}

TEST(BmpTiffSave, StoppedUnwritableAndOversizedSavesAreRefused) {
    TempFolder folder;
    for (const FormatCase& f : kFormats) {
        SCOPED_TRACE(f.name);
        Area area = MakeArea(5, kKitSaveRowBatch + 1);
        KitSaveRequest request = RequestFor(f.format, area, 72);
        request.rows = StopAtSecondBatch;
        EXPECT_EQ(SaveImageArea((folder / f.name).c_str(), &request), IMAGING_ERROR_ARGUMENT);
        request.rows = SupplyRows;
        EXPECT_EQ(SaveImageArea((folder / "no/such/folder").c_str(), &request), IMAGING_ERROR_OPEN);
        int readOnly = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_EQ(WriteImageArea(readOnly, &request), IMAGING_ERROR_OPEN);
        close(readOnly);
        // Within the kit's limit of pixel bytes, but not with the bitmap's padding or the
        // TIFF's directory.
        request.width = 99975;
        request.height = 14320;
        request.rows = NeverAsked;
        EXPECT_EQ(SaveImageArea((folder / f.name).c_str(), &request), IMAGING_ERROR_TOO_LARGE);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

} // namespace
