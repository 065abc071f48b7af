#include "fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/preview_render.h"
#include "shell/alloc.h"

namespace {

// A preview buffer and its size, freed as the caller must.
struct Preview {
    uint8_t* bits = nullptr;
    int32_t width = -7, height = -7;

    Preview(Rect r, int32_t kind) {
        bits = RenderRegionForPreview(nullptr, r, &width, &height, kind);
    }
    ~Preview() { FreeBlock(bits); }

    // Pixel (x, y), y counted from the top of the preview.
    Bgr At(int32_t x, int32_t y) const {
        const uint8_t* p =
            bits + (size_t(height - 1 - y) * size_t(DisplayStride(width)) + size_t(x)) * 3;
        return {p[0], p[1], p[2]};
    }
};

class PreviewRender : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        PaintPointColours();
    }

    // Every pixel of the preview shows the image pixel of its cw x ch cell of region r.
    static void ExpectCells(const Preview& p, const Rect& r, int32_t cw, int32_t ch) {
        ASSERT_NE(p.bits, nullptr);
        ASSERT_EQ(p.width, (r.right - r.left) * cw);
        ASSERT_EQ(p.height, (r.bottom - r.top) * ch);
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x)
                ASSERT_EQ(p.At(x, y), PointColour(r.left + x / cw, r.top + y / ch))
                    << x << "," << y;
    }
};

TEST_F(PreviewRender, SizeAndStrideByKind) {
    struct Case {
        Rect r;
        int32_t kind, width, height, stride;
    } cases[] = {
        {{0, 0, 3, 2}, 5, 60, 26, 64}, {{0, 0, 8, 1}, -1, 8, 1, 16}, {{0, 0, 7, 1}, 0, 7, 1, 8},
        {{1, 1, 3, 3}, 2, 4, 4, 8},    {{0, 0, 2, 2}, 3, 8, 6, 16},  {{0, 0, 2, 2}, 4, 16, 10, 24},
    };
    for (const Case& c : cases) {
        Preview p(c.r, c.kind);
        EXPECT_NE(p.bits, nullptr) << c.kind;
        EXPECT_EQ(p.width, c.width) << c.kind;
        EXPECT_EQ(p.height, c.height) << c.kind;
        EXPECT_EQ(DisplayStride(p.width), c.stride) << c.kind;
    }
}

TEST_F(PreviewRender, RefusedRegionsAndKinds) {
    Preview none({-1, 0, 3, 2}, 1);
    EXPECT_EQ(none.bits, nullptr);
    EXPECT_EQ(none.width, -7) << "no frame leaves the outputs alone";
    EXPECT_EQ(none.height, -7);
    struct Case {
        Rect r;
        int32_t kind, width, height;
    } cases[] = {{{2, 1, 2, 4}, 1, 0, 3},
                 {{0, 0, 3, 2}, 6, 3, 2},
                 {{0, 0, 3, 2}, -2, 3, 2},
                 {{20, 0, 25, 2}, 1, 0, 2}};
    for (const Case& c : cases) {
        Preview p(c.r, c.kind);
        EXPECT_EQ(p.bits, nullptr) << c.kind;
        EXPECT_EQ(p.width, c.width) << c.kind;
        EXPECT_EQ(p.height, c.height) << c.kind;
    }
}

TEST_F(PreviewRender, CellsShowTheRegionBottomRowFirst) {
    ExpectCells(Preview({2, 1, 5, 3}, 1), {2, 1, 5, 3}, 1, 1);
    ExpectCells(Preview({5, 3, 8, 6}, 2), {5, 3, 8, 6}, 2, 2);
    // A region reaching past the image shows its part inside the image.
    ExpectCells(Preview({6, 4, 12, 9}, 0), {6, 4, 8, 6}, 1, 1);
    // The spare pixels of each row stay black.
    Preview p({0, 0, 3, 2}, 1);
    const uint8_t* spare = p.bits + 3 * 3;
    EXPECT_EQ(spare[0] | spare[1] | spare[2], 0);
}

TEST_F(PreviewRender, CellKindsOutsideTheKnitModesDrawTheirOwnCells) {
    // 26 rows hold one row of 20-pixel cells: the region's bottom row; the rest stays black.
    Preview p({1, 2, 4, 4}, 5);
    ASSERT_NE(p.bits, nullptr);
    for (int32_t y = 0; y < 26; ++y) {
        for (int32_t x = 0; x < 60; x += 7) {
            Bgr expected = y < 6 ? Bgr{0, 0, 0} : PointColour(1 + x / 20, 3);
            ASSERT_EQ(p.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(PreviewRender, KnitModesDrawStitchCells) {
    g_WorkMode = kWorkModeKnitS1;
    for (int32_t kind : {4, 5}) {
        g_ZoomLevel = kind;
        ExpectCells(Preview({1, 2, 4, 4}, kind), {1, 2, 4, 4}, kind == 4 ? 8 : 20,
                    kind == 4 ? 5 : 13);
    }
}

} // namespace
