/*
 * Maps points of a four-sided figure into an upright rectangle, and lays a repeated pattern over a
 * picture pixel by pixel. For the mapping, PrepareQuadToRectMap works out once what depends on the
 * figure, and MapQuadPointToRect then follows lines parallel to the sides, keeping finished legs
 * in slots the caller owns. For the pattern, a point is wrapped into one tile, its colour fetched
 * directly or through the smoothing cache, and then blended. The cache is filled cell by cell on
 * first use, so AllocTextureMapBuffer has to run before smoothing takes effect.
 */
#include "drawarea/geometry_helpers.h"

#include "drape/drape_state.h"
#include "shell/alloc.h"
#include "shell/view_toggles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

uint8_t* g_TextureMapBuffer = nullptr;

namespace {

int32_t g_TextureMapWidth = 0;
int32_t g_TextureMapHeight = 0;

// Tests the box around u and v, edges included. That is enough here because the three points lie
// on one line by construction.
int Between(const PointD& x, const PointD& u, const PointD& v) {
    return std::min(u.x, v.x) <= x.x && x.x <= std::max(u.x, v.x) && std::min(u.y, v.y) <= x.y &&
           x.y <= std::max(u.y, v.y);
}

// hypot(d, 0) is |d| exactly (C's Annex F); construction lines along a level or upright side
// meet it at every pixel, and the library call costs more than the rest of the distance.
double Distance(const PointD& a, const PointD& b) {
    double dx = a.x - b.x, dy = a.y - b.y;
    if (dy == 0) return std::fabs(dx);
    if (dx == 0) return std::fabs(dy);
    return std::hypot(dx, dy);
}

SegmentD Side(const PointD& a, const PointD& b) {
    return {a.x, a.y, b.x, b.y};
}

// How a line with the direction of a meets line b: not at all, a upright, b upright, or both
// sloped.
constexpr int kMeetNever = 0, kMeetAlongVertical = 1, kMeetOntoVertical = 2, kMeetSloped = 3;

// Only the direction of a counts, and b is taken as endless in both directions. Upright lines are
// set apart because their slope would divide by zero; a side of no length counts as upright too.
ParallelMeet PrepareParallelMeet(const SegmentD& a, const SegmentD& b) {
    ParallelMeet m = {kMeetNever, 0, 0, 0, 0, 0, 0, 0};
    int aVertical = a.x1 == a.x2, bVertical = b.x1 == b.x2;
    m.bx1 = b.x1, m.by1 = b.y1;
    if (aVertical && bVertical) return m;
    if (aVertical) {
        m.kind = kMeetAlongVertical;
        m.bdx = b.x2 - b.x1, m.bdy = b.y2 - b.y1;
        return m;
    }
    m.slopeA = (a.y2 - a.y1) / (a.x2 - a.x1);
    if (bVertical) {
        m.kind = kMeetOntoVertical;
        return m;
    }
    double slopeB = (b.y2 - b.y1) / (b.x2 - b.x1);
    if (m.slopeA == slopeB) return m;
    m.kind = kMeetSloped;
    m.bx1SlopeB = b.x1 * slopeB;
    m.slopeDifference = m.slopeA - slopeB;
    return m;
}

// from moved parallel to one line until it meets the other; 0 when it never does.
int Meet(const PointD& from, const ParallelMeet& m, PointD* out) {
    // Worked out in locals, because out may be the same point as from.
    double x, y;
    switch (m.kind) {
    case kMeetAlongVertical:
        x = from.x;
        // The divisor cannot be 0: two upright lines were already given kMeetNever.
        y = m.by1 + m.bdy * (from.x - m.bx1) / m.bdx;
        break;
    case kMeetOntoVertical:
        x = m.bx1;
        y = from.y + m.slopeA * (x - from.x);
        break;
    case kMeetSloped:
        // With slopeA 1, b running from (0, 4) to (4, 0) and from at (1, 0): x = (1 + 4 - 0) / 2 =
        // 2.5 and y = 0 + 1.5 = 1.5, which lies on b.
        x = (m.slopeA * from.x + (m.by1 - from.y) - m.bx1SlopeB) / m.slopeDifference;
        y = from.y + m.slopeA * (x - from.x);
        break;
    default:
        return 0;
    }
    *out = {x, y};
    return 1;
}

// The rest of a leg of the construction, which its first two points settle alone. In the
// first triangle the leg goes on from its second point along the far side.
void FirstTriangleLegEnd(const PointD& first, const PointD& second, const ParallelMeet& on,
                         QuadLegEnd* end) {
    *end = {1, 0, first, second, 0, 0, 0};
    PointD far;
    // The slot is already marked known with met 0, so a leg that never meets is remembered as well
    // and not tried again.
    if (!Meet(second, on, &far)) return;
    end->met = 1;
    end->total = Distance(second, first) + Distance(far, second);
}

// In the second triangle it goes on from its first point, on the diagonal, along the near side,
// and that stretch counts in the point's own part too.
void SecondTriangleLegEnd(const PointD& first, const PointD& second, const ParallelMeet& on,
                          QuadLegEnd* end) {
    *end = {1, 0, first, second, 0, 0, 0};
    PointD near;
    if (!Meet(first, on, &near)) return;
    end->met = 1;
    end->shared = Distance(first, near);
    end->total = Distance(second, first) + end->shared;
}

// Bits are compared, not values: 0.0 and -0.0 differ, which costs no more than working the leg out
// again.
bool SameBits(const PointD& a, const PointD& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A leg whose first two points are those of the last one in the slot ends as that one did.
const QuadLegEnd& RememberedLegEnd(QuadLegEnd* slot, const PointD& first, const PointD& second,
                                   const ParallelMeet& on, int secondTriangle) {
    // The line in on is not compared, so a slot must serve one leg of one map and be cleared
    // before another map uses it.
    if (slot->known && SameBits(slot->first, first) && SameBits(slot->second, second)) return *slot;
    if (secondTriangle)
        SecondTriangleLegEnd(first, second, on, slot);
    else
        FirstTriangleLegEnd(first, second, on, slot);
    return *slot;
}

// The first two points of a leg down a triangle. A meet along an upright side reads the
// point's column alone, so for the column the slot's leg started from they are its own.
int DownLegStart(const PointD& x, const ParallelMeet& toFirst, const ParallelMeet& toSecond,
                 const QuadLegEnd& slot, PointD* first, PointD* second) {
    if (toFirst.kind == kMeetAlongVertical && toSecond.kind == kMeetAlongVertical && slot.known &&
        std::memcmp(&slot.column, &x.x, sizeof x.x) == 0) {
        *first = slot.first, *second = slot.second;
        return 1;
    }
    return Meet(x, toFirst, first) && Meet(x, toSecond, second);
}

int Within(const PointD& x, const CornerBounds& b) {
    return b.minX <= x.x && x.x <= b.maxX && b.minY <= x.y && x.y <= b.maxY;
}

CornerBounds BoundsOf(const PointD& u, const PointD& v) {
    return {std::min(u.x, v.x), std::max(u.x, v.x), std::min(u.y, v.y), std::max(u.y, v.y)};
}

// Non-negative remainder.
int32_t Wrap(int64_t v, int32_t size) {
    // The % operator keeps the sign of v: -1 % 10 is -1, which becomes 9.
    int64_t r = v % size;
    return int32_t(r < 0 ? r + size : r);
}

int64_t FloorDiv(int64_t v, int32_t size) {
    // Rounds down where plain division rounds towards zero: with size 10, -1 and -10 give -1, and
    // -11 gives -2.
    return v >= 0 ? v / size : -((-v + size - 1) / size);
}

const uint8_t* PatternPixel(int32_t sx, int32_t sy) {
    // Rows are stored bottom up while sy counts from the top: in a pattern 100 high, sy 0 reads
    // row 99. Rows follow each other without padding.
    size_t row = size_t(g_DrapePatternHeight - sy - 1);
    return g_DrapePattern + (row * size_t(g_DrapePatternWidth) + size_t(sx)) * 3;
}

uint32_t PackPixel(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// The two interpolations of one channel: along the rows, then along the columns, averaged.
uint8_t SmoothChannel(int c, const uint8_t* s00, const uint8_t* s10, const uint8_t* s01, double ft,
                      double fu) {
    // With s00 100, s10 200, s01 60, ft 0.5 and fu 0.25, down is 90, across is 150 and the result
    // 120. The diagonal neighbour plays no part.
    int32_t down = int32_t((1.0 - fu) * s00[c] + fu * s01[c]);
    int32_t across = int32_t((1.0 - ft) * s00[c] + ft * s10[c]);
    return uint8_t((down + across) / 2);
}

void ComputeSmoothedCell(uint8_t* cell, int32_t tx, int32_t ty, int32_t pw, int32_t ph, int32_t sw,
                         int32_t sh) {
    // The tile cell's position in pattern pixels. With pw 4 and sw 8, tx 7 gives t 3.5: column 3
    // is mixed half and half with column 4, which wraps to 0, so the tile's edges blend into the
    // next repeat.
    double t = double(tx) * pw / sw, u = double(ty) * ph / sh;
    double ft = t - std::floor(t), fu = u - std::floor(u);
    int64_t c0 = int64_t(std::floor(t)), c1 = int64_t(std::floor(t + 1));
    int64_t r0 = int64_t(std::floor(u)), r1 = int64_t(std::floor(u + 1));
    const uint8_t* s00 = PatternPixel(Wrap(c0, pw), Wrap(r0, ph));
    const uint8_t* s10 = PatternPixel(Wrap(c1, pw), Wrap(r0, ph));
    const uint8_t* s01 = PatternPixel(Wrap(c0, pw), Wrap(r1, ph));
    for (int c = 0; c < 3; ++c)
        cell[c] = SmoothChannel(c, s00, s10, s01, ft, fu);
    // Marks the cell as computed; FetchSmoothedPatternPixel tests this byte.
    cell[3] = 1;
}

} // namespace

int IntersectParallelWithLine(const SegmentD& a, const SegmentD& b, PointD* p) {
    return Meet(*p, PrepareParallelMeet(a, b), p);
}

// In each pair the first side gives the direction and the second is the line to meet. The
// rectangle is read from three corners of q, taken as top left, bottom left and bottom right, in
// the order of the quad's corners.
QuadToRectMap PrepareQuadToRectMap(const PointD q[4], const PointD quad[4]) {
    QuadToRectMap m;
    const PointD &p0 = quad[0], &p1 = quad[1], &p2 = quad[2], &p3 = quad[3];
    m.side01 = BoundsOf(p0, p1), m.diagonal = BoundsOf(p0, p2), m.side23 = BoundsOf(p2, p3);
    SegmentD s01 = Side(p0, p1), s12 = Side(p1, p2), s23 = Side(p2, p3), s30 = Side(p3, p0);
    SegmentD diagonal = Side(p0, p2);
    m.s12OntoS01 = PrepareParallelMeet(s12, s01);
    m.s12OntoDiagonal = PrepareParallelMeet(s12, diagonal);
    m.s01OntoS12 = PrepareParallelMeet(s01, s12);
    m.s01OntoDiagonal = PrepareParallelMeet(s01, diagonal);
    m.s30OntoS23 = PrepareParallelMeet(s30, s23);
    m.s30OntoDiagonal = PrepareParallelMeet(s30, diagonal);
    m.s23OntoS30 = PrepareParallelMeet(s23, s30);
    m.s23OntoDiagonal = PrepareParallelMeet(s23, diagonal);
    m.left = q[1].x, m.right = q[2].x, m.bottom = q[1].y, m.top = q[0].y;
    return m;
}

// Moves the point parallel to the sides and turns its share of each path into a place in the
// rectangle. For the square (0,10), (0,0), (10,0), (10,10), point (2,4) is 2 along a path of 10
// across and 4 along one of 10 upwards, so left 100, right 200, bottom 0 and top 50 give (120,
// 20). It answers 0 and leaves *p alone for a point in neither triangle or a leg that never meets.
// The slots must start cleared and stay with one map.
int MapQuadPointToRect(const QuadToRectMap& m, PointD* p, QuadLegEnd across[2],
                       QuadLegEnd down[2]) {
    const PointD x = *p;
    PointD a1, a2, b1, b2;
    double d, e;
    const QuadLegEnd *acrossEnd, *downEnd;
    if (!Meet(x, m.s12OntoS01, &a1) || !Meet(x, m.s12OntoDiagonal, &a2)) return 0;
    if (Within(a1, m.side01) && Within(a2, m.diagonal) && Between(x, a1, a2)) {
        if (!DownLegStart(x, m.s01OntoS12, m.s01OntoDiagonal, down[0], &b1, &b2)) return 0;
        acrossEnd = &RememberedLegEnd(&across[0], a1, a2, m.s30OntoS23, 0);
        downEnd = &RememberedLegEnd(&down[0], b1, b2, m.s23OntoS30, 0);
        // Set after RememberedLegEnd, which resets the column whenever it works the leg out anew.
        down[0].column = x.x;
        d = Distance(x, a1);
        e = Distance(x, b1);
    } else {
        if (!Meet(x, m.s30OntoDiagonal, &a1) || !Meet(x, m.s30OntoS23, &a2)) return 0;
        if (!Within(a1, m.diagonal) || !Within(a2, m.side23) || !Between(x, a1, a2)) return 0;
        if (!DownLegStart(x, m.s23OntoDiagonal, m.s23OntoS30, down[1], &b2, &b1)) return 0;
        acrossEnd = &RememberedLegEnd(&across[1], a1, a2, m.s12OntoS01, 1);
        downEnd = &RememberedLegEnd(&down[1], b2, b1, m.s01OntoS12, 1);
        down[1].column = x.x;
        // The diagonal is not the rectangle's edge, so the stretch from there to the near side is
        // added.
        d = Distance(x, a1) + acrossEnd->shared;
        e = Distance(x, b2) + downEnd->shared;
    }
    if (!acrossEnd->met || !downEnd->met) return 0;
    double total = acrossEnd->total, totalE = downEnd->total;
    *p = {(d * m.right + (total - d) * m.left) / total,
          (e * m.top + (totalE - e) * m.bottom) / totalE};
    return 1;
}

int MapQuadPointToRect(const PointD q[4], const PointD quad[4], PointD* p) {
    // Fresh slots and a new preparation on each call suit single points; for many points of one
    // quad the prepared form saves the repeated work.
    QuadLegEnd across[2] = {}, down[2] = {};
    return MapQuadPointToRect(PrepareQuadToRectMap(q, quad), p, across, down);
}

TilePoint WrapPointIntoRepeatTile(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom) {
    if (g_DrapeDropOn || g_DrapeShiftOn)
        return WrapPointIntoDroppedTile(x, y, left, top, right, bottom);
    int32_t w = right - left + 1, h = bottom - top + 1;
    // The corners are inclusive, so 10 to 19 is 10 wide. Left of the tile the count runs back from
    // the right edge: x 7 gives 19 - 12 % 10 - 10 = 7; x 25 gives 15 % 10 = 5.
    int32_t tx = x < left ? right - (right - x) % w - left : (x - left) % w;
    int32_t ty = y < top ? bottom - (bottom - y) % h - top : (y - top) % h;
    return {tx, ty};
}

TilePoint WrapPointIntoDroppedTile(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom) {
    int32_t w = right - left + 1, h = bottom - top + 1;
    int64_t dx = int64_t(x) - left, dy = int64_t(y) - top;
    // Each tile column is moved by one more step than the one before: with h 100 and 25 percent,
    // column 3 takes 75 off dy and column -1 adds 25. The drop wins when both are on, and
    // g_DrapeShiftOn is not tested here.
    if (g_DrapeDropOn) {
        dy -= FloorDiv(dx, w) * int64_t(h * g_DrapeDropPercent / 100);
    } else {
        dx -= FloorDiv(dy, h) * int64_t(w * g_DrapeShiftPercent / 100);
    }
    return {Wrap(dx, w), Wrap(dy, h)};
}

void FetchPatternPixel(const uint8_t* picture, uint8_t* output, int32_t x, int32_t y, int32_t left,
                       int32_t top, int32_t right, int32_t bottom, int32_t pw, int32_t ph,
                       int32_t sw, int32_t sh) {
    TilePoint t = WrapPointIntoRepeatTile(x, y, left, top, right, bottom);
    // First cell maps to first pixel and last to last: with pw 5 and sw 9, t.x 8 gives 4 and 3
    // gives 1. A tile under 2 wide would divide by zero. The tile rectangle may not exceed sw by
    // sh, nor pw and ph the pattern's real size.
    int32_t sx = sw < 2 ? 0 : int32_t(int64_t(t.x) * (pw - 1) / (sw - 1));
    int32_t sy = sh < 2 ? 0 : int32_t(int64_t(t.y) * (ph - 1) / (sh - 1));
    BlendPatternPixel(picture, output, PackPixel(PatternPixel(sx, sy)));
}

void FetchSmoothedPatternPixel(const uint8_t* picture, uint8_t* output, int32_t x, int32_t y,
                               int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t pw,
                               int32_t ph, int32_t sw, int32_t sh) {
    // Without a cache of this tile's size there is nothing to smooth through.
    if (!g_DrapeSmoothen || !g_TextureMapBuffer || sw != g_TextureMapWidth ||
        sh != g_TextureMapHeight) {
        FetchPatternPixel(picture, output, x, y, left, top, right, bottom, pw, ph, sw, sh);
        return;
    }
    TilePoint t = WrapPointIntoRepeatTile(x, y, left, top, right, bottom);
    // Stored bottom up, four bytes a cell: three of colour and the mark. The mark must be 0 in a
    // new buffer, and nothing resets it later, so a changed pattern needs a new allocation.
    uint8_t* cell = g_TextureMapBuffer + ((size_t(sh - t.y - 1)) * size_t(sw) + size_t(t.x)) * 4;
    if (!cell[3]) ComputeSmoothedCell(cell, t.x, t.y, pw, ph, sw, sh);
    BlendPatternPixel(picture, output, PackPixel(cell));
}

void BlendPatternPixel(const uint8_t* picture, uint8_t* output, uint32_t pattern) {
    // With transparency on, an exactly black pattern pixel lets the picture through unchanged.
    if (g_TransparencyOn && (pattern & 0xFFFFFF) == 0) {
        std::copy(picture, picture + 3, output);
        return;
    }
    static const uint8_t kNoPart[4] = {0, 0, 0, 0};
    int32_t p = g_DrapeCurrentPart;
    // A part number out of range takes a base colour of zero, so the pattern is then added in
    // full.
    const uint8_t* part = p >= 0 && p < DRAPE_MAX_PARTS ? g_DrapePartBaseColour[p] : kNoPart;
    int32_t t = g_DrapeTransparency;
    for (int c = 0; c < 3; ++c) {
        int32_t q = int32_t((pattern >> (8 * c)) & 0xFF);
        // The pattern's difference from the part's base colour is added to the picture, then mixed
        // by percent: picture 120, pattern 80, base 100 and t 25 give a = 100 and (3000 + 7500) /
        // 100 = 105. A t of 100 keeps the picture; t has to lie in 0 to 100.
        int32_t a = std::clamp(int32_t(picture[c]) + q - int32_t(part[c]), 0, 255);
        output[c] = uint8_t((picture[c] * t + a * (100 - t)) / 100);
    }
}

int AllocTextureMapBuffer(int32_t sw, int32_t sh) {
    // An answer of 1 does not promise a buffer: with smoothing off or an empty tile nothing is
    // allocated, and an earlier buffer stays. 0 means the allocation failed, and the fetch then
    // goes unsmoothed.
    if (!g_DrapeSmoothen || sw < 1 || sh < 1) return 1;
    FreeTextureMapBuffer();
    g_TextureMapBuffer = static_cast<uint8_t*>(AllocOrWarn(size_t(sw) * size_t(sh) * 4, 1));
    if (!g_TextureMapBuffer) return 0;
    g_TextureMapWidth = sw;
    g_TextureMapHeight = sh;
    return 1;
}

void FreeTextureMapBuffer() {
    FreeBlock(g_TextureMapBuffer);
    g_TextureMapBuffer = nullptr;
    // Zero sizes go with the null buffer, so the pair never describes a block already given back.
    g_TextureMapWidth = g_TextureMapHeight = 0;
}
