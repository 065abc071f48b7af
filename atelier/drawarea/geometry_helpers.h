// Geometry shared by the warping tools and the draped-pattern preview: quadrilateral to
// rectangle mapping, repeat-tile wrapping, pattern fetches and the blend into a picture pixel.
#pragma once

#include <cstdint>

// floor(v) for the coordinates the rasterisers meet, without a library call in the hot loops.
inline int64_t FloorToInt(double v) {
    auto i = int64_t(v);
    return double(i) > v ? i - 1 : i;
}

struct PointD {
    double x;
    double y;
};

struct SegmentD {
    double x1, y1, x2, y2;
};

struct TilePoint {
    int32_t x;
    int32_t y;
};

// Cache of smoothed pattern samples: 4 bytes a tile point (Blue, Green, Red, 1 once computed),
// rows bottom-up. Null unless smoothing is on while a fill preview runs.
extern uint8_t* g_TextureMapBuffer;

// Where lines parallel to side a meet the line through b, with what does not depend on the
// point worked out once: a writer carries every pixel of a frame through eight of these.
struct ParallelMeet {
    int kind;
    double slopeA;
    double bx1, by1, bdx, bdy;
    double bx1SlopeB, slopeDifference;
};

// Replaces *p by where the line through it parallel to a meets the line through b; 0 when the
// two are parallel (p unchanged).
int IntersectParallelWithLine(const SegmentD& a, const SegmentD& b, PointD* p);

struct CornerBounds {
    double minX, maxX, minY, maxY;
};

// The construction lines of one quadrilateral, for mapping many points, and the boxes of the
// sides and diagonal that a point's construction must meet within.
struct QuadToRectMap {
    CornerBounds side01, diagonal, side23;
    ParallelMeet s12OntoS01, s12OntoDiagonal, s01OntoS12, s01OntoDiagonal;
    ParallelMeet s30OntoS23, s30OntoDiagonal, s23OntoS30, s23OntoDiagonal;
    double left, right, bottom, top;
};

// q: rectangle corners top-left, bottom-left, bottom-right, top-right (q[1].x left, q[2].x
// right, q[1].y bottom, q[0].y top); quad: the quadrilateral's corners in the same order.
QuadToRectMap PrepareQuadToRectMap(const PointD q[4], const PointD quad[4]);

// What a leg of the construction gives past its first two points: its whole length, the
// stretch it shares with the point's own part, and met 0 when it meets nothing; column: the
// x of the point a leg down a triangle last started from.
struct QuadLegEnd {
    int known, met;
    PointD first, second;
    double total, shared, column;
};

// Replaces a point inside the quadrilateral by the matching rectangle point; 0 (p unchanged)
// when it lies outside or a construction line meets nothing. across and down hold two leg
// ends each (one a triangle), zeroed at first, from the points mapped before: the legs across
// follow the top or bottom side, level in most shapes, so they come again along a row; those
// down follow an upright left or right side down a column.
int MapQuadPointToRect(const QuadToRectMap& m, PointD* p, QuadLegEnd across[2], QuadLegEnd down[2]);
// The same for one point.
int MapQuadPointToRect(const PointD q[4], const PointD quad[4], PointD* p);

// Tile given inclusive; drop or shift applied when switched on.
TilePoint WrapPointIntoRepeatTile(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom);
TilePoint WrapPointIntoDroppedTile(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom);

// The nearest pattern sample of (x, y) in a tile of sw x sh scaled from the pw x ph pattern,
// blended with the picture pixel into the output pixel.
void FetchPatternPixel(const uint8_t* picture, uint8_t* output, int32_t x, int32_t y, int32_t left,
                       int32_t top, int32_t right, int32_t bottom, int32_t pw, int32_t ph,
                       int32_t sw, int32_t sh);
// The same through the smoothed cache; the nearest fetch while smoothing is off.
void FetchSmoothedPatternPixel(const uint8_t* picture, uint8_t* output, int32_t x, int32_t y,
                               int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t pw,
                               int32_t ph, int32_t sw, int32_t sh);
// pattern: Blue in the low byte, then Green, Red. Writes the output's first three bytes.
void BlendPatternPixel(const uint8_t* picture, uint8_t* output, uint32_t pattern);

// Allocates the zeroed cache for a sw x sh tile when smoothing is on; answers 0 on failure.
int AllocTextureMapBuffer(int32_t sw, int32_t sh);
void FreeTextureMapBuffer();
