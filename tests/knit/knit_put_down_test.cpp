// Knit put-downs and Flip Right & Over against a model: colour, stitch and value travel as whole
// pixels with the turned frame-plane bytes, a Move leaves background-coloured jersey, and one
// Undo brings every plane and the frame back.
#include "../support/knit_image.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "frame/put_down.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_put_down.h"
#include "shell/view_toggles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using PutDownRoutine = void (*)(int32_t, int32_t, int32_t, int32_t);
// Indexed by mirrored + 2 x upside down.
constexpr std::array<PutDownRoutine, 4> kCopies = {KnitPutDownCopy, KnitPutDownCopyMirrored,
                                                   KnitPutDownCopyUpsideDown,
                                                   KnitPutDownCopyUpsideDownMirrored};
// Same index order as kCopies, so one turn number picks the matching routine from either table:
// bit 0 is mirrored, bit 1 upside down, and turn 2 gives the upside-down routine alone.
constexpr std::array<PutDownRoutine, 4> kMoves = {KnitPutDownMove, KnitPutDownMoveMirrored,
                                                  KnitPutDownMoveUpsideDown,
                                                  KnitPutDownMoveUpsideDownMirrored};

constexpr uint32_t kBackground = 0x00302010; // red 0x10, green 0x20, blue 0x30
// The image stores its bytes as blue, green, red, the reverse of the order kBackground has from
// its lowest byte up. The two constants must be changed together.
constexpr uint8_t kBackgroundBgr[3] = {0x30, 0x20, 0x10};

// A byte copy of the four image planes. The defaulted comparison covers them all, so a stray write
// anywhere in the image fails a test, not just one inside the target.
struct Planes {
    std::vector<uint8_t> colour, stitch, value, frame;
    bool operator==(const Planes&) const = default;
};

// Per pixel the planes hold three colour bytes, one stitch byte, two value bytes and one frame
// byte. For 12 x 12 that is 432, 144, 288 and 144 bytes.
Planes Current() {
    size_t n = size_t(g_ImageWidth) * size_t(g_ImageHeight);
    return {{g_ImageBits, g_ImageBits + n * 3},
            {g_KnitStitchPlane, g_KnitStitchPlane + n},
            {g_KnitValuePlane, g_KnitValuePlane + n * 2},
            {g_FramePlane, g_FramePlane + n}};
}

// Exchanges bits a and b and keeps the rest. With only a set the result has only b, while with
// both or neither set the byte is unchanged.
uint8_t SwapPair(uint8_t m, uint8_t a, uint8_t b) {
    return uint8_t((m & ~(a | b)) | (m & a ? b : 0) | (m & b ? a : 0));
}

class KnitPutDown : public ::testing::Test {
  protected:
    void SetUp() override { Allocate(12, 12); }
    // The planes, mode, colours and frame are globals that outlive the fixture, so each is put
    // back for the tests that follow.
    void TearDown() override {
        FreeKnitPlanes();
        FreeImageBuffers();
        g_WorkMode = kWorkModeNormal;
        g_TransparencyOn = 0;
        g_TransparentColour = savedTransparent;
        g_BackgroundColour = savedBackground;
        g_FrameRect = {-1, 0, 0, 0};
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
        SetUndoCountSetting(kDefaultUndoCount);
    }

    // Frees the old planes first, so a test can call it again for a fresh image or another size.
    void Allocate(int32_t w, int32_t h) {
        FreeKnitPlanes();
        FreeImageBuffers();
        g_WorkMode = kWorkModeKnitS1;
        ASSERT_EQ(AllocKnitImage(w, h), 1);
        g_BackgroundColour = kBackground;
        g_TransparentColour = MakeColour(255, 255, 255);
        // Every pixel its own colour, a 3 x 2 library stitch (slot 9) laid over the image by
        // its cells, value words (column, row) inside the stitch.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                size_t i = ImagePixelIndex(x, y);
                // For the sizes used here nothing wraps: column 19 gives 210 and row 11 gives 145.
                // No pixel therefore starts out white, the transparent colour, or equal to the
                // background.
                g_ImageBits[i * 3] = uint8_t(x * 11 + 1);
                g_ImageBits[i * 3 + 1] = uint8_t(y * 13 + 2);
                g_ImageBits[i * 3 + 2] = uint8_t(x + y);
                g_KnitStitchPlane[i] = 9;
                g_KnitValuePlane[i * 2] = uint8_t(x % 3);
                g_KnitValuePlane[i * 2 + 1] = uint8_t(y % 2);
            }
        TakeUndoSnapshot(1);
    }

    // A frame with three pixels taken out of its shape, one framed pixel of the transparent
    // colour and a scratch bit that travels with its byte.
    void MakeIrregularFrame(const Rect& f) {
        // For the frame {2, 3, 7, 8} the pixels taken out are (3, 4), (6, 7) and (2, 5), the
        // scratch bit goes to (4, 6) and the white pixel is (5, 4).
        MarkFrameBorder(f.left, f.top, f.right, f.bottom);
        for (Point p : {Point{f.left + 1, f.top + 1}, Point{f.right - 1, f.bottom - 1},
                        Point{f.left, f.top + 2}})
            g_FramePlane[ImagePixelIndex(p.x, p.y)] &= uint8_t(~kFrameInside);
        g_FramePlane[ImagePixelIndex(f.left + 2, f.top + 3)] |= 0x40;
        std::memset(g_ImageBits + ImagePixelIndex(f.left + 3, f.top + 1) * 3, 255, 3);
        g_FrameRect = f;
    }

    // Member initialisers run before SetUp, so these hold the colours from before Allocate
    // replaces them.
    uint32_t savedTransparent = g_TransparentColour;
    uint32_t savedBackground = g_BackgroundColour;
};

// The lift, then every target pixel from its turned source.
Planes Expected(const Planes& before, const Rect& f, const Rect& target, int move, int mirrored,
                int upsideDown, int transparency) {
    // Sources are always read from before and results written to m, so a target overlapping the
    // frame never picks up pixels already lifted or put down.
    Planes m = before;
    for (int32_t y = f.top; y < f.bottom; ++y)
        for (int32_t x = f.left; x < f.right; ++x) {
            size_t at = ImagePixelIndex(x, y);
            // A pixel outside the shape keeps its colour, stitch and frame byte, even within the
            // frame's rectangle.
            if (!(before.frame[at] & kFrameInside)) continue;
            m.frame[at] = 0;
            if (!move) continue;
            // Only colour and stitch are reset by a Move; the value bytes stay as they were.
            std::memcpy(&m.colour[at * 3], kBackgroundBgr, 3);
            m.stitch[at] = 0;
        }
    for (int32_t y = target.top; y < target.bottom; ++y)
        for (int32_t x = target.left; x < target.right; ++x) {
            // With frame columns 2 to 6 and target left 6, mirrored column 6 reads 7 - 1 - 0 = 6
            // and column 10 reads 2. Rows work the same way when upside down.
            int32_t sx = mirrored ? f.right - 1 - (x - target.left) : f.left + (x - target.left);
            int32_t sy = upsideDown ? f.bottom - 1 - (y - target.top) : f.top + (y - target.top);
            size_t from = ImagePixelIndex(sx, sy), at = ImagePixelIndex(x, y);
            uint8_t b = before.frame[from];
            // A pixel on the left edge lands on the right edge after mirroring, so its edge marks
            // must change sides too.
            if (mirrored) b = SwapPair(b, kFrameLeft, kFrameRight);
            if (upsideDown) b = SwapPair(b, kFrameTop, kFrameBottom);
            // Written before the two skips below: the frame byte travels for every target pixel,
            // including those outside the shape and those of the transparent colour.
            m.frame[at] = b;
            const uint8_t* s = &before.colour[from * 3];
            if (!(before.frame[from] & kFrameInside)) continue;
            // Transparency holds back colour, stitch and value together, so the target never gets
            // a stitch without its colour.
            if (transparency && s[0] == 255 && s[1] == 255 && s[2] == 255) continue;
            std::memcpy(&m.colour[at * 3], s, 3);
            m.stitch[at] = before.stitch[from];
            std::memcpy(&m.value[at * 2], &before.value[from * 2], 2);
        }
    return m;
}

TEST_F(KnitPutDown, EveryOperationOrientationAndTransparencyMatchesTheModel) {
    const Rect frame = {2, 3, 7, 8};
    MakeIrregularFrame(frame);
    // Stitches of the frame's own pixels differ, so that the model sees them travel.
    for (int32_t x = frame.left; x < frame.right; ++x)
        g_KnitStitchPlane[ImagePixelIndex(x, frame.top)] = uint8_t(x);
    Planes before = Current();
    // One target apart from the frame, one over half of it.
    for (Rect target : {Rect{6, 0, 11, 5}, Rect{4, 5, 9, 10}})
        for (int move = 0; move < 2; ++move)
            for (int turn = 0; turn < 4; ++turn)
                for (int transparency = 0; transparency < 2; ++transparency) {
                    SCOPED_TRACE(testing::Message()
                                 << "target " << target.left << " move " << move << " turn " << turn
                                 << " transparency " << transparency);
                    // The routines take inclusive corners while Rect excludes its right and
                    // bottom, so {6, 0, 11, 5} is passed as 6, 0, 10, 4.
                    g_TransparencyOn = transparency;
                    (move ? kMoves : kCopies)[turn](target.left, target.top, target.right - 1,
                                                    target.bottom - 1);
                    ASSERT_EQ(Current(), Expected(before, frame, target, move, turn & 1, turn >> 1,
                                                  transparency));
                    EXPECT_EQ(g_FrameRect, target);
                    UndoRedo(0);
                    // Fatal on a mismatch, because the next combination starts from the state this
                    // Undo leaves.
                    ASSERT_EQ(Current(), before);
                    ASSERT_EQ(g_FrameRect, frame);
                }
}

struct FlipCase {
    const char* name;
    Rect frame;
    Rect block; // the frame afterwards
};

TEST_F(KnitPutDown, FlipRightAndOverIsCutByTheImagesEdges) {
    // A 4 x 3 frame with room doubles to 8 x 6, so right goes from 5 to 9 and bottom from 4 to 7.
    // Where the image ends at the frame's edge, that side cannot grow.
    const FlipCase cases[] = {
        {"room on both sides", {1, 1, 5, 4}, {1, 1, 9, 7}},
        {"at the right edge", {8, 2, 12, 5}, {8, 2, 12, 8}},
        {"at the bottom edge", {2, 9, 5, 12}, {2, 9, 8, 12}},
        {"in the corner", {9, 9, 12, 12}, {9, 9, 12, 12}},
    };
    for (const FlipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The Undo of the previous case brings its frame marks back, so each case needs a new
        // image.
        Allocate(12, 12);
        MarkFrameBorder(c.frame.left, c.frame.top, c.frame.right, c.frame.bottom);
        g_FrameRect = c.frame;
        Planes before = Current();
        KnitCopyFlipRightOver();
        EXPECT_EQ(g_FrameRect, c.block);
        Planes after = Current();
        const Rect& f = c.frame;
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 12; ++x) {
                bool inBlock = x >= c.block.left && x < c.block.right && y >= c.block.top &&
                               y < c.block.bottom;
                // With right at 5, column 5 reads column 4 and column 8 reads column 1. Beyond the
                // block the formula could go negative, so pixels there are compared with
                // themselves instead.
                int32_t sx = x < f.right ? x : 2 * f.right - 1 - x;
                int32_t sy = y < f.bottom ? y : 2 * f.bottom - 1 - y;
                size_t at = ImagePixelIndex(x, y),
                       from = ImagePixelIndex(inBlock ? sx : x, inBlock ? sy : y);
                ASSERT_EQ(after.stitch[at], before.stitch[from]) << x << "," << y;
                ASSERT_EQ(after.value[at * 2], before.value[from * 2]) << x << "," << y;
                ASSERT_EQ(std::memcmp(&after.colour[at * 3], &before.colour[from * 3], 3), 0)
                    << x << "," << y;
                EXPECT_EQ((after.frame[at] & kFrameInside) != 0, inBlock) << x << "," << y;
            }
        // One rectangular frame: edge marks only on the block's border.
        EXPECT_TRUE(after.frame[ImagePixelIndex(c.block.left, c.block.top)] & kFrameLeft);
        EXPECT_TRUE(after.frame[ImagePixelIndex(c.block.right - 1, c.block.top)] & kFrameRight);
        // The old right edge becomes the inside of the block once columns are added, and its mark
        // must go. If none were added it is still the border, and the check does not apply.
        EXPECT_FALSE(after.frame[ImagePixelIndex(f.right - 1, f.top)] & kFrameRight &&
                     c.block.right > f.right);
        UndoRedo(0);
        EXPECT_EQ(Current(), before);
        EXPECT_EQ(g_FrameRect, c.frame);
    }
}

TEST_F(KnitPutDown, FlipRightAndOverOfTenByFourSixColumnsFromTheEdgeGivesSixteenByEight) {
    Allocate(20, 12);
    // Ten columns wide and ending at 14 in an image of 20, so only six of the ten mirrored columns
    // fit, while all four mirrored rows do.
    const Rect f = {4, 1, 14, 5};
    MarkFrameBorder(f.left, f.top, f.right, f.bottom);
    g_FrameRect = f;
    Planes before = Current();
    KnitCopyFlipRightOver();
    // Right is cut from 24 to 20 and bottom becomes 5 + 4 = 9. Below, column 14 must match old
    // column 13, and column 19 old column 8.
    EXPECT_EQ(g_FrameRect, (Rect{4, 1, 20, 9}));
    // The right part holds the frame's six rightmost columns mirrored.
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(std::memcmp(g_ImageBits + ImagePixelIndex(14 + k, 2) * 3,
                              &before.colour[ImagePixelIndex(13 - k, 2) * 3], 3),
                  0)
            << k;
}

} // namespace
