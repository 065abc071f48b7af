#include "../support/frame_plane.h"
#include "repeat/repeat_tool.h"

#include "../drawarea/fixture.h"
#include "drawarea/tool_preview.h"
#include "frame/frame_settings.h"
#include "shell/view_toggles.h"

#include <vector>

namespace {

class RepeatTest : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        SetUpImage(40, 30, 3);
        FillRepeatSubCommands(RepeatSubCommands);
        g_TransparencyOn = 0;
        PaintPointColours();
        SetRectangularFrame({10, 8, 14, 11});
    }
    void TearDown() override {
        FreeToolPreviewBuffer();
        g_FrameRect = {-1, 0, 0, 0};
        SmallImage::TearDown();
    }
    void SetToggles(int tile, int hori, int vert) {
        RepeatSubCommands[kReptTile].state = tile;
        RepeatSubCommands[kReptHori].state = hori;
        RepeatSubCommands[kReptVert].state = vert;
    }
};

struct ClampCase {
    int tile, hori, vert;
    int32_t x, y;
    Rect expected;
};

TEST_F(RepeatTest, ClampRepeatRectFollowsTheFrameAndTheToggles) {
    // Frame 10..13 x 8..10 (4 x 3), image 40 x 30.
    const ClampCase cases[] = {
        {1, 0, 0, 11, 9, {10, 8, 13, 10}},  // tile on inside the frame: the frame itself
        {0, 0, 0, 11, 9, {10, 9, 11, 10}},  // tile off inside: frame's left, pointer's row
        {0, 0, 0, 5, 2, {5, 2, 13, 10}},    // left of and above: ends at the frame's right/bottom
        {1, 0, 0, 14, 11, {10, 8, 17, 13}}, // one past right and bottom: two tiles each way
        {1, 0, 0, 9, 7, {6, 5, 13, 10}},    // one past left and top: two tiles, ends at the frame
        {1, 0, 0, 39, 29, {10, 8, 39, 29}}, // last tile cut at the image edge
        {0, 0, 0, 60, -5, {10, 0, 39, 10}}, // tile off: clamped to the image
        {0, 1, 0, 20, 25, {10, 8, 20, 10}}, // horizontally keeps the frame's rows
        {0, 0, 1, 20, 25, {10, 8, 13, 25}}, // vertically keeps its columns
    };
    for (const ClampCase& c : cases) {
        SetToggles(c.tile, c.hori, c.vert);
        Rect r;
        ClampRepeatRect(&r, c.x, c.y);
        EXPECT_EQ(r, c.expected) << c.x << "," << c.y << " tile " << c.tile;
    }
}

TEST_F(RepeatTest, MapToRepeatTileDropsColumnsAndShiftsRows) {
    SetRectangularFrame({10, 10, 20, 20});
    struct MapCase {
        int drop;
        int32_t x, y;
        Point expected;
    };
    g_DropShiftValue = 5;
    const MapCase cases[] = {
        {1, 15, 15, {15, 15}}, // inside the frame: itself
        {1, 25, 15, {15, 10}}, // column 1 lies 5 lower
        {1, 9, 15, {19, 10}},  // column -1 lies 5 higher: y' = 20
        {1, -1, 12, {19, 12}}, // column -2: y' = 22
        {0, 15, 25, {10, 15}}, // row 1 lies 5 further right: x' = 10
        {0, 15, 9, {10, 19}},  // row -1: x' = 20
    };
    for (const MapCase& c : cases) {
        RepeatSubCommands[kReptHalfDrop].state = c.drop;
        Point p = MapToRepeatTile(c.x, c.y);
        EXPECT_EQ(p.x, c.expected.x) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.expected.y) << c.x << "," << c.y;
    }
    RepeatSubCommands[kReptHalfDrop].state = 1;
    // Half of an odd size is its smaller half.
    SetRectangularFrame({0, 0, 21, 29});
    UpdateDropShiftValue();
    EXPECT_EQ(g_DropShiftValue, 14);
    RepeatSubCommands[kReptHalfDrop].state = 0;
    UpdateDropShiftValue();
    EXPECT_EQ(g_DropShiftValue, 10);
}

TEST_F(RepeatTest, CommitKeepsTheImageOutsideTheShapeAndUndoesInOneStep) {
    // An irregular shape: the tile's top-left pixel is outside it; its top-right is transparent.
    g_FramePlane[ImagePixelIndex(10, 8)] = 0;
    SetImagePixel(13, 8, {0x30, 0x20, 0x10});
    g_TransparentColour = MakeColour(0x10, 0x20, 0x30);
    g_TransparencyOn = 1;
    std::vector<uint8_t> before(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
    std::vector<uint8_t> plane(g_FramePlane, g_FramePlane + ImagePixelCount());
    CommitRepeat(10, 8, 21, 13);
    EXPECT_EQ(ImagePixel(14, 8), PointColour(14, 8)); // source outside the shape
    EXPECT_EQ(ImagePixel(17, 8), PointColour(17, 8)); // transparent source
    EXPECT_EQ(ImagePixel(15, 9), PointColour(11, 9));
    EXPECT_EQ(ImagePixel(20, 12), PointColour(12, 9));
    EXPECT_EQ(ImagePixel(22, 9), PointColour(22, 9)); // outside the rectangle
    EXPECT_EQ(g_FrameRect, (Rect{10, 8, 22, 14}));
    UndoRedo(0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g_ImageBits));
    EXPECT_TRUE(std::equal(plane.begin(), plane.end(), g_FramePlane));
    g_TransparencyOn = 0;
}

// The preview shows what the commit would write: each level's preview equals the render of the
// committed image, and the preview leaves the image untouched. No window: only the buffer.
TEST_F(RepeatTest, PreviewMatchesTheCommittedResultAtEveryLevel) {
    g_FramePlane[ImagePixelIndex(12, 9)] = 0;
    g_ViewClient = {0, 0, 80, 60};
    const Rect repeat = {3, 2, 30, 25};
    const Rect frame = g_FrameRect;
    std::vector<uint8_t> plane(g_FramePlane, g_FramePlane + ImagePixelCount());
    for (int drop = 0; drop < 2; ++drop) {
        RepeatSubCommands[kReptHalfDrop].state = drop;
        g_DropShiftValue = 1;
        for (int32_t level = -1; level <= 5; ++level) {
            for (int grid = 0; grid < 2; ++grid) {
                g_ZoomLevel = level;
                g_GridState = grid;
                g_FrameRect = frame;
                std::copy(plane.begin(), plane.end(), g_FramePlane);
                PaintPointColours();
                std::vector<uint8_t> image(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
                if (drop) {
                    DrawDropRepeat(nullptr, repeat.left, repeat.top, repeat.right, repeat.bottom);
                } else {
                    DrawRepeat(nullptr, repeat);
                }
                ASSERT_TRUE(std::equal(image.begin(), image.end(), g_ImageBits));
                const ToolPreviewBuffer p = g_ToolPreviewBuffer;
                std::vector<uint8_t> shown(p.bits, p.bits + size_t(p.stride) * p.height * 3);
                if (drop) {
                    CommitDropRepeat(repeat.left, repeat.top, repeat.right, repeat.bottom);
                } else {
                    CommitRepeat(repeat.left, repeat.top, repeat.right, repeat.bottom);
                }
                // No frame outline in the reference render.
                std::memset(g_FramePlane, 0, ImagePixelCount());
                Rect place;
                ASSERT_EQ(RenderImageRect({3, 2, 31, 26}, &place), 1);
                const DisplayBuffer& d = g_DisplayBuffer;
                ASSERT_EQ(d.width, p.width) << level;
                ASSERT_EQ(d.height, p.height) << level;
                for (int32_t row = 0; row < d.height; ++row) {
                    const uint8_t* a = shown.data() + size_t(row) * p.stride * 3;
                    const uint8_t* b = d.bits + size_t(row) * d.stride * 3;
                    ASSERT_EQ(std::memcmp(a, b, size_t(d.width) * 3), 0)
                        << "drop " << drop << " level " << level << " grid " << grid << " row "
                        << row;
                }
            }
        }
    }
    RepeatSubCommands[kReptHalfDrop].state = 0;
    g_GridState = 0;
}

// The regular repeat copies the shape's runs; the drop rule with no drop maps every pixel on
// its own, so it is the reference. The shape is wider than a word of the run scan and has rows
// wholly inside and wholly outside.
TEST_F(RepeatTest, TheRunsOfAWideIrregularShapeRepeatAsPixelByPixel) {
    const Rect frame = {2, 3, 37, 9};
    std::memset(g_FramePlane, 0, ImagePixelCount());
    for (int32_t y = frame.top; y < frame.bottom; ++y)
        for (int32_t x = frame.left; x < frame.right; ++x) {
            bool inside = y == 4 || (y != 5 && (x * 7 + y * 3) % 11 < 6);
            g_FramePlane[ImagePixelIndex(x, y)] = inside ? 0x01 : 0;
        }
    g_FrameRect = frame;
    std::vector<uint8_t> before(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
    std::vector<uint8_t> plane(g_FramePlane, g_FramePlane + ImagePixelCount());
    RepeatSubCommands[kReptHalfDrop].state = 1;
    g_DropShiftValue = 0;
    CommitDropRepeat(0, 0, 39, 29);
    std::vector<uint8_t> reference(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
    RepeatSubCommands[kReptHalfDrop].state = 0;
    std::copy(before.begin(), before.end(), g_ImageBits);
    std::copy(plane.begin(), plane.end(), g_FramePlane);
    g_FrameRect = frame;
    CommitRepeat(0, 0, 39, 29);
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), g_ImageBits));
}

// The drop and shift repeats walk a row's tile runs; every pixel must still come from the tile
// pixel MapToRepeatTile names, kept where that pixel is outside the shape or transparent: drops
// and shifts of none, one pixel and more than the tile's side, a shape wider than a word of the
// run scan, with and without the transparent colour.
TEST_F(RepeatTest, TheDropAndShiftRepeatsPutEveryPixelFromItsMappedTilePixel) {
    const Rect frame = {2, 3, 37, 9};
    std::memset(g_FramePlane, 0, ImagePixelCount());
    for (int32_t y = frame.top; y < frame.bottom; ++y)
        for (int32_t x = frame.left; x < frame.right; ++x) {
            bool inside = y == 4 || (y != 5 && (x * 7 + y * 3) % 11 < 6);
            g_FramePlane[ImagePixelIndex(x, y)] = inside ? 0x01 : 0;
        }
    SetImagePixel(20, 4, {0x30, 0x20, 0x10});
    g_TransparentColour = MakeColour(0x10, 0x20, 0x30);
    const std::vector<uint8_t> before(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
    const std::vector<uint8_t> plane(g_FramePlane, g_FramePlane + ImagePixelCount());
    const uint8_t* key = before.data() + ImagePixelIndex(20, 4) * 3;
    const Rect r = {1, 0, 38, 28};
    for (int drop = 0; drop < 2; ++drop)
        for (int32_t value : {0, 1, 4, 40})
            for (int keyed = 0; keyed < 2; ++keyed) {
                std::copy(before.begin(), before.end(), g_ImageBits);
                std::copy(plane.begin(), plane.end(), g_FramePlane);
                g_FrameRect = frame;
                RepeatSubCommands[kReptHalfDrop].state = drop;
                g_DropShiftValue = value;
                g_TransparencyOn = keyed;
                std::vector<uint8_t> expected = before;
                for (int32_t y = r.top; y <= r.bottom; ++y)
                    for (int32_t x = r.left; x <= r.right; ++x) {
                        Point s = MapToRepeatTile(x, y);
                        size_t from = ImagePixelIndex(s.x, s.y);
                        const uint8_t* source = before.data() + from * 3;
                        bool use =
                            (plane[from] & 0x01) && !(keyed && std::memcmp(source, key, 3) == 0);
                        if (use) std::memcpy(&expected[ImagePixelIndex(x, y) * 3], source, 3);
                    }
                CommitDropRepeat(r.left, r.top, r.right, r.bottom);
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), g_ImageBits))
                    << "drop " << drop << " by " << value << " keyed " << keyed;
            }
    RepeatSubCommands[kReptHalfDrop].state = 0;
    g_TransparencyOn = 0;
}

} // namespace
