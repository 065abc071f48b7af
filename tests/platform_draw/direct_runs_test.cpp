// The paths that write pixel runs directly: one-pixel horizontal and vertical lines under a
// clip of several rectangles, and the column stepping of scaled 24-bit blits.
#include "canvas.h"

#include "platform/region.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Lines both ways across a clip with a hole, XOR-drawn: each pixel of the line outside the
// hole changes exactly once, the end point and the hole never.
TEST(DirectRuns, AxialLinesUnderAClipWithAHoleXorEachPixelOnce) {
    struct Case {
        Point from, to;
    };
    const Case cases[] = {
        {{1, 5}, {18, 5}}, {{18, 6}, {1, 6}}, {{5, 1}, {5, 18}}, {{6, 18}, {6, 1}}};
    for (const Case& k : cases) {
        Canvas c(20, 20);
        ExcludeClipRect(c.dc, 8, 3, 12, 9);
        ExcludeClipRect(c.dc, 3, 10, 9, 13);
        Tools tools(c.dc, CreatePen(PS_SOLID, 1, kWhite), GetStockObject(NULL_BRUSH));
        SetRop2(c.dc, R2_XORPEN);
        MoveTo(c.dc, k.from.x, k.from.y, nullptr);
        LineTo(c.dc, k.to.x, k.to.y);
        int wrong = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                bool hole =
                    (x >= 8 && x < 12 && y >= 3 && y < 9) || (x >= 3 && x < 9 && y >= 10 && y < 13);
                bool onLine = k.from.y == k.to.y
                                  ? y == k.from.y && x >= std::min(k.from.x, k.to.x) &&
                                        x <= std::max(k.from.x, k.to.x) && x != k.to.x
                                  : x == k.from.x && y >= std::min(k.from.y, k.to.y) &&
                                        y <= std::max(k.from.y, k.to.y) && y != k.to.y;
                Colour expected = onLine && !hole ? kBlack : kWhite;
                wrong += c.At(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0) << k.from.x << "," << k.from.y << " to " << k.to.x << "," << k.to.y;
    }
}

// A stretch by ratios that leave remainders picks, for every target column, the source
// column ⌊x × source width / target width⌋.
TEST(DirectRuns, ScaledBlitColumnsFollowTheExactQuotient) {
    for (int target : {7, 13, 29, 61}) {
        for (int sourceWidth : {3, 17, 45}) {
            std::vector<uint8_t> bits(size_t(sourceWidth) * 3 + 1);
            for (int x = 0; x < sourceWidth; ++x)
                bits[size_t(x) * 3] = uint8_t(x * 5 + 1);
            BgrBuffer buffer{bits.data(), sourceWidth, 1, sourceWidth * 3 + 1};
            Canvas c(64, 1, kBlack);
            ASSERT_TRUE(StretchBgrBuffer(c.dc, {0, 0, target, 1}, buffer, nullptr));
            int wrong = 0;
            for (int x = 0; x < target; ++x)
                wrong += ColourBlue(c.At(x, 0)) != uint8_t((x * sourceWidth / target) * 5 + 1);
            EXPECT_EQ(wrong, 0) << sourceWidth << " to " << target;
        }
    }
}

} // namespace
