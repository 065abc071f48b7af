/*
 * Builds the point grid of the current part from its four edges and the segments drawn across it.
 * BuildDrapeGrid checks the input, turns the edges if needed and lets FillGrid work in a new
 * block, which replaces the old grid only on success. FillGrid runs two passes, one for row curves
 * and one for column curves, and takes the inner grid points from their crossings. Segments must
 * start at their reference edge, edge 0 for direction 1 and edge 3 otherwise; OrientDrapeSegments
 * arranges that but is not called by the build, which fails on a segment whose first piece misses
 * that edge.
 */
#include "drape/drape_grid.h"

#include "drape/drape_geometry.h"
#include "shell/alloc.h"

namespace {

// The line is a copy, so reversing it leaves the stored edge as it was.
DrapeLine EdgeLine(const DrapeEdgeSet& e, int k, int reversed) {
    DrapeLine line(e.points[k], e.points[k] + e.counts[k]);
    if (reversed) ReverseDrapePoints(line.data(), int32_t(line.size()));
    return line;
}

DrapeLine SegmentLine(const DrapeSegment& s) {
    return DrapeLine(s.points, s.points + s.count);
}

// One pass makes the interior curves of one direction: each boundary (the ordered segments,
// then the closing edge) cuts a band out of the shape, and the curves whose place along the
// reference falls inside the band are blended between its lower and upper boundary.
struct GridPass {
    // Curve positions are measured along this edge; far is the opposite edge and must run the same
    // way, from lower towards the closing edge.
    DrapeLine reference;
    DrapeLine far;
    DrapeLine lower;
    std::vector<DrapeLine> boundaries;
    double step;
    int32_t curves; // interior curves wanted: 1 .. curves
    int32_t n;      // points per curve
};

// When from is greater than to, no inner points are copied and the piece is the straight line from
// first to last.
DrapeLine JoinPiece(DrapePoint first, const DrapeLine& line, int32_t from, int32_t to,
                    DrapePoint last) {
    DrapeLine piece{first};
    for (int32_t i = from; i <= to; ++i)
        piece.push_back(line[size_t(i)]);
    piece.push_back(last);
    return piece;
}

// Walks the boundaries away from lower and fills curves[1] to curves[pass.curves]; entry 0 stays
// empty. It gives 0 when a boundary misses a side, when the order is broken, or when curves are
// left over after the last boundary.
int RunGridPass(const GridPass& pass, std::vector<DrapeLine>* curves) {
    curves->assign(size_t(pass.curves) + 1, {});
    DrapeLine b0 = pass.lower;
    DrapePoint p0 = pass.reference.front(), q0 = pass.lower.back();
    int32_t previousI = 0, previousK = 0, made = 0;
    double s0 = 0;
    const int32_t refCount = int32_t(pass.reference.size()), farCount = int32_t(pass.far.size());
    for (const DrapeLine& boundary : pass.boundaries) {
        if (made == pass.curves) break;
        DrapePoint p1, q1;
        int32_t i1, j1, k1, l1, count = int32_t(boundary.size());
        if (!FindPolylineCrossing(pass.reference.data(), refCount, boundary.data(), count, &p1, &i1,
                                  &j1) ||
            !FindPolylineCrossing(pass.far.data(), farCount, boundary.data(), count, &q1, &k1, &l1))
            return 0;
        // A boundary has to meet the reference before the far edge, and may not cross either side
        // on an earlier segment than the boundary before it. Otherwise the pieces cut below would
        // run backwards.
        if (j1 > l1 || previousI > i1 || previousK > k1) return 0;
        DrapeLine b1 = JoinPiece(p1, boundary, j1 + 1, l1, q1);
        double s1 = PolylineLengthTo(pass.reference.data(), p1, i1);
        DrapeLine side0 = JoinPiece(p0, pass.reference, previousI + 1, i1, p1);
        DrapeLine side2 = JoinPiece(q0, pass.far, previousK + 1, k1, q1);
        // With a reference of length 100 and 4 rows, step is 25. A segment crossing at 60 takes
        // curves 1 and 2 (25 and 50); curve 3 at 75 waits for the closing edge, where c is 75 - 60
        // = 15 and x is 100 - 60 = 40.
        while (made + 1 <= pass.curves && (made + 1) * pass.step <= s1) {
            int32_t r = made + 1;
            DrapeLine curve =
                BlendGridCurve(side0, side2, b0, b1, pass.n, r * pass.step - s0, s1 - s0);
            if (curve.empty()) return 0;
            (*curves)[size_t(r)] = std::move(curve);
            made = r;
        }
        // The upper boundary becomes the lower one of the next band, so its crossings, indices and
        // arc length must move on together.
        b0 = std::move(b1);
        p0 = p1;
        q0 = q1;
        previousI = i1;
        previousK = k1;
        s0 = s1;
    }
    return made == pass.curves;
}

int AddOrderedBoundaries(int32_t direction, const DrapeLine& closing, GridPass* pass) {
    std::vector<int32_t> order;
    if (!OrderDrapeSegments(direction, &order)) return 0;
    const DrapeSegmentSet& set = g_DrapePartSegments[g_DrapeCurrentPart];
    for (int32_t index : order)
        pass->boundaries.push_back(SegmentLine(set.segments[index]));
    // The closing edge comes last so that curves beyond the last segment, or all of them when
    // there is none, still have an upper boundary.
    pass->boundaries.push_back(closing);
    return 1;
}

// The crossing of the reference with a segment's first piece.
int32_t CrossFirstPiece(const DrapeLine& reference, const DrapeSegment& s, DrapePoint* hit) {
    if (s.count < 2) {
        *hit = kNoDrapePoint;
        return -1;
    }
    return IntersectPolylineWithSegment(reference.data(), int32_t(reference.size()), s.points[0],
                                        s.points[1], hit);
}

int32_t CrossEdgeWithFirstPiece(int edge, const DrapeSegment& s, DrapePoint* hit) {
    return CrossFirstPiece(EdgeLine(g_DrapePartEdges[g_DrapeCurrentPart], edge, 0), s, hit);
}

// Direction 1 should start at edge 0 and the other direction at edge 3. When the first piece meets
// both opposite edges, the one nearer to the first point decides. When it meets neither, direction
// 1 is reversed and the other is kept.
int MustReverse(const DrapeSegment& s) {
    DrapePoint a, b, p = s.points[0];
    if (s.direction == 1) {
        if (CrossEdgeWithFirstPiece(0, s, &a) < 0) return 1;
        return CrossEdgeWithFirstPiece(2, s, &b) >= 0 && DrapeDistance(p, b) < DrapeDistance(p, a);
    }
    if (CrossEdgeWithFirstPiece(1, s, &a) < 0) return 0;
    if (CrossEdgeWithFirstPiece(3, s, &b) < 0) return 1;
    return DrapeDistance(p, b) > DrapeDistance(p, a);
}

int EdgesUsable(const DrapeEdgeSet& e) {
    for (int k = 0; k < 4; ++k)
        if (e.counts[k] < 2 || e.counts[k] > DRAPE_POINTS_PER_LINE) return 0;
    return 1;
}

// Points are stored row by row, columns + 1 to a row: with 4 columns, c 2 and r 3 give index 3 * 5
// + 2 = 17.
DrapePoint& GridAt(DrapePoint* grid, int32_t columns, int32_t c, int32_t r) {
    return grid[size_t(r) * size_t(columns + 1) + size_t(c)];
}

int FillGrid(DrapePoint* grid, int32_t columns, int32_t rows) {
    DrapeEdgeSet& edges = g_DrapePartEdges[g_DrapeCurrentPart];
    DrapeLine e0 = EdgeLine(edges, 0, 0), e1 = EdgeLine(edges, 1, 0);
    DrapeLine e2r = EdgeLine(edges, 2, 1), e3r = EdgeLine(edges, 3, 1);
    // Rows are spaced along edge 0 between edges 3 and 1, columns along edge 3 between edges 0 and
    // 2. Edges 2 and 3 are reversed so that opposite sides run the same way.
    GridPass rowPass{
        e0,       e2r,        e3r, {}, PolylineLength(e0.data(), int32_t(e0.size())) / rows,
        rows - 1, columns + 1};
    GridPass columnPass{
        e3r,         e1,      e0, {}, PolylineLength(e3r.data(), int32_t(e3r.size())) / columns,
        columns - 1, rows + 1};
    if (!AddOrderedBoundaries(0, e2r, &columnPass) || !AddOrderedBoundaries(1, e1, &rowPass))
        return 0;
    GridAt(grid, columns, 0, 0) = e3r.front();
    GridAt(grid, columns, columns, 0) = e2r.front();
    GridAt(grid, columns, 0, rows) = e1.front();
    GridAt(grid, columns, columns, rows) = e2r.back();
    std::vector<DrapeLine> rowCurves, columnCurves;
    if (!RunGridPass(rowPass, &rowCurves) || !RunGridPass(columnPass, &columnCurves)) return 0;
    // Border points are the end points of the curves, which lie on the edges; a search for
    // crossings there could miss by rounding.
    for (int32_t r = 1; r < rows; ++r) {
        GridAt(grid, columns, 0, r) = rowCurves[size_t(r)].front();
        GridAt(grid, columns, columns, r) = rowCurves[size_t(r)][size_t(columns)];
    }
    for (int32_t c = 1; c < columns; ++c) {
        GridAt(grid, columns, c, 0) = columnCurves[size_t(c)].front();
        GridAt(grid, columns, c, rows) = columnCurves[size_t(c)][size_t(rows)];
    }
    for (int32_t c = 1; c < columns; ++c) {
        for (int32_t r = 1; r < rows; ++r) {
            const DrapeLine& column = columnCurves[size_t(c)];
            const DrapeLine& row = rowCurves[size_t(r)];
            int32_t i, j;
            if (!FindPolylineCrossing(column.data(), int32_t(column.size()), row.data(),
                                      int32_t(row.size()), &GridAt(grid, columns, c, r), &i, &j))
                return 0;
        }
    }
    return 1;
}

} // namespace

int32_t CountDrapeSegments(int32_t direction) {
    const DrapeSegmentSet& set = g_DrapePartSegments[g_DrapeCurrentPart];
    int32_t n = 0;
    for (int32_t i = 0; i < set.count; ++i)
        n += set.segments[i].direction == direction;
    return n;
}

void OrientDrapeSegments() {
    DrapeSegmentSet& set = g_DrapePartSegments[g_DrapeCurrentPart];
    for (int32_t i = 0; i < set.count; ++i) {
        DrapeSegment& s = set.segments[i];
        if (s.count >= 2 && MustReverse(s)) ReverseDrapePoints(s.points, s.count);
    }
}

// Measures where each segment's first piece meets the reference and lists the indices by rising
// distance. Distances 40, 10 and 25 for segments 2, 5 and 7 give 5, 7, 2. On failure the list is
// left empty.
int OrderDrapeSegments(int32_t direction, std::vector<int32_t>* order) {
    const DrapeEdgeSet& edges = g_DrapePartEdges[g_DrapeCurrentPart];
    const DrapeSegmentSet& set = g_DrapePartSegments[g_DrapeCurrentPart];
    DrapeLine reference = direction == 1 ? EdgeLine(edges, 0, 0) : EdgeLine(edges, 3, 1);
    order->clear();
    std::vector<double> keys;
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < set.count; ++i) {
        if (set.segments[i].direction != direction) continue;
        DrapePoint hit;
        int32_t at = CrossFirstPiece(reference, set.segments[i], &hit);
        if (at < 0) return 0;
        candidates.push_back(i);
        keys.push_back(PolylineLengthTo(reference.data(), hit, at));
    }
    // A later equal key does not replace an earlier one.
    std::vector<int> listed(candidates.size(), 0);
    for (size_t round = 0; round < candidates.size(); ++round) {
        size_t best = candidates.size();
        for (size_t k = 0; k < candidates.size(); ++k)
            if (!listed[k] && (best == candidates.size() || keys[k] < keys[best])) best = k;
        listed[best] = 1;
        order->push_back(candidates[best]);
    }
    return 1;
}

DrapeLine BlendGridCurve(const DrapeLine& s0, const DrapeLine& s2, const DrapeLine& b0,
                         const DrapeLine& b1, int32_t n, double c, double x) {
    // Two boundaries that meet the reference at the same place leave a band of no width;
    // blending across it would divide by zero.
    if (!(x > 0) || n < 2) return {};
    DrapeLine curve(size_t(n) + 1);
    double length0 = PolylineLength(b0.data(), int32_t(b0.size()));
    double length1 = PolylineLength(b1.data(), int32_t(b1.size()));
    // The end points come from the side lines and not from the blend, so that the curve starts and
    // ends on the edges even where these are bent.
    curve[0] = PointAtArcLength(s0.data(), int32_t(s0.size()), c);
    for (int32_t m = 1; m <= n - 2; ++m) {
        DrapePoint u = PointAtArcLength(b0.data(), int32_t(b0.size()), m * length0 / (n - 1));
        DrapePoint v = PointAtArcLength(b1.data(), int32_t(b1.size()), m * length1 / (n - 1));
        // With c 15 and x 40 the point is 25/40 of the lower boundary's and 15/40 of the upper
        // one's, both taken at the same share of their own length.
        curve[size_t(m)] = {((x - c) * u.x + c * v.x) / x, ((x - c) * u.y + c * v.y) / x};
    }
    double lengthS2 = PolylineLength(s2.data(), int32_t(s2.size()));
    // The far side may differ in length, so c is scaled: 15 of 40 becomes 30 on a side of length
    // 80.
    curve[size_t(n) - 1] = PointAtArcLength(s2.data(), int32_t(s2.size()), c * lengthS2 / x);
    curve.resize(size_t(n));
    return curve;
}

int BuildDrapeGrid(int32_t columns, int32_t rows) {
    if (columns < 1 || rows < 1 || columns > DRAPE_MAX_GRID_CELLS || rows > DRAPE_MAX_GRID_CELLS)
        return 0;
    int32_t part = g_DrapeCurrentPart;
    DrapeEdgeSet& edges = g_DrapePartEdges[part];
    if (!EdgesUsable(edges)) return 0;
    size_t points = size_t(columns + 1) * size_t(rows + 1);
    auto* grid = static_cast<DrapePoint*>(AllocQuiet(points * sizeof(DrapePoint), 1));
    if (!grid) return 0;
    // This turns the stored edges themselves, and they stay turned even if the fill then fails.
    if (!CheckEdgeSetTurn(edges.points[0][0], edges.points[1][0], edges.points[2][0]))
        ReverseEdgeSet(&edges);
    if (!FillGrid(grid, columns, rows)) {
        FreeBlock(grid);
        return 0;
    }
    // The old grid is freed only now that the new one is complete, and the cell counts change with
    // it because they give the row length needed to index the points.
    FreeBlock(g_DrapePartGrid[part]);
    g_DrapePartGrid[part] = grid;
    g_DrapeGridColumns[part] = columns;
    g_DrapeGridRows[part] = rows;
    NoteDrapePartsChanged();
    return 1;
}
