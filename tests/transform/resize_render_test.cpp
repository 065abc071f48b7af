// The Resize preview against a render of the written image, and the write itself.
#include "../support/frame_plane.h"
#include "drawarea/draw_area.h"
#include "transform/resize_commit.h"
#include "transform/resize_geometry.h"
#include "transform/resize_preview.h"

#include "../drawarea/fixture.h"
#include "drawarea/tool_preview.h"
#include "frame/frame_settings.h"
#include "layer/layer_table.h"
#include "shell/view_toggles.h"

#include <vector>

namespace {

class ResizeRenderTest : public SmallImage {
  protected:
    const Rect frame = {10, 8, 16, 12}; // 6 x 4
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        SetUpImage(40, 30, 3);
        g_TransparencyOn = 0;
        PaintPointColours();
        SetRectangularFrame(frame);
        ResizeParams& p = g_ResizeParams;
        p = {};
        p.sourceLeft = frame.left, p.sourceTop = frame.top;
        p.sourceWidth = frame.right - frame.left, p.sourceHeight = frame.bottom - frame.top;
    }
    void TearDown() override {
        FreeToolPreviewBuffer();
        g_FrameRect = {-1, 0, 0, 0};
        g_TransparencyOn = 0;
        g_GridState = 0;
        g_ResizeParams.smooth = 0;
        SmallImage::TearDown();
    }
    void SetTarget(Rect t) {
        g_ResizeParams.target = t;
        g_ResizeParams.targetWidth = t.right - t.left + 1;
        g_ResizeParams.targetHeight = t.bottom - t.top + 1;
    }
    // An irregular frame with a transparent pixel.
    void MakeIrregularAndTransparent() {
        g_FramePlane[ImagePixelIndex(10, 8)] = 0;
        SetImagePixel(15, 8, {0x30, 0x20, 0x10});
        g_TransparentColour = MakeColour(0x10, 0x20, 0x30);
        g_TransparencyOn = 1;
    }
    static std::vector<uint8_t> Image() {
        return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
    }
    // The preview buffer equals the render of the image over `shown` (exclusive).
    static void ExpectPreviewShows(const std::vector<uint8_t>& preview, Rect shown,
                                   const std::string& what) {
        const ToolPreviewBuffer& p = g_ToolPreviewBuffer;
        std::memset(g_FramePlane, 0, ImagePixelCount()); // no outline in the reference
        Rect place;
        ASSERT_EQ(RenderImageRect(shown, &place), 1);
        const DisplayBuffer& d = g_DisplayBuffer;
        ASSERT_EQ(d.width, p.width) << what;
        ASSERT_EQ(d.height, p.height) << what;
        for (int32_t row = 0; row < d.height; ++row) {
            const uint8_t* a = preview.data() + size_t(row) * p.stride * 3;
            const uint8_t* b = d.bits + size_t(row) * d.stride * 3;
            ASSERT_EQ(std::memcmp(a, b, size_t(d.width) * 3), 0) << what << " row " << row;
        }
    }
    static std::vector<uint8_t> PreviewCopy() {
        const ToolPreviewBuffer& p = g_ToolPreviewBuffer;
        return {p.bits, p.bits + size_t(p.stride) * p.height * 3};
    }
};

// What the preview shows is what the write leaves, at every level, nearest and smooth.
TEST_F(ResizeRenderTest, PreviewEqualsTheRenderOfTheWrittenImageAtEveryLevel) {
    MakeIrregularAndTransparent();
    g_ViewClient = {0, 0, 80, 60};
    const Rect target = {3, 2, 30, 25};
    std::vector<uint8_t> plane(g_FramePlane, g_FramePlane + ImagePixelCount());
    std::vector<uint8_t> image = Image();
    for (int smooth = 0; smooth < 2; ++smooth) {
        for (int32_t level = -1; level <= 5; ++level) {
            for (int grid = 0; grid < 2; ++grid) {
                g_ZoomLevel = level, g_GridState = grid;
                g_ResizeParams.smooth = smooth;
                g_FrameRect = frame;
                std::copy(plane.begin(), plane.end(), g_FramePlane);
                std::copy(image.begin(), image.end(), g_ImageBits);
                SetTarget(target);
                Rect place;
                ASSERT_EQ(RenderResize(target, g_ImageBits, g_FramePlane, &place), 1);
                ASSERT_EQ(Image(), image);
                std::vector<uint8_t> preview = PreviewCopy();
                CommitResize(target, 0);
                ExpectPreviewShows(preview, {3, 2, 31, 26},
                                   "smooth " + std::to_string(smooth) + " level " +
                                       std::to_string(level) + " grid " + std::to_string(grid));
            }
        }
    }
}

// Vector Mode: the objects are resized over the raster; a black object pixel is no object.
TEST_F(ResizeRenderTest, VectorModeDrawsTheResizedObjectsExceptBlack) {
    std::vector<uint8_t> objects(ImagePixelCount() * kBytesPerPixel, 0);
    auto object = [&](int32_t x, int32_t y) { return objects.data() + ImagePixelIndex(x, y) * 3; };
    std::memset(object(11, 9), 0xC0, 3 * 3); // columns 11..13 of row 9
    std::memset(object(12, 10), 0, 3);       // pure black: the raster shows
    g_LayerTable[kObjectLayerSlot].bits = objects.data();
    // The commit renders slot 8 anew from its object list, empty here, so each pass starts
    // from the drawn bits and the reference reads them.
    const std::vector<uint8_t> drawn = objects;
    const Rect target = {20, 10, 31, 17}; // twice the frame
    std::vector<uint8_t> image = Image();
    g_ViewClient = {0, 0, 80, 60};
    for (int32_t level : {0, -1, 1, 4}) {
        std::copy(drawn.begin(), drawn.end(), objects.begin());
        g_ZoomLevel = level, g_GridState = 1;
        g_WorkMode = kWorkModeVector;
        SetRectangularFrame(frame);
        std::copy(image.begin(), image.end(), g_ImageBits);
        SetTarget(target);
        Rect place;
        ASSERT_EQ(RenderResize(target, g_ImageBits, g_FramePlane, &place), 1);
        std::vector<uint8_t> preview = PreviewCopy();
        // The raster is written in Vector Mode too; the objects are resized as objects.
        CommitResize(target, 0);
        g_WorkMode = kWorkModeNormal;
        // The reference: the written raster with the resized objects painted over it.
        for (int32_t y = target.top; y <= target.bottom; ++y)
            for (int32_t x = target.left; x <= target.right; ++x) {
                uint32_t c = SampleResizedPixel(drawn.data(), x, y);
                if (c) SetImagePixel(x, y, {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
            }
        EXPECT_EQ(ImagePixel(22, 12), (Bgr{0xC0, 0xC0, 0xC0}));
        EXPECT_EQ(ImagePixel(24, 14), PointColour(12, 10));
        ExpectPreviewShows(preview, {20, 10, 32, 18}, "level " + std::to_string(level));
    }
    g_LayerTable[kObjectLayerSlot].bits = nullptr;
}

TEST_F(ResizeRenderTest, AnOverlappingWriteReadsTheUnchangedSourceAndUndoesExactly) {
    MakeIrregularAndTransparent();
    std::vector<uint8_t> before = Image();
    std::vector<uint8_t> plane(g_FramePlane, g_FramePlane + ImagePixelCount());
    const Rect target = {12, 9, 29, 20}; // anchor inside the frame, three times its size
    SetTarget(target);
    CommitResize(target, 0);
    auto original = [&](int32_t x, int32_t y) {
        const uint8_t* p = before.data() + ImagePixelIndex(x, y) * 3;
        return Bgr{p[0], p[1], p[2]};
    };
    for (int32_t y = target.top; y <= target.bottom; ++y)
        for (int32_t x = target.left; x <= target.right; ++x) {
            int32_t sx = 10 + (x - 12) / 3, sy = 8 + (y - 9) / 3;
            bool kept = (sx == 10 && sy == 8) || (sx == 15 && sy == 8);
            ASSERT_EQ(ImagePixel(x, y), kept ? original(x, y) : original(sx, sy)) << x << "," << y;
        }
    EXPECT_EQ(ImagePixel(10, 8), original(10, 8)); // the frame outside the target stays
    EXPECT_EQ(g_FrameRect, (Rect{12, 9, 30, 21}));
    EXPECT_EQ(g_PrevFrameRect, frame);
    UndoRedo(0);
    EXPECT_EQ(Image(), before);
    EXPECT_TRUE(std::equal(plane.begin(), plane.end(), g_FramePlane));
}

TEST_F(ResizeRenderTest, ATargetPastTheImageIsCutThereWithoutChangingTheScale) {
    // Width only below the image: the target keeps the frame's 4 rows, 2 of them outside.
    const Rect target = {20, 28, 31, 31};
    SetTarget(target);
    std::vector<uint8_t> before = Image();
    CommitResize(target, 0);
    EXPECT_EQ(g_ResizeParams.targetHeight, 4);
    EXPECT_EQ(g_FrameRect, (Rect{20, 28, 32, 30}));
    EXPECT_EQ(ImagePixel(31, 29), PointColour(15, 9));
    EXPECT_EQ(ImagePixel(20, 27), PointColour(20, 27));
}

} // namespace
