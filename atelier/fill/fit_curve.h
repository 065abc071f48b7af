// Fit Pattern To Curve's band: the framed content laid along the smooth curve through three
// points, its columns following one another along the curve (repeated every frame width of arc
// length, or stretched once over the whole curve) and its rows across the band, whose width is
// the frame's height. The pattern is read from the undo copy.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

// How a pass walks: 0 measures only; 1 and 2 paint from the first point (2 resized), 3 and 4
// from the last (4 resized).
constexpr int32_t kFitMeasure = 0;
constexpr int32_t kFitFromBeginning = 1;
constexpr int32_t kFitFromBeginningResized = 2;
constexpr int32_t kFitFromEnd = 3;
constexpr int32_t kFitFromEndResized = 4;

// The running arc length of a pass and the rounded total of the measuring pass.
extern double g_FitCurveLength;
extern int32_t g_FitCurveLengthRounded;

// Fits the pattern along the curve: first, second and third are the clicks; middleIsThird 1
// makes the third click the middle point (Drag Middle Point), 0 the second (Drag End Point).
// fromEnd and resize are the options. Answers 0 when nothing was fitted (collinear points, no
// frame, no memory). The caller takes the snapshot with the frame in the undo copy first.
int FitPatternToCurve(Point first, Point second, Point third, int32_t middleIsThird,
                      int32_t fromEnd, int32_t resize);

// The frame column and row that a point of the band shows: s is the arc length, t in 0 .. 1 the
// place on the cross line from the outer edge (0) to the curve (1).
int32_t FitPatternColumn(double s, int32_t kind);
int32_t FitPatternRow(double t);
