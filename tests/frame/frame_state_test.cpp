#include "../support/window_pixels.h"
#include "frame_fixture.h"

#include "frame/frame_band.h"
#include "frame/frame_settings.h"
#include "frame/previous_frame.h"
#include "frame/put_down.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

using FrameState = FrameWindowTest;

// Requests on row 1, as a tool makes them; after each the plane's byte at every column is
// changed, so the undo copy shows which save came first.
TEST_F(FrameState, RowSpansKeepTheFirstSavedMarksAndNeverMakeAThirdSpan) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> requests;
        RowSpanPair spans;
    } cases[] = {
        {{{4, 6}, {7, 9}}, {4, 6, 7, 9}},            // one column right of span 1: span 2
        {{{10, 12}, {2, 3}}, {2, 3, 10, 12}},        // left of span 1: span 1 moves to span 2
        {{{2, 3}, {10, 12}, {6, 7}}, {2, 3, 6, 12}}, // a third range in the gap widens span 2
        {{{2, 3}, {10, 12}, {0, 20}}, {0, 20, 201, -1}},
        {{{-5, 3}, {190, 400}}, {0, 3, 190, 199}}, // clamped to the image
    };
    for (const Case& c : cases) {
        TakeUndoSnapshot(2);
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            g_FramePlane[ImagePixelIndex(x, 1)] = 0xE3;
        uint8_t step = 0x01;
        for (auto [a, b] : c.requests) {
            SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[1], a, b, 1);
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                g_FramePlane[ImagePixelIndex(x, 1)] = uint8_t(0xE0 | (step << 1));
            ++step;
        }
        const RowSpanPair& s = g_UndoFrameRowSpans[1];
        EXPECT_EQ(s.left1, c.spans.left1);
        EXPECT_EQ(s.right1, c.spans.right1);
        EXPECT_EQ(s.left2, c.spans.left2);
        EXPECT_EQ(s.right2, c.spans.right2);
        // Whatever save covered a column first, it saw 0xE3 only in the first request's range
        // and the later values elsewhere; the marks alone (0x1F) are kept.
        int32_t a0 = std::max(c.requests[0].first, 0), b0 = std::min(c.requests[0].second, 199);
        for (int32_t x = a0; x <= b0; ++x)
            EXPECT_EQ(g_UndoFramePlane[ImagePixelIndex(x, 1)], 0x03) << x;
    }
}

TEST_F(FrameState, MarkingKeepsRegionAndScratchBitsAndClearingRemovesOnlyTheMarks) {
    struct Case {
        Rect r;
        Point probe;
        uint8_t bits;
    } cases[] = {
        {{5, 5, 6, 6}, {5, 5}, 0x1F},       // one pixel: every mark
        {{3, 7, 20, 8}, {10, 7}, 0x0B},     // one row: top and bottom on each pixel
        {{3, 7, 20, 8}, {3, 7}, 0x1B},      // and the left end
        {{10, 20, 30, 40}, {15, 30}, 0x01}, // inside
        {{10, 20, 30, 40}, {29, 39}, 0x0D}, // bottom-right corner
        {{10, 20, 30, 40}, {10, 20}, 0x13}, // top-left corner
        {{10, 20, 30, 40}, {30, 30}, 0x00}, // right of the frame
    };
    for (const Case& c : cases) {
        TakeUndoSnapshot(2);
        g_FramePlane[ImagePixelIndex(c.probe.x, c.probe.y)] = 0xE0;
        MarkFrameBorder(c.r.left, c.r.top, c.r.right, c.r.bottom);
        EXPECT_EQ(Plane(c.probe.x, c.probe.y), 0xE0 | c.bits) << c.probe.x << "," << c.probe.y;
        ClearFrameBorderMarks(c.r.left, c.r.top, c.r.right, c.r.bottom);
        EXPECT_EQ(Plane(c.probe.x, c.probe.y), 0xE0);
        g_FramePlane[ImagePixelIndex(c.probe.x, c.probe.y)] = 0;
    }
}

void FrameRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    TakeUndoSnapshot(2);
    ClearFrameBorderMarks(g_FrameRect.left, g_FrameRect.top, g_FrameRect.right, g_FrameRect.bottom);
    SetFrameRect(left, top, right, bottom);
    MarkFrameBorder(left, top, right, bottom);
}

void ExpectFrame(const Rect& r) {
    EXPECT_EQ(g_FrameRect, r);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            ASSERT_EQ((g_FramePlane[ImagePixelIndex(x, y)] & 1) != 0, PointInRect(r, {x, y}))
                << x << "," << y;
}

TEST_F(FrameState, PreviousFrameSwapsWithTheCurrentOneAndUndoTakesItBack) {
    EXPECT_EQ(AnsweringBoxes([] { EXPECT_EQ(RestorePreviousFrame(), 0); }), 1);
    EXPECT_EQ(g_FrameTestBoxText, UiText(4));
    EXPECT_EQ(g_FrameRect.left, -1);

    const Rect a = {10, 10, 40, 30}, b = {50, 60, 120, 140};
    FrameRectangle(a.left, a.top, a.right, a.bottom);
    FrameRectangle(b.left, b.top, b.right, b.bottom);
    ASSERT_EQ(RestorePreviousFrame(), 1);
    ExpectFrame(a);
    ASSERT_EQ(RestorePreviousFrame(), 1);
    ExpectFrame(b);
    ASSERT_EQ(RestorePreviousFrame(), 1);
    ExpectFrame(a);
    UndoRedo(0);
    ExpectFrame(b);
}

// The Previous Frame copy is the undo plane copy as it was at the last frame change, byte for
// byte, whatever follows: a write into the same record, fresh records on one level and round
// the ring of three, an Undo.
TEST_F(FrameState, PreviousFrameCopyIsTheUndoPlaneOfTheLastFrameChange) {
    const Rect a = {10, 10, 40, 30}, b = {50, 60, 120, 140};
    auto frameChange = [&] {
        FrameRectangle(a.left, a.top, a.right, a.bottom);
        PutDownCopy(100, 20, 129, 39);
    };
    auto saveRows = [](int32_t kind) {
        TakeUndoSnapshot(kind);
        SaveFrameRowsOfRect(0, 0, 200, 150);
    };
    // What follows the change, and whether it is an Undo, itself a frame change.
    struct Case {
        std::function<void()> afterwards;
        int undoFirst;
    };
    const Case cases[] = {
        {[] {}, 0},
        {[&] { saveRows(1); }, 0},
        {[&] { saveRows(3); }, 0},
        {[&] {
             for (int i = 0; i < 4; ++i)
                 saveRows(2);
         },
         0},
        {[&] { saveRows(3); }, 1},
    };
    const size_t pixels = ImagePixelCount();
    for (int32_t levels : {1, 3})
        for (const Case& c : cases) {
            SetUndoCountSetting(levels);
            ApplyUndoCount();
            std::memset(g_FramePlane, 0, pixels);
            g_FrameRect = {-1, 0, 0, 0};
            frameChange();
            if (c.undoFirst) UndoRedo(0);
            // Undo exchanged the level it stepped back from.
            uint8_t* copy = c.undoFirst && levels > 1
                                ? g_UndoLevelTable[g_UndoCurrent + 1].framePlaneCopy
                                : g_UndoFramePlane;
            // Bytes no later save would write, so that any save into the copy shows.
            std::memset(copy, 0x55, pixels);
            std::vector<uint8_t> expected(copy, copy + pixels);
            c.afterwards();
            SettlePrevFramePlane();
            ASSERT_EQ(std::memcmp(g_PrevFramePlane, expected.data(), pixels), 0)
                << levels << " levels, case " << &c - cases;
        }
    // Marks saved after the change in the same record are not the previous frame's.
    TakeUndoSnapshot(2);
    ClearFrameBorderMarks(g_FrameRect.left, g_FrameRect.top, g_FrameRect.right, g_FrameRect.bottom);
    SetFrameRect(b.left, b.top, b.right, b.bottom);
    std::memset(g_UndoFramePlane, 0x55, pixels);
    std::vector<uint8_t> expected(g_UndoFramePlane, g_UndoFramePlane + pixels);
    MarkFrameBorder(b.left, b.top, b.right, b.bottom);
    SettlePrevFramePlane();
    EXPECT_EQ(std::memcmp(g_PrevFramePlane, expected.data(), pixels), 0);
}

// What a frame move leaves: the planes inside their records, the records, the frames, and what
// Previous Frame and Undo then give.
struct MoveOutcome {
    std::vector<uint8_t> plane, saved, previous, restored, undone;
    std::vector<int32_t> spans;
    Rect frame, previousFrame, restoredFrame;
};

void AppendRecorded(std::vector<uint8_t>* out, const uint8_t* plane, const RowSpanPair* spans) {
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            const RowSpanPair& s = spans[y];
            bool in = (x >= s.left1 && x <= s.right1) || (x >= s.left2 && x <= s.right2);
            out->push_back(in ? plane[ImagePixelIndex(x, y)] : 0);
        }
}

MoveOutcome MoveFrame(int32_t levels, const Rect& a, const Rect& b, bool marksFirst) {
    SetUndoCountSetting(levels);
    ApplyUndoCount();
    const size_t pixels = ImagePixelCount();
    for (size_t i = 0; i < pixels; ++i)
        g_FramePlane[i] = uint8_t((i * 37 % 7) << 5);
    g_FrameRect = {-1, 0, 0, 0};
    TakeUndoSnapshot(2);
    SetFrameRect(a.left, a.top, a.right, a.bottom);
    MarkFrameBorder(a.left, a.top, a.right, a.bottom);
    TakeUndoSnapshot(3);
    ClearFrameBorderMarks(a.left, a.top, a.right, a.bottom);
    if (marksFirst) {
        MoveFrameAndMark(b.left, b.top, b.right, b.bottom);
    } else {
        SetFrameRect(b.left, b.top, b.right, b.bottom);
        MarkFrameBorder(b.left, b.top, b.right, b.bottom);
    }
    MoveOutcome o;
    o.plane.assign(g_FramePlane, g_FramePlane + pixels);
    AppendRecorded(&o.saved, g_UndoFramePlane, g_UndoFrameRowSpans);
    SettlePrevFramePlane();
    AppendRecorded(&o.previous, g_PrevFramePlane, g_PrevFrameRowSpans);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (const RowSpanPair* t : {g_UndoFrameRowSpans, g_PrevFrameRowSpans})
            o.spans.insert(o.spans.end(), {t[y].left1, t[y].right1, t[y].left2, t[y].right2});
    o.frame = g_FrameRect, o.previousFrame = g_PrevFrameRect;
    RestorePreviousFrame();
    o.restored.assign(g_FramePlane, g_FramePlane + pixels);
    o.restoredFrame = g_FrameRect;
    UndoRedo(0);
    o.undone.assign(g_FramePlane, g_FramePlane + pixels);
    return o;
}

// Saving the new frame's marks before the frame changes, as a commit moving the frame does,
// leaves the same planes, records and frames as marking after the change.
TEST_F(FrameState, MarksSavedBeforeTheMoveLeaveWhatMarksAfterItLeave) {
    const Rect a = {10, 10, 40, 30};
    for (int32_t levels : {1, 3})
        for (const Rect& b : {Rect{20, 5, 120, 140}, Rect{0, 0, 200, 150}, Rect{12, 12, 30, 20}}) {
            MoveOutcome plain = MoveFrame(levels, a, b, false);
            MoveOutcome first = MoveFrame(levels, a, b, true);
            const char* parts[] = {"plane", "saved", "previous", "restored", "undone"};
            const std::vector<uint8_t>* p[] = {&plain.plane, &plain.saved, &plain.previous,
                                               &plain.restored, &plain.undone};
            const std::vector<uint8_t>* f[] = {&first.plane, &first.saved, &first.previous,
                                               &first.restored, &first.undone};
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(*p[k], *f[k]) << parts[k] << ", " << levels << " levels, " << b.right;
            EXPECT_EQ(plain.spans, first.spans);
            for (auto [x, y] : {std::pair{plain.frame, first.frame},
                                {plain.previousFrame, first.previousFrame},
                                {plain.restoredFrame, first.restoredFrame}})
                EXPECT_TRUE(x.left == y.left && x.top == y.top && x.right == y.right &&
                            x.bottom == y.bottom);
        }
}

TEST_F(FrameState, TheCommandEndsItselfEvenWithoutAPreviousFrame) {
    AnsweringBoxes([&] { StartTool(LastWindowProc); });
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_FrameRestoreActive, 0);
}

struct BandCase {
    int32_t level;
    int32_t grid;
    Point origin;
    Point a, b;
    Rect window; // the outline's window rectangle, right and bottom exclusive
};

TEST_F(FrameState, RubberBandCoversTheCornersAtEveryZoomClippedToTheImage) {
    const BandCase cases[] = {
        {1, 0, {10, 5}, {12, 8}, {20, 30}, {2, 3, 11, 26}},
        {2, 0, {10, 5}, {20, 30}, {12, 8}, {4, 6, 22, 52}},
        {3, 0, {10, 5}, {12, 8}, {20, 30}, {8, 12, 44, 104}},
        {4, 1, {10, 5}, {12, 8}, {14, 9}, {25, 37, 59, 58}},
        {4, 0, {10, 5}, {12, 8}, {14, 9}, {24, 36, 60, 60}},
        {5, 0, {192, 144}, {195, 146}, {260, 300}, {60, 40, 160, 120}},
        {1, 0, {0, 0}, {-30, -40}, {5, 6}, {0, 0, 6, 7}},
    };
    g_FrameColour = MakeColour(0, 200, 255);
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.level);
        ShowLevel(c.level, c.origin, c.grid);
        Rect client;
        GetClientRect(area, &client);
        DrawRubberBand(area, c.a.x, c.a.y, c.b.x, c.b.y);
        Rect w = {std::max(c.window.left, 0), std::max(c.window.top, 0),
                  std::min(c.window.right, client.right), std::min(c.window.bottom, client.bottom)};
        EXPECT_EQ(WindowPixel(area, w.left, w.top), g_FrameColour);
        if (c.window.right <= client.right) {
            EXPECT_EQ(WindowPixel(area, w.right - 1, w.top), g_FrameColour);
        }
        if (w.right - w.left > 2 && w.bottom - w.top > 2) {
            EXPECT_NE(WindowPixel(area, w.left + 1, w.top + 1), g_FrameColour);
        }
        EraseRubberBand(area, c.a.x, c.a.y, c.b.x, c.b.y);
        EXPECT_NE(WindowPixel(area, w.left, w.top), g_FrameColour);
    }
    ShowLevel(1, {0, 0});
    DrawRubberBand(area, -1, 5, 20, 20);
    DrawRubberBand(area, 5, 5, -1, 20);
    EXPECT_NE(WindowPixel(area, 5, 5), g_FrameColour);
    g_FrameColour = MakeColour(255, 255, 0);
}

} // namespace
