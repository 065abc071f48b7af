/*
 * Handles and bitmaps are tried at the limits of what the drawing calls accept. Null or deleted
 * handles, absurd sizes and unknown resources must be answered with false, null or kInvalidColour.
 * The remaining tests follow valid objects through selection, deletion and pixel transfer, where a
 * bitmap must leave its context before it can be deleted.
 */
#include "canvas.h"

#include "platform/font.h"
#include "platform/module.h"
#include "platform/region.h"

TEST(BadInput, NullAndDeletedHandlesFailCleanly) {
    EXPECT_FALSE(FillRect(nullptr, {0, 0, 1, 1}, GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixelColour(nullptr, 0, 0), kInvalidColour);
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_FALSE(DeleteDc(nullptr));
    Size s;
    EXPECT_FALSE(GetTextExtent(nullptr, "a", 1, &s));

    Canvas c(2, 2);
    BrushHandle brush = CreateSolidBrush(kRed);
    ASSERT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(FillRect(c.dc, {0, 0, 2, 2}, brush)); // deleted handle
    EXPECT_FALSE(BitBlt(c.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(c.dc, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS)); // no source needed
    // The point lies outside the 2 by 2 canvas.
    EXPECT_EQ(SetPixelColour(c.dc, 5, 5, kRed), kInvalidColour);
    EXPECT_EQ(CreatePen(99, 1, 0), nullptr);
}

TEST(BadInput, AbsurdBitmapSizesAreRefused) {
    // The pointer starts out non-null, so that finding it null below shows the refused call
    // cleared it.
    uint8_t* bits = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 10), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, -5, 10), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 100000), nullptr);
    // This would take 30000 × 30000 × 3 = 2,700,000,000 bytes, more than a signed 32-bit size can
    // hold.
    EXPECT_EQ(CreateDibSection(30000, 30000, 24, &bits), nullptr);
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(CreateDibSection(4, 4, 16, &bits), nullptr);
    BitmapHandle b = CreateCompatibleBitmap(nullptr, 4, 4);
    std::vector<uint8_t> small(10);
    // Four rows of 12 bytes need 48, so a buffer of 10 is refused.
    EXPECT_FALSE(GetBitmapPixels(b, 24, true, small.data(), small.size()));
    DeleteObject(b);
}

TEST(Objects, SelectionAnswersThePreviousAndProtectsSelectedObjects) {
    DcHandle dc = CreateMemoryDc(nullptr);
    BitmapHandle bitmap = CreateCompatibleBitmap(nullptr, 3, 3);
    GdiHandle first = SelectObject(dc, bitmap);
    // A new memory context already has a bitmap selected, so the first selection answers a real
    // handle.
    ASSERT_NE(first, nullptr);
    DcHandle other = CreateMemoryDc(nullptr);
    EXPECT_EQ(SelectObject(other, bitmap), nullptr); // one context at a time
    // Deletion is refused while the bitmap is selected in `dc`; once `first` is put back, the same
    // call succeeds.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(dc, first), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))); // stock: kept
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1); // the initial monochrome bitmap
    DeleteDc(other);
    DeleteDc(dc);
}

TEST(Objects, BitmapPixelsRoundTripInEveryLayout) {
    BitmapHandle b = CreateCompatibleBitmap(nullptr, 3, 2);
    // Three pixels take 9 bytes, padded to 12 a row, which makes 24 for the two rows.
    std::vector<uint8_t> in = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,
                               10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    ASSERT_TRUE(SetBitmapPixels(b, 24, true, in.data(), in.size()));
    std::vector<uint8_t> top(24);
    ASSERT_TRUE(GetBitmapPixels(b, 32, false, top.data(), top.size()));
    EXPECT_EQ(top[0], 10); // the bottom-up input's last row is the top row
    EXPECT_EQ(top[2], 12);
    // A 32-bit row is 3 × 4 = 12 bytes, so index 12 is the first blue of the second row, which
    // came first in the input.
    EXPECT_EQ(top[12], 1);
    std::vector<uint8_t> out(24);
    ASSERT_TRUE(GetBitmapPixels(b, 24, true, out.data(), out.size()));
    EXPECT_EQ(out, in);
    DeleteObject(b);
}

TEST(Objects, MissingPictureResourceGivesNull) {
    // An unknown name, a null module and an unknown number each give null.
    EXPECT_EQ(LoadBitmapResource(GetProgramModule(), "NO_SUCH_PICTURE"), nullptr);
    EXPECT_EQ(LoadBitmapResource(nullptr, "BITMAP_DOTBRUSH"), nullptr);
    EXPECT_EQ(LoadBitmapResourceById(GetProgramModule(), -77), nullptr);
}
