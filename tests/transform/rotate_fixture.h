// A small image with a frame for the Rotate tests, and the tool's geometry set by hand.
#pragma once

#include "../drawarea/fixture.h"
#include "../support/window_classes.h"
#include "transform/rotate_geometry.h"
#include "transform/rotate_preview.h"
#include "transform/rotate_tool.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <cmath>
#include <vector>

inline bool operator==(const Point& a, const Point& b) {
    return a.x == b.x && a.y == b.y;
}

// An Esc key press waiting in the queue, as the long loops' polls see it; the window goes with
// the keys that are left.
class QueuedEsc {
  public:
    QueuedEsc() {
        keys_ = CreateMessageWindow("RotateKeys", DefWindowProc);
        PostMessage(keys_, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    ~QueuedEsc() {
        Message m;
        while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
        }
        DestroyWindow(keys_);
    }

  private:
    WindowHandle keys_;
};

class RotateImageTest : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        SetUpImage(40, 30, 3);
        PaintPointColours();
        g_RotationParams.dragPoint = 0;
        RotateCmdSubCommands[kRotateStepRecord].state = 0;
    }
    void TearDown() override {
        FreeRotatePreviewCopy();
        g_FrameRect = {-1, 0, 0, 0};
        SmallImage::TearDown();
    }
    static void SetFrame(Rect f, Rect hole = {-1, 0, 0, 0}) { SetHoledFrame(f, hole); }
    static void SetAngle(double degrees) {
        g_RotationParams.sin = std::sin(degrees * kRotateRadiansPerDegree);
        g_RotationParams.cos = std::cos(degrees * kRotateRadiansPerDegree);
    }
    // As click 1 fixes them: the copy upright at `copy` (inclusive, the frame's size).
    static void FixCopyAt(Rect copy) {
        RotationParams& p = g_RotationParams;
        const Rect& f = g_FrameRect;
        p.sourceRect = copy;
        p.definingCentre = {(copy.left + copy.right) / 2, (copy.top + copy.bottom) / 2};
        p.sourceCentre = {(f.left + f.right) / 2, (f.top + f.bottom) / 2};
    }
    // The placed rectangle at (x, y) for the copy fixed at `copy` turned by `degrees`.
    static Rect PlaceAt(Rect copy, double degrees, int32_t x, int32_t y) {
        FixCopyAt(copy);
        SetAngle(degrees);
        ComputeRotatedBounds(copy);
        return PlaceRotatedRectAtDragPoint(x, y);
    }
    static std::vector<uint8_t> Pixels() {
        return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
    }
    static std::vector<uint8_t> Plane() { return {g_FramePlane, g_FramePlane + ImagePixelCount()}; }
    // The pixel at (x, y) of a copy taken with Pixels().
    static Bgr PixelOf(const std::vector<uint8_t>& image, int32_t x, int32_t y) {
        const uint8_t* p = image.data() + ImagePixelIndex(x, y) * kBytesPerPixel;
        return {p[0], p[1], p[2]};
    }
};
