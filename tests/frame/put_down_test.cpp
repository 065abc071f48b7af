/*
 * Checks the routines that put a framed area down elsewhere, as a copy or a move, in four
 * orientations. The two looped tests take the image and its frame plane as a Model, run a routine
 * and compare the result with a second Model that Expected works out pixel by pixel. An Undo must
 * then bring the first state back, because the next round starts from it. The later tests run the
 * row kernels alone (plane bytes, blends, runs of floating pixels) against simple rules at many
 * lengths. Settings, image, plane and undo records are globals that the tests and the routines
 * share.
 */
#include "frame_fixture.h"

#include "frame/frame_settings.h"
#include "frame/put_down.h"
#include "frame/put_down_plane_rows.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

namespace {

// Small enough to compare the whole image after each of the model test's 144 put-downs: 3 targets
// x 2 operations x 4 turns x 2 transparencies x 3 percentages.
class PutDown : public FrameWindowTest {
  public:
    void SetUp() override { SetUpImage(12, 12, 3); }
};

using PutDownRoutine = void (*)(int32_t, int32_t, int32_t, int32_t);
// Indexed by mirrored + 2 x upside down.
constexpr std::array<PutDownRoutine, 4> kCopies = {
    PutDownCopy, PutDownCopyMirrored, PutDownCopyUpsideDown, PutDownCopyUpsideDownMirrored};
// Must keep the order of kCopies, since one turn index picks from either table: turn 1 is
// mirrored, 2 upside down, 3 both.
constexpr std::array<PutDownRoutine, 4> kMoves = {
    PutDownMove, PutDownMoveMirrored, PutDownMoveUpsideDown, PutDownMoveUpsideDownMirrored};

// Right and bottom are exclusive: columns 2 to 6 and rows 3 to 7, so 5 x 5 pixels. Every target in
// the loops has the same size.
constexpr Rect kFrame = {2, 3, 7, 8};
// The image stores blue first, so a lifted pixel must read 0x30, 0x20, 0x10 in memory, the order
// in which Expected writes it.
constexpr uint32_t kBackground = 0x00302010; // red 0x10, green 0x20, blue 0x30

// A rectangular frame of kFrame with three pixels taken out of its shape, one framed pixel of
// the transparent colour (white), and a scratch bit that travels with its byte.
void MakeIrregularFrame() {
    MarkFrameBorder(kFrame.left, kFrame.top, kFrame.right, kFrame.bottom);
    // Only the inside bit goes, so the border marks stay behind on pixels outside the shape: (2,
    // 5) keeps its left mark, and the corner (6, 7) its right and bottom marks.
    for (Point p : {Point{3, 4}, Point{6, 7}, Point{2, 5}})
        g_FramePlane[ImagePixelIndex(p.x, p.y)] &= uint8_t(~kFrameInside);
    g_FramePlane[ImagePixelIndex(4, 6)] |= 0x40;
    FrameWindowTest::SetPixel(5, 4, 255, 255, 255);
    g_FrameRect = kFrame;
}

// Exchanges bits a and b of m and keeps the others. A byte with only a set comes back with only b
// set; with both or neither set it is unchanged.
uint8_t SwapPair(uint8_t m, uint8_t a, uint8_t b) {
    return uint8_t((m & ~(a | b)) | (m & a ? b : 0) | (m & b ? a : 0));
}

// A copy of the image and its frame plane at one moment. Both are addressed through
// ImagePixelIndex, with three bytes a pixel in `pixels` and one in `plane`.
struct Model {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> plane;
};

// What the put-down must leave: the lift, then every target pixel from its turned source.
Model Expected(const Model& before, Rect target, int move, int mirrored, int upsideDown,
               int transparency, int32_t percent) {
    // Sources are read from `before` and results written to `m`, so a target that overlaps the
    // frame never reads a pixel already changed.
    Model m = before;
    for (int32_t y = kFrame.top; y < kFrame.bottom; ++y)
        for (int32_t x = kFrame.left; x < kFrame.right; ++x) {
            size_t at = ImagePixelIndex(x, y);
            // A pixel in the rectangle but outside the shape is not lifted: it keeps its colour
            // and its plane byte, marks included.
            if (!(before.plane[at] & kFrameInside)) continue;
            // The lift clears the whole byte, scratch bits and marks too, for a copy as well as a
            // move; only a move also paints the background.
            m.plane[at] = 0;
            if (move)
                m.pixels[at * 3] = 0x30, m.pixels[at * 3 + 1] = 0x20, m.pixels[at * 3 + 2] = 0x10;
        }
    for (int32_t y = target.top; y < target.bottom; ++y)
        for (int32_t x = target.left; x < target.right; ++x) {
            // Mirrored, the target's first column takes the frame's last. With target.left 4, x =
            // 4 reads column 6 and x = 8 reads column 2; unmirrored they read 2 and 6.
            int32_t sx =
                mirrored ? kFrame.right - 1 - (x - target.left) : kFrame.left + (x - target.left);
            int32_t sy =
                upsideDown ? kFrame.bottom - 1 - (y - target.top) : kFrame.top + (y - target.top);
            size_t from = ImagePixelIndex(sx, sy), at = ImagePixelIndex(x, y);
            uint8_t b = before.plane[from];
            // The marks name sides of the frame, so a turned pixel must change them: what was the
            // left edge is now the right one.
            if (mirrored) b = SwapPair(b, kFrameLeft, kFrameRight);
            if (upsideDown) b = SwapPair(b, kFrameTop, kFrameBottom);
            // The plane byte is written before the two tests below, so it travels even where no
            // colour does, from a pixel outside the shape or a transparent one.
            m.plane[at] = b;
            const uint8_t* s = &before.pixels[from * 3];
            if (!(before.plane[from] & kFrameInside)) continue;
            if (transparency && s[0] == 255 && s[1] == 255 && s[2] == 255) continue;
            // The percentage is the weight of what lies under: 0 leaves the floating colour, 100
            // the one beneath. The colour beneath comes from `m`, after the lift, so where a move
            // overlaps its own frame it blends with the background.
            for (int c = 0; c < 3; ++c)
                m.pixels[at * 3 + c] =
                    uint8_t((s[c] * (100 - percent) + m.pixels[at * 3 + c] * percent) / 100);
        }
    return m;
}

// Copies the live globals, so the result stays as it was when a later put-down or Undo changes
// them.
Model Current() {
    size_t n = ImagePixelCount();
    return {{g_ImageBits, g_ImageBits + n * 3}, {g_FramePlane, g_FramePlane + n}};
}

// The second target shares only (6, 3) and (6, 4) with the frame, the third the block of columns 4
// to 6 and rows 5 to 7.
TEST_F(PutDown, EveryOperationOrientationTransparencyAndPercentMatchesTheModel) {
    g_BackgroundColour = kBackground;
    MakeIrregularFrame();
    Model before = Current();
    // One target whose rectangle misses the frame's, one apart from the frame's pixels but not
    // its rectangle, one over half of it.
    for (Rect target : {Rect{7, 0, 12, 5}, Rect{6, 0, 11, 5}, Rect{4, 5, 9, 10}})
        for (int move = 0; move < 2; ++move)
            for (int turn = 0; turn < 4; ++turn)
                for (int transparency = 0; transparency < 2; ++transparency)
                    for (int32_t percent : {0, 50, 100}) {
                        // The routines read both settings from globals. Their right and bottom are
                        // inclusive, so target {7, 0, 12, 5} is passed as 7, 0, 11, 4.
                        g_TransparencyOn = transparency;
                        g_CopyBlendPercent = percent;
                        (move ? kMoves : kCopies)[turn](target.left, target.top, target.right - 1,
                                                        target.bottom - 1);
                        Model want = Expected(before, target, move, turn & 1, turn >> 1,
                                              transparency, percent);
                        Model got = Current();
                        SCOPED_TRACE(testing::Message()
                                     << "move " << move << " turn " << turn << " transparency "
                                     << transparency << " percent " << percent);
                        ASSERT_EQ(got.pixels, want.pixels);
                        ASSERT_EQ(got.plane, want.plane);
                        EXPECT_EQ(g_FrameRect, target);
                        // One Undo must restore pixels, plane and frame rectangle together.
                        // `before` is taken only once, so anything left over would spoil the
                        // rounds that follow.
                        SendMessage(parent, UM_UNDO, 0, 0);
                        ASSERT_EQ(Current().pixels, before.pixels);
                        ASSERT_EQ(Current().plane, before.plane);
                        ASSERT_EQ(g_FrameRect, kFrame);
                    }
    // The last round leaves these at 1 and 100, which would change what later put-downs do.
    g_TransparencyOn = 0;
    g_CopyBlendPercent = 0;
}

TEST_F(PutDown, TurnedByHalfATurnTheTopLeftTakesTheBottomRightAndMarksFollow) {
    MarkFrameBorder(kFrame.left, kFrame.top, kFrame.right, kFrame.bottom);
    g_FrameRect = kFrame;
    Model before = Current();
    // Inclusive corners again: the target is columns 6 to 10 and rows 0 to 4, the frame's own 5 x
    // 5 size.
    PutDownCopyUpsideDownMirrored(6, 0, 10, 4);
    const uint8_t* s = &before.pixels[ImagePixelIndex(kFrame.right - 1, kFrame.bottom - 1) * 3];
    const uint8_t* t = g_ImageBits + ImagePixelIndex(6, 0) * 3;
    EXPECT_TRUE(std::equal(s, s + 3, t));
    // Each mark is read where the opposite one lands. (6, 2) comes from (6, 5) on the right edge,
    // (10, 2) from (2, 5) on the left, (8, 0) from (4, 7) at the bottom and (8, 4) from (4, 3) at
    // the top.
    EXPECT_TRUE(Plane(6, 2) & kFrameLeft);
    EXPECT_TRUE(Plane(10, 2) & kFrameRight);
    EXPECT_TRUE(Plane(8, 0) & kFrameTop);
    EXPECT_TRUE(Plane(8, 4) & kFrameBottom);
}

// A taller image, so that a target can lie on rows of its own below the frame.
class PutDownToOtherRows : public FrameWindowTest {
  public:
    // With 12 rows, only three lie above the frame and four below, too few for a target five rows
    // high. With 18, the targets can take rows 10 to 14 and 13 to 17.
    void SetUp() override { SetUpImage(12, 18, 3); }
};

// A copy whose target misses the frame's rows records each row once: the frame's rows with their
// plane bytes whole, the target's with their pixels and marks; their changes in that order.
void ExpectCopyRecord(const Model& before, Rect target) {
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        int inFrame = y >= kFrame.top && y < kFrame.bottom;
        int inTarget = y >= target.top && y < target.bottom;
        // Frame and target rows must not meet, so one rectangle describes each row. Rows in
        // neither get the target here, but nothing is compared with it.
        const Rect& r = inFrame ? kFrame : target;
        // An empty span has its left beyond its right, 13 and -1 at width 12, so no column falls
        // inside it.
        RowSpanPair none = {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
        RowSpanPair span = {r.left, r.right - 1, g_ImageWidth + 1, -1};
        const RowSpanPair& frameRow = g_UndoFrameRowSpans[y];
        const RowSpanPair& pixelRow = g_UndoRowSpans[y];
        // Plane bytes change on both sets of rows, by the lift and by the landing. A copy leaves
        // the frame's own pixels alone, so pixel spans are expected on target rows only.
        const RowSpanPair& wantFrame = inFrame || inTarget ? span : none;
        const RowSpanPair& wantPixels = inTarget ? span : none;
        SCOPED_TRACE(testing::Message() << "row " << y);
        ASSERT_EQ(std::tie(frameRow.left1, frameRow.right1, frameRow.left2, frameRow.right2),
                  std::tie(wantFrame.left1, wantFrame.right1, wantFrame.left2, wantFrame.right2));
        ASSERT_EQ(
            std::tie(pixelRow.left1, pixelRow.right1, pixelRow.left2, pixelRow.right2),
            std::tie(wantPixels.left1, wantPixels.right1, wantPixels.left2, wantPixels.right2));
        for (int32_t x = r.left; (inFrame || inTarget) && x < r.right; ++x) {
            size_t at = ImagePixelIndex(x, y);
            uint8_t plane = before.plane[at];
            // The lift zeroes whole bytes, so frame rows must be saved whole or the 0x40 at (4, 6)
            // would be lost. On target rows only marks are kept: 0x40 | kFrameTop is saved as
            // kFrameTop.
            ASSERT_EQ(g_UndoFramePlane[at], inFrame ? plane : plane & kFrameMarkBits) << x;
            for (int c = 0; inTarget && c < 3; ++c)
                ASSERT_EQ(g_UndoBits[at * 3 + c], before.pixels[at * 3 + c]) << x;
        }
    }
    ASSERT_EQ(g_FrameChanges.count, 2);
    EXPECT_EQ(g_FrameChanges.changes[0].box, kFrame);
    EXPECT_EQ(g_FrameChanges.changes[1].box, target);
}

TEST_F(PutDownToOtherRows, MatchesTheModelAndRecordsEachRowOnce) {
    g_BackgroundColour = kBackground;
    MakeIrregularFrame();
    // Under each target a stray mark beside a bit that is not one: the undo record keeps the
    // marks alone, so Undo gives back only those.
    constexpr std::array<Point, 2> kStray = {Point{7, 12}, Point{1, 14}};
    // Each target covers just one of the two points: (7, 12) lies in the first, (1, 14) in the
    // second.
    g_FramePlane[ImagePixelIndex(7, 12)] = 0x40 | kFrameTop;
    g_FramePlane[ImagePixelIndex(1, 14)] = 0x20 | kFrameLeft;
    Model before = Current();
    // The plane is taken by value, so masking the two points alters neither the caller's model nor
    // the live plane; all other bytes are still compared in full.
    auto marksAtStray = [&](std::vector<uint8_t> plane) {
        for (Point p : kStray)
            plane[ImagePixelIndex(p.x, p.y)] &= kFrameMarkBits;
        return plane;
    };
    for (Rect target : {Rect{6, 10, 11, 15}, Rect{0, 13, 5, 18}})
        for (int move = 0; move < 2; ++move)
            for (int turn = 0; turn < 4; ++turn)
                for (int transparency = 0; transparency < 2; ++transparency)
                    for (int32_t percent : {0, 50, 100}) {
                        g_TransparencyOn = transparency;
                        g_CopyBlendPercent = percent;
                        // Called before each put-down so that the two changes ExpectCopyRecord
                        // counts are this put-down's own and not those of an earlier Undo.
                        TakeFrameChanges();
                        (move ? kMoves : kCopies)[turn](target.left, target.top, target.right - 1,
                                                        target.bottom - 1);
                        SCOPED_TRACE(testing::Message()
                                     << "move " << move << " turn " << turn << " transparency "
                                     << transparency << " percent " << percent);
                        Model want = Expected(before, target, move, turn & 1, turn >> 1,
                                              transparency, percent);
                        ASSERT_EQ(Current().pixels, want.pixels);
                        ASSERT_EQ(Current().plane, want.plane);
                        // A move also paints the lifted pixels, so its record has pixels on the
                        // frame's rows, which ExpectCopyRecord does not allow for.
                        if (!move) ExpectCopyRecord(before, target);
                        SendMessage(parent, UM_UNDO, 0, 0);
                        ASSERT_EQ(Current().pixels, before.pixels);
                        ASSERT_EQ(marksAtStray(Current().plane), marksAtStray(before.plane));
                        // Undo returned only the marks here. Without the full bytes, (7, 12) would
                        // still lack its 0x40 when the second target's rounds compare the whole
                        // plane with `before`.
                        for (Point p : kStray)
                            g_FramePlane[ImagePixelIndex(p.x, p.y)] =
                                before.plane[ImagePixelIndex(p.x, p.y)];
                        ASSERT_EQ(g_FrameRect, kFrame);
                    }
    g_TransparencyOn = 0;
    g_CopyBlendPercent = 0;
}

// The one-pass plane kernel against the byte rule, for every length around its 16-byte steps,
// with the frame whole and with one byte outside it at each place.
TEST(CarryPlaneRow, EqualsTheByteRuleAndTellsAWholeRow) {
    // Up to 50 covers three full 16-byte steps and a tail of two. `outside` equal to `count` means
    // no byte is outside, so an empty row counts as whole.
    for (size_t count = 0; count <= 50; ++count)
        for (size_t outside = 0; outside <= count; ++outside) {
            std::vector<uint8_t> source(count), target(count), sourceSaved(count, 9),
                targetSaved(count, 9);
            for (size_t i = 0; i < count; ++i) {
                source[i] = uint8_t((i * 37 + 11) | kFrameInside);
                target[i] = uint8_t(i * 91 + 5);
            }
            if (outside < count) source[outside] &= uint8_t(~kFrameInside);
            // The target takes the source bytes as they are, including one outside the frame,
            // while the source loses only bytes inside it. The source is saved whole, the target's
            // marks alone.
            std::vector<uint8_t> wantSource(source), wantTarget(source), wantTargetSaved(target);
            for (size_t i = 0; i < count; ++i) {
                if (source[i] & kFrameInside) wantSource[i] = 0;
                wantTargetSaved[i] &= kFrameMarkBits;
            }
            std::vector<uint8_t> wantSourceSaved(source);
            int whole = CarryPlaneRow(source.data(), sourceSaved.data(), target.data(),
                                      targetSaved.data(), count);
            SCOPED_TRACE(testing::Message() << "count " << count << " outside " << outside);
            ASSERT_EQ(whole, outside == count);
            ASSERT_EQ(source, wantSource);
            ASSERT_EQ(sourceSaved, wantSourceSaved);
            ASSERT_EQ(target, wantTarget);
            ASSERT_EQ(targetSaved, wantTargetSaved);
        }
}

TEST(BlendRgbPercent, WeighsTheFloatingPixelAgainstTheOneUnder) {
    // Each channel is 255 x 50 / 100 = 127.5, cut down to 127, which is 0x7F.
    EXPECT_EQ(BlendRgbPercent(0xFFFFFF, 0, 50), 0x7F7F7Fu);
    EXPECT_EQ(BlendRgbPercent(0x123456, 0xABCDEF, 0), 0x123456u);
    EXPECT_EQ(BlendRgbPercent(0x123456, 0xABCDEF, 100), 0xABCDEFu);
}

// The row blends multiply where the rule divides: every pair of bytes at every percentage.
TEST(BlendRuns, EqualTheDividingRuleForEveryPairAndPercent) {
    // The index holds the pair: its high byte is the floating value and its low byte the one
    // under, so 65536 entries cover each combination once.
    std::vector<uint8_t> a(65536), b(65536), over(65536), into(65536), rule(65536);
    for (int i = 0; i < 65536; ++i)
        a[i] = uint8_t(i >> 8), b[i] = uint8_t(i);
    for (int32_t percent = 0; percent <= 100; ++percent) {
        // The division drops the fraction, and the kernels must do the same: 255 over 0 at 1
        // percent is 252.45, so 252.
        for (int i = 0; i < 65536; ++i)
            rule[i] = uint8_t((a[i] * (100 - percent) + b[i] * percent) / 100);
        // BlendOver reads the value under from its own destination, so that buffer has to start as
        // b; BlendInto takes b separately.
        over = b;
        BlendOver(over.data(), a.data(), over.size(), percent);
        BlendInto(into.data(), a.data(), b.data(), into.size(), percent);
        ASSERT_EQ(over, rule) << percent;
        ASSERT_EQ(into, rule) << percent;
    }
}

// The widest steps leave a part shorter than a step, blended under a mask: every length around
// the steps at every alignment, with the bytes past the end left alone.
TEST(BlendRuns, EveryLengthAndAlignmentEqualsTheRuleAndStopsAtTheEnd) {
    constexpr size_t kGuard = 70;
    for (int32_t percent : {1, 50, 99})
        for (size_t count = 0; count <= 140; ++count)
            for (size_t shift = 0; shift < 4; ++shift) {
                std::vector<uint8_t> a(shift + count + kGuard), b(a.size()), rule(a.size(), 7);
                for (size_t i = 0; i < a.size(); ++i)
                    a[i] = uint8_t(i * 37 + 11), b[i] = uint8_t(i * 91 + 5);
                for (size_t i = shift; i < shift + count; ++i)
                    rule[i] = BlendChannel(a[i], b[i], percent);
                std::vector<uint8_t> into(a.size(), 7), over(b);
                BlendInto(into.data() + shift, a.data() + shift, b.data() + shift, count, percent);
                BlendOver(over.data() + shift, a.data() + shift, count, percent);
                for (size_t i = 0; i < a.size(); ++i)
                    if (i < shift || i >= shift + count) rule[i] = 7;
                ASSERT_EQ(into, rule) << percent << " " << count << " " << shift;
                // Outside the run the expected bytes differ by routine: `into` began as sevens,
                // but `over` began as a copy of b and must still hold it there.
                for (size_t i = 0; i < a.size(); ++i)
                    if (i < shift || i >= shift + count) rule[i] = b[i];
                ASSERT_EQ(over, rule) << percent << " " << count << " " << shift;
            }
}

// The mirrored blend reads its floating pixels leftwards twenty-one and five at a time: every
// run length around both steps, apart and in place, against the rule pixel by pixel; nothing
// outside the run is read or written.
TEST(BlendRuns, ReversedBlendEqualsTheRuleForEveryRunLength) {
    for (int32_t percent : {1, 50, 99})
        for (int32_t count = 0; count <= 70; ++count)
            for (int inPlace : {0, 1}) {
                // The inputs end exactly with the run, while the output has one more pixel of
                // sevens to show a write past the end.
                std::vector<uint8_t> a(size_t(count) * 3), b(a.size()), out(a.size() + 3, 7);
                for (size_t i = 0; i < a.size(); ++i)
                    a[i] = uint8_t(i * 37 + 11), b[i] = uint8_t(i * 91 + 5);
                std::vector<uint8_t> rule(out);
                // Pixels run backwards but the channels within each keep their order: with count
                // 3, the first output pixel takes bytes 6 to 8 of `a`.
                for (int32_t p = 0; p < count; ++p)
                    for (int c = 0; c < 3; ++c)
                        rule[3 * p + c] =
                            BlendChannel(a[3 * (count - 1 - p) + c], b[3 * p + c], percent);
                if (inPlace) std::copy(b.begin(), b.end(), out.begin());
                // The kernel starts at the last floating pixel and walks left. An empty run has no
                // last pixel, and 3 * (count - 1) would point before the buffer.
                const uint8_t* first = count ? a.data() + 3 * (count - 1) : a.data();
                BlendReversedInto(out.data(), first, inPlace ? out.data() : b.data(), count,
                                  percent);
                ASSERT_EQ(out, rule) << percent << " " << count << " " << inPlace;
            }
}

// The runs, found eight plane bytes at a time where they can be, cover exactly the pixels that
// float, in both walking directions, with and without the transparent colour.
TEST(FloatingRuns, CoverExactlyTheFloatingPixels) {
    constexpr int32_t n = 45;
    std::vector<uint8_t> pixels(3 * n), plane(n);
    for (int32_t i = 0; i < n; ++i) {
        // Pixels outside the frame still carry a left mark, so a search that took any nonzero byte
        // as inside would fail. Pixel 30 is a run of one.
        plane[i] = (i % 17 < 11 || i == 30) ? kFrameInside | kFrameTop : kFrameLeft;
        // Zero is the transparent colour of the rule below, and i + 1 never gives it. With
        // transparency on, the inside stretch 0 to 10 becomes runs 0 to 2 and 4 to 9.
        uint8_t grey = i % 7 == 3 ? 0 : uint8_t(i + 1);
        pixels[3 * i] = pixels[3 * i + 1] = pixels[3 * i + 2] = grey;
    }
    for (int32_t step : {1, -1})
        for (int transparency : {0, 1}) {
            FloatingRule r = {step, 50, transparency, 0, 0, 0};
            // Run positions count along the walk, so with step -1 position 0 is pixel 44. FloatsAt
            // gets the same start pointers and so counts alike.
            const uint8_t* s = step > 0 ? pixels.data() : pixels.data() + 3 * (n - 1);
            const uint8_t* sm = step > 0 ? plane.data() : plane.data() + n - 1;
            std::vector<int> covered(n, 0);
            ForEachFloatingRun(s, sm, n, r, [&](int32_t first, int32_t count) {
                // Counting instead of flagging also shows a pixel reported by two runs.
                for (int32_t i = first; i < first + count; ++i)
                    ++covered[i];
            });
            for (int32_t i = 0; i < n; ++i)
                ASSERT_EQ(covered[i], FloatsAt(s, sm, i, r))
                    << "step " << step << " transparency " << transparency << " pixel " << i;
        }
}

// A row wholly inside the frame is one run; one byte outside it anywhere, at row lengths around
// the plane's word and vector steps, splits it where it should, in both walking directions.
TEST(FloatingRuns, AWholeRowIsOneRunAndOneByteOutsideSplitsIt) {
    for (int32_t n : {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64, 65, 100})
        for (int32_t outside = -1; outside < n; ++outside)
            for (int32_t step : {1, -1}) {
                std::vector<uint8_t> pixels(3 * size_t(n), 5), plane(pixels.size() / 3);
                // Marks vary along the row, so a search cannot rely on the bytes being equal; the
                // inside bit alone must decide.
                for (int32_t i = 0; i < n; ++i)
                    plane[size_t(i)] = kFrameInside | (i % 3 ? kFrameTop : 0);
                if (outside >= 0) plane[size_t(outside)] = kFrameLeft;
                FloatingRule r = {step, 50, 0, 0, 0, 0};
                const uint8_t* s = step > 0 ? pixels.data() : pixels.data() + 3 * (n - 1);
                const uint8_t* sm = step > 0 ? plane.data() : plane.data() + n - 1;
                std::vector<int> covered(size_t(n), 0);
                int runs = 0;
                ForEachFloatingRun(s, sm, n, r, [&](int32_t first, int32_t count) {
                    ++runs;
                    for (int32_t i = first; i < first + count; ++i)
                        ++covered[size_t(i)];
                });
                SCOPED_TRACE(testing::Message()
                             << "n " << n << " outside " << outside << " step " << step);
                // Coverage alone would not notice a whole row handed over in pieces, so the number
                // of runs is checked too. With a byte outside, the check below suffices: n 8 and
                // outside 3, walked backwards, must leave position 4 uncovered.
                if (outside < 0) {
                    ASSERT_EQ(runs, 1);
                }
                for (int32_t i = 0; i < n; ++i)
                    ASSERT_EQ(covered[size_t(i)], FloatsAt(s, sm, i, r)) << "pixel " << i;
            }
}

} // namespace
