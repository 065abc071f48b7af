// A drawing section draws the colour bytes a plain 32-bit section does, and a wide pen's
// polyline drawn at once lights the pixels of its segments drawn one by one.
#include "canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both sections and both canvases share this size, so their pixel vectors can be compared whole.
constexpr int kW = 60, kH = 45;

// The colour bytes of a top-down 32-bit section's pixels.
std::vector<uint32_t> Colours(const uint8_t* bits) {
    std::vector<uint32_t> out(size_t(kW) * kH);
    // The fourth byte of each pixel is dropped, so sections that differ only there still compare
    // equal. Blue 9, green 40, red 200 gives 0xC82809.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (uint32_t(bits[4 * i]) | uint32_t(bits[4 * i + 1]) << 8 |
                  uint32_t(bits[4 * i + 2]) << 16);
    return out;
}

void DrawShapes(DcHandle dc) {
    // SelectObject answers what was selected before, so `pen` and `brush` hold the context's
    // original objects, not the new ones. They are put back at the end.
    GdiHandle pen = SelectObject(dc, CreatePen(PS_SOLID, 3, MakeColour(200, 40, 9)));
    GdiHandle brush = SelectObject(dc, CreateSolidBrush(MakeColour(7, 90, 250)));
    Ellipse(dc, 3, 4, 40, 30);
    Point zig[] = {{2, 40}, {30, 20}, {55, 42}};
    Polyline(dc, zig, 3);
    // Selecting the white pen hands back the wide one, which is then out of the context and can be
    // deleted. The stock pen itself is never deleted.
    DeleteObject(SelectObject(dc, GetStockObject(WHITE_PEN)));
    Rectangle(dc, 20, 10, 58, 35);
    DeleteObject(SelectObject(dc, brush));
    SelectObject(dc, pen);
}

TEST(DrawingSection, DrawsTheColoursOfAPlainSection) {
    uint8_t* plainBits = nullptr;
    uint8_t* drawingBits = nullptr;
    BitmapHandle plain = CreateDibSection(kW, -kH, 32, &plainBits);
    BitmapHandle drawing = CreateDrawingSection(kW, kH, &drawingBits);
    ASSERT_TRUE(plain && drawing);
    // A new drawing section starts with its colour bytes zero, checked before anything is drawn.
    EXPECT_EQ(Colours(drawingBits), std::vector<uint32_t>(size_t(kW) * kH, 0));
    for (auto [bitmap, bits] : {std::pair{plain, plainBits}, std::pair{drawing, drawingBits}}) {
        DcHandle dc = CreateMemoryDc(nullptr);
        GdiHandle old = SelectObject(dc, bitmap);
        DrawShapes(dc);
        // The bitmap is taken out of the context before the context goes, so that it can be
        // deleted at the end of the test.
        SelectObject(dc, old);
        DeleteDc(dc);
    }
    EXPECT_EQ(Colours(drawingBits), Colours(plainBits));
    BitmapInfo info;
    ASSERT_TRUE(GetBitmapInfo(drawing, &info));
    // The handle reports the same memory the creating call gave out, with its top row first.
    EXPECT_EQ(info.bits, drawingBits);
    EXPECT_FALSE(info.bottomUp);
    uint8_t* none = nullptr;
    // A width of zero is refused and the bits pointer stays null.
    EXPECT_EQ(CreateDrawingSection(0, kH, &none), nullptr);
    EXPECT_EQ(none, nullptr);
    DeleteObject(plain);
    DeleteObject(drawing);
}

struct PolylineCase {
    const char* name;
    int penWidth;
    int mapMode; // MM_TEXT, or MM_ANISOTROPIC at about a third
    WorldTransform world;
    std::vector<Point> points;
};

TEST(Lines, WidePolylineLightsThePixelsOfItsSegments) {
    const std::vector<Point> outline = {{5, 5}, {50, 5}, {50, 38}, {5, 38}, {5, 5}};
    const std::vector<Point> zigzag = {{2, 40}, {20, 3}, {33, 41}, {58, 8}};
    const PolylineCase cases[] = {
        {"outline, pen 2", 2, MM_TEXT, {}, outline},
        {"outline, pen 5", 5, MM_TEXT, {}, outline},
        {"zigzag, pen 3", 3, MM_TEXT, {}, zigzag},
        {"outline at a third",
         2,
         MM_ANISOTROPIC,
         {},
         {{10, 10}, {150, 10}, {150, 120}, {10, 120}, {10, 10}}},
        {"zigzag turned", 4, MM_TEXT, {0.8f, 0.6f, -0.6f, 0.8f, 20, -5}, zigzag},
        {"box past the canvas, side by side",
         2,
         MM_TEXT,
         {},
         {{1, 1}, {300, 1}, {300, 200}, {1, 200}, {1, 1}}},
    };
    for (const PolylineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas joint(kW, kH), apart(kW, kH);
        for (Canvas* canvas : {&joint, &apart}) {
            SetMapMode(canvas->dc, c.mapMode);
            if (c.mapMode == MM_ANISOTROPIC) {
                SetWindowExtent(canvas->dc, 300, 300, nullptr);
                // The two axes scale differently and leave fractions: x = 150 maps to 48.5 and y =
                // 120 to 40.4, so rounding must agree between the joint and the separate drawing.
                SetViewportExtent(canvas->dc, 97, 101, nullptr);
            }
            SetWorldTransform(canvas->dc, c.world);
        }
        // Tools is declared after the canvases and so destroyed first, while their contexts still
        // exist to take the old pen and brush back.
        Tools a(joint.dc, CreatePen(PS_SOLID, c.penWidth, kBlue), GetStockObject(NULL_BRUSH));
        Polyline(joint.dc, c.points.data(), int(c.points.size()));
        Tools b(apart.dc, CreatePen(PS_SOLID, c.penWidth, kBlue), GetStockObject(NULL_BRUSH));
        // Starting at 1 pairs each point with the one before it: five points make four segments.
        for (size_t i = 1; i < c.points.size(); ++i) {
            MoveTo(apart.dc, c.points[i - 1].x, c.points[i - 1].y, nullptr);
            LineTo(apart.dc, c.points[i].x, c.points[i].y);
        }
        // Something must have been drawn, or two blank canvases would pass the comparisons below.
        EXPECT_LT(joint.Count(kWhite), kW * kH);
        EXPECT_EQ(joint.Picture(kWhite), apart.Picture(kWhite));
        // The picture shows only white against not white, in a form readable on failure; the
        // snapshot compares all four bytes of each pixel.
        EXPECT_EQ(joint.Snapshot(), apart.Snapshot());
    }
}

} // namespace
