// The circular bend's mapping along a row for rings of whole-pixel centre and radius, as the
// tool makes them: the source row is the point's distance from the centre rounded, and the
// source column follows from the tangent of half its angle from the arc's top, a root and one
// quotient a point instead of MapCircularBendPoint's three of each, with the same sources.
#pragma once

#include "transform/bend_geometry.h"

#include <cstdint>

// Points of image row y at `count` columns (columns[i], or left + i when columns is null) into
// sx and sy as MapCircularBendRow gives them, those beyond `reach` unmapped without their
// mapping; 0 when the current fit is not such a ring, leaving the mapping to
// MapCircularBendPoint.
int WalkCircularBendRow(const int32_t* columns, int32_t left, int32_t count, int32_t y,
                        const CircularBendReach& reach, int32_t* sx, int32_t* sy);
