/*
 * Pictures cross the application clipboard both ways here: raw bytes put with PutClipboardImage,
 * and QImages set through Qt, are read back with GetClipboardImage. PixelAt finds pixels in the
 * fetched buffer, whose rows run bottom first. The clipboard is state shared by the tests, so each
 * one sets or clears it before reading. A fetched buffer is freed before it is used again.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Blue, Green, Red of picture row y counted from the top.
const uint8_t* PixelAt(const ImageBuffer& b, int32_t x, int32_t y) {
    // With two rows, y = 1 gives offset 0 and y = 0 gives one stride, so the lowest row is first
    // in memory.
    return b.bits + size_t(b.height - 1 - y) * size_t(b.stride) + size_t(x) * 3;
}

TEST(Clipboard, AnAreaGoesOutAndComesBackBottomRowFirst) {
    // Two rows of two pixels, the lower row first in memory, rows 8 bytes apart.
    const uint8_t area[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    ASSERT_EQ(PutClipboardImage(area, 2, 2, 8), 1);
    ASSERT_EQ(ClipboardHasImage(), 1);
    ImageBuffer back;
    ASSERT_EQ(GetClipboardImage(&back), IMAGING_OK);
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.bitsPerPixel, 24);
    // Six bytes are two pixels; the padding after them is left out of the comparison.
    EXPECT_EQ(std::vector<uint8_t>(PixelAt(back, 0, 1), PixelAt(back, 0, 1) + 6),
              std::vector<uint8_t>(area, area + 6));
    EXPECT_EQ(std::vector<uint8_t>(PixelAt(back, 0, 0), PixelAt(back, 0, 0) + 6),
              std::vector<uint8_t>(area + 8, area + 14));
    FreeImage(&back);

    // A stride of 3 has no padding, so rows need not fill a multiple of four bytes.
    const uint8_t one[3] = {10, 20, 30};
    ASSERT_EQ(PutClipboardImage(one, 1, 1, 3), 1);
    ASSERT_EQ(GetClipboardImage(&back), IMAGING_OK);
    EXPECT_EQ(back.width, 1);
    EXPECT_EQ(PixelAt(back, 0, 0)[2], 30);
    FreeImage(&back);
}

TEST(Clipboard, PalettedAndAlphaImagesArriveAs24Bits) {
    QImage paletted(3, 1, QImage::Format_Indexed8);
    paletted.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    paletted.fill(0);
    paletted.setPixel(2, 0, 1);
    QGuiApplication::clipboard()->setImage(paletted);
    ImageBuffer back;
    ASSERT_EQ(GetClipboardImage(&back), IMAGING_OK);
    EXPECT_EQ(back.bitsPerPixel, 24);
    EXPECT_EQ(PixelAt(back, 0, 0)[2], 255); // red
    EXPECT_EQ(PixelAt(back, 2, 0)[0], 255); // blue
    FreeImage(&back);

    QImage alpha(2, 1, QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(0, 0, 0, 0));
    alpha.setPixel(1, 0, qRgba(0, 128, 0, 255));
    QGuiApplication::clipboard()->setImage(alpha);
    ASSERT_EQ(GetClipboardImage(&back), IMAGING_OK);
    EXPECT_EQ(PixelAt(back, 0, 0)[0], 255); // nothing painted reads as white
    EXPECT_EQ(PixelAt(back, 1, 0)[1], 128);
    FreeImage(&back);
}

TEST(Clipboard, AnEmptyClipboardHasNoImage) {
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(ClipboardHasImage(), 0);
    ImageBuffer back;
    EXPECT_EQ(GetClipboardImage(&back), IMAGING_ERROR_FORMAT);
    // A failed fetch leaves no pixels, so there is nothing to free.
    EXPECT_EQ(back.bits, nullptr);
}

} // namespace
