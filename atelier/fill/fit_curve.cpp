#include "fill/fit_curve.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "tools/curve_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

double g_FitCurveLength = 0;
int32_t g_FitCurveLengthRounded = 0;

namespace {

// The columns each image row got from the current cross line and from the one before, with
// the rows each touches, so a step visits only those rows.
struct FitRowSpans {
    int32_t* curLeft;
    int32_t* curRight;
    int32_t* prevLeft;
    int32_t* prevRight;
    int32_t curTop, curBottom, prevTop, prevBottom;
};

struct FitPass {
    int32_t kind;
    double bandWidth;
    int32_t haveEdge;
    CurveVector lastInner, lastOuter;
    FitRowSpans spans;
};

int32_t* g_FitSpanBlock = nullptr;

CurveVector PointAt(const QuadraticPiece& q, double u) {
    return {q.s.x + q.b.x * u + q.a.x * u * u, q.s.y + q.b.y * u + q.a.y * u * u};
}

CurveVector TangentAt(const QuadraticPiece& q, double u) {
    return {q.b.x + 2 * q.a.x * u, q.b.y + 2 * q.a.y * u};
}

double Distance(CurveVector a, CurveVector b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// 1 when a and b lie on opposite sides of the curve at p, seen across the band.
int PointsOnOppositeSides(CurveVector p, CurveVector a, CurveVector b) {
    return (a.x - p.x) * (b.x - p.x) + (a.y - p.y) * (b.y - p.y) < 0;
}

// The outer edge point of curve point p: the band starts left of the walking direction, then
// keeps the side of the last outer edge point, so it never jumps across the curve.
CurveVector FitBandEdgePoint(const FitPass& pass, CurveVector p, CurveVector tangent) {
    double length = std::hypot(tangent.x, tangent.y);
    if (length == 0) {
        if (!pass.haveEdge) return {p.x, p.y - pass.bandWidth};
        return {p.x + pass.lastOuter.x - pass.lastInner.x,
                p.y + pass.lastOuter.y - pass.lastInner.y};
    }
    double f = pass.bandWidth / length;
    CurveVector outer = {p.x + tangent.y * f, p.y - tangent.x * f};
    if (pass.haveEdge && PointsOnOppositeSides(p, outer, pass.lastOuter))
        outer = {p.x - tangent.y * f, p.y + tangent.x * f};
    return outer;
}

void EmptyRows(int32_t* left, int32_t* right, int32_t top, int32_t bottom) {
    for (int32_t y = top; y <= bottom; ++y) {
        left[y] = g_ImageWidth + 1;
        right[y] = -1;
    }
}

int AllocFitSpans(FitRowSpans* s) {
    size_t rows = size_t(g_ImageHeight);
    g_FitSpanBlock = static_cast<int32_t*>(AllocOrWarn(rows * 4 * sizeof(int32_t), 0));
    if (!g_FitSpanBlock) return 0;
    s->curLeft = g_FitSpanBlock;
    s->curRight = s->curLeft + rows;
    s->prevLeft = s->curRight + rows;
    s->prevRight = s->prevLeft + rows;
    EmptyRows(s->curLeft, s->curRight, 0, g_ImageHeight - 1);
    EmptyRows(s->prevLeft, s->prevRight, 0, g_ImageHeight - 1);
    s->curTop = s->prevTop = g_ImageHeight;
    s->curBottom = s->prevBottom = -1;
    return 1;
}

void FreeFitSpans() {
    FreeBlock(g_FitSpanBlock);
    g_FitSpanBlock = nullptr;
}

void ExtendFitRowSpan(FitRowSpans& s, int32_t x, int32_t y) {
    s.curLeft[y] = std::min(s.curLeft[y], x);
    s.curRight[y] = std::max(s.curRight[y], x);
    s.curTop = std::min(s.curTop, y);
    s.curBottom = std::max(s.curBottom, y);
}

uint8_t* ImagePixel(int32_t x, int32_t y) {
    return g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
}

void PlotFitPixel(FitRowSpans& s, double x, double y, const uint8_t* colour) {
    double rx = std::floor(x + 0.5), ry = std::floor(y + 0.5);
    if (rx < 0 || ry < 0 || rx >= g_ImageWidth || ry >= g_ImageHeight) return;
    int32_t px = int32_t(rx), py = int32_t(ry);
    SaveUndoRowSpan(&g_UndoRowSpans[py], px, px, py);
    std::memcpy(ImagePixel(px, py), colour, kBytesPerPixel);
    ExtendFitRowSpan(s, px, py);
}

// From the outer edge point a to the curve point c, one pixel at a time along the longer axis
// so that no row or column it crosses is missed, the last step shorter to end on c. The whole
// line samples one pattern column.
void DrawFitCrossLine(FitPass& pass, CurveVector a, CurveVector c) {
    double dx = c.x - a.x, dy = c.y - a.y;
    double longer = std::max(std::fabs(dx), std::fabs(dy));
    int32_t steps = int32_t(std::ceil(longer));
    int32_t column = FitPatternColumn(g_FitCurveLength, pass.kind);
    for (int32_t i = 0; i <= steps; ++i) {
        double t = i < steps ? i / longer : 1.0;
        const uint8_t* colour =
            g_UndoBits + ImagePixelIndex(column, FitPatternRow(t)) * kBytesPerPixel;
        PlotFitPixel(pass.spans, a.x + dx * t, a.y + dy * t, colour);
    }
}

void FillGap(int32_t from, int32_t to, int32_t y, const uint8_t* colour) {
    SaveUndoRowSpan(&g_UndoRowSpans[y], from, to, y);
    for (int32_t x = from; x <= to; ++x)
        std::memcpy(ImagePixel(x, y), colour, kBytesPerPixel);
}

// Where the cross lines fan out on the outside of a bend, a row's pixels between the last
// line and this one take the colour of this line's pixel next to the gap.
void FillFitSpanGaps(const FitRowSpans& s) {
    int32_t top = std::max(s.curTop, s.prevTop), bottom = std::min(s.curBottom, s.prevBottom);
    for (int32_t y = top; y <= bottom; ++y) {
        if (s.curRight[y] < 0 || s.prevRight[y] < 0) continue;
        if (s.curRight[y] + 1 < s.prevLeft[y]) {
            uint8_t colour[kBytesPerPixel];
            std::memcpy(colour, ImagePixel(s.curRight[y], y), kBytesPerPixel);
            FillGap(s.curRight[y] + 1, s.prevLeft[y] - 1, y, colour);
        } else if (s.prevRight[y] + 1 < s.curLeft[y]) {
            uint8_t colour[kBytesPerPixel];
            std::memcpy(colour, ImagePixel(s.curLeft[y], y), kBytesPerPixel);
            FillGap(s.prevRight[y] + 1, s.curLeft[y] - 1, y, colour);
        }
    }
}

void SaveAndResetFitSpans(FitRowSpans& s) {
    std::swap(s.curLeft, s.prevLeft);
    std::swap(s.curRight, s.prevRight);
    std::swap(s.curTop, s.prevTop);
    std::swap(s.curBottom, s.prevBottom);
    EmptyRows(s.curLeft, s.curRight, s.curTop, s.curBottom);
    s.curTop = g_ImageHeight;
    s.curBottom = -1;
}

// One point of the walk: the length grows by the longer of the two edges' moves, and a
// painting pass lays the cross line there.
void VisitFitPoint(FitPass& pass, CurveVector p, CurveVector tangent) {
    CurveVector outer = FitBandEdgePoint(pass, p, tangent);
    if (pass.haveEdge)
        g_FitCurveLength += std::max(Distance(p, pass.lastInner), Distance(outer, pass.lastOuter));
    pass.lastInner = p;
    pass.lastOuter = outer;
    pass.haveEdge = 1;
    if (pass.kind == kFitMeasure) return;
    DrawFitCrossLine(pass, outer, p);
    FillFitSpanGaps(pass.spans);
    SaveAndResetFitSpans(pass.spans);
}

// Unit steps in x or y along the piece, then its exact end point.
void WalkFitCurvePiece(FitPass& pass, const QuadraticPiece& q) {
    CurveVector p = q.s;
    double u = 0;
    while (StepQuadraticInX(q, &p, &u, 1) || StepQuadraticInX(q, &p, &u, -1) ||
           StepQuadraticInY(q, &p, &u, 1) || StepQuadraticInY(q, &p, &u, -1))
        VisitFitPoint(pass, p, TangentAt(q, u));
    VisitFitPoint(pass, PointAt(q, 1), TangentAt(q, 1));
}

// The two parabolic pieces of the curve through the points, walked from p0 through p1 to p2,
// as the Curve tool draws them; a piece that no parabola fits is marked invalid.
struct FitCurvePieces {
    QuadraticPiece piece[2];
    int32_t valid[2];
};

FitCurvePieces FitCurvePiecesThrough(Point p0, Point p1, Point p2) {
    CurveVector a = {double(p0.x), double(p0.y)}, m = {double(p1.x), double(p1.y)};
    CurveVector e = {double(p2.x), double(p2.y)};
    FitCurvePieces out = {};
    out.valid[0] = EndSegmentPiece(a, m, e, &out.piece[0]);
    QuadraticPiece last;
    out.valid[1] = EndSegmentPiece(e, m, a, &last);
    if (out.valid[1]) out.piece[1] = ReversedPiece(last);
    return out;
}

// A pass over both pieces: the second continues the first's length and band side.
void RunFitPass(const FitCurvePieces& pieces, int32_t kind, FitRowSpans* spans) {
    g_FitCurveLength = 0;
    FitPass pass = {kind, double(g_FrameRect.bottom - g_FrameRect.top), 0, {}, {}, *spans};
    for (int i = 0; i < 2; ++i) {
        if (!pieces.valid[i]) continue;
        if (!pass.haveEdge) VisitFitPoint(pass, pieces.piece[i].s, TangentAt(pieces.piece[i], 0));
        WalkFitCurvePiece(pass, pieces.piece[i]);
    }
    *spans = pass.spans;
}

int64_t RoundedLength(double s) {
    return int64_t(std::floor(s + 0.5));
}

} // namespace

int32_t FitPatternColumn(double s, int32_t kind) {
    const Rect& f = g_FrameRect;
    int64_t width = f.right - f.left, k = std::max<int64_t>(RoundedLength(s), 0);
    int64_t total = g_FitCurveLengthRounded;
    int64_t offset = 0;
    if (kind == kFitFromBeginningResized || kind == kFitFromEndResized) {
        if (total > 0) offset = std::min(k, total) * (width - 1) / total;
    } else {
        offset = k % width;
    }
    if (kind == kFitFromEnd || kind == kFitFromEndResized) return int32_t(f.right - 1 - offset);
    return int32_t(f.left + offset);
}

int32_t FitPatternRow(double t) {
    const Rect& f = g_FrameRect;
    return f.top + int32_t(std::floor(t * (f.bottom - f.top - 1) + 0.5));
}

int FitPatternToCurve(Point first, Point second, Point third, int32_t middleIsThird,
                      int32_t fromEnd, int32_t resize) {
    const Rect& f = g_FrameRect;
    if (f.left == -1 || f.right <= f.left || f.bottom <= f.top || !g_UndoBits) return 0;
    Point points[3] = {first, middleIsThird ? third : second, middleIsThird ? second : third};
    g_CurvePointCount = 3;
    PruneCollinearPoints(points);
    if (g_CurvePointCount < 3) return 0;
    if (fromEnd) std::swap(points[0], points[2]);
    FitCurvePieces pieces = FitCurvePiecesThrough(points[0], points[1], points[2]);
    FitRowSpans spans;
    if (!AllocFitSpans(&spans)) return 0;
    if (resize) {
        RunFitPass(pieces, kFitMeasure, &spans);
        g_FitCurveLengthRounded = int32_t(RoundedLength(g_FitCurveLength));
    }
    int32_t kind = fromEnd ? (resize ? kFitFromEndResized : kFitFromEnd)
                           : (resize ? kFitFromBeginningResized : kFitFromBeginning);
    RunFitPass(pieces, kind, &spans);
    FreeFitSpans();
    return 1;
}
