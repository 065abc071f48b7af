// Drawing objects into the layer raster, over the view, and into the hit mask.
#include "layer_fixture.h"

#include "layer/vector_render.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Draws small object lists on a 40 x 30 image and checks the layer raster, the drawn boxes, the
// hit mask and the view overlay, either against fixed colours or against a plain drawing by the
// toolkit. The fixture lends the object layer a byte vector of its own, filled with 0x55, a value
// no object here uses, so a pixel that was never written can be told from one cleared to black.
// Global drawing state such as g_ShowObjectHandles and g_SelectedObject is shared by all drawing,
// so a test that sets it puts it back at its end.
constexpr uint32_t kRed = 0x0000FF;
const Bgr kRedBgr = {0, 0, 255};
const Bgr kBlack = {0, 0, 0};

class VectorRenderTest : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        InitObjectLayer(kObjectLayerSlot, "");
        layerBits.assign(ImagePixelCount() * kBytesPerPixel, 0x55);
        // The layer only borrows the vector's memory. TearDown takes the pointer away before the
        // base class cleans up, so the memory is not freed through the layer as well.
        Layer().bits = layerBits.data();
        Layer().bounds = {0, 0, g_ImageWidth, g_ImageHeight};
    }
    void TearDown() override {
        Layer().bits = nullptr;
        LayerTest::TearDown();
    }
    LayerRecord& Layer() { return g_LayerTable[kObjectLayerSlot]; }
    Bgr At(int32_t x, int32_t y) { return PixelAt(layerBits.data(), x, y); }

    std::vector<uint8_t> layerBits;
};

TEST_F(VectorRenderTest, OnlyTheRectanglesColumnsAreWrittenAndBlackWhereNoObjectLies) {
    // Covers the whole image, so red ends only where the rendered rectangle ends, never because
    // the object does.
    AddBox(&Layer(), kObjectRect, {0, 0, 40, 30}, kRed, 1);
    // A width of 8 still gets a wider canvas; a rectangle at the right edge stops there.
    for (Rect r : {Rect{8, 4, 16, 9}, Rect{35, 2, 40, 5}, Rect{33, 10, 60, 12}}) {
        RenderObjectsIntoLayer(r.left, r.top, r.right, r.bottom, kObjectLayerSlot);
        EXPECT_EQ(At(r.left, r.top), kRedBgr);
        // The last rectangle asks for columns up to 60; the image ends at 40, so its last written
        // column is 39.
        EXPECT_EQ(At(std::min(r.right, 40) - 1, r.bottom - 1), kRedBgr);
        if (r.left > 0) {
            EXPECT_EQ(At(r.left - 1, r.top), (Bgr{0x55, 0x55, 0x55}));
        }
        if (r.right < 40) {
            EXPECT_EQ(At(r.right, r.top), (Bgr{0x55, 0x55, 0x55}));
        }
    }
    // The spare row above the top is never written.
    EXPECT_EQ(layerBits[size_t(40) * 30 * 3], 0x55);
    // The large box leaves red in the raster. Once it is replaced by a small one, a new render
    // must turn (8, 8) black again, not merely draw the new box.
    DeleteVectorObject(Layer().tail, &Layer());
    AddBox(&Layer(), kObjectRect, {2, 2, 4, 4}, kRed, 1);
    RenderObjectsIntoLayer(0, 0, 10, 10, kObjectLayerSlot);
    EXPECT_EQ(At(3, 3), kRedBgr);
    EXPECT_EQ(At(8, 8), kBlack);
}

// Renders and box searches share one kept canvas: whatever one drew, beyond its rectangle
// too, never shows in the next.
TEST_F(VectorRenderTest, NothingDrawnBeforeShowsInALaterRenderOrBox) {
    // The small box is measured before anything else is drawn; this first result is what the later
    // search must give again.
    VectorObject* small = AddBox(&Layer(), kObjectRect, {10, 10, 14, 13}, kRed, 1);
    Rect first;
    ASSERT_EQ(DrawnObjectBox(small, {0, 0, 40, 30}, &first), 1);
    // The hollow box with its pen of 9 and the solid ellipse both reach past the image, so they
    // leave colour on the canvas well outside the small box.
    AddBox(&Layer(), kObjectRect, {-5, -5, 45, 35}, kRed, 0, 9);
    VectorObject* wide = AddBox(&Layer(), kObjectEllipse, {-30, -20, 70, 50}, kRed, 1);
    // The widest use first, so that the canvas is not made anew after it.
    Rect box;
    ASSERT_EQ(DrawnObjectBox(wide, {-40, -30, 80, 60}, &box), 1);
    ASSERT_EQ(DrawnObjectBox(small, {0, 0, 40, 30}, &box), 1);
    // A leftover of the ellipse would make this box larger than the first.
    EXPECT_EQ(box, first);
    // A narrow, a full and again a narrow render leave the canvas used at different sizes.
    RenderObjectsIntoLayer(3, 2, 9, 20, kObjectLayerSlot);
    RenderObjectsIntoLayer(0, 0, 40, 30, kObjectLayerSlot);
    RenderObjectsIntoLayer(3, 2, 9, 20, kObjectLayerSlot);
    while (Layer().head->next)
        DeleteVectorObject(Layer().tail, &Layer());
    // No object is left, so each pixel must be black. Refilling with 0x55 makes sure that the
    // black comes from this render and not from the one before.
    for (Rect r : {Rect{0, 0, 40, 30}, Rect{5, 3, 17, 29}, Rect{30, 0, 40, 30}}) {
        std::fill(layerBits.begin(), layerBits.end(), 0x55);
        RenderObjectsIntoLayer(r.left, r.top, r.right, r.bottom, kObjectLayerSlot);
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                ASSERT_EQ(At(x, y), kBlack) << x << ", " << y;
    }
}

TEST_F(VectorRenderTest, EmptyAndOffImageRectanglesAndSingularTransformsDrawNothing) {
    VectorObject* o = AddBox(&Layer(), kObjectRect, {0, 0, 40, 30}, kRed, 1);
    // One has no width, one lies right of the image and one above and left of it. The object
    // covers the whole image, so any write would show as red.
    for (Rect r : {Rect{5, 5, 5, 9}, Rect{50, 0, 60, 10}, Rect{-20, -20, -1, -1}})
        RenderObjectsIntoLayer(r.left, r.top, r.right, r.bottom, kObjectLayerSlot);
    EXPECT_EQ(At(5, 5), (Bgr{0x55, 0x55, 0x55}));
    // An all-zero transform maps every point to one spot. The render still clears its rectangle to
    // black, but nothing is drawn.
    o->transform = {0, 0, 0, 0, 0, 0};
    RenderObjectsIntoLayer(0, 0, 40, 30, kObjectLayerSlot);
    EXPECT_EQ(At(5, 5), kBlack);
    ObjectMask mask;
    ASSERT_EQ(CreateObjectMaskBitmap(0, 0, 40, 30, &mask), 1);
    EXPECT_EQ(ObjectTouchesRect(o, &mask), 0);
    DeleteMaskBitmap(&mask);
}

TEST_F(VectorRenderTest, TheTransformMovesTheObjectAndMarkedObjectsShowGreenHandles) {
    VectorObject* o = AddBox(&Layer(), kObjectRect, {2, 2, 5, 5}, kRed, 1);
    // The box from 2 to 5 now covers 22 to 25: (23, 3) is red and its old place black.
    o->transform.dx = 20;
    RenderObjectsIntoLayer(0, 0, 40, 30, kObjectLayerSlot);
    EXPECT_EQ(At(3, 3), kBlack);
    EXPECT_EQ(At(23, 3), kRedBgr);
    o->marked = 1;
    o->transform.dx = 10;
    RenderObjectsIntoLayer(0, 0, 40, 30, kObjectLayerSlot);
    // With dx = 10 the corner lies at x = 12, and the handle reaches three pixels to each side of
    // it.
    EXPECT_EQ(At(12 - 3, 2), (Bgr{0, 128, 0})); // the left side of the top-left handle
}

TEST_F(VectorRenderTest, TheMaskIsClearAfterAMissAndAfterAHit) {
    // The line and the black box lie within the mask's area, the ellipse wholly outside it.
    VectorObject* inside = AddLine(&Layer(), {10, 10}, {20, 10}, kRed);
    VectorObject* outside = AddBox(&Layer(), kObjectEllipse, {30, 20, 38, 28}, kRed, 1);
    VectorObject* black = AddBox(&Layer(), kObjectRect, {12, 8, 14, 12}, 0, 1);
    ObjectMask mask;
    ASSERT_EQ(CreateObjectMaskBitmap(5, 5, 25, 15, &mask), 1);
    // The area is 20 pixels wide; at one bit per pixel each row is padded to 32 bits, so 10 rows
    // take 40 bytes.
    EXPECT_EQ(mask.byteSize, size_t(32) * 10 / 8);
    // The mask is reused for one object after another, so a bit left behind would count as a hit
    // for the next.
    auto clear = [&] {
        for (size_t i = 0; i < mask.byteSize; ++i)
            if (mask.bits[i]) return false;
        return true;
    };
    EXPECT_EQ(ObjectTouchesRect(outside, &mask), 0);
    EXPECT_TRUE(clear());
    EXPECT_EQ(ObjectTouchesRect(inside, &mask), 1);
    EXPECT_TRUE(clear());
    EXPECT_EQ(ObjectTouchesRect(black, &mask), 1); // drawn white into the mask whatever its colour
    // Drawing into the mask in white must leave the object's own colour as it was.
    EXPECT_EQ(*ObjectColourWord(black), 0u);
    DeleteMaskBitmap(&mask);
    EXPECT_EQ(AnyObjectInRect({30, 0, 40, 10}, &Layer()), 0);
    // A small rectangle at the ellipse's centre, which hits because the ellipse is solid.
    EXPECT_EQ(AnyObjectInRect({34, 24, 36, 26}, &Layer()), 1);
    // A rectangle without width yields no mask, so there is nothing to delete here.
    EXPECT_EQ(CreateObjectMaskBitmap(5, 5, 5, 9, &mask), 0);
}

// The layer's objects drawn over r by the toolkit, on a picture of r's size, as Bgr pixels.
std::vector<Bgr> DrawnByTheToolkit(const LayerRecord& layer, const Rect& r) {
    int32_t w = r.right - r.left, h = r.bottom - r.top;
    uint8_t* bits = nullptr;
    // The negative height asks for rows from the top down. Nothing clears the picture before the
    // drawing, so its black ground is that of a new bitmap.
    BitmapHandle bitmap = CreateDibSection(w, -h, 32, &bits);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, bitmap);
    // Puts image point (r.left, r.top) at the picture's first pixel, so both the drawing and the
    // reading below use image coordinates.
    SetWindowOrigin(dc, r.left, r.top, nullptr);
    DrawLayerObjects(&layer, dc, 0, nullptr);
    std::vector<Bgr> pixels;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            Colour c = GetPixelColour(dc, x, y);
            pixels.push_back({ColourBlue(c), ColourGreen(c), ColourRed(c)});
        }
    // The bitmap is taken out of the device context first, as GDI does not delete a bitmap that is
    // still selected.
    SelectObject(dc, old);
    DeleteDc(dc);
    DeleteObject(bitmap);
    return pixels;
}

// One case: the area to render, the rectangle with its transform and flags, and what else is in
// the list. Handles is the value given to g_ShowObjectHandles while the case is drawn.
struct RectangleOnTop {
    const char* name;
    Rect area;
    Rect box;
    ObjectTransform transform;
    int32_t solid, marked, handles;
    int32_t under; // 1: an ellipse and a line under it; 2: an ellipse over it
};

// The order is that of a world transform: x' = a*x + c*y + dx and y' = b*x + d*y + dy. So {-1, 0,
// 0, 2, 30, 3} turns the box (2, 2)-(12, 9) into x 28 to 18 and y 7 to 21, mirrored but still on
// whole pixels.
constexpr ObjectTransform kSame = {1, 0, 0, 1, 0, 0};

// A solid rectangle drawn last is filled straight into the layer where its corners stay on
// whole pixels; every pixel of the area is what the toolkit draws, the rest stays untouched.
TEST_F(VectorRenderTest, ARectangleOnTopRendersAsTheToolkitDrawsIt) {
    // The cases cover both sides of the choice: rectangles that may be filled directly, and ones
    // that may not, such as those moved by half a pixel, hollow, marked or under another object.
    // The result must be the same either way.
    const RectangleOnTop cases[] = {
        {"covers the area", {5, 5, 30, 20}, {5, 5, 30, 20}, kSame, 1, 0, 0, 0},
        {"larger than the area", {3, 4, 17, 9}, {-10, -10, 60, 50}, kSame, 1, 0, 0, 1},
        {"inside the area", {0, 0, 40, 30}, {10, 8, 20, 15}, kSame, 1, 0, 0, 0},
        {"over the area's corner", {20, 10, 40, 30}, {30, 20, 50, 40}, kSame, 1, 0, 0, 0},
        {"past the image's corner", {30, 20, 60, 45}, {25, 15, 70, 50}, kSame, 1, 0, 0, 1},
        {"moved by whole pixels", {0, 0, 40, 30}, {2, 2, 12, 9}, {1, 0, 0, 1, 7, -1}, 1, 0, 0, 0},
        {"mirrored and scaled", {0, 0, 40, 30}, {2, 2, 12, 9}, {-1, 0, 0, 2, 30, 3}, 1, 0, 0, 1},
        {"moved by half a pixel",
         {0, 0, 40, 30},
         {2, 2, 12, 9},
         {1, 0, 0, 1, 0.5f, 0.5f},
         1,
         0,
         0,
         0},
        {"turned", {0, 0, 40, 30}, {8, 8, 20, 16}, {0, 1, -1, 0, 30, 0}, 1, 0, 0, 0},
        {"corners swapped", {0, 0, 40, 30}, {20, 15, 5, 3}, kSame, 1, 0, 0, 0},
        {"no width", {0, 0, 40, 30}, {10, 5, 10, 20}, kSame, 1, 0, 0, 0},
        {"far beyond the image",
         {0, 0, 40, 30},
         {-100000, -100000, 100000, 100000},
         kSame,
         1,
         0,
         0,
         1},
        {"over other objects", {0, 0, 40, 30}, {12, 4, 33, 18}, kSame, 1, 0, 0, 1},
        {"under an ellipse", {0, 0, 40, 30}, {12, 4, 33, 18}, kSame, 1, 0, 0, 2},
        {"hollow", {0, 0, 40, 30}, {12, 4, 33, 18}, kSame, 0, 0, 0, 1},
        {"marked", {0, 0, 40, 30}, {12, 4, 33, 18}, kSame, 1, 1, 0, 1},
        {"handles shown", {0, 0, 40, 30}, {12, 4, 33, 18}, kSame, 1, 0, 1, 1},
    };
    for (const RectangleOnTop& c : cases) {
        SCOPED_TRACE(c.name);
        // The head is not an object itself, so the list is empty once head->next is null.
        while (Layer().head->next)
            DeleteVectorObject(Layer().tail, &Layer());
        g_ShowObjectHandles = c.handles;
        if (c.under == 1) {
            AddBox(&Layer(), kObjectEllipse, {4, 2, 36, 27}, 0x00FF00, 1);
            AddLine(&Layer(), {0, 20}, {39, 20}, 0xFF0000);
        }
        VectorObject* o = AddBox(&Layer(), kObjectRect, c.box, 0x102030, c.solid);
        o->transform = c.transform;
        o->marked = c.marked;
        if (c.under == 2) AddBox(&Layer(), kObjectEllipse, {4, 2, 36, 27}, 0x00FF00, 1);
        std::fill(layerBits.begin(), layerBits.end(), 0x55);
        RenderObjectsIntoLayer(c.area.left, c.area.top, c.area.right, c.area.bottom,
                               kObjectLayerSlot);
        // Cut to the image, because the comparison picture has r's size and the index below uses
        // its width: (30, 20)-(60, 45) becomes (30, 20)-(40, 30).
        Rect r = {c.area.left, c.area.top, std::min(c.area.right, g_ImageWidth),
                  std::min(c.area.bottom, g_ImageHeight)};
        std::vector<Bgr> expected = DrawnByTheToolkit(Layer(), r);
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                // The whole image is checked, not just the area, so a fill that runs past the
                // rectangle is caught too.
                int in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                Bgr want = in ? expected[size_t(y - r.top) * (r.right - r.left) + (x - r.left)]
                              : Bgr{0x55, 0x55, 0x55};
                ASSERT_EQ(At(x, y), want) << x << ", " << y;
            }
    }
    g_ShowObjectHandles = 0;
}

// The handle's outline in a 32-bit memory picture: its width in pixels along row y.
int HandleWidthAt(int32_t zoom, float scale) {
    uint8_t* bits = nullptr;
    BitmapHandle bitmap = CreateDibSection(200, -200, 32, &bits);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, bitmap);
    // The mapping mode comes first, since the extents set next have no effect under the default
    // mode.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtent(dc, 1, 1, nullptr);
    SetViewportExtent(dc, zoom, zoom, nullptr);
    SetWorldTransform(dc, {scale, 0, 0, scale, 0, 0});
    PenHandle pen = CreatePen(PS_SOLID, 1, 0xFFFFFF);
    GdiHandle oldPen = SelectObject(dc, pen);
    // Dividing by zoom and scale puts the centre at device pixel 50 each time: with zoom 2 and
    // scale 2.5 the point is 10, and 10 * 2.5 * 2 = 50.
    DrawHandleSquare(dc, int32_t(50 / (zoom * scale)), int32_t(50 / (zoom * scale)));
    // Both the transform and the mapping mode are reset, or the coordinates read below would be
    // scaled as well.
    SetWorldTransform(dc, {});
    SetMapMode(dc, MM_TEXT); // read back in device pixels
    int width = 0;
    // Row 47 is three pixels above the centre, where the top side of a seven-pixel square lies, so
    // its whole width is counted.
    for (int x = 0; x < 200; ++x)
        if (GetPixelColour(dc, x, 47) == 0xFFFFFF) ++width;
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, old);
    DeleteDc(dc);
    DeleteObject(bitmap);
    return width;
}

TEST(HandleSquare, KeepsItsSevenDevicePixelsAtEveryZoomAndTransform) {
    for (int32_t zoom : {1, 2, 5})
        for (float scale : {1.0f, 2.5f})
            EXPECT_EQ(HandleWidthAt(zoom, scale), 7) << "zoom " << zoom << " scale " << scale;
}

TEST_F(VectorRenderTest, TheOverlayCopiesColouredPixelsOnlyAtTheViewsScale) {
    AddBox(&Layer(), kObjectRect, {0, 0, 20, 30}, kRed, 1);
    AddBox(&Layer(), kObjectRect, {20, 0, 40, 30}, 0, 1); // black: no trace
    // The buffer is wider than the view, so a row step taken from the width instead of the stride
    // would shift each row.
    const int32_t width = 20, height = 15, stride = 24;
    std::vector<uint8_t> target(size_t(stride) * height * 3, 0x77);
    // The view of 20 x 15 shows 40 x 30 image pixels, a scale of one half: the red box fills view
    // columns 0 to 9, the black one 10 to 19.
    ObjectViewMapping m = {width, height, 40, 30, 0, 0, stride, height, 0, 0};
    OverlayObjectsAtZoom(target.data(), m, kObjectLayerSlot);
    auto at = [&](int32_t x, int32_t y) {
        // The target's rows run from the bottom up, so view row 0 is the last one in memory.
        const uint8_t* p = target.data() + (size_t(height - 1 - y) * stride + x) * 3;
        return Bgr{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(2, 2), kRedBgr);
    EXPECT_EQ(at(9, 14), kRedBgr);
    // Black is what an empty canvas holds too, so a black object leaves the target's pixel as it
    // was.
    EXPECT_EQ(at(12, 5), (Bgr{0x77, 0x77, 0x77}));
}

// Runs of coloured pixels that start and end off every four- and sixteen-pixel step, in rows
// of an odd width: each pixel is the object's or the target's own.
TEST_F(VectorRenderTest, TheOverlayCopiesRunsOfAnyLengthAndPlace) {
    AddBox(&Layer(), kObjectRect, {3, 2, 22, 9}, kRed, 1);
    AddBox(&Layer(), kObjectRect, {25, 1, 26, 10}, kRed, 1);
    // Rows of 37 pixels take 111 bytes with no padding, so they start at changing offsets from a
    // four-byte step.
    const int32_t width = 37, height = 11;
    std::vector<uint8_t> target(size_t(width) * height * 3, 0x77);
    ObjectViewMapping m = {width, height, width, height, 0, 0, width, height, 0, 0};
    OverlayObjectsAtZoom(target.data(), m, kObjectLayerSlot);
    const Bgr ground = {0x77, 0x77, 0x77};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = target.data() + (size_t(height - 1 - y) * width + x) * 3;
            Bgr c = {p[0], p[1], p[2]};
            // Pixels on the edges belong to neither group, as the outline decides them. They only
            // have to be one of the two colours, so a mixed or half-copied pixel still fails. The
            // bar one pixel wide is checked at its single column 25.
            int inside = (x > 3 && x < 22 && y > 2 && y < 9) || (x == 25 && y > 1 && y < 10);
            int outside = x < 3 || (x > 22 && x < 25) || x > 26 || y < 1 || y > 10;
            if (inside) {
                EXPECT_EQ(c, kRedBgr) << x << ", " << y;
            }
            if (outside) {
                EXPECT_EQ(c, ground) << x << ", " << y;
            }
            EXPECT_TRUE(c == kRedBgr || c == ground) << x << ", " << y;
        }
}

// The overlay as it was before it read only the drawn runs: the objects drawn on a fresh
// black canvas under the view's mapping, and every non-black pixel of it copied.
std::vector<uint8_t> OverlaidPlainly(const LayerRecord& layer, const ObjectViewMapping& m,
                                     std::vector<uint8_t> target) {
    uint8_t* bits = nullptr;
    // The canvas has the buffer's full width and the target's height. It runs from the top down
    // while the target runs from the bottom up, hence the turned row index in the copy.
    BitmapHandle bitmap = CreateDibSection(m.bufferWidth, -m.targetHeight, 32, &bits);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, bitmap);
    SetMapMode(dc, MM_ANISOTROPIC);
    // Together these give device x = (x - imageLeft) * viewWidth / shownWidth - offsetX. In the
    // fourth view of the test below, image column 15 lands at (15 - 10) * 200 / 25 - 30 = 10.
    SetWindowExtent(dc, m.shownWidth, m.shownHeight, nullptr);
    SetViewportExtent(dc, m.viewWidth, m.viewHeight, nullptr);
    SetWindowOrigin(dc, m.imageLeft, m.imageTop, nullptr);
    SetViewportOrigin(dc, -m.offsetX, -m.offsetY, nullptr);
    DrawLayerObjects(&layer, dc, 0, nullptr);
    for (int32_t y = 0; y < m.targetHeight; ++y)
        for (int32_t x = 0; x < m.bufferWidth; ++x) {
            const uint8_t* p = bits + (size_t(y) * m.bufferWidth + x) * 4;
            // Only a pixel with all three colour bytes zero is skipped; the fourth byte plays no
            // part.
            if (!(p[0] | p[1] | p[2])) continue;
            std::memcpy(&target[(size_t(m.targetHeight - 1 - y) * m.bufferWidth + x) * 3], p, 3);
        }
    SelectObject(dc, old);
    DeleteDc(dc);
    DeleteObject(bitmap);
    return target;
}

// Objects across every edge of the view, marked, selected, with handles shown, turned and
// mirrored, a black one hiding part of another, under views that zoom out, in and unevenly
// onto targets of odd widths, one past a thousand pixels: the overlay matches the plain copy,
// one view after another on the kept canvas.
TEST_F(VectorRenderTest, TheOverlayMatchesThePlainCopyOfTheWholeCanvas) {
    // In turn: half size, one to one, three times, eight times with a scrolled part in a smaller
    // buffer, and 25.75 times across but only twice down.
    const ObjectViewMapping views[] = {
        {20, 15, 40, 30, 0, 0, 21, 15, 0, 0},     {40, 30, 40, 30, 0, 0, 40, 30, 0, 0},
        {120, 90, 40, 30, 0, 0, 123, 90, 0, 0},   {200, 160, 25, 20, 10, 5, 131, 77, 30, 40},
        {1030, 60, 40, 30, 0, 0, 1033, 60, 0, 0},
    };
    AddBox(&Layer(), kObjectRect, {-5, -5, 12, 10}, 0x3040C0, 1);
    AddBox(&Layer(), kObjectEllipse, {30, 20, 50, 40}, 0x20A020, 0, 3);
    AddLine(&Layer(), {-10, 25}, {50, 3}, 0xC08000);
    AddBox(&Layer(), kObjectRect, {8, 6, 30, 22}, 0x804080, 0, 2)->marked = 1;
    // The selected object is global state that both drawings read, so it has to be set for the two
    // alike.
    g_SelectedObject = AddBox(&Layer(), kObjectEllipse, {14, 2, 26, 12}, 0x00C0C0, 1);
    // A quarter turn, x' = 40 - y and y' = x + 2: the ellipse's box becomes (16, 4)-(26, 20), so
    // its width and height change places.
    AddBox(&Layer(), kObjectEllipse, {2, 14, 18, 24}, 0xA0A0FF, 1)->transform = {0, 1,  -1,
                                                                                 0, 40, 2};
    AddBox(&Layer(), kObjectRect, {1, 20, 15, 28}, 0xFF6040, 0, 2)->transform = {-1, 0,  0,
                                                                                 1,  40, 0};
    AddText(&Layer(), 3, 0x4080FF);
    // Added last, so it hides what lies below it; the ground must show through there in both
    // results.
    AddBox(&Layer(), kObjectRect, {10, 8, 16, 14}, 0, 1);
    auto overlayEveryView = [&] {
        // Each view is drawn with handles and then twice without, so handles left on the canvas
        // would show in the second or third pass.
        for (const ObjectViewMapping& m : views)
            for (int32_t handles : {1, 0, 0}) {
                SCOPED_TRACE(testing::Message() << "handles " << handles << ", view " << m.viewWidth
                                                << " x " << m.viewHeight);
                g_ShowObjectHandles = handles;
                std::vector<uint8_t> ground(size_t(m.bufferWidth) * m.targetHeight * 3);
                // A ground that changes from byte to byte shows a pixel copied to the wrong place,
                // which a single colour could hide.
                for (size_t i = 0; i < ground.size(); ++i)
                    ground[i] = uint8_t(i * 7 + 3);
                std::vector<uint8_t> target = ground;
                OverlayObjectsAtZoom(target.data(), m, kObjectLayerSlot);
                std::vector<uint8_t> plain = OverlaidPlainly(Layer(), m, ground);
                // Guards against a comparison that passes because neither side drew anything.
                ASSERT_NE(plain, ground);
                ASSERT_EQ(target, plain);
            }
    };
    overlayEveryView();
    // Bars one pixel wide in every column: drawn areas that end on every pixel of a run.
    while (Layer().head->next)
        DeleteVectorObject(Layer().tail, &Layer());
    // Tops and bottoms vary with x so that neighbouring columns end on different rows: bar 17 runs
    // from row 5 to 12 in 0x303030. The factor is at least 1, so no bar is black and left out of
    // the copy.
    for (int32_t x = 0; x < 40; ++x)
        AddBox(&Layer(), kObjectRect, {x, 3 + x % 5, x + 1, 9 + x % 7}, 0x101010u * (x % 15 + 1),
               1);
    overlayEveryView();
    g_ShowObjectHandles = 0;
    g_SelectedObject = nullptr;
}

} // namespace
