// The kit's save of an area read back through the kit's loader (ImageMagick's readers, or the
// own MSP decoder), and EPS through Ghostscript.
#include "platform/imaging.h"
#include "platform/imaging_save.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A bottom-up 24-bit area and its rows for the callback.
struct Area {
    int32_t width, height;
    std::vector<uint8_t> bgr; // bottom row first, packed
    const uint8_t* Pixel(int32_t x, int32_t yFromTop) const {
        return bgr.data() + (size_t(height - 1 - yFromTop) * width + x) * 3;
    }
};

int SupplyRows(uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes, void* user) {
    const Area* area = static_cast<const Area*>(user);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(buffer + i * rowBytes, area->bgr.data() + size_t(first + i) * area->width * 3,
                    size_t(area->width) * 3);
    return 1;
}

const uint8_t* TopRow(const ImageBuffer& image, int32_t y) {
    return image.bits + int64_t(image.height - 1 - y) * image.stride;
}

// The loader knows files by their first bytes; TGA and MacPaint have none, so ImageMagick's
// own tool reads them by their extension into a PNG for the loader.
std::string ReadablePath(const std::string& path) {
    std::string extension = path.substr(path.size() - 3);
    if (extension != "tga" && extension != "mac") return path;
    std::string png = path + ".png";
    std::string command = "convert " + extension + ":" + path + " png:" + png;
    return std::system(command.c_str()) == 0 ? png : path;
}

int StopAtOnce(uint8_t*, int32_t, int32_t, int32_t, void*) {
    return 0;
}

// Colours from a small set, so that palette formats keep them exactly; black and white at
// two corners for the 1-bit formats.
Area MakeArea(int32_t width, int32_t height, bool twoTone) {
    Area area{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
    static const uint8_t kColours[4][3] = {
        {0, 0, 0}, {255, 255, 255}, {30, 200, 90}, {250, 10, 60}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            int colour = twoTone ? (x + y) % 3 == 0 : (x * 7 + y * 3) % 4;
            std::memcpy(area.bgr.data() + (size_t(y) * width + x) * 3, kColours[colour], 3);
        }
    return area;
}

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

void ExpectSamePixels(const Area& area, const ImageBuffer& image, int tolerance) {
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
    int32_t fileBits;
    const char* name;
    bool twoTone;
};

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
    uint8_t palette[256 * 4] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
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
    request.rows = [](uint8_t* buffer, int32_t first, int32_t count, int32_t rowBytes, void* user) {
        auto* source = static_cast<std::vector<uint8_t>*>(user);
        std::memcpy(buffer, source->data() + first * 3, size_t(count) * rowBytes);
        return 1;
    };
    ASSERT_EQ(SaveImageArea((folder / "p.bmp").c_str(), &request), IMAGING_OK);
    // A palette file: ImageMagick takes the fewest bits that hold the palette.
    std::string bytes = ReadBytes(folder / "p.bmp");
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_LE(uint8_t(bytes[28]), 8);
    ImageBuffer image;
    ASSERT_EQ(LoadImageBgr24((folder / "p.bmp").c_str(), &image), IMAGING_OK);
    // Bottom row first: red, green, blue.
    const uint8_t* bottom = image.bits;
    EXPECT_EQ(bottom[2], 255);
    EXPECT_EQ(bottom[4], 255);
    EXPECT_EQ(bottom[6], 255);
    FreeImage(&image);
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
    for (int32_t y = 0; y < area.height; ++y)
        for (int32_t x = 0; x < area.width; ++x)
            ASSERT_EQ(TopRow(image, y)[x * 3], area.Pixel(x, y)[0]);
    EXPECT_EQ(TopRow(image, 700)[575 * 3], 255);
    FreeImage(&image);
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
    uint32_t headerSize = 24 + uint32_t(name.size()) + 1;
    ASSERT_EQ(bytes.size(), headerSize + 3 * 2 * 3);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0", 3) + char(headerSize));
    EXPECT_EQ(bytes.substr(20, 4), "GPAT");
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
    std::string command = "gs -dSAFER -dBATCH -dNOPAUSE -dQUIET -dEPSCrop -r72 -sDEVICE=ppmraw "
                          "-sOutputFile=" +
                          (folder / "a.ppm") + " " + (folder / "a.eps");
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Ghostscript's raw PPM: "P6", a comment, width, height, 255, then Red, Green, Blue rows
    // top row first.
    std::string ppm = ReadBytes(folder / "a.ppm");
    std::string size = "\n12 7\n255\n";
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

TEST(KitSave, RefusalsLeaveNothingBehind) {
    TempFolder folder;
    Area area = MakeArea(4, 4, false);
    KitSaveRequest request = RequestFor(KIT_FORMAT_PNG, 24, area);
    request.rows = StopAtOnce;
    EXPECT_NE(SaveImageArea((folder / "stop.png").c_str(), &request), IMAGING_OK);
    request = RequestFor(99, 24, area);
    EXPECT_EQ(SaveImageArea((folder / "unknown.png").c_str(), &request), IMAGING_ERROR_ARGUMENT);
    request = RequestFor(KIT_FORMAT_PNG, 24, area);
    EXPECT_EQ(SaveImageArea((folder / "no/such/folder.png").c_str(), &request), IMAGING_ERROR_OPEN);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
    // A failed save keeps the file that was there.
    WriteBytes(folder / "keep.png", "old");
    request.rows = StopAtOnce;
    EXPECT_NE(SaveImageArea((folder / "keep.png").c_str(), &request), IMAGING_OK);
    EXPECT_EQ(ReadBytes(folder / "keep.png"), "old");
}

} // namespace
