#include "transform/rotate_preview.h"

#include "drawarea/draw_area.h"
#include "drawarea/tool_preview.h"
#include "frame/frame_settings.h"
#include "layer/layer_table.h"
#include "rotate_fixture.h"
#include "shell/private_messages.h"
#include "shell/view_toggles.h"

#include <cstring>

namespace {

class RotatePreviewTest : public RotateImageTest {
  protected:
    void SetUp() override {
        RotateImageTest::SetUp();
        // A frame with a hole and a cut corner; one of its colours is the transparent one.
        SetFrame({4, 4, 15, 12}, {7, 6, 9, 7});
        for (int32_t y = 4; y < 7; ++y)
            for (int32_t x = 4; x < 11 - y; ++x)
                g_FramePlane[ImagePixelIndex(x, y)] &= uint8_t(~kFrameInside);
        Bgr key = PointColour(12, 10);
        g_TransparentColour = MakeColour(key.r, key.g, key.b);
        g_TransparencyOn = 1;
        // An object pixel inside the frame and one outside, for Vector Mode.
        objects_.assign(ImagePixelCount() * 3, 0);
        objects_[ImagePixelIndex(10, 9) * 3] = 7;
        objects_[ImagePixelIndex(30, 3) * 3 + 1] = 9;
        saved_ = g_LayerTable[kObjectLayerSlot];
        g_LayerTable[kObjectLayerSlot].bits = objects_.data();
        g_LayerTable[kObjectLayerSlot].bounds = {0, 0, g_ImageWidth, g_ImageHeight};
        // The view cuts previews off on every side.
        g_VisibleRect = {3, 2, 33, 26};
    }
    void TearDown() override {
        g_LayerTable[kObjectLayerSlot] = saved_;
        g_TransparencyOn = 0;
        g_WorkMode = kWorkModeNormal;
        g_ZoomLevel = 1;
        FreeToolPreviewBuffer();
        RotateImageTest::TearDown();
    }
    // The tool's preview of r equals the plain rule's rows laid out at the same level.
    static void ExpectPlainPixels(void (*draw)(WindowHandle, Rect), PreviewRowRule plain, Rect r,
                                  const char* what) {
        Rect place;
        if (!RenderToolPreview(r, plain, &place)) return;
        const ToolPreviewBuffer& b = g_ToolPreviewBuffer;
        size_t bytes = size_t(b.stride) * size_t(b.height) * 3;
        std::vector<uint8_t> want(b.bits, b.bits + bytes);
        int32_t width = b.width, height = b.height;
        std::memset(b.bits, 0xA5, bytes);
        draw(nullptr, r);
        ASSERT_EQ(b.width, width) << what;
        ASSERT_EQ(b.height, height) << what;
        for (int32_t row = 0; row < height; ++row)
            ASSERT_EQ(std::memcmp(want.data() + size_t(row) * b.stride * 3,
                                  b.bits + size_t(row) * b.stride * 3, size_t(width) * 3),
                      0)
                << what << " row " << row;
    }

    std::vector<uint8_t> objects_;
    LayerRecord saved_ = {};
};

// Both phases at each level and work mode, at the right angles and next to them; the placed
// copy moves to centres that ask for columns and rows the earlier ones did not.
TEST_F(RotatePreviewTest, TheKeptCopyShowsWhatThePlainRowsShow) {
    const double kAngles[] = {0, 90, 180, 270, 89.99, 90.01, 30, -45, 179.5};
    const Point kCentres[] = {{20, 15}, {2, 3}, {36, 27}, {21, 14}, {9, 24}};
    for (int32_t mode : {kWorkModeNormal, kWorkModeVector}) {
        g_WorkMode = mode;
        for (int32_t level = 1; level <= 5; ++level) {
            g_ZoomLevel = level;
            for (double degrees : kAngles) {
                std::string what = "mode " + std::to_string(mode) + " level " +
                                   std::to_string(level) + " angle " + std::to_string(degrees);
                FixCopyAt({12, 8, 22, 15});
                SetAngle(degrees);
                Rect turned = ComputeRotatedBounds(g_RotationParams.sourceRect);
                // An angle drawn a second time lays the kept copy.
                DrawRotate(nullptr, turned);
                ExpectPlainPixels(DrawRotate, RotateAngleRowRule, turned, what.c_str());
                for (Point c : kCentres) {
                    Rect placed = PlaceRotatedRectAtDragPoint(c.x, c.y);
                    ExpectPlainPixels(DrawRotatePlaced, RotatePlacedRowRule, placed, what.c_str());
                }
            }
        }
    }
}

// Over a frame without holes the turned rows leave its plane bytes unread where the sources'
// box is all inside; a hole made afterwards shows in the rules' next rows.
TEST_F(RotatePreviewTest, TurnedRowsOverASolidFrameShowWhatThePlainRowsShow) {
    const double kAngles[] = {0, 90, 30, -45, 179.5};
    for (int32_t level = 1; level <= 5; ++level) {
        g_ZoomLevel = level;
        for (double degrees : kAngles) {
            std::string what =
                "level " + std::to_string(level) + " angle " + std::to_string(degrees);
            SetFrame({4, 4, 15, 12});
            FixCopyAt({12, 8, 22, 15});
            SetAngle(degrees);
            Rect turned = ComputeRotatedBounds(g_RotationParams.sourceRect);
            ExpectPlainPixels(DrawRotate, RotateAngleRowRule, turned, what.c_str());
            g_FramePlane[ImagePixelIndex(9, 8)] &= uint8_t(~kFrameInside);
            ForgetRotatePreviewCopy();
            ExpectPlainPixels(DrawRotate, RotateAngleRowRule, turned, (what + " hole").c_str());
        }
    }
}

// The fit and percentage views turn only the columns they sample, in both phases and in
// Vector Mode, with a view that shows more and fewer columns than the image has.
TEST_F(RotatePreviewTest, TheScaledViewsShowWhatThePlainRowsShow) {
    const double kAngles[] = {0, 90, 30, -45, 179.5};
    const Rect kClients[] = {{0, 0, 80, 60}, {0, 0, 23, 17}};
    g_ViewPercent = 60;
    for (int32_t mode : {kWorkModeNormal, kWorkModeVector}) {
        g_WorkMode = mode;
        for (const Rect& client : kClients) {
            g_ViewClient = client;
            for (int32_t level : {-1, 0}) {
                g_ZoomLevel = level;
                for (double degrees : kAngles) {
                    std::string what = "mode " + std::to_string(mode) + " level " +
                                       std::to_string(level) + " client " +
                                       std::to_string(client.right) + " angle " +
                                       std::to_string(degrees);
                    FixCopyAt({12, 8, 22, 15});
                    SetAngle(degrees);
                    Rect turned = ComputeRotatedBounds(g_RotationParams.sourceRect);
                    ExpectPlainPixels(DrawRotate, RotateAngleRowRule, turned, what.c_str());
                    Rect placed = PlaceRotatedRectAtDragPoint(21, 14);
                    ExpectPlainPixels(DrawRotatePlaced, RotatePlacedRowRule, placed, what.c_str());
                }
            }
        }
    }
}

// An undo while the tool runs changes the pixels under the kept copy; the tool hears of it
// before the undo.
TEST_F(RotatePreviewTest, AnUndoDuringTheToolTurnsTheRestoredPixels) {
    Rect placed = PlaceAt({12, 8, 22, 15}, 30, 20, 15);
    DrawRotatePlaced(nullptr, placed);
    RotateCmdProc(nullptr, UM_UNDO, 0, 0);
    for (int32_t x = 5; x < 15; ++x)
        SetImagePixel(x, 9, {1, 2, 3});
    ExpectPlainPixels(DrawRotatePlaced, RotatePlacedRowRule, placed, "after an undo");
}

} // namespace
