// Knit undo and span painting over a small image with its undo level, frame plane and header.
#include "../support/knit_image.h"
#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knitedit/knit_spans.h"
#include "knitedit/knit_undo.h"
#include "shell/alloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kW = 48;
constexpr int32_t kH = 4;

// A byte copy of what an undo step may change, compared as a whole. The undo copies and the row
// spans are left out, since an exchange is meant to alter the copies.
struct KnitState {
    std::vector<uint8_t> colour, stitch, value, frame, header;
    Rect frameRect;
    bool operator==(const KnitState&) const = default;
};

class KnitUndo : public ::testing::Test {
  protected:
    void SetUp() override {
        g_WorkMode = kWorkModeKnitS1;
        ASSERT_EQ(AllocKnitImage(kW, kH), 1);
        g_VisibleRect = {0, 0, kW, kH};
        g_KnitGauge.reverseJersey = 0;
        size_t n = size_t(kW) * kH;
        // Neighbouring bytes differ by 7 here and by 3 in the value plane, so no pixel is 0xEE
        // throughout and none matches Poison by chance. The stitches run from 2 to 6, clear of the
        // 0 and 1 that painting writes.
        for (size_t i = 0; i < n * kBytesPerPixel; ++i)
            g_ImageBits[i] = uint8_t(i * 7 + 1);
        for (size_t i = 0; i < n; ++i)
            g_KnitStitchPlane[i] = uint8_t(i % 5 + 2);
        for (size_t i = 0; i < n * 2; ++i)
            g_KnitValuePlane[i] = uint8_t(i * 3 + 5);
    }

    void TearDown() override {
        FreeKnitPlanes();
        FreeImageBuffers();
        g_WorkMode = kWorkModeNormal;
        g_KnitGauge.reverseJersey = 0;
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
        SetUndoCountSetting(kDefaultUndoCount);
    }

    static KnitState State() {
        size_t n = size_t(kW) * kH;
        auto* header = reinterpret_cast<const uint8_t*>(g_ImageInfo);
        return {{g_ImageBits, g_ImageBits + n * kBytesPerPixel},
                {g_KnitStitchPlane, g_KnitStitchPlane + n},
                {g_KnitValuePlane, g_KnitValuePlane + n * 2},
                {g_FramePlane, g_FramePlane + n},
                {header, header + sizeof(ImageInfoBlock)},
                g_FrameRect};
    }

    // Columns of row y whose undo copies equal the planes in colour, stitch and value.
    static std::vector<int32_t> SavedColumns(int32_t y) {
        // Meaningful only after Poison, when a copy equal to the plane must have been saved since.
        // The three planes have to agree on each column.
        std::vector<int32_t> saved;
        for (int32_t x = 0; x < kW; ++x) {
            size_t i = ImagePixelIndex(x, y);
            bool colour = std::memcmp(g_UndoBits + i * 3, g_ImageBits + i * 3, 3) == 0;
            bool stitch = g_KnitStitchPlaneUndo[i] == g_KnitStitchPlane[i];
            bool value =
                std::memcmp(g_KnitValuePlaneUndo + i * 2, g_KnitValuePlane + i * 2, 2) == 0;
            EXPECT_EQ(colour, stitch) << x;
            EXPECT_EQ(colour, value) << x;
            if (colour) saved.push_back(x);
        }
        return saved;
    }

    static void Poison() {
        size_t n = size_t(kW) * kH;
        std::memset(g_UndoBits, 0xEE, n * 3);
        std::memset(g_KnitStitchPlaneUndo, 0xEE, n);
        std::memset(g_KnitValuePlaneUndo, 0xEE, n * 2);
    }

    // A stroke as the shape tools paint it: spans of the rows of a small table, saved first.
    static void PaintStroke(const std::vector<RowSpanPair>& rows, uint32_t bgr) {
        // The low byte goes first: 0x102030 is stored as 0x30, 0x20, 0x10, and a painted pixel
        // then begins with 0x30.
        g_CurrentColour[0] = uint8_t(bgr);
        g_CurrentColour[1] = uint8_t(bgr >> 8);
        g_CurrentColour[2] = uint8_t(bgr >> 16);
        // g_UndoRowSpans goes along so that the saved columns are recorded for each row; UndoRedo
        // later exchanges by those spans.
        FillShapeSpansWithCurrentColour(nullptr, 0, 0, kW, kH, rows.data(), g_UndoRowSpans);
    }
};

std::vector<int32_t> Columns(std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
    std::vector<int32_t> out;
    for (auto [a, b] : ranges)
        for (int32_t x = a; x <= b; ++x)
            out.push_back(x);
    return out;
}

// A left end of 49 with a right end of -1 makes a span that holds no column.
constexpr RowSpanPair kEmpty = {kW + 1, -1, kW + 1, -1};
constexpr int32_t E = kW + 1;

// A row keeps two spans at most. A range between them stretches the second to the left and the gap
// is saved too: 5 to 6 against 0 to 2 and 20 to 25 gives 5 to 25 and saves 5 to 19. A range before
// both stretches the first, and one across both leaves a single span. Spans that merely touch,
// such as 5 to 9 and 10 to 11, stay apart. Ends outside the image are cut off.
TEST_F(KnitUndo, SaveMergesIntoTwoSpansSavingEachColumnOnce) {
    const struct {
        RowSpanPair before;
        int32_t left, right;
        RowSpanPair after;
        std::vector<int32_t> saved;
    } cases[] = {
        {kEmpty, 5, 9, {5, 9, E, -1}, Columns({{5, 9}})},
        {{5, 9, E, -1}, 12, 15, {5, 9, 12, 15}, Columns({{12, 15}})},
        {{5, 9, 12, 15}, 10, 11, {5, 9, 10, 15}, Columns({{10, 11}})},
        {{5, 9, 10, 15}, 3, 20, {3, 20, E, -1}, Columns({{3, 4}, {16, 20}})},
        {{0, 2, 20, 25}, 5, 6, {0, 2, 5, 25}, Columns({{5, 19}})},
        {{10, 12, 20, 25}, 2, 4, {2, 12, 20, 25}, Columns({{2, 9}})},
        {{5, 9, E, -1}, 10, 11, {5, 9, 10, 11}, Columns({{10, 11}})},
        {kEmpty, -3, 2, {0, 2, E, -1}, Columns({{0, 2}})},
        {kEmpty, kW, kW + 5, kEmpty, {}},
    };
    for (const auto& c : cases) {
        TakeUndoSnapshot(1);
        // The copies are spoilt even for columns the entry claims as saved, so the result lists
        // just what this one call copied.
        Poison();
        RowSpanPair* e = &g_UndoRowSpans[1];
        *e = c.before;
        SaveUndoRowSpan(e, c.left, c.right, 1);
        EXPECT_EQ(SavedColumns(1), c.saved) << "[" << c.left << ", " << c.right << "]";
        EXPECT_EQ(e->left1, c.after.left1);
        EXPECT_EQ(e->right1, c.after.right1);
        EXPECT_EQ(e->left2, c.after.left2);
        EXPECT_EQ(e->right2, c.after.right2);
    }
}

TEST_F(KnitUndo, PaintingWritesColourAndDefaultStitchKeepingValueWords) {
    KnitState before = State();
    TakeUndoSnapshot(1);
    std::vector<RowSpanPair> rows(kH, kEmpty);
    rows[0] = {-4, 3, 40, kW + 9}; // both ends reach past the image
    PaintStroke(rows, 0x102030);
    // Switches the default stitch from 0 to 1 for the second stroke; the call at the end switches
    // it back.
    ReverseJerseyProc();
    rows[0] = kEmpty;
    rows[2] = {6, 6, E, -1};
    PaintStroke(rows, 0x405060);
    KnitState after = State();
    EXPECT_EQ(after.value, before.value);
    const struct {
        int32_t x, y;
        uint8_t stitch;
        uint8_t blue;
    } painted[] = {{0, 0, 0, 0x30}, {3, 0, 0, 0x30}, {47, 0, 0, 0x30}, {6, 2, 1, 0x60}};
    for (const auto& p : painted) {
        size_t i = ImagePixelIndex(p.x, p.y);
        EXPECT_EQ(g_KnitStitchPlane[i], p.stitch) << p.x << "," << p.y;
        EXPECT_EQ(g_ImageBits[i * 3], p.blue);
    }
    size_t untouched = ImagePixelIndex(4, 0);
    EXPECT_EQ(g_KnitStitchPlane[untouched], before.stitch[untouched]);
    ReverseJerseyProc();
    EXPECT_EQ(g_KnitGauge.reverseJersey, 0);
}

TEST_F(KnitUndo, UndoRedoExchangeEveryPlaneTheFramePlaneAndTheHeader) {
    KnitState before = State();
    TakeUndoSnapshot(3);
    std::vector<RowSpanPair> rows(kH, kEmpty);
    rows[1] = {2, 9, 20, 30};
    rows[3] = {0, kW - 1, E, -1};
    PaintStroke(rows, 0xABCDEF);
    // Column 5 lies in the span 2 to 9 that the stroke has saved, so this write can be undone
    // without a save of its own.
    g_KnitValuePlane[ImagePixelIndex(5, 1) * 2] ^= 0x55; // a stitch placement writes values
    // The frame plane has spans of its own, and the save must come before the write or the old
    // byte is lost.
    SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[2], 4, 7, 2);
    g_FramePlane[ImagePixelIndex(5, 2)] = 0x13;
    reinterpret_cast<uint8_t*>(g_ImageInfo)[100] ^= 0xFF;
    KnitState after = State();

    // Pixels outside the spans must not take anything from the undo copies.
    size_t outside = ImagePixelIndex(15, 1);
    // Column 15 lies between the spans 2 to 9 and 20 to 30, so an exchange of the whole row would
    // carry these spoilt bytes into the image.
    g_UndoBits[outside * 3] ^= 0xFF;
    g_KnitStitchPlaneUndo[outside] ^= 0xFF;
    g_KnitValuePlaneUndo[outside * 2] ^= 0xFF;

    UndoRedo(0);
    EXPECT_EQ(State(), before);
    UndoRedo(1);
    EXPECT_EQ(State(), after);
    UndoRedo(0);
    // A second 0 exchanges the same step again and so ends at the later state.
    UndoRedo(0);
    EXPECT_EQ(State(), after);
}

// Every row saved whole lets the exchange trade the buffers themselves: the planes, the level
// that owns the colour copy and the spare row above the image must all come out as an exchange
// of bytes would leave them, and a later partial step must still save and exchange its spans.
TEST_F(KnitUndo, UndoRedoOfEveryRowSavedWholeExchangeThePlanes) {
    // Byte 48 * 4 * 3 = 576 is the first past the last row. The two buffers get different marks
    // there, so a trade of buffers that took the spare row along would show.
    const size_t spare = size_t(kW) * kH * kBytesPerPixel;
    g_ImageBits[spare] = 0x3C;
    g_UndoBits[spare] = 0xC3;
    KnitState before = State();
    TakeUndoSnapshot(1);
    PaintStroke(std::vector<RowSpanPair>(kH, {0, kW - 1, E, -1}), 0x123456);
    g_KnitValuePlane[ImagePixelIndex(7, 2) * 2 + 1] ^= 0x5A;
    KnitState after = State();

    UndoRedo(0);
    EXPECT_EQ(State(), before);
    // After the trade the level must own the buffer that is now the undo copy, not the one that
    // became the image.
    EXPECT_EQ(g_UndoBits, g_UndoLevelTable[0].imageCopy);
    EXPECT_EQ(g_ImageBits[spare], 0x3C);
    EXPECT_EQ(g_UndoBits[spare], 0xC3);
    UndoRedo(1);
    EXPECT_EQ(State(), after);

    // This save has to go into the buffers as they stand after the trade, and its undo must stop
    // at the state before this stroke.
    TakeUndoSnapshot(1);
    std::vector<RowSpanPair> rows(kH, kEmpty);
    rows[2] = {3, 5, E, -1};
    PaintStroke(rows, 0x654321);
    KnitState partial = State();
    UndoRedo(0);
    EXPECT_EQ(State(), after);
    UndoRedo(1);
    EXPECT_EQ(State(), partial);
}

TEST_F(KnitUndo, RevertAndStrokeTakeBackRestoreFromTheCopies) {
    KnitState before = State();
    TakeUndoSnapshot(1);
    std::vector<RowSpanPair> rows(kH, kEmpty);
    rows[2] = {10, 12, 30, 33};
    PaintStroke(rows, 0x111111);
    RestoreShapeSpansFromUndo(nullptr, 0, 0, kW, kH, rows.data());
    EXPECT_EQ(State(), before);

    PaintStroke(rows, 0x222222);
    // No row span covers the header, so this shows that the full revert brings it back as well as
    // the pixels.
    reinterpret_cast<uint8_t*>(g_ImageInfo)[7] ^= 0xFF;
    RestoreImageFromUndo();
    EXPECT_EQ(State(), before);
    EXPECT_EQ(g_UndoRowSpans[2].right2, 33) << "the spans stay for the next Undo";
}

TEST_F(KnitUndo, FrameKnitCopyHoldsTheRectangleBottomUp) {
    // The planes exist in this mode too, so it is the mode alone that leaves the copy empty.
    g_WorkMode = kWorkModeNormal;
    CopyFrameKnitPlanes(1, 1, 4, 3);
    EXPECT_EQ(g_FrameKnitCopy.stitch, nullptr);
    EXPECT_EQ(g_FrameKnitCopy.value, nullptr);

    g_WorkMode = kWorkModeKnitS1;
    CopyFrameKnitPlanes(1, 1, 4, 3);
    ASSERT_NE(g_FrameKnitCopy.stitch, nullptr);
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t x = 0; x < 3; ++x) {
            // The right and bottom ends are exclusive, giving 3 columns by 2 rows: copy row 0 is
            // image row 2 and copy row 1 is image row 1.
            size_t i = ImagePixelIndex(1 + x, 2 - row);
            EXPECT_EQ(g_FrameKnitCopy.stitch[row * 3 + x], g_KnitStitchPlane[i]);
            EXPECT_EQ(
                std::memcmp(g_FrameKnitCopy.value + (row * 3 + x) * 2, g_KnitValuePlane + i * 2, 2),
                0);
        }
    // The test frees the copied blocks itself and clears the pointers, so the global does not go
    // on pointing at freed memory.
    FreeBlock(g_FrameKnitCopy.stitch);
    FreeBlock(g_FrameKnitCopy.value);
    g_FrameKnitCopy = {nullptr, nullptr};
}

} // namespace
