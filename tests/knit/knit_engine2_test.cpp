// The knit editing engine's second half: every knit preview at zoom levels 3 to 5 shows what its
// commit writes, the commits carry colour, stitch and value from one source pixel, and the fills
// and Reshape lay the pattern's stitches.
#include "../support/knit_image.h"
#include "../support/small_float.h"
#include "knit_fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "fill/colour_set.h"
#include "fill/pattern_fill.h"
#include "frame/frame_settings.h"
#include "knit/knit_pattern_file.h"
#include "knit/stitch_cell.h"
#include "knitedit/knit_floating_image.h"
#include "knitedit/knit_pattern_fill.h"
#include "knitedit/knit_repeat.h"
#include "knitedit/knit_tool_preview.h"
#include "knitedit/knit_transform.h"
#include "repeat/repeat_neighbours.h"
#include "repeat/repeat_tool.h"
#include "repeat/shift_origin.h"
#include "shell/view_toggles.h"
#include "transform/reshape_frame.h"
#include "transform/reshape_state.h"
#include "transform/resize_geometry.h"
#include "transform/resize_rows.h"
#include "transform/rotate_geometry.h"
#include "transform/rotate_write.h"

#include "platform/input.h"
#include "platform/loop.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

constexpr int32_t kW = 24, kH = 20;
constexpr Rect kFrame = {3, 4, 8, 8}; // right and bottom exclusive
constexpr int32_t kLibrarySlot = 9;   // a 3 x 2 library stitch

struct Planes {
    std::vector<uint8_t> colour, stitch, value, frame;
    bool operator==(const Planes&) const = default;
};

Planes Current() {
    size_t n = size_t(kW) * size_t(kH);
    return {{g_ImageBits, g_ImageBits + n * 3},
            {g_KnitStitchPlane, g_KnitStitchPlane + n},
            {g_KnitValuePlane, g_KnitValuePlane + n * 2},
            {g_FramePlane, g_FramePlane + n}};
}

void Restore(const Planes& p) {
    std::memcpy(g_ImageBits, p.colour.data(), p.colour.size());
    std::memcpy(g_KnitStitchPlane, p.stitch.data(), p.stitch.size());
    std::memcpy(g_KnitValuePlane, p.value.data(), p.value.size());
    std::memcpy(g_FramePlane, p.frame.data(), p.frame.size());
}

void ImageRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    for (int32_t i = 0; i < count; ++i)
        out[i] = KnitImagePixel(ImagePixelIndex(left + i, y));
}

bool operator==(const KnitShownPixel& a, const KnitShownPixel& b) {
    return a.colour == b.colour && a.stitch == b.stitch && a.column == b.column && a.row == b.row &&
           a.readTable == b.readTable;
}

class KnitEngine2 : public ::testing::Test {
  protected:
    void SetUp() override {
        g_WorkMode = kWorkModeKnitS1;
        ASSERT_EQ(AllocKnitImage(kW, kH), 1);
        BuildStitchTable();
        AddLibraryStitch(kLibrarySlot, 3, 2, "lace");
        g_GridState = 0;
        g_TransparentColour = MakeColour(255, 255, 255);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                size_t i = ImagePixelIndex(x, y);
                g_ImageBits[i * 3] = uint8_t(x * 11 + 1);
                g_ImageBits[i * 3 + 1] = uint8_t(y * 13 + 2);
                g_ImageBits[i * 3 + 2] = uint8_t(x * 7 + y * 3);
                g_KnitStitchPlane[i] = (x + y) % 3 == 0 ? kLibrarySlot : 0;
                g_KnitValuePlane[i * 2] = uint8_t(x % 3);
                g_KnitValuePlane[i * 2 + 1] = uint8_t(y % 2);
            }
        // An irregular frame: one pixel out of its shape, one of the transparent colour.
        MarkFrameBorder(kFrame.left, kFrame.top, kFrame.right, kFrame.bottom);
        g_FramePlane[ImagePixelIndex(kFrame.left + 1, kFrame.top + 1)] &= uint8_t(~kFrameInside);
        std::memset(g_ImageBits + ImagePixelIndex(kFrame.left + 3, kFrame.top + 2) * 3, 255, 3);
        g_FrameRect = kFrame;
        g_TransparencyOn = 1;
        TakeUndoSnapshot(1);
    }
    void TearDown() override {
        FreeStitchTable();
        FreeKnitPlanes();
        FreeImageBuffers();
        g_WorkMode = kWorkModeNormal;
        g_ZoomLevel = 1;
        g_TransparencyOn = 0;
        g_FrameRect = {-1, 0, 0, 0};
        RepeatSubCommands[kReptHalfDrop].state = 0;
        g_DropShiftValue = 0;
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
        SetUndoCountSetting(kDefaultUndoCount);
    }
};

// The area (right and bottom exclusive) rendered at a zoom level through a rule.
std::vector<uint8_t> Render(int32_t level, const Rect& area, KnitPixelRule rule) {
    g_ZoomLevel = level;
    int32_t cw = 4, ch = 3;
    if (level > 3) {
        const StitchPicture* jersey = StitchCellPicture(kStitchJersey, 0, 0);
        cw = jersey->width, ch = jersey->height;
    }
    int32_t stride = (area.right - area.left) * cw + 1;
    std::vector<uint8_t> block(size_t(stride) * 3 * size_t((area.bottom - area.top) * ch), 0x5A);
    RenderKnitCells(block.data(), stride, area, cw, ch, level == 3, rule);
    return block;
}

// The cells of an area drawn one by one as the split drawer draws them: the row below the area
// through its see-through pixels, then each row from the bottom up, left to right, over a block
// holding other pixels, which a see-through pixel with nothing laid on it keeps.
std::vector<uint8_t> StaleBlock(const Rect& area, int32_t ch, int32_t stride) {
    std::vector<uint8_t> block(size_t(stride) * 3 * size_t((area.bottom - area.top) * ch));
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 13 + 5);
    return block;
}

std::vector<uint8_t> SplitOneByOne(const Rect& area, int32_t cw, int32_t ch, int32_t stride) {
    const int32_t rowBytes = stride * 3, maskOffset = ch * rowBytes;
    const int32_t columns = area.right - area.left, rows = area.bottom - area.top;
    std::vector<uint8_t> block = StaleBlock(area, ch, stride);
    const uint8_t* end = block.data() + block.size();
    auto draw = [&](int32_t y, int32_t k, auto drawCell) {
        for (int32_t i = 0; i < columns; ++i) {
            KnitShownPixel p = KnitImagePixel(ImagePixelIndex(area.left + i, y));
            drawCell(p.stitch, block.data() + int64_t(k) * maskOffset + i * cw * 3, end, rowBytes,
                     maskOffset, p.colour, p.column, p.row);
        }
    };
    if (area.bottom < kH) draw(area.bottom, 0, DrawStitchCellMasked);
    for (int32_t k = 0; k < rows; ++k)
        draw(area.bottom - 1 - k, k, DrawStitchCell);
    return block;
}

struct PreviewCase {
    std::string name;
    Rect target; // inclusive
    KnitPixelRule rule;
    std::function<void()> prepare, commit;
};

void SetResize(const Rect& target, int smooth) {
    g_ResizeParams = {};
    g_ResizeParams.sourceLeft = kFrame.left, g_ResizeParams.sourceTop = kFrame.top;
    g_ResizeParams.sourceWidth = kFrame.right - kFrame.left;
    g_ResizeParams.sourceHeight = kFrame.bottom - kFrame.top;
    g_ResizeParams.target = target;
    g_ResizeParams.targetWidth = target.right - target.left + 1;
    g_ResizeParams.targetHeight = target.bottom - target.top + 1;
    g_ResizeParams.smooth = smooth;
    PrepareResizeColumns(target.left, target.right);
    SetKnitResizeSource(g_ImageBits, g_FramePlane);
}

// A quarter turn about the frame, placed with its centre at (16, 10).
void SetQuarterTurn() {
    RotationParams& r = g_RotationParams;
    r.sin = 1, r.cos = 0;
    r.sourceCentre = {(kFrame.left + kFrame.right - 1) / 2, (kFrame.top + kFrame.bottom - 1) / 2};
    r.placingCentre = r.definingCentre = {16, 10};
}

TEST_F(KnitEngine2, EachPreviewShowsWhatItsCommitWritesAtLevels3To5) {
    const Rect resized = {12, 2, 21, 9};
    std::vector<PreviewCase> cases = {
        {"repeat", {1, 2, 20, 15}, KnitRepeatRule, [] {}, [] { KnitCommitRepeat(1, 2, 20, 15); }},
        {"drop",
         {3, 0, 22, 17},
         KnitRepeatAreaRule,
         [] { RepeatSubCommands[kReptHalfDrop].state = 1, g_DropShiftValue = 3; },
         [] { KnitCommitRepeatArea(3, 0, 22, 17); }},
        {"shift",
         {0, 4, 21, 17},
         KnitRepeatAreaRule,
         [] { RepeatSubCommands[kReptHalfDrop].state = 0, g_DropShiftValue = 2; },
         [] { KnitCommitRepeatArea(0, 4, 21, 17); }},
        {"resize", resized, KnitResizeRule, [&] { SetResize(resized, 0); },
         [&] { KnitCommitResize(resized.left, resized.top, resized.right, resized.bottom, 0); }},
        {"rotate",
         {14, 7, 18, 13},
         KnitRotatePlacedRule,
         SetQuarterTurn,
         [] {
             EXPECT_EQ(KnitCommitRotate({14, 7, 18, 13}), kRotatePlaced);
         }},
    };
    const Planes before = Current();
    for (const PreviewCase& c : cases)
        for (int32_t level = 3; level <= 5; ++level) {
            SCOPED_TRACE(c.name + " level " + std::to_string(level));
            Restore(before);
            g_FrameRect = kFrame;
            TakeUndoSnapshot(1);
            c.prepare();
            const Rect area = {c.target.left, c.target.top, c.target.right + 1,
                               c.target.bottom + 1};
            std::vector<uint8_t> preview = Render(level, area, c.rule);
            c.commit();
            EXPECT_NE(Current(), before);
            EXPECT_EQ(preview, Render(level, area, ImageRule));
        }
}

// The engine writes cells whole or at their stitch pixels only, in runs, yet shows what the
// split drawer shows drawing them one by one: over jersey, stitches without see-through pixels
// and two with see-through rows (one of two pictures a column), cells over their own picture,
// another one and the image's edge.
TEST_F(KnitEngine2, CellsShowWhatTheSplitDrawerShowsOneByOne) {
    constexpr int32_t kTwoPictures = 10, kOnePicture = 11;
    AddLibraryStitch(kTwoPictures, 1, 2, "float", 2);
    AddLibraryStitch(kOnePicture, 1, 1, "tuck", 2);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            size_t i = ImagePixelIndex(x, y);
            if (g_KnitStitchPlane[i] == kLibrarySlot) continue;
            int32_t stitch = (x * 7 + y * 3) % 11 == 0;
            if (x >= 10 && x < 14) stitch = kTwoPictures;
            if (x >= 15 && x < 17) stitch = y % 6 == 5 ? kTwoPictures : kOnePicture;
            g_KnitStitchPlane[i] = uint8_t(stitch);
            g_KnitValuePlane[i * 2] = 0;
            g_KnitValuePlane[i * 2 + 1] = uint8_t(stitch == kTwoPictures ? y % 2 : 0);
        }
    const Rect areas[] = {{0, 0, kW, kH}, {3, 2, 17, 11}, {5, 9, 6, 20}};
    for (int32_t level : {4, 5})
        for (const Rect& area : areas) {
            SCOPED_TRACE("level " + std::to_string(level) + " area " + std::to_string(area.left) +
                         "," + std::to_string(area.top));
            g_ZoomLevel = level;
            const StitchPicture* jersey = StitchCellPicture(kStitchJersey, 0, 0);
            const int32_t cw = jersey->width, ch = jersey->height;
            const int32_t stride = (area.right - area.left) * cw + 1;
            std::vector<uint8_t> block = StaleBlock(area, ch, stride);
            RenderKnitCells(block.data(), stride, area, cw, ch, 0, ImageRule);
            EXPECT_EQ(block, SplitOneByOne(area, cw, ch, stride));
        }
}

TEST_F(KnitEngine2, ATargetLeftOfTheFrameStartsAtItsWrappedTileColumn) {
    g_FrameRect = {10, 4, 20, 8}; // columns 10 to 19
    for (int32_t y = 4; y < 8; ++y)
        for (int32_t x = 10; x < 20; ++x)
            g_FramePlane[ImagePixelIndex(x, y)] |= kFrameInside;
    KnitShownPixel shown[3];
    KnitRepeatRule(7, 1, 3, shown); // row 1 lies above the frame: tile row 5
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(shown[i] == KnitImagePixel(ImagePixelIndex(17 + i, 5))) << i;
}

TEST_F(KnitEngine2, OutsideTheShapeAndTransparentTilePixelsLeaveTheTargetWhole) {
    const Planes before = Current();
    KnitCommitRepeat(0, 0, kW - 1, kH - 1);
    // Tile pixel (4, 5) is out of the shape, (6, 6) transparent: their targets keep all planes.
    for (Point p : {Point{4 + 5, 5}, Point{6 + 10, 6 + 4}, Point{4, 5}}) {
        size_t i = ImagePixelIndex(p.x, p.y);
        EXPECT_EQ(g_KnitStitchPlane[i], before.stitch[i]) << p.x << "," << p.y;
        EXPECT_EQ(std::memcmp(g_ImageBits + i * 3, &before.colour[i * 3], 3), 0);
    }
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, kW, kH}));
    RestoreImageFromUndo();
    EXPECT_EQ(Current().stitch, before.stitch);
    EXPECT_EQ(Current().value, before.value);
}

// A repeat over most of the image writes through planes traded with the undo level: each
// target pixel is what the preview rule showed, every other pixel keeps all its planes, and
// one Undo and Redo exchange them exactly.
TEST_F(KnitEngine2, ARepeatOverMostOfTheImageLaysWhatItsRuleShowedAndUndoesExactly) {
    const Rect target = {2, 1, kW - 2, kH - 1}; // inclusive, most of the image
    const struct {
        const char* name;
        KnitPixelRule rule;
        void (*commit)(int32_t, int32_t, int32_t, int32_t);
    } cases[] = {{"repeat", KnitRepeatRule, KnitCommitRepeat},
                 {"half drop", KnitRepeatAreaRule, KnitCommitRepeatArea}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RepeatSubCommands[kReptHalfDrop].state = c.rule == KnitRepeatAreaRule;
        g_DropShiftValue = 3;
        g_FrameRect = kFrame;
        const Planes before = Current();
        std::vector<KnitShownPixel> shown(size_t(kW) * kH);
        for (int32_t y = target.top; y <= target.bottom; ++y)
            c.rule(target.left, y, target.right - target.left + 1,
                   &shown[size_t(y) * kW + size_t(target.left)]);
        c.commit(target.left, target.top, target.right, target.bottom);
        const Planes after = Current();
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                size_t i = ImagePixelIndex(x, y);
                bool inTarget =
                    x >= target.left && x <= target.right && y >= target.top && y <= target.bottom;
                const uint8_t* old = &before.colour[i * 3];
                KnitShownPixel own = {uint32_t(old[0] | old[1] << 8 | old[2] << 16),
                                      before.stitch[i], before.value[i * 2],
                                      before.value[i * 2 + 1], 0};
                KnitShownPixel want = inTarget ? shown[size_t(y) * kW + size_t(x)] : own;
                ASSERT_TRUE(KnitImagePixel(i) == want) << x << "," << y;
            }
        UndoRedo(0);
        EXPECT_EQ(Current().colour, before.colour);
        EXPECT_EQ(Current().stitch, before.stitch);
        EXPECT_EQ(Current().value, before.value);
        UndoRedo(1);
        EXPECT_EQ(Current().colour, after.colour);
        EXPECT_EQ(Current().value, after.value);
        UndoRedo(0);
        Restore(before);
        TakeUndoSnapshot(1);
    }
}

// A value plane of one value over the frame and the target is left alone by a repeat over most
// of the image: the values stay, the colours are what the rule showed, and one Undo and Redo
// exchange them exactly. One other value in the target makes the repeat write the plane, in
// the first row it writes (the bottom) as in the last (the top).
TEST_F(KnitEngine2, ARepeatOverValuesOfOneValueKeepsThemAndUndoesExactly) {
    const Rect t = {2, 1, kW - 2, kH - 1}; // inclusive, most of the image
    // Column 20's tile pixels in rows 18 and 1, (5, 6) and (5, 5), are usable.
    const struct {
        const char* name;
        int32_t oddRow;
    } cases[] = {
        {"one value", -1}, {"another in the bottom row", 18}, {"another in the top row", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(g_KnitValuePlane, 7, size_t(kW) * kH * 2);
        if (c.oddRow >= 0) g_KnitValuePlane[ImagePixelIndex(20, c.oddRow) * 2 + 1] = 1;
        g_FrameRect = kFrame;
        TakeUndoSnapshot(1);
        const Planes before = Current();
        std::vector<KnitShownPixel> shown(size_t(t.right - t.left + 1));
        KnitRepeatRule(t.left, 18, int32_t(shown.size()), shown.data());
        KnitCommitRepeat(t.left, t.top, t.right, t.bottom);
        const Planes after = Current();
        EXPECT_EQ(after.value, std::vector<uint8_t>(size_t(kW) * kH * 2, 7));
        for (size_t x = 0; x < shown.size(); ++x)
            EXPECT_TRUE(KnitImagePixel(ImagePixelIndex(t.left + int32_t(x), 18)) == shown[x]) << x;
        UndoRedo(0);
        EXPECT_EQ(Current(), before);
        UndoRedo(1);
        EXPECT_EQ(Current(), after);
        UndoRedo(0);
    }
}

TEST_F(KnitEngine2, ResizingToTwiceTheWidthRepeatsStitchesAndSmoothingChangesColoursOnly) {
    g_TransparencyOn = 0;
    const Rect t = {10, 4, 19, 7}; // twice the frame's 5 columns, its 4 rows
    const Planes before = Current();
    SetResize(t, 0);
    KnitCommitResize(t.left, t.top, t.right, t.bottom, 0);
    for (int32_t y = t.top; y <= t.bottom; ++y)
        for (int32_t x = t.left; x <= t.right; ++x) {
            size_t from = ImagePixelIndex(kFrame.left + (x - t.left) / 2, y);
            if (!(before.frame[from] & kFrameInside)) continue;
            size_t at = ImagePixelIndex(x, y);
            EXPECT_EQ(g_KnitStitchPlane[at], before.stitch[from]);
            EXPECT_EQ(g_KnitValuePlane[at * 2], before.value[from * 2]);
            EXPECT_EQ(std::memcmp(g_ImageBits + at * 3, &before.colour[from * 3], 3), 0);
        }
    // 5 x 4 into 7 x 6: smoothing blends colours, the stitches stay the nearest source's.
    const Rect odd = {10, 10, 16, 15};
    Planes result[2];
    for (int smooth = 0; smooth < 2; ++smooth) {
        Restore(before);
        g_FrameRect = kFrame;
        TakeUndoSnapshot(1);
        SetResize(odd, smooth);
        KnitCommitResize(odd.left, odd.top, odd.right, odd.bottom, 0);
        result[smooth] = Current();
    }
    EXPECT_EQ(result[1].stitch, result[0].stitch);
    EXPECT_EQ(result[1].value, result[0].value);
    EXPECT_NE(result[1].colour, result[0].colour);
}

TEST_F(KnitEngine2, AReappliedResizeTakesTheShapeFromTheUndoFramePlane) {
    const Rect t = {12, 2, 16, 5}; // the frame's own size, elsewhere
    SetResize(t, 0);
    KnitCommitResize(t.left, t.top, t.right, t.bottom, 0);
    RestoreImageFromUndo();
    const Planes reverted = Current();
    // The undo frame plane alone decides: (3, 4) out of the shape there, (4, 4) inside.
    size_t out = ImagePixelIndex(3, 4), in = ImagePixelIndex(4, 4);
    g_UndoFramePlane[out] = 0;
    g_FramePlane[out] = kFrameInside;
    g_UndoFramePlane[in] = kFrameInside;
    g_FramePlane[in] = 0;
    KnitCommitResize(t.left, t.top, t.right, t.bottom, 1);
    size_t first = ImagePixelIndex(12, 2), second = ImagePixelIndex(13, 2);
    EXPECT_EQ(std::memcmp(g_ImageBits + first * 3, &reverted.colour[first * 3], 3), 0);
    EXPECT_EQ(std::memcmp(g_ImageBits + second * 3, g_UndoBits + in * 3, 3), 0);
    EXPECT_EQ(g_KnitValuePlane[second * 2], g_KnitValuePlaneUndo[in * 2]);
    EXPECT_EQ(g_FrameRect, (Rect{12, 2, 17, 6}));
}

TEST_F(KnitEngine2, ARotationOfOnlyTransparentPixelsWritesNothing) {
    for (int32_t y = kFrame.top; y < kFrame.bottom; ++y)
        for (int32_t x = kFrame.left; x < kFrame.right; ++x)
            std::memset(g_ImageBits + ImagePixelIndex(x, y) * 3, 255, 3);
    SetQuarterTurn();
    const Planes before = Current();
    EXPECT_EQ(KnitCommitRotate({14, 7, 18, 13}), kRotateNothingPlaced);
    Planes after = Current();
    for (int32_t y = 7; y <= 13; ++y)
        for (int32_t x = 14; x <= 18; ++x) {
            size_t i = ImagePixelIndex(x, y);
            EXPECT_EQ(after.frame[i], 0);
            EXPECT_EQ(after.stitch[i], before.stitch[i]);
        }
    // The caller takes the level back: the old frame's marks return.
    RestoreImageFromUndo();
    EXPECT_EQ(Current(), before);
}

TEST_F(KnitEngine2, EscDuringARotationStopsItAndTheCallerTakesItBack) {
    SetQuarterTurn();
    const Planes before = Current();
    ASSERT_TRUE(PostMessage(nullptr, WM_KEYDOWN, VK_ESCAPE, 0));
    EXPECT_EQ(KnitCommitRotate({14, 7, 18, 13}), kRotateStopped);
    Message m;
    while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
    }
    RestoreImageFromUndo();
    EXPECT_EQ(Current(), before);
}

TEST_F(KnitEngine2, PatternFillsLayThePatternsStitchesAndFillAnIslandOfAnotherStitch) {
    g_TransparencyOn = 0;
    // A region of one colour round an island of its colour in another stitch.
    for (int32_t y = 10; y < 18; ++y)
        for (int32_t x = 10; x < 20; ++x) {
            size_t i = ImagePixelIndex(x, y);
            std::memset(g_ImageBits + i * 3, 0x44, 3);
            g_KnitStitchPlane[i] = 0;
        }
    g_KnitStitchPlane[ImagePixelIndex(14, 13)] = kLibrarySlot;
    BackupImageRect(kFrame.left, kFrame.top, kFrame.right, kFrame.bottom);
    const Rect p = {kFrame.left, kFrame.top, kFrame.right - 1, kFrame.bottom - 1};
    Rect traced;
    ASSERT_EQ(HalfDropPatternFillRegion(12, 12, p, p, &traced), 1);
    for (Point q : {Point{12, 12}, Point{14, 13}, Point{19, 17}}) {
        SCOPED_TRACE(testing::Message() << q.x << "," << q.y);
        int32_t px = kFrame.left + (q.x - p.left) % 5, py = kFrame.top + (q.y - p.top) % 4;
        size_t at = ImagePixelIndex(q.x, q.y), from = ImagePixelIndex(px, py);
        if (!(g_FramePlane[from] & kFrameInside)) continue;
        EXPECT_EQ(g_KnitStitchPlane[at], g_KnitStitchPlaneUndo[from]);
        EXPECT_EQ(g_KnitValuePlane[at * 2 + 1], g_KnitValuePlaneUndo[from * 2 + 1]);
        EXPECT_EQ(std::memcmp(g_ImageBits + at * 3, g_UndoBits + from * 3, 3), 0);
    }
}

TEST_F(KnitEngine2, AMultiSingleFillWithAnEmptySetFillsNothing) {
    const Planes before = Current();
    const Rect p = {kFrame.left, kFrame.top, kFrame.right - 1, kFrame.bottom - 1};
    Rect traced = {0, 0, 0, 0};
    EXPECT_EQ(MultiSinglePatternFillRegion(15, 15, p, p, &traced), 1);
    EXPECT_EQ(traced.left, -1);
    EXPECT_EQ(Current(), before);
}

// Colour to (stitch, value) of every pixel of r: the fixture's colours are all different, so a
// pixel that moved without its stitch shows as a changed entry.
std::vector<std::pair<uint32_t, uint32_t>> Pairing(const Rect& r) {
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            KnitShownPixel p = KnitImagePixel(ImagePixelIndex(x, y));
            pairs.push_back({p.colour, uint32_t(p.stitch) | p.column << 8 | p.row << 16});
        }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

TEST_F(KnitEngine2, ShiftOriginMovesStitchesAndValuesWithTheirColours) {
    g_KnitStitchPlane[ImagePixelIndex(4, 5)] = 1;
    const Rect tile = {2, 3, 12, 11};
    const Planes before = Current();
    const auto pairs = Pairing(tile);
    BuildNeighbourTable(tile.left, tile.top, tile.right, tile.bottom, 0, 0);
    MoveTileContent(tile, 3, -2);
    EXPECT_NE(Current().colour, before.colour);
    EXPECT_EQ(Pairing(tile), pairs);
    // Pixel (4, 5) went to (7, 3) with its reverse-jersey stitch.
    EXPECT_EQ(g_KnitStitchPlane[ImagePixelIndex(7, 3)], 1);
    RestoreImageFromUndo();
    EXPECT_EQ(Current(), before);
}

TEST_F(KnitEngine2, AReshapeOntoTheFrameItselfLaysEveryPixelBack) {
    const Rect& f = kFrame;
    SaveRectRowsForUndo(f.left, f.top, f.right, f.bottom);
    const Planes before = Current();
    std::vector<uint8_t> source(before.colour);
    ReshapeSourceCopy = source.data();
    // The tool clears the framed pixels to jersey of the background and marks the region.
    for (int32_t y = f.top; y < f.bottom; ++y)
        for (int32_t x = f.left; x < f.right; ++x) {
            size_t i = ImagePixelIndex(x, y);
            std::memset(g_ImageBits + i * 3, 0, 3);
            g_KnitStitchPlane[i] = 0;
            g_FramePlane[i] = 0x20;
        }
    const Point quad[4] = {
        {f.left, f.bottom - 1}, {f.left, f.top}, {f.right - 1, f.top}, {f.right - 1, f.bottom - 1}};
    Point last = ReshapeFrame(quad, quad);
    ReshapeSourceCopy = nullptr;
    EXPECT_NE(last.x, -1);
    Planes after = Current();
    EXPECT_EQ(after.colour, before.colour);
    EXPECT_EQ(after.stitch, before.stitch);
    EXPECT_EQ(after.value, before.value);
}

// A floating image of 3 x 2 pixels with read stitch 2 (the read table's own stitch) beside the
// drawing's stitch 2 (another library stitch).
class KnitFloatingImage : public KnitEngine2 {
  protected:
    void SetUp() override {
        KnitEngine2::SetUp();
        MakeFloat(0);
        MakeEmptyReadKnitPattern();
        g_ReadKnitStitchPlane[0] = 2; // floating pixel (0, 1)
        g_ReadKnitStitchPlane[4] = 2; // floating pixel (1, 0)
        AddLibraryStitch(2, 1, 1, "read two");
        std::swap(g_StitchTable[2], g_ReadStitchTable[2]);
        AddLibraryStitch(2, 1, 1, "drawing two");
        g_StitchTable[2]->smallPictures[0]->width = 0; // drawn flat: tells it apart
        g_StitchTable[2]->largePictures[0]->width = 0;
        g_KnitStitchPlane[ImagePixelIndex(6, 11)] = 2;
    }
    void TearDown() override {
        // The read stitch was built as a table record: the table frees it.
        std::swap(g_StitchTable[200], g_ReadStitchTable[2]);
        FreeImage(&g_FloatBitmap);
        FreeReadKnitPattern();
        KnitEngine2::TearDown();
    }
    void MakeFloat(int bottomUp) {
        MakeSmallFloat(bottomUp);
        std::memset(g_FloatBitmap.bits + size_t(bottomUp ? 1 : 0) * 12 + 6, 255,
                    3); // transparent (2, 0)
    }
};

TEST_F(KnitFloatingImage, TopDownAndBottomUpFloatsShowTheReadStitchesAlike) {
    const Rect whole = {4, 11, 7, 13};
    const Rect visible = {4, 11, 7, 13};
    for (int32_t level = 3; level <= 5; ++level) {
        SCOPED_TRACE(level);
        g_ZoomLevel = level;
        int32_t cw = 4, ch = 3;
        if (level > 3) {
            const StitchPicture* jersey = StitchCellPicture(kStitchJersey, 0, 0);
            cw = jersey->width, ch = jersey->height;
        }
        int32_t stride = 3 * cw;
        std::vector<uint8_t> shown[2];
        for (int bottomUp = 0; bottomUp < 2; ++bottomUp) {
            MakeFloat(bottomUp);
            shown[bottomUp].assign(size_t(stride) * 3 * size_t(2 * ch), 0);
            KnitDrawFloatingImageCells(shown[bottomUp].data(), stride, visible, whole, cw, ch, 0);
        }
        EXPECT_EQ(shown[0], shown[1]);
        if (level == 3) continue;
        // Floating pixel (1, 0) shows the read stitch 2's grey, the drawing's stitch 2 under
        // the transparent pixel (2, 0) at image point (6, 11) is not drawn with it.
        const StitchPicture* read = g_ReadStitchTable[2]->smallPictures[0];
        if (level == 5) read = g_ReadStitchTable[2]->largePictures[0];
        std::vector<uint8_t> want(shown[0].size(), 0);
        const int32_t rowBytes = stride * 3;
        uint8_t* topRow = want.data() + size_t(ch) * size_t(rowBytes);
        DrawStitchPicture(*read, topRow + size_t(cw) * 3, want.data() + want.size(), rowBytes,
                          ch * rowBytes, (40 + 50) | (30 << 8) | (77 << 16));
        for (int32_t r = 0; r < ch; ++r) {
            size_t at = size_t(ch + r) * size_t(rowBytes) + size_t(cw) * 3;
            EXPECT_EQ(std::memcmp(shown[0].data() + at, want.data() + at, size_t(cw) * 3), 0)
                << "row " << r;
        }
    }
}

} // namespace
