#include "fancy_fixture.h"

#include "drawarea/refresh.h"
#include "lines/fancy_commit.h"
#include "lines/fancy_preview.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

std::vector<uint8_t> ImageBytes() {
    return {g_ImageBits, g_ImageBits + ImagePixelCount() * 3};
}

// The pixel rule of frame r over its columns inside the image, applied to a copy of its bytes.
void ApplyFrameRule(const PatternLineCommand& c, const Rect& r, std::vector<uint8_t>* bytes) {
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = std::max(r.left, 0); x <= r.right; ++x) {
            uint8_t* p = bytes->data() + ImagePixelIndex(x, y) * 3;
            uint8_t q[3] = {p[0], p[1], p[2]};
            GetPatternFramePixel(c, r, x, y, q, p);
        }
}

// The frames committed in one snapshot, each over rows the ones before saved, paint the pixel
// rule, and one undo takes them all back; answers the committed bytes.
std::vector<uint8_t> ExpectFramesFollowTheRuleAndUndo(const PatternLineCommand& c,
                                                      std::initializer_list<Rect> frames) {
    std::vector<uint8_t> before = ImageBytes(), expected = before;
    for (const Rect& r : frames)
        ApplyFrameRule(c, r, &expected);
    TakeUndoSnapshot(1);
    for (const Rect& r : frames)
        CommitPatternFrame(c, r);
    EXPECT_EQ(ImageBytes(), expected);
    UndoRedo(0);
    EXPECT_EQ(ImageBytes(), before);
    return expected;
}

// The preview at each level and grid state equals the committed band rendered at that level.
void ExpectPreviewEqualsCommit(const PatternLineCommand& c, Rect rect, PreviewRowRule rule,
                               void (*commit)(const PatternLineCommand&, Rect)) {
    g_ViewClient = {0, 0, 90, 70};
    g_ViewPercent = 40;
    std::vector<uint8_t> original = ImageBytes();
    for (int32_t level = -1; level <= 5; ++level)
        for (int grid = 0; grid < 2; ++grid) {
            g_ZoomLevel = level, g_GridState = grid;
            std::memcpy(g_ImageBits, original.data(), original.size());
            SetPatternPreview(&c, rect);
            Rect place;
            ASSERT_EQ(RenderToolPreview(rect, rule, &place), 1) << level;
            const ToolPreviewBuffer pb = g_ToolPreviewBuffer;
            std::vector<uint8_t> shown(pb.bits, pb.bits + size_t(pb.stride) * pb.height * 3);
            // Asking the rule once per window row gives the same pixels.
            ASSERT_EQ(RenderToolPreviewByRows(rect, rule, &place), 1) << level;
            ASSERT_TRUE(std::equal(shown.begin(), shown.end(), g_ToolPreviewBuffer.bits)) << level;
            ASSERT_EQ(ImageBytes(), original);
            TakeUndoSnapshot(1);
            commit(c, rect);
            ASSERT_EQ(
                RenderImageRect({rect.left, rect.top, rect.right + 1, rect.bottom + 1}, &place), 1);
            const DisplayBuffer& d = g_DisplayBuffer;
            ASSERT_EQ(d.width, pb.width) << level;
            ASSERT_EQ(d.height, pb.height) << level;
            for (int32_t row = 0; row < d.height; ++row)
                ASSERT_EQ(std::memcmp(shown.data() + size_t(row) * pb.stride * 3,
                                      d.bits + size_t(row) * d.stride * 3, size_t(d.width) * 3),
                          0)
                    << "level " << level << " grid " << grid << " row " << row;
        }
    g_GridState = 0;
}

class FancyPreviewTest : public FancyTest {
  protected:
    void SetUp() override {
        FancyTest::SetUp();
        PaintPointColours();
        g_VisibleRect = {0, 0, 60, 50};
    }
};

TEST_F(FancyPreviewTest, LinePreviewsEqualTheCommitAtEveryZoom) {
    const uint8_t shape[12] = {1, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0};
    SetTestPicture(g_RibbonCommand, 3, 4, shape);
    SetTestPicture(g_FancyLineCommand, 3, 4);
    for (const PatternLineCommand* c : {&g_FancyLineCommand, &g_RibbonCommand})
        for (int32_t direction = 1; direction <= 2; ++direction) {
            SetDirection(*c, direction);
            c->tool->anchor = {20, 15};
            c->tool->mirror = 2;
            Rect r = ComputePatternLineRect(*c, {20, 15},
                                            direction == 1 ? Point{20, 38} : Point{45, 15});
            ExpectPreviewEqualsCommit(*c, r, PatternLinePreviewRule, CommitPatternLine);
        }
}

TEST_F(FancyPreviewTest, FramePreviewsEqualTheCommitAtEveryZoom) {
    SetTestPicture(g_RibbonCommand, 3, 4);
    for (int32_t corners = 1; corners <= 2; ++corners) {
        g_RibbonTool.cornerMode = corners;
        g_RibbonTool.flip = 2;
        ExpectPreviewEqualsCommit(g_RibbonCommand, {6, 5, 40, 33}, PatternFramePreviewRule,
                                  CommitPatternFrame);
    }
}

// Only the part inside the image is painted, the phase kept from the anchor; one undo takes
// it back.
TEST_F(FancyPreviewTest, ACommitPartlyOutsideTheImagePaintsTheInsideAndUndoes) {
    SetTestPicture(g_RibbonCommand, 5, 4);
    std::vector<uint8_t> before = ImageBytes();
    g_RibbonTool.anchor = {1, 140};
    TakeUndoSnapshot(1);
    Rect r = ComputePatternLineRect(g_RibbonCommand, {1, 140}, {1, 160});
    EXPECT_EQ(r, (Rect{0, 140, 3, 149}));
    CommitPatternLine(g_RibbonCommand, r);
    EXPECT_EQ(ImagePixel(0, 140), PicturePixel(1, 0));
    EXPECT_EQ(ImagePixel(3, 149), PicturePixel(4, 1));
    EXPECT_EQ(ImagePixel(4, 140), PointColour(4, 140));
    UndoRedo(0);
    EXPECT_EQ(ImageBytes(), before);
}

// The band of frames inside the image as the pixel rule paints it, a second frame over rows the
// first one saved in the same snapshot included; one undo takes both back.
TEST_F(FancyPreviewTest, FramesInsideTheImageFollowThePixelRuleAndUndoTogether) {
    const uint8_t shape[20] = {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1};
    for (int withShape = 0; withShape < 2; ++withShape)
        for (int32_t corners = 1; corners <= 2; ++corners) {
            SCOPED_TRACE(testing::Message() << withShape << " " << corners);
            SetTestPicture(g_RibbonCommand, 5, 4, withShape ? shape : nullptr);
            g_RibbonTool.cornerMode = corners;
            g_RibbonTool.mirror = 2;
            ExpectFramesFollowTheRuleAndUndo(g_RibbonCommand,
                                             {{20, 10, 90, 70}, {40, 30, 150, 120}});
        }
}

// Bands whose side pieces are 16 bytes or more, with and without a ragged end, the second frame
// over rows the first one saved: the commit paints the pixel rule, undo and redo exchange it.
TEST_F(FancyPreviewTest, WideFrameBandsCommitTheRuleAndUndoRedoExactly) {
    for (int32_t width : {6, 11, 16}) {
        SCOPED_TRACE(width);
        SetTestPicture(g_RibbonCommand, width, 7);
        g_RibbonTool.cornerMode = 1;
        g_RibbonTool.mirror = 1;
        std::vector<uint8_t> expected =
            ExpectFramesFollowTheRuleAndUndo(g_RibbonCommand, {{3, 2, 97, 80}, {40, 30, 150, 120}});
        UndoRedo(1);
        ASSERT_EQ(ImageBytes(), expected);
    }
}

// Band rows whose middle run copies one picture line are saved and written in one pass from the
// line laid out over whole repeats: repeats of one pixel, of a few, of a line length that does
// not divide the laid-out piece and of one longer than a piece, on an image wide enough for a
// run of several pieces with a ragged last one, and a run of one pixel, under both corner modes
// and every toggle. A shape makes one line show the image, so its rows take the pixel rules
// instead; the last frame lies over rows the others saved.
TEST_F(FancyPreviewTest, BandRowsCopiedInOnePassFollowThePixelRuleAndUndo) {
    FreeImageBuffers();
    FreeUndoLevels();
    SetUpImage(1700, 60, 3);
    PaintPointColours();
    const uint8_t shape[8] = {1, 1, 1, 1, 1, 0, 1, 1};
    struct Case {
        int32_t w, h, corners, mirror, flip;
        const uint8_t* shape;
    };
    for (const Case& k : {Case{3, 1, 1, 1, 1, nullptr}, Case{4, 7, 2, 2, 1, nullptr},
                          Case{5, 61, 1, 1, 2, nullptr}, Case{2, 1500, 2, 2, 2, nullptr},
                          Case{2, 4, 1, 2, 2, shape}, Case{4, 2, 2, 1, 1, shape}}) {
        SCOPED_TRACE(testing::Message() << k.w << " " << k.h << " " << k.corners);
        SetTestPicture(g_RibbonCommand, k.w, k.h, k.shape);
        g_RibbonTool.cornerMode = k.corners;
        g_RibbonTool.mirror = k.mirror, g_RibbonTool.flip = k.flip;
        ExpectFramesFollowTheRuleAndUndo(
            g_RibbonCommand, {{100, 10, 100 + 2 * k.w, 50}, {0, 0, 1699, 59}, {13, 5, 1650, 40}});
    }
}

// The pixel rule of line band r over its pixels, applied to a copy of the image's bytes.
void ApplyLineRule(const PatternLineCommand& c, const Rect& r, std::vector<uint8_t>* bytes) {
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x) {
            uint8_t* p = bytes->data() + ImagePixelIndex(x, y) * 3;
            uint8_t q[3] = {p[0], p[1], p[2]};
            GetPatternLinePixel(c, x, y, q, p);
        }
}

// One picture pixel lets the image through (exact white in a fancy line, outside the shape of a
// ribbon), so one picture row and one column cannot be copied: under every mirror and flip the
// lines and frames committed follow the pixel rule, and undo takes them back.
TEST_F(FancyPreviewTest, OneSeeThroughPixelShowsTheImageUnderEveryToggle) {
    constexpr int32_t w = 5, h = 4;
    uint8_t shape[w * h];
    std::fill(shape, shape + w * h, uint8_t(1));
    shape[w + 1] = 0;
    SetTestPicture(g_RibbonCommand, w, h, shape);
    SetTestPicture(g_FancyLineCommand, w, h);
    std::memset(g_FancyLinePicture.pixels + size_t(w + 1) * 3, 255, 3);
    for (const PatternLineCommand* c : {&g_FancyLineCommand, &g_RibbonCommand})
        for (int32_t toggles = 0; toggles < 4; ++toggles) {
            PatternLineTool& t = *c->tool;
            t.mirror = 1 + toggles % 2, t.flip = 1 + toggles / 2;
            for (int32_t direction = 1; direction <= 3; ++direction) {
                SetDirection(*c, direction);
                t.anchor = {30, 20};
                std::vector<uint8_t> before = ImageBytes(), expected = before;
                Rect r = direction == 3 ? Rect{20, 10, 90, 70}
                                        : ComputePatternLineRect(*c, {30, 20}, {90, 70});
                if (direction == 3) {
                    ApplyFrameRule(*c, r, &expected);
                } else {
                    ApplyLineRule(*c, r, &expected);
                }
                TakeUndoSnapshot(1);
                if (direction == 3) {
                    CommitPatternFrame(*c, r);
                } else {
                    CommitPatternLine(*c, r);
                }
                ASSERT_EQ(ImageBytes(), expected) << c->ribbon << toggles << direction;
                UndoRedo(0);
                ASSERT_EQ(ImageBytes(), before) << c->ribbon << toggles << direction;
            }
        }
}

// A frame on the image's four edges, its side pieces at the first and last columns of every
// row and its bands on the first and last rows, over rows an earlier frame saved: the commit
// paints the pixel rule and one undo takes both back.
TEST_F(FancyPreviewTest, AFrameOnTheImageEdgesFollowsThePixelRuleAndUndoes) {
    const uint8_t shape[20] = {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1};
    for (int withShape = 0; withShape < 2; ++withShape) {
        SCOPED_TRACE(withShape);
        SetTestPicture(g_RibbonCommand, 5, 4, withShape ? shape : nullptr);
        ExpectFramesFollowTheRuleAndUndo(g_RibbonCommand, {{20, 10, 90, 70}, {0, 0, 199, 149}});
    }
}

// A frame running off the left edge whose right strip starts at column -1: the strip is clipped
// to the image, not taken for an empty rectangle.
TEST_F(FancyPreviewTest, ARightStripStartingAtMinusOneIsClippedNotSkipped) {
    SetTestPicture(g_RibbonCommand, 5, 4);
    const Rect r = {-20, 10, 3, 60};
    std::vector<uint8_t> before = ImageBytes(), expected = before;
    ApplyFrameRule(g_RibbonCommand, r, &expected);
    ASSERT_NE(expected, before);
    TakeUndoSnapshot(1);
    CommitPatternFrame(g_RibbonCommand, r);
    EXPECT_EQ(ImageBytes(), expected);
    UndoRedo(0);
    EXPECT_EQ(ImageBytes(), before);
}

} // namespace
