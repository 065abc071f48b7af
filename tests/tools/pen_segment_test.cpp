/*
 * Checks the routines that turn a pen segment into one column span per image row, with round, flat
 * or tapered ends, and that report the rectangle the segment may have changed. A table gives exact
 * spans for small segments; two further tests tie the tapered routine to the plain one and check
 * its growth. The spans live in a global buffer that a routine adds to, so it is reset before each
 * segment.
 */
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using Rows = std::map<int32_t, std::pair<int32_t, int32_t>>;

// The default image's rows, every span empty, and the whole image as clip.
class PenSegment : public ::testing::Test {
  protected:
    // The image size is set first because the spans are read by image row, up to the image height.
    void SetUp() override {
        ASSERT_EQ(SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight), 1);
        ASSERT_NE(AllocShapeSpans(), nullptr);
    }
    void TearDown() override {
        FreeShapeSpans();
        g_PenWidth = 1;
    }

    // Collects the non-empty rows as row to (left, right), both inclusive. It also demands that
    // the second span of every row is unused, since one segment needs only one span in a row.
    static Rows FirstSpans() {
        Rows rows;
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            const RowSpanPair& s = g_ShapeSpans[y];
            EXPECT_EQ(s.right2, -1) << y;
            if (s.right1 >= s.left1) rows[y] = {s.left1, s.right1};
        }
        return rows;
    }
};

enum class Ends { Round, Flat, Tapered };

// One segment with its clip and the expected outcome. Rows missing from the map must be empty,
// since the whole map is compared.
struct SpanCase {
    const char* name;
    int32_t width;
    Ends ends;
    int32_t x1, y1, x2, y2;
    Rect clip;
    Rows rows;
    Rect changed; // left -2: not checked
};

// Clip limits are inclusive here, unlike those of the changed rectangle: clip rows 10 to 11 give a
// rectangle that ends at 12.
constexpr Rect kWhole = {0, 0, 5099, 3299};
constexpr Rect kNoRect = {-2, 0, 0, 0};

// Fills the rows from top to bottom with the same span. Rows already in more are kept, because
// emplace does not overwrite; this is how the shorter rows of a disc are added.
Rows Band(int32_t top, int32_t bottom, int32_t left, int32_t right, Rows more = {}) {
    for (int32_t y = top; y <= bottom; ++y)
        more.emplace(y, std::make_pair(left, right));
    return more;
}

// In "thin" the row is 0.3 times the column, rounded: columns 2 to 4 give 0.6 to 1.2, so row 1.
// Even widths cannot be centred, so "w4 down" and "w4 up" lie one column apart. The rectangle is
// looser than the spans: half the width plus 1 before the segment and plus 2 after it, cut to the
// clip. For "w4" this gives 10 - 3 = 7 and 20 + 4 = 24. Spans are cut by row only, so columns
// beside the image stay in them.
const SpanCase kCases[] = {
    {"dot", 1, Ends::Round, 10, 10, 10, 10, kWhole, {{10, {10, 10}}}, {9, 9, 12, 12}},
    {"thin",
     1,
     Ends::Round,
     0,
     0,
     10,
     3,
     kWhole,
     {{0, {0, 1}}, {1, {2, 4}}, {2, {5, 8}}, {3, {9, 10}}},
     {0, 0, 12, 5}},
    {"w2", 2, Ends::Round, 10, 10, 20, 10, kWhole, {{10, {10, 20}}, {11, {10, 21}}}, kNoRect},
    {"w2 flat", 2, Ends::Flat, 10, 10, 20, 10, kWhole, Band(10, 11, 10, 20), kNoRect},
    {"w3",
     3,
     Ends::Round,
     10,
     10,
     20,
     10,
     kWhole,
     {{9, {10, 20}}, {10, {9, 21}}, {11, {10, 20}}},
     kNoRect},
    {"w4",
     4,
     Ends::Round,
     10,
     10,
     20,
     10,
     kWhole,
     {{9, {9, 21}}, {10, {9, 21}}, {11, {9, 22}}, {12, {9, 21}}},
     {7, 7, 24, 14}},
    {"w4 backwards",
     4,
     Ends::Round,
     20,
     10,
     10,
     10,
     kWhole,
     {{9, {9, 21}}, {10, {9, 21}}, {11, {9, 22}}, {12, {9, 21}}},
     {7, 7, 24, 14}},
    {"w4 flat", 4, Ends::Flat, 10, 10, 20, 10, kWhole, Band(9, 12, 10, 20), kNoRect},
    {"w4 down", 4, Ends::Round, 10, 10, 10, 20, kWhole, Band(9, 21, 8, 11, {{22, {10, 10}}}),
     kNoRect},
    {"w4 up", 4, Ends::Round, 10, 20, 10, 10, kWhole, Band(9, 21, 9, 12, {{22, {11, 11}}}),
     kNoRect},
    {"w4 dot", 4, Ends::Round, 10, 10, 10, 10, kWhole, Band(9, 11, 8, 11, {{12, {10, 10}}}),
     kNoRect},
    {"w5 dot", 5, Ends::Round, 10, 10, 10, 10, kWhole,
     Band(9, 11, 8, 12, {{8, {9, 11}}, {12, {9, 11}}}), kNoRect},
    {"w4 flat dot", 4, Ends::Flat, 10, 10, 10, 10, kWhole, {}, kNoRect},
    {"clip rows",
     5,
     Ends::Round,
     10,
     10,
     10,
     10,
     {0, 10, 5099, 11},
     Band(10, 11, 8, 12),
     {7, 10, 14, 12}},
    {"below the last row",
     5,
     Ends::Round,
     10,
     3299,
     10,
     3299,
     {0, 0, 5100, 3300},
     {{3297, {9, 11}}, {3298, {8, 12}}, {3299, {8, 12}}},
     kNoRect},
    {"columns beside the image",
     5,
     Ends::Round,
     0,
     10,
     0,
     10,
     kWhole,
     Band(9, 11, -2, 2, {{8, {-1, 1}}, {12, {-1, 1}}}),
     {0, 7, 4, 14}},
    {"tapered 1 to 1",
     1,
     Ends::Tapered,
     0,
     0,
     10,
     3,
     kWhole,
     {{0, {0, 1}}, {1, {2, 4}}, {2, {5, 8}}, {3, {9, 10}}},
     {0, 0, 12, 5}},
};

TEST_F(PenSegment, SpansAndChangedRectangles) {
    for (const SpanCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Without this the rows of the previous case would remain and show up in the comparison.
        ResetShapeSpans();
        g_PenWidth = c.width;
        Rect r;
        const Rect& k = c.clip;
        if (c.ends == Ends::Round)
            RasterisePenSegment(&r, g_ShapeSpans, c.x1, c.y1, c.x2, c.y2, k.left, k.top, k.right,
                                k.bottom);
        if (c.ends == Ends::Flat)
            RasterisePenSegmentFlatEnds(&r, g_ShapeSpans, c.x1, c.y1, c.x2, c.y2, k.left, k.top,
                                        k.right, k.bottom);
        // The tapered routine takes its two widths as arguments; equal ones must give the spans of
        // an untapered segment.
        if (c.ends == Ends::Tapered)
            RasteriseTaperedSegment(&r, g_ShapeSpans, c.x1, c.y1, c.x2, c.y2, k.left, k.top,
                                    k.right, k.bottom, c.width, c.width);
        EXPECT_EQ(FirstSpans(), c.rows);
        if (c.changed.left != -2) EXPECT_EQ(r, c.changed);
    }
}

TEST_F(PenSegment, TaperedWithEqualWidthsIsThePenSegment) {
    // A level, a slanted, a pointlike and an upright segment.
    const int32_t segments[][4] = {{10, 10, 20, 10}, {40, 7, 3, 30}, {5, 5, 5, 5}, {9, 2, 9, 40}};
    for (int32_t width : {2, 4, 5, 9, 30}) {
        for (const auto& s : segments) {
            g_PenWidth = width;
            ResetShapeSpans();
            Rect pen, tapered;
            RasterisePenSegment(&pen, g_ShapeSpans, s[0], s[1], s[2], s[3], 0, 0, 5099, 3299);
            Rows expected = FirstSpans();
            // The global width is set to 1 so that the tapered routine can match only by using its
            // own width arguments.
            g_PenWidth = 1;
            ResetShapeSpans();
            RasteriseTaperedSegment(&tapered, g_ShapeSpans, s[0], s[1], s[2], s[3], 0, 0, 5099,
                                    3299, width, width);
            EXPECT_EQ(FirstSpans(), expected) << width;
            EXPECT_EQ(tapered, pen) << width;
        }
    }
}

TEST_F(PenSegment, TaperedGrowsTowardsTheWiderEndAndMeasuresByIt) {
    g_PenWidth = 1;
    Rect r;
    RasteriseTaperedSegment(&r, g_ShapeSpans, 100, 100, 200, 100, 0, 0, 5099, 3299, 3, 21);
    Rows rows = FirstSpans();
    // Width 21 reaches 10 rows either side of row 100, which gives 90 and 110.
    EXPECT_EQ(rows.begin()->first, 90);
    EXPECT_EQ(rows.rbegin()->first, 110);
    // At the start the width is 3, so the disc reaches just one column left of 100.
    EXPECT_EQ(rows.at(100).first, 99);
    EXPECT_GT(rows.at(90).first, 190); // only the end disc reaches row 90
    // The wider end sets the margin at both ends: 100 - 10 - 1 = 89 and 200 + 10 + 2 = 212,
    // although the spans begin at column 99.
    EXPECT_EQ(r, (Rect{89, 89, 212, 112}));
}

} // namespace
