// A 32-bit top-down section's image lies on its bits: drawing through the toolkit, the
// layer's own pixel code and the caller's direct writes all meet in the same bytes, and
// they must match what a bottom-up section (kept in step through a shadow image) holds.
#include "canvas.h"
#include "draw_internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kW = 40, kH = 30;

struct Section {
    uint8_t* bits = nullptr;
    BitmapHandle bitmap = nullptr;
    DcHandle dc = nullptr;
    GdiHandle previous = nullptr;
    explicit Section(bool topDown) {
        bitmap = CreateDibSection(kW, topDown ? -kH : kH, 32, &bits);
        dc = CreateMemoryDc(nullptr);
        previous = SelectObject(dc, bitmap);
    }
    ~Section() {
        SelectObject(dc, previous);
        DeleteDc(dc);
        DeleteObject(bitmap);
    }
    // Row y from the top, whichever way the memory runs.
    const uint8_t* Row(int y, bool topDown) const {
        return bits + size_t(topDown ? y : kH - 1 - y) * kW * 4;
    }
};

// Toolkit shapes (wide, anti-aliased, raster operations), the layer's own fills, lines and
// pixels, and a write straight into the bits between them.
void DrawEverything(Section& s, bool topDown) {
    BrushHandle ground = CreateSolidBrush(MakeColour(10, 20, 30));
    FillRect(s.dc, {0, 0, kW, kH}, ground);
    PenHandle wide = CreatePen(PS_SOLID, 3, MakeColour(200, 100, 50));
    BrushHandle fill = CreateSolidBrush(MakeColour(0, 180, 90));
    GdiHandle oldPen = SelectObject(s.dc, wide), oldBrush = SelectObject(s.dc, fill);
    SetAntialiasing(s.dc, true);
    Ellipse(s.dc, 3, 2, 30, 25);
    SetAntialiasing(s.dc, false);
    SetRop2(s.dc, R2_XORPEN);
    const Point triangle[3] = {{20, 5}, {38, 28}, {5, 28}};
    Polygon(s.dc, triangle, 3);
    SetRop2(s.dc, R2_COPYPEN);
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    MoveTo(s.dc, 0, 29, nullptr);
    LineTo(s.dc, 39, 0);
    uint8_t* p = s.bits + size_t(topDown ? 4 : kH - 1 - 4) * kW * 4 + 7 * 4;
    p[0] = 1, p[1] = 2, p[2] = 3; // the caller's own write
    SetPixelColour(s.dc, 8, 4, MakeColour(9, 8, 7));
    SelectObject(s.dc, oldPen);
    SelectObject(s.dc, oldBrush);
    DeleteObject(wide);
    DeleteObject(fill);
    DeleteObject(ground);
}

TEST(WrappedSections, DrawingMeetsTheCallersBytesAsABottomUpSectionDoes) {
    Section top(true), bottom(false);
    DrawEverything(top, true);
    DrawEverything(bottom, false);
    EXPECT_EQ(GetPixelColour(top.dc, 7, 4), MakeColour(3, 2, 1));
    int differing = 0, alpha = 0;
    for (int y = 0; y < kH; ++y) {
        differing += std::memcmp(top.Row(y, true), bottom.Row(y, false), kW * 4) != 0;
        for (int x = 0; x < kW; ++x)
            alpha += top.Row(y, true)[x * 4 + 3] != 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(alpha, 0); // fourth bytes stay 0 through every kind of drawing
}

TEST(WrappedSections, PixelsLeaveThemOpaqueAndReadBackWhole) {
    Section s(true);
    DrawEverything(s, true);
    // Onto a plain bitmap by the straight copy and by a stretched one.
    BitmapHandle plain = CreateCompatibleBitmap(nullptr, kW, kH);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, plain);
    BitBlt(dc, 0, 0, kW, kH / 2, s.dc, 0, 0, SRCCOPY);
    StretchBlt(dc, 0, kH / 2, kW, kH / 2, s.dc, 0, kH / 2, kW, kH / 2, SRCCOPY);
    const QImage& image = static_cast<BitmapObject*>(plain)->surface.image;
    int transparent = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            transparent += qAlpha(image.pixel(x, y)) != 255;
    EXPECT_EQ(transparent, 0);
    EXPECT_EQ(GetPixelColour(dc, 7, 4), MakeColour(3, 2, 1));
    // Pixels read out in another layout, and a pattern brush painted through the toolkit.
    std::vector<uint8_t> rows(size_t(BitmapRowBytes(kW, 24)) * kH);
    ASSERT_TRUE(GetBitmapPixels(s.bitmap, 24, false, rows.data(), int64_t(rows.size())));
    const uint8_t* q = rows.data() + size_t(BitmapRowBytes(kW, 24)) * 4 + 7 * 3;
    EXPECT_EQ(MakeColour(q[2], q[1], q[0]), MakeColour(3, 2, 1));
    BrushHandle pattern = CreatePatternBrush(s.bitmap);
    GdiHandle oldBrush = SelectObject(dc, pattern);
    SelectObject(dc, GetStockObject(NULL_PEN));
    const Point whole[4] = {{0, 0}, {kW + 1, 0}, {kW + 1, kH + 1}, {0, kH + 1}};
    Polygon(dc, whole, 4);
    EXPECT_EQ(GetPixelColour(dc, 7, 4), MakeColour(3, 2, 1));
    EXPECT_EQ(GetPixelColour(dc, 1, 1), MakeColour(10, 20, 30));
    SelectObject(dc, oldBrush);
    DeleteObject(pattern);
    SelectObject(dc, old);
    DeleteDc(dc);
    DeleteObject(plain);
}

// Writers of opened rows learn the target's fourth byte: 0 on a 32-bit top-down section, whose
// bits then need nothing put right, and opaque on a plain bitmap, which keeps reading them so.
TEST(WrappedSections, OpenedRowsCarryTheFourthByteTheTargetKeeps) {
    Section s(true);
    PixelRows rows;
    ASSERT_TRUE(OpenPixelRows(s.dc, {2, 3, 12, 5}, &rows));
    EXPECT_EQ(rows.opaque, 0u);
    for (int y = 0; y < rows.height; ++y)
        for (int x = 0; x < rows.width; ++x)
            rows.first[y * rows.strideWords + x] = rows.opaque | 0x112233u;
    ClosePixelRowsKept(s.dc, {2, 3, 12, 5});
    const uint8_t* p = s.Row(4, true) + 11 * 4;
    EXPECT_EQ((std::vector<uint8_t>{p[0], p[1], p[2], p[3]}),
              (std::vector<uint8_t>{0x33, 0x22, 0x11, 0}));
    EXPECT_EQ(GetPixelColour(s.dc, 2, 3), MakeColour(0x11, 0x22, 0x33));

    BitmapHandle plain = CreateCompatibleBitmap(nullptr, kW, kH);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, plain);
    ASSERT_TRUE(OpenPixelRows(dc, {0, 0, 4, 4}, &rows));
    EXPECT_EQ(rows.opaque, 0xFF000000u);
    rows.first[0] = rows.opaque | 0x445566u;
    ClosePixelRowsKept(dc, {0, 0, 4, 4});
    EXPECT_EQ(qAlpha(static_cast<BitmapObject*>(plain)->surface.image.pixel(0, 0)), 255);
    EXPECT_EQ(GetPixelColour(dc, 0, 0), MakeColour(0x44, 0x55, 0x66));
    SelectObject(dc, old);
    DeleteDc(dc);
    DeleteObject(plain);
}

} // namespace
