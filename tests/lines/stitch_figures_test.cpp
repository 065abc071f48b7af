/*
 * Runs the figure walks in recording mode and compares the stroke, curve and circle pieces they
 * give with pieces worked out by hand, so no window or image is needed. A table row names a walk,
 * its line and a stretch of the expected list; the table test sets the segment height, records the
 * line and checks the total before the stretch. The segment width and height are globals that the
 * walks share, so they must be set before recording. The comparison and printing operators let the
 * test framework compare pieces and show those that differ.
 */
#include "lines/line_settings.h"
#include "lines/stitch_flatlock.h"
#include "lines/stitch_overlock.h"
#include "lines/stitch_zigzag.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

bool Same(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

// Found by argument lookup, so beside StitchPiece rather than inside the test's namespace.
bool operator==(const StitchPiece& a, const StitchPiece& b) {
    // Only what the kind uses is compared: centre and radius for a circle, two points for a
    // stroke, three for a curve. A recorded piece may therefore hold anything in its unused
    // points.
    if (a.kind != b.kind || !Same(a.p[0], b.p[0])) return false;
    if (a.kind == StitchPiece::Circle) return a.radius == b.radius;
    return Same(a.p[1], b.p[1]) && (a.kind == StitchPiece::Stroke || Same(a.p[2], b.p[2]));
}
std::ostream& operator<<(std::ostream& o, const StitchPiece& p) {
    // Indexed by the kind's value, so the words must stay in the order of the enumerators.
    const char* kind[] = {"stroke", "curve", "circle"};
    o << kind[p.kind];
    for (int i = 0; i < (p.kind == StitchPiece::Circle   ? 1
                         : p.kind == StitchPiece::Stroke ? 2
                                                         : 3);
         ++i)
        o << " (" << p.p[i].x << ", " << p.p[i].y << ")";
    if (p.kind == StitchPiece::Circle) o << " r " << p.radius;
    return o;
}

namespace {

StitchPiece Stroke(Point a, Point b) {
    return {StitchPiece::Stroke, {a, b, {}}, 0};
}
// The order of the points counts, since equality compares them place by place: a curve with its
// last two points swapped is another piece.
StitchPiece Curve(Point first, Point second, Point third) {
    return {StitchPiece::Curve, {first, second, third}, 0};
}
StitchPiece Circle(Point centre, int32_t radius) {
    return {StitchPiece::Circle, {centre, {}, {}}, radius};
}

// The expected pieces are a stretch of the recorded list, not the whole of it. With count 8, first
// 7 and one piece, the walk must give eight pieces, of which only the last is compared.
struct FigureCase {
    const char* name;
    StitchFigure figure;
    // The direction matters: the figure lies on one side of the line as seen from p1 to p2. Going
    // right from y 100 the zigzag's apexes are at y 105, going left at y 95.
    Point p1, p2;
    int32_t height;
    // Pieces in the whole figure. A line of 20 at width 5 has four segments, so the zigzag gives 4
    // x 2 = 8. Overlock 5A and 5B need a segment's successor, giving 3 x 3 = 9 and 3 x 5 = 15, and
    // nothing for one segment. Flatlock walks twice, 4 x 3 and then 3 x 3 pieces, 21 in all, so
    // its second walk starts at index 12 and one segment leaves 3.
    size_t count;
    size_t first; // index of the first expected piece
    // May be empty, and then only the count is checked.
    std::vector<StitchPiece> pieces;
};

// Segment width 5 throughout; the worked figures of the style descriptions.
const std::vector<FigureCase>& FigureCases() {
    // Coordinates are cut to whole numbers: the first apex of a segment from 0 to 5 is at 2.5 and
    // lands on 2. The number of segments is cut too and the segments stretch to fill the line: 12
    // / 5 gives two segments of 6, with apexes at 3 and 9. The flatlock circles' radii fit a tenth
    // of the height, cut down: 0 at height 5, and 2 at both 20 and 29.
    static const std::vector<FigureCase> cases = {
        {"zigzag apexes",
         ZigzagFigure,
         {0, 100},
         {20, 100},
         5,
         8,
         0,
         {Stroke({0, 100}, {2, 105}), Stroke({2, 105}, {5, 100}), Stroke({5, 100}, {7, 105}),
          Stroke({7, 105}, {10, 100})}},
        {"zigzag last stroke ends at p2",
         ZigzagFigure,
         {0, 100},
         {20, 100},
         5,
         8,
         7,
         {Stroke({17, 105}, {20, 100})}},
        {"zigzag reversed",
         ZigzagFigure,
         {20, 100},
         {0, 100},
         5,
         8,
         0,
         {Stroke({20, 100}, {17, 95}), Stroke({17, 95}, {15, 100})}},
        {"interlock loop",
         InterlockFigure,
         {0, 100},
         {20, 100},
         5,
         8,
         0,
         {Curve({2, 100}, {2, 105}, {0, 100}), Curve({2, 100}, {2, 105}, {4, 100})}},
        {"picot edge scallops",
         PicotEdgeFigure,
         {0, 100},
         {20, 100},
         5,
         8,
         0,
         {Curve({2, 100}, {0, 105}, {1, 100}), Curve({2, 100}, {5, 105}, {3, 100})}},
        {"overlock 3A strokes",
         Overlock3AFigure,
         {0, 0},
         {20, 0},
         5,
         16,
         4,
         {Stroke({5, 0}, {10, 0}), Stroke({5, 5}, {10, 5}), Stroke({5, 0}, {7, 5}),
          Stroke({7, 5}, {10, 0})}},
        {"overlock 3A reversed",
         Overlock3AFigure,
         {20, 0},
         {0, 0},
         5,
         16,
         0,
         {Stroke({20, 0}, {15, 0}), Stroke({20, -5}, {15, -5})}},
        {"overlock 3B loop",
         Overlock3BFigure,
         {0, 0},
         {20, 0},
         5,
         16,
         0,
         {Stroke({0, 0}, {5, 0}), Stroke({0, 5}, {5, 5}), Curve({2, 0}, {2, 5}, {0, 0}),
          Curve({2, 0}, {2, 5}, {4, 0})}},
        {"overlock 4A middle line",
         Overlock4AFigure,
         {0, 0},
         {20, 0},
         5,
         20,
         0,
         {Stroke({0, 2}, {5, 2}), Stroke({5, 2}, {10, 2}), Stroke({10, 2}, {15, 2}),
          Stroke({15, 2}, {20, 2}), Stroke({0, 0}, {5, 0}), Stroke({0, 5}, {5, 5})}},
        {"overlock 4B",
         Overlock4BFigure,
         {0, 0},
         {20, 0},
         5,
         20,
         0,
         {Stroke({0, 0}, {5, 0}), Stroke({0, 5}, {5, 5}), Stroke({0, 2}, {5, 2}),
          Curve({2, 0}, {2, 5}, {0, 0}), Curve({2, 0}, {2, 5}, {4, 0})}},
        {"overlock 5A first figure",
         Overlock5AFigure,
         {0, 0},
         {20, 0},
         5,
         9,
         0,
         {Curve({0, 0}, {9, 5}, {4, 4}), Curve({0, 0}, {9, 5}, {3, 0}), Stroke({1, 0}, {7, 4})}},
        {"overlock 5B first figure",
         Overlock5BFigure,
         {0, 0},
         {20, 0},
         5,
         15,
         0,
         {Stroke({0, 0}, {5, 0}), Stroke({4, 5}, {9, 5}), Curve({0, 0}, {9, 5}, {4, 4}),
          Curve({0, 0}, {9, 5}, {3, 0}), Stroke({1, 0}, {7, 4})}},
        {"overlock 5B far line stops before p2",
         Overlock5BFigure,
         {0, 0},
         {20, 0},
         5,
         15,
         10,
         {Stroke({10, 0}, {15, 0}), Stroke({14, 5}, {19, 5})}},
        {"whip boxes",
         WhipFigure,
         {0, 0},
         {20, 0},
         5,
         12,
         0,
         {Stroke({0, 5}, {5, 5}), Stroke({0, 5}, {0, 0}), Stroke({5, 0}, {5, 5}),
          Stroke({5, 5}, {10, 5})}},
        {"whip reversed",
         WhipFigure,
         {20, 0},
         {0, 0},
         5,
         12,
         0,
         {Stroke({20, -5}, {15, -5}), Stroke({20, -5}, {20, 0})}},
        {"flatlock first walk",
         FlatlockFigure,
         {0, 0},
         {20, 0},
         5,
         21,
         3,
         {Stroke({5, 2}, {10, 2}), Curve({7, 0}, {7, 3}, {5, 0}), Curve({7, 0}, {7, 3}, {9, 0})}},
        {"flatlock second walk",
         FlatlockFigure,
         {0, 0},
         {20, 0},
         5,
         21,
         12,
         {Circle({4, 3}, 0), Curve({4, 1}, {4, 5}, {2, 4}), Curve({4, 1}, {4, 5}, {6, 4}),
          Circle({9, 3}, 0)}},
        {"flatlock circles at height 20",
         FlatlockFigure,
         {0, 0},
         {20, 0},
         20,
         21,
         12,
         {Circle({4, 13}, 2)}},
        {"flatlock circles at height 29",
         FlatlockFigure,
         {0, 0},
         {20, 0},
         29,
         21,
         12,
         {Circle({4, 19}, 2)}},
        {"flatlock with one segment", FlatlockFigure, {0, 0}, {7, 0}, 5, 3, 0, {}},
        {"overlock 5A with one segment", Overlock5AFigure, {0, 0}, {9, 0}, 5, 0, 0, {}},
        {"overlock 5B with one segment", Overlock5BFigure, {0, 0}, {9, 0}, 5, 0, 0, {}},
        {"zigzag exactly one width",
         ZigzagFigure,
         {0, 0},
         {0, 5},
         5,
         2,
         0,
         {Stroke({0, 0}, {-5, 2})}},
        {"zigzag 2.5 widths",
         ZigzagFigure,
         {0, 0},
         {12, 0},
         5,
         4,
         0,
         {Stroke({0, 0}, {3, 5}), Stroke({3, 5}, {6, 0}), Stroke({6, 0}, {9, 5})}},
    };
    return cases;
}

// Fixes the segment width for the tests here and leaves the height to them, since the table varies
// it.
class StitchFigures : public ::testing::Test {
  protected:
    void SetUp() override { g_ZigZagSegmentWidth = 5; }
    // Put back here rather than at the end of a test, because a failed ASSERT leaves the test's
    // body at once.
    void TearDown() override { g_ZigZagSegmentHeight = 5; }
};

TEST_F(StitchFigures, WorkedFiguresOfTheStyles) {
    for (const FigureCase& c : FigureCases()) {
        SCOPED_TRACE(c.name);
        // Must come before the recording, which reads the height from this global.
        g_ZigZagSegmentHeight = c.height;
        std::vector<StitchPiece> pieces;
        RecordStitchFigure(c.figure, c.p1, c.p2, &pieces);
        // Stops the test on a wrong count, since the loop below indexes the recorded pieces from
        // c.first on and could run past their end.
        ASSERT_EQ(pieces.size(), c.count);
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(pieces[c.first + i], c.pieces[i]) << "piece " << c.first + i;
    }
}

// Covers a line of no length, a level one of 4 and a slanting one of about 4.24 (the root of 18),
// all below the width of 5, so the number of segments comes to 0.
TEST_F(StitchFigures, ALineShorterThanOneSegmentDrawsNothing) {
    g_ZigZagSegmentHeight = 5;
    for (StitchFigure f : {ZigzagFigure, InterlockFigure, PicotEdgeFigure, Overlock3AFigure,
                           Overlock3BFigure, Overlock4AFigure, Overlock4BFigure, Overlock5AFigure,
                           Overlock5BFigure, FlatlockFigure, WhipFigure}) {
        for (Point end : {Point{0, 0}, Point{4, 0}, Point{3, 3}}) {
            // A new list for each line, so that pieces from one walk cannot be counted against the
            // next.
            std::vector<StitchPiece> pieces;
            RecordStitchFigure(f, {0, 0}, end, &pieces);
            EXPECT_TRUE(pieces.empty());
        }
    }
}

} // namespace
