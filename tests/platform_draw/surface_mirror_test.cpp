/*
 * Checks that MirrorArea makes a target read as though the source's pixels had been copied at the
 * moment of the call, whatever is drawn or read afterwards. The usual course is to draw the
 * pattern on the source, fill the target green, mirror an area, disturb one side, then paint the
 * source red and compare the target pixel by pixel. That last red paint matters: a part of the
 * target that still depended on the source would show red in place of the pattern. Further cases
 * cover forgetting an area, freeing the target early, changing sources, refusals and clipping.
 */
#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/mirror.h"
#include "platform/region.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Within 64 by 48 pixels no channel wraps (the largest are 189, 235 and 110), so each pixel has
// its own colour and a shifted copy shows. Neither kGreen nor kRed occurs in the pattern.
Colour PatternColour(int x, int y) {
    return MakeColour(uint8_t(x * 3), uint8_t(y * 5), uint8_t(x + y));
}

// A memory bitmap selected into its own context.
struct Canvas {
    BitmapHandle bitmap = CreateCompatibleBitmap(nullptr, kWidth, kHeight);
    DcHandle dc = CreateMemoryDc(nullptr);
    // Members are initialised in the order they are declared, so the bitmap and context must stay
    // above this line.
    GdiHandle previous = SelectObject(dc, bitmap);
    ~Canvas() {
        if (!dc) return;
        SelectObject(dc, previous);
        DeleteDc(dc);
        DeleteObject(bitmap);
    }
    void Fill(Colour c) {
        BrushHandle brush = CreateSolidBrush(c);
        FillRect(dc, {0, 0, kWidth, kHeight}, brush);
        DeleteObject(brush);
    }
    void Paint(const Rect& r, Colour c, int rop2 = R2_COPYPEN) {
        BrushHandle brush = CreateSolidBrush(c);
        GdiHandle old = SelectObject(dc, brush);
        GdiHandle oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        SetRop2(dc, rop2);
        // Without a pen the filled shape ends one pixel short on the right and bottom, as in GDI;
        // the added 1 makes the fill cover exactly r, whose right and bottom edges are exclusive.
        Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
        SetRop2(dc, R2_COPYPEN);
        SelectObject(dc, oldPen);
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    Colour At(int x, int y) const { return GetPixelColour(dc, x, y); }
};

void DrawPattern(Canvas& c) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            SetPixelColour(c.dc, x, y, PatternColour(x, y));
}

bool Inside(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// What the target must show: the source's pattern inside the mirrored area, its own colour
// elsewhere.
void ExpectMirrored(const Canvas& target, const Rect& area, Colour own) {
    // ASSERT_EQ leaves this helper at the first wrong pixel, so a failure prints one position
    // rather than up to 3072, but the calling test goes on.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(target.At(x, y), Inside(area, x, y) ? PatternColour(x, y) : own)
                << x << "," << y;
}

const Colour kGreen = MakeColour(0, 200, 0);
const Colour kRed = MakeColour(220, 0, 0);
const Rect kArea = {5, 7, 50, 40};

// The target reads as if copied when mirrored, whichever side is touched first and however.
TEST(SurfaceMirror, TheTargetShowsTheSourceAsItWasWhenMirrored) {
    for (const char* touch : {"source draw", "source xor", "target read", "target xor",
                              "target pixels", "target pattern brush", "source again"}) {
        SCOPED_TRACE(touch);
        Canvas source, target;
        DrawPattern(source);
        target.Fill(kGreen);
        ASSERT_TRUE(MirrorArea(source.dc, target.dc, kArea));
        std::string t = touch;
        if (t == "source draw") source.Paint({0, 0, 30, 20}, kRed);
        // Reaches past kArea on the right and bottom, so the draw lies partly inside the mirrored
        // area and partly outside it.
        if (t == "source xor") source.Paint({10, 10, 60, 45}, kRed, R2_XORPEN);
        if (t == "target read") EXPECT_EQ(target.At(20, 20), PatternColour(20, 20));
        // Two XORs with the same colour cancel out, so the final comparison needs no special case
        // for this touch.
        if (t == "target xor") {
            target.Paint({0, 0, kWidth, kHeight}, kRed, R2_XORPEN);
            target.Paint({0, 0, kWidth, kHeight}, kRed, R2_XORPEN);
        }
        if (t == "target pixels") {
            std::vector<uint8_t> bytes(size_t(kWidth) * kHeight * 4);
            ASSERT_TRUE(
                GetBitmapPixels(target.bitmap, 32, false, bytes.data(), int64_t(bytes.size())));
            // Row 20, column 20 at four bytes a pixel is byte (20 * 64 + 20) * 4 = 5200; the bytes
            // run blue, green, red.
            const uint8_t* p = bytes.data() + (size_t(20) * kWidth + 20) * 4;
            EXPECT_EQ(MakeColour(p[2], p[1], p[0]), PatternColour(20, 20));
        }
        if (t == "target pattern brush") DeleteObject(CreatePatternBrush(target.bitmap));
        if (t == "source again") ASSERT_TRUE(MirrorArea(source.dc, target.dc, kArea));
        source.Paint({0, 0, kWidth, kHeight}, kRed);
        ExpectMirrored(target, kArea, kGreen);
    }
}

TEST(SurfaceMirror, AForgottenAreaKeepsTheTargetsOwnPixels) {
    Canvas source, target;
    DrawPattern(source);
    target.Fill(kGreen);
    ASSERT_TRUE(MirrorArea(source.dc, target.dc, {0, 0, kWidth, kHeight}));
    // Drops rows 0 to 23, which must stay green, while rows 24 to 47 must still show the pattern.
    ASSERT_TRUE(ForgetMirroredArea(source.dc, target.dc, {0, 0, kWidth, kHeight / 2}));
    source.Paint({0, 0, kWidth, kHeight}, kRed);
    ExpectMirrored(target, {0, kHeight / 2, kWidth, kHeight}, kGreen);
}

// Many small draws on the source keep the copy exact even when the area left owing is ragged.
TEST(SurfaceMirror, ManySmallDrawsOnTheSourceCopyEachPartOnce) {
    Canvas source, target;
    DrawPattern(source);
    target.Fill(kGreen);
    ASSERT_TRUE(MirrorArea(source.dc, target.dc, kArea));
    // Scatters 2 by 1 rectangles: i = 2 gives {14, 10, 16, 11} inside kArea, i = 10 gives {6, 2,
    // 8, 3} above it, and i = 9 runs over the right edge.
    for (int i = 0; i < 60; ++i)
        source.Paint(
            {(i * 7) % kWidth, (i * 5) % kHeight, (i * 7) % kWidth + 2, (i * 5) % kHeight + 1},
            kRed);
    source.Paint({0, 0, kWidth, kHeight}, kRed);
    ExpectMirrored(target, kArea, kGreen);
}

TEST(SurfaceMirror, ATargetFreedFirstOrTwoSourcesOfOneTargetAreSafe) {
    Canvas source, other;
    DrawPattern(source);
    DrawPattern(other);
    {
        Canvas gone;
        ASSERT_TRUE(MirrorArea(source.dc, gone.dc, kArea));
    }
    source.Paint({0, 0, kWidth, kHeight}, kRed); // nothing left to copy into
    Canvas target;
    target.Fill(kGreen);
    ASSERT_TRUE(MirrorArea(other.dc, target.dc, kArea));
    other.Paint(kArea, kRed, R2_COPYPEN);
    // A second source takes over the target: the first's copy is made before.
    DrawPattern(source);
    // Both sources hold the same pattern, so a single check over kArea covers the first source's
    // pixels and the small square taken from the second.
    ASSERT_TRUE(MirrorArea(source.dc, target.dc, {10, 10, 14, 14}));
    source.Paint({0, 0, kWidth, kHeight}, kGreen);
    ExpectMirrored(target, kArea, kGreen);
}

TEST(SurfaceMirror, TargetsThatNeedAConversionOrAreClippedAreRefused) {
    Canvas source;
    BitmapHandle mono = CreateMonochromeBitmap(kWidth, kHeight);
    DcHandle monoDc = CreateMemoryDc(nullptr);
    GdiHandle previous = SelectObject(monoDc, mono);
    EXPECT_FALSE(MirrorArea(source.dc, monoDc, kArea));
    SelectObject(monoDc, previous);
    DeleteDc(monoDc);
    DeleteObject(mono);

    uint8_t* bits = nullptr;
    BitmapHandle section = CreateDibSection(kWidth, kHeight, 24, &bits);
    DcHandle sectionDc = CreateMemoryDc(nullptr);
    previous = SelectObject(sectionDc, section);
    EXPECT_FALSE(MirrorArea(source.dc, sectionDc, kArea));
    SelectObject(sectionDc, previous);
    DeleteDc(sectionDc);
    DeleteObject(section);

    Canvas target;
    // Cuts a hole inside kArea, so what remains drawable is no longer a single rectangle.
    ExcludeClipRect(target.dc, 10, 10, 20, 20);
    EXPECT_FALSE(MirrorArea(source.dc, target.dc, kArea));
    EXPECT_FALSE(MirrorArea(source.dc, source.dc, kArea));
}

// As a copy would, the mirror takes only what falls on the target's drawable rectangle.
TEST(SurfaceMirror, TheTargetsClipRectangleLimitsTheArea) {
    Canvas source, target;
    DrawPattern(source);
    target.Fill(kGreen);
    IntersectClipRect(target.dc, 0, 0, 20, 30);
    ASSERT_TRUE(MirrorArea(source.dc, target.dc, {-10, -10, kWidth + 10, kHeight + 10}));
    source.Paint({0, 0, kWidth, kHeight}, kRed);
    // The clip comes off before the comparison, which reads the whole canvas; GDI gives no colour
    // for a pixel outside the clip region.
    SelectClipRegion(target.dc, nullptr);
    ExpectMirrored(target, {0, 0, 20, 30}, kGreen);
}

} // namespace
