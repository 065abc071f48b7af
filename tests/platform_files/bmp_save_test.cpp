// The kit's own 24-bit bitmap writer: the same bytes as ImageMagick's coder writes for the same
// pixels, read back whole by Qt's reader, and its refusals.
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
    // Rows follow one another without padding, bottom row first, three bytes a pixel in the order
    // blue, green, red.
    std::vector<uint8_t> bgr;
};

Area MakeArea(int32_t width, int32_t height, bool oneColour = false) {
    Area area{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
    // Stepping by 37 alone would repeat after 256 bytes; i / 251 shifts the sequence, so byte 0 is
    // 5 but byte 256 is 6. A single colour repeats 0x80, 0x81, 0x82 for each pixel.
    for (size_t i = 0; i < area.bgr.size(); ++i)
        area.bgr[i] = oneColour ? uint8_t(0x80 + i % 3) : uint8_t(i * 37 + i / 251 + 5);
    return area;
}

// Row callback: copies count rows starting at first, counted from the bottom. Rows lie rowBytes
// apart in the buffer, which may be more than width * 3; any bytes between are left alone. It
// keeps no state, so one request can be encoded several times.
int SupplyRows(uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes, void* user) {
    const Area* area = static_cast<const Area*>(user);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(buffer + i * rowBytes, area->bgr.data() + size_t(first + i) * area->width * 3,
                    size_t(area->width) * 3);
    return 1;
}

// The request keeps a pointer to the area, which must outlive it.
KitSaveRequest BmpRequest(Area& area, int32_t resolution) {
    KitSaveRequest request;
    request.format = KIT_FORMAT_BMP;
    request.width = area.width;
    request.height = area.height;
    request.resolution = resolution;
    request.rows = SupplyRows;
    request.userData = &area;
    return request;
}

std::string MagickBytes(const KitSaveRequest& request) {
    Magick::Blob blob;
    EXPECT_EQ(EncodeWithMagick(&request, &blob), IMAGING_OK);
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

void ExpectSameBytes(const std::string& file, const std::string& reference) {
    // Equal sizes are required first, so the loop cannot index past the reference.
    ASSERT_EQ(file.size(), reference.size());
    for (size_t i = 0; i < file.size(); ++i)
        ASSERT_EQ(uint8_t(file[i]), uint8_t(reference[i])) << "byte " << i;
}

struct SizeCase {
    int32_t width, height, resolution;
    bool oneColour;
};

// Every row padding (widths 1 to 4 leave 1, 2, 3 and 0 bytes), one pixel, more rows than the
// callback's batch, a single colour, and resolutions that round differently.
const SizeCase kSizes[] = {
    {1, 1, 72, false},  {2, 3, 0, false},    {3, 2, 300, false},    {4, 4, 96, false},
    {5, 7, 254, false}, {13, 9, 72, false},  {129, 65, 150, false}, {1, 130, 600, false},
    {6, 5, 72, true},   {64, 128, 1, false},
};

TEST(BmpSave, FileIsByteForByteWhatImageMagickWrites) {
    TempFolder folder;
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " +
                     std::to_string(c.resolution));
        Area area = MakeArea(c.width, c.height, c.oneColour);
        KitSaveRequest request = BmpRequest(area, c.resolution);
        std::string reference = MagickBytes(request);
        std::string path = folder / "a.bmp";
        ASSERT_EQ(SaveImageArea(path.c_str(), &request), IMAGING_OK);
        ExpectSameBytes(ReadBytes(path), reference);
        // Streamed into a file the caller holds open, after bytes of its own.
        int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_EQ(write(fd, "lead", 4), 4);
        // Writing has to start at the current position, or "lead" would be overwritten. The bytes
        // after it must equal the reference, so sizes and offsets in the header count from the
        // image's start, not the file's.
        EXPECT_EQ(WriteImageArea(fd, &request), IMAGING_OK);
        close(fd);
        ExpectSameBytes(ReadBytes(path), "lead" + reference);
    }
}

TEST(BmpSave, QtReadsTheFileBackWhole) {
    TempFolder folder;
    for (const SizeCase& c : {kSizes[2], kSizes[6], kSizes[7]}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Area area = MakeArea(c.width, c.height);
        KitSaveRequest request = BmpRequest(area, c.resolution);
        std::string path = folder / "a.bmp";
        ASSERT_EQ(SaveImageArea(path.c_str(), &request), IMAGING_OK);
        QImage image(QString::fromStdString(path), "BMP");
        ASSERT_EQ(image.width(), c.width);
        ASSERT_EQ(image.height(), c.height);
        // The file holds whole pixels per metre: 300 per inch is 11811.02, hence the tolerance of
        // 1.
        EXPECT_NEAR(image.dotsPerMeterX(), c.resolution / 0.0254, 1);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                // QImage counts rows from the top and the area from the bottom: in the 3 by 2
                // case, y = 0 reads row 1, which starts at byte 9.
                const uint8_t* bgr = area.bgr.data() + (size_t(c.height - 1 - y) * c.width + x) * 3;
                ASSERT_EQ(image.pixel(x, y), qRgb(bgr[2], bgr[1], bgr[0])) << x << "," << y;
            }
    }
}

// Supplies the batch that starts at row 0 and returns 0 for a later one, which tells the writer to
// stop.
int StopAtSecondBatch(uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes, void* user) {
    return first == 0 && SupplyRows(buffer, first, count, rowBytes, user);
}

int NeverAsked(uint8_t*, int32_t, int32_t, int32_t, void*) {
    ADD_FAILURE() << "rows asked for an area the format cannot hold";
    return 0;
}

TEST(BmpSave, StoppedUnwritableAndOversizedSavesAreRefused) {
    TempFolder folder;
    // One row more than a batch forces a second call, the one that StopAtSecondBatch refuses.
    Area area = MakeArea(5, kKitSaveRowBatch + 1);
    KitSaveRequest request = BmpRequest(area, 72);
    request.rows = StopAtSecondBatch;
    EXPECT_EQ(SaveImageArea((folder / "stop.bmp").c_str(), &request), IMAGING_ERROR_ARGUMENT);
    request.rows = SupplyRows;
    EXPECT_EQ(SaveImageArea((folder / "no/such/folder.bmp").c_str(), &request), IMAGING_ERROR_OPEN);
    // A directory opened for reading gives a valid descriptor that cannot be written to.
    int readOnly = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(WriteImageArea(readOnly, &request), IMAGING_ERROR_OPEN);
    close(readOnly);
    // Within the kit's limit of pixel bytes, but not once the rows are padded.
    request.width = 99975;
    request.height = 14320;
    // The area still holds just its small picture, so SupplyRows would read far past its end at
    // this size; the refusal must come before rows are requested.
    request.rows = NeverAsked;
    EXPECT_EQ(SaveImageArea((folder / "large.bmp").c_str(), &request), IMAGING_ERROR_TOO_LARGE);
    // The stopped save had already been given its first batch, so this also requires that no
    // partial file stays behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

} // namespace
