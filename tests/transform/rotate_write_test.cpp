/*
 * Places turned copies of a frame in a small test image and checks the pixels, the new frame with
 * its marks, and the undo. A test sets the frame, has PlaceAt fix the copy, its angle and its
 * centre, and passes the rectangle it gets back to PlaceRotatedImage. The later tests render the
 * tool's preview into its buffer and compare it with the written image or with single source
 * pixels. Image, frame plane, rotation values and view settings are globals, so the order of these
 * steps matters and changed settings have to be put back.
 */
#include "transform/rotate_write.h"

#include "drawarea/draw_area.h"
#include "drawarea/tool_preview.h"
#include "frame/frame_settings.h"
#include "layer/layer_table.h"
#include "rotate_fixture.h"
#include "shell/view_toggles.h"
#include "transform/rotate_preview.h"

namespace {

class RotateWriteTest : public RotateImageTest {
  protected:
    // Transparency and the preview buffer are global and would reach the next test. Work mode and
    // grid are put back by the tests that change them.
    void TearDown() override {
        g_TransparencyOn = 0;
        FreeToolPreviewBuffer();
        RotateImageTest::TearDown();
    }
};

TEST_F(RotateWriteTest, ZeroDegreesCopiesAnOddFrameUnchangedAndItsRectangleBecomesTheFrame) {
    SetFrame({5, 5, 10, 8});
    std::vector<uint8_t> before = Pixels();
    Rect placed = PlaceAt({20, 10, 24, 12}, 0, 22, 11);
    // The placed rectangle includes its right and bottom edges, while a frame's rectangle ends one
    // past them. The same 5 x 3 area is therefore {20, 10, 24, 12} here and {20, 10, 25, 13} as a
    // frame.
    ASSERT_EQ(placed, (Rect{20, 10, 24, 12}));
    ASSERT_EQ(PlaceRotatedImage(placed), kRotatePlaced);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(ImagePixel(20 + x, 10 + y), PixelOf(before, 5 + x, 5 + y));
    EXPECT_EQ(g_FrameRect, (Rect{20, 10, 25, 13}));
    EXPECT_EQ(g_FramePlane[ImagePixelIndex(20, 10)], kFrameInside | kFrameLeft | kFrameTop);
    // A pixel away from the border has the inside bit alone; the corner above has the bits of its
    // two sides as well.
    EXPECT_EQ(g_FramePlane[ImagePixelIndex(22, 11)], kFrameInside);
    EXPECT_EQ(g_FramePlane[ImagePixelIndex(5, 5)], 0); // the old frame lost its marks
    // One undo brings back the pixels, the frame's rectangle and its marks in the plane.
    UndoRedo(0);
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(g_FrameRect, (Rect{5, 5, 10, 8}));
    EXPECT_EQ(g_FramePlane[ImagePixelIndex(5, 5)], kFrameInside | kFrameLeft | kFrameTop);
}

TEST_F(RotateWriteTest, VectorModeWritesTheImageAlike) {
    g_WorkMode = kWorkModeVector;
    SetFrame({5, 5, 10, 8});
    std::vector<uint8_t> before = Pixels();
    Rect placed = PlaceAt({20, 10, 24, 12}, 180, 22, 11);
    ASSERT_EQ(PlaceRotatedImage(placed), kRotatePlaced);
    // After half a turn the top-left pixel shows the source's last one: column 9 and row 7 of a
    // frame that ends before 10 and 8.
    EXPECT_EQ(ImagePixel(20, 10), PixelOf(before, 9, 7));
    EXPECT_EQ(g_FrameRect, (Rect{20, 10, 25, 13}));
    g_WorkMode = kWorkModeNormal;
}

TEST_F(RotateWriteTest, AnEvenWidthShiftsTheCopyOneColumnLeft) {
    SetFrame({5, 5, 11, 8});
    std::vector<uint8_t> before = Pixels();
    // The copy's centre (22, 11) lies left of its middle; the placed one is hung the same way.
    Rect placed = PlaceAt({20, 10, 25, 12}, 0, 23, 11);
    ASSERT_EQ(placed, (Rect{20, 10, 25, 12}));
    ASSERT_EQ(PlaceRotatedImage(placed), kRotatePlaced);
    // Placed column x reads source column x - 14, because centre 22 stands over the frame's column
    // 8. Column 20 reads 6 and column 25 would read 11, past the last one, 10. Source column 5 is
    // not carried, so the new frame is 5 wide and not 6.
    EXPECT_EQ(ImagePixel(20, 10), PixelOf(before, 6, 5));
    EXPECT_EQ(ImagePixel(25, 10), PixelOf(before, 25, 10)); // its source lies past the frame
    EXPECT_EQ(g_FrameRect, (Rect{20, 10, 25, 13}));
}

// Every case against the direct formula over the image as it was: an irregular frame, the
// copy over its own frame, transparency, a copy cut at the edge.
TEST_F(RotateWriteTest, TheWriteReadsTheFrameAsItWasAndMarksTheSourcesRegion) {
    // The frame's right and bottom lie one past its last pixel, while the hole includes its own; a
    // left of -1 means no hole. The point is where the copy's centre is placed, and transparent
    // switches the transparent colour on for the case.
    struct WriteCase {
        const char* name;
        Rect frame;
        Rect hole;
        double degrees;
        Point at;
        int transparent;
    };
    const WriteCase cases[] = {
        {"45 degrees elsewhere", {4, 4, 11, 11}, {-1, 0, 0, 0}, 45, {25, 15}, 0},
        {"over its own frame", {10, 8, 20, 16}, {-1, 0, 0, 0}, 30, {16, 12}, 0},
        {"irregular", {4, 4, 12, 10}, {6, 5, 8, 7}, 90, {25, 15}, 0},
        {"transparent pixels", {4, 4, 12, 10}, {-1, 0, 0, 0}, 200, {25, 15}, 1},
        {"cut at the edge", {4, 4, 12, 10}, {-1, 0, 0, 0}, 10, {38, 28}, 0},
    };
    for (const WriteCase& c : cases) {
        PaintPointColours();
        SetFrame(c.frame, c.hole);
        g_TransparencyOn = c.transparent;
        // The colour has to be the one PaintPointColours gave that pixel: red is 0x40 plus the
        // row, green 0x80 plus the column, blue 16 times the column plus the row.
        g_TransparentColour = MakeColour(0x40 + 6, 0x80 + 7, 7 * 16 + 6); // pixel (7, 6)
        // Both copies are taken before the write, which changes the image and the plane. Where the
        // copy lies over its own frame, pixels that are still needed as sources get written too.
        std::vector<uint8_t> image = Pixels(), plane = Plane();
        const Rect& f = c.frame;
        Rect copy = {f.left, f.top, f.right - 1, f.bottom - 1};
        Rect placed = PlaceAt(copy, c.degrees, c.at.x, c.at.y);
        ASSERT_EQ(PlaceRotatedImage(placed), kRotatePlaced) << c.name;
        // The box starts inside out, so the first carried pixel sets all four sides. Right and
        // bottom are kept one past the pixel, as in a frame's rectangle.
        Rect box = {g_ImageWidth, g_ImageHeight, -1, -1};
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                bool inPlaced =
                    x >= placed.left && x <= placed.right && y >= placed.top && y <= placed.bottom;
                // The mapping goes from a placed pixel back to its source, so each target pixel
                // gets exactly one answer and a turned copy has no gaps.
                Point s = MapRotatedPoint(g_RotationParams.placingCentre, x, y);
                bool carried = inPlaced && s.x >= f.left && s.x < f.right && s.y >= f.top &&
                               s.y < f.bottom && (plane[ImagePixelIndex(s.x, s.y)] & kFrameInside);
                // A source pixel of the transparent colour leaves the target's pixel alone, yet
                // still counts as carried: the new frame's region includes it, as the check of the
                // inside bit below expects.
                bool keeps =
                    !carried || (c.transparent && PixelOf(image, s.x, s.y) == PixelOf(image, 7, 6));
                Bgr want = keeps ? PixelOf(image, x, y) : PixelOf(image, s.x, s.y);
                ASSERT_EQ(ImagePixel(x, y), want) << c.name << " at " << x << "," << y;
                // This is checked over the whole image, so an inside bit left over from the old
                // frame would fail here too.
                ASSERT_EQ((g_FramePlane[ImagePixelIndex(x, y)] & kFrameInside) != 0, carried)
                    << c.name << " at " << x << "," << y;
                if (!carried) continue;
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        // One connected piece in every case: the traced box is the box of all it marked.
        EXPECT_EQ(g_FrameRect, box) << c.name;
        UndoRedo(0);
        EXPECT_EQ(Pixels(), image) << c.name;
    }
}

TEST_F(RotateWriteTest, OnePixelWideFramesAreWrittenAtZeroAndHalfATurn) {
    SetFrame({5, 5, 6, 10});
    std::vector<uint8_t> before = Pixels();
    for (double degrees : {0.0, 180.0}) {
        Rect placed = PlaceAt({20, 10, 20, 14}, degrees, 30, 20);
        ASSERT_EQ(placed, (Rect{30, 18, 30, 22}));
        ASSERT_EQ(PlaceRotatedImage(placed), kRotatePlaced);
        // At 0 degrees row k reads source row 5 + k; at 180 it reads 9 - k, so the top row shows
        // the frame's last row.
        for (int32_t k = 0; k < 5; ++k)
            EXPECT_EQ(ImagePixel(30, 18 + k), PixelOf(before, 5, degrees == 0 ? 5 + k : 9 - k));
        // A pixel far from the copy shows that nothing was written outside it.
        EXPECT_EQ(ImagePixel(0, 0), PixelOf(before, 0, 0));
        EXPECT_EQ(g_FrameRect, (Rect{30, 18, 31, 23}));
        // The undo gives the second angle the same image and frame to start from.
        UndoRedo(0);
    }
}

TEST_F(RotateWriteTest, APlacementThatMarksNothingSaysSoAndEscStopsBeforeTheFirstRow) {
    // The frame's region is empty: no source pixel is carried.
    SetFrame({5, 5, 10, 8}, {5, 5, 9, 7});
    // The hole includes its right and bottom edges, so {5, 5, 9, 7} covers the whole 5 x 3 frame.
    Rect placed = PlaceAt({20, 10, 24, 12}, 0, 22, 11);
    EXPECT_EQ(PlaceRotatedImage(placed), kRotateNothingPlaced);
    EXPECT_EQ(g_FrameRect, (Rect{5, 5, 10, 8}));

    SetFrame({5, 5, 10, 8});
    std::vector<uint8_t> before = Pixels();
    // The key is queued before the write begins, so the write stops with no row changed. The same
    // placed rectangle still fits, because the new frame has the same size and position.
    QueuedEsc esc;
    EXPECT_EQ(PlaceRotatedImage(placed), kRotateStopped);
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(g_FrameRect, (Rect{5, 5, 10, 8}));
}

// Each level's preview equals the render of what the write leaves; the preview leaves the image
// untouched. No window: only the buffer.
TEST_F(RotateWriteTest, ThePlacedPreviewMatchesTheWriteAtEveryLevel) {
    g_ViewClient = {0, 0, 80, 60};
    g_ViewPercent = 60; // so that the percentage view samples the copy's pixels
    const Rect frame = {4, 4, 12, 10};
    for (int32_t level = -1; level <= 5; ++level) {
        for (int grid = 0; grid < 2; ++grid) {
            g_ZoomLevel = level;
            g_GridState = grid;
            // Each pass writes into the image and undoes nothing, so the picture and the frame are
            // set up afresh every time.
            PaintPointColours();
            SetFrame(frame, {6, 5, 7, 6});
            SetImagePixel(9, 8, {0, 0, 0});
            g_TransparencyOn = 1;
            g_TransparentColour = MakeColour(0x40 + 7, 0x80 + 8, 8 * 16 + 7); // pixel (8, 7)
            Rect placed = PlaceAt({4, 4, 11, 9}, 30, 20, 15);
            std::vector<uint8_t> image = Pixels();
            Rect shownPlace;
            ASSERT_EQ(RenderToolPreview(placed, RotatePlacedRowRule, &shownPlace), 1) << level;
            DrawRotatePlaced(nullptr, placed);
            ASSERT_EQ(Pixels(), image);
            const ToolPreviewBuffer pb = g_ToolPreviewBuffer;
            // The copied structure holds only a pointer to the pixels, so the bytes are copied
            // too, before the write and the second rendering.
            std::vector<uint8_t> shown(pb.bits, pb.bits + size_t(pb.stride) * pb.height * 3);
            ASSERT_EQ(PlaceRotatedImage(placed), kRotatePlaced);
            std::memset(g_FramePlane, 0, ImagePixelCount()); // no outline in the reference
            Rect place;
            // RenderImageRect takes a right and bottom one past the last pixel, while the placed
            // rectangle includes them, hence the + 1.
            ASSERT_EQ(RenderImageRect(
                          {placed.left, placed.top, placed.right + 1, placed.bottom + 1}, &place),
                      1);
            const DisplayBuffer& d = g_DisplayBuffer;
            ASSERT_EQ(d.width, pb.width) << level;
            ASSERT_EQ(d.height, pb.height) << level;
            // Rows are compared over their visible width only, each with its own buffer's stride,
            // because the two strides need not be equal.
            for (int32_t row = 0; row < d.height; ++row)
                ASSERT_EQ(std::memcmp(shown.data() + size_t(row) * pb.stride * 3,
                                      d.bits + size_t(row) * d.stride * 3, size_t(d.width) * 3),
                          0)
                    << "level " << level << " grid " << grid << " row " << row;
            // The write moved the frame's rectangle to the placed copy, and the plane has been
            // cleared by hand, so the rectangle is put back by hand as well.
            g_FrameRect = frame;
        }
    }
    g_GridState = 0;
}

TEST_F(RotateWriteTest, TheAnglePreviewTurnsAboutTheDefiningCentre) {
    SetFrame({4, 4, 9, 9});
    FixCopyAt({20, 10, 24, 14});
    SetAngle(90);
    Rect r = ComputeRotatedBounds(g_RotationParams.sourceRect);
    Rect place;
    ASSERT_EQ(RenderToolPreview(r, RotateAngleRowRule, &place), 1);
    const ToolPreviewBuffer& b = g_ToolPreviewBuffer;
    // Buffer rows are bottom-up; (23, 12), right of the centre, shows the frame's top middle.
    const uint8_t* p =
        b.bits + (size_t(b.height - 1 - (12 - r.top)) * b.stride + (23 - r.left)) * 3;
    // The copy's centre (22, 12) stands for the frame's centre (6, 6). A quarter turn clockwise
    // takes (0, -1) to (1, 0), so the pixel right of the centre reads (6, 5), the one just above
    // it in the frame.
    EXPECT_EQ((Bgr{p[0], p[1], p[2]}), PixelOf(Pixels(), 6, 5));
}

// In Vector Mode the turned object layer shows over the raster preview, except where it is
// black.
TEST_F(RotateWriteTest, VectorModeDrawsTheTurnedObjectsOverThePreviewButNotTheirBlack) {
    std::vector<uint8_t> objects(ImagePixelCount() * 3, 0);
    auto setObject = [&](int32_t x, int32_t y, Bgr c) {
        uint8_t* o = objects.data() + ImagePixelIndex(x, y) * 3;
        o[0] = c.b, o[1] = c.g, o[2] = c.r;
    };
    setObject(5, 5, {1, 2, 3});   // a source pixel of the frame
    // This object lies under the placed copy, at its centre. The preview there has to show what
    // the copy carries and not this object.
    setObject(30, 20, {4, 5, 6}); // an object the copy does not carry
    LayerRecord& layer = g_LayerTable[kObjectLayerSlot];
    // The layer's record will point into a vector that ends with this test, so the record is saved
    // and put back at the end.
    const LayerRecord saved = layer;
    layer.bits = objects.data();
    layer.bounds = {0, 0, g_ImageWidth, g_ImageHeight};
    g_WorkMode = kWorkModeVector;
    SetFrame({4, 4, 9, 9});
    Rect placed = PlaceAt({4, 4, 8, 8}, 0, 30, 20);
    Rect place;
    ASSERT_EQ(RenderToolPreview(placed, RotatePlacedRowRule, &place), 1);
    const ToolPreviewBuffer& b = g_ToolPreviewBuffer;
    // Buffer rows run from the bottom up. With placed.top at 18 and 5 rows, image row 19 is buffer
    // row 5 - 1 - 1 = 3.
    auto shown = [&](int32_t x, int32_t y) {
        const uint8_t* p =
            b.bits + (size_t(b.height - 1 - (y - placed.top)) * b.stride + (x - placed.left)) * 3;
        return Bgr{p[0], p[1], p[2]};
    };
    std::vector<uint8_t> image = Pixels();
    // The frame's centre (6, 6) is placed at (30, 20), so each pixel moves by (24, 14): the object
    // at (5, 5) shows at (29, 19), and (31, 21) reads (7, 7).
    EXPECT_EQ(shown(29, 19), (Bgr{1, 2, 3}));       // the carried object pixel
    EXPECT_EQ(shown(30, 20), PixelOf(image, 6, 6)); // a black carried object: the raster
    EXPECT_EQ(shown(31, 21), PixelOf(image, 7, 7)); // no object at all
    g_WorkMode = kWorkModeNormal;
    layer = saved;
}

} // namespace
