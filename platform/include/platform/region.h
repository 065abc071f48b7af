// Regions (sets of device pixels) and the clip of a context.
#pragma once

#include "platform/types.h"

// Region kinds, as CombineRegion and the clip calls answer them.
constexpr int REGION_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

RegionHandle CreateRectRegion(int left, int top, int right, int bottom);
// The union of `count` rectangles (count 0: an empty region).
RegionHandle CreateRegionFromRects(const Rect* rects, int count);
// The pixels the polygon covers when filled with the fill mode (ALTERNATE or WINDING).
RegionHandle CreatePolygonRegion(const Point* points, int count, int fillMode);
// The area of the context's closed path in device pixels; consumes the path.
RegionHandle PathToRegion(DcHandle dc);

// dest = a op b (RGN_COPY: a). dest may be a or b. Answers the kind of the result.
int CombineRegion(RegionHandle dest, RegionHandle a, RegionHandle b, int op);
bool OffsetRegion(RegionHandle region, int dx, int dy);
bool PointInRegion(RegionHandle region, int x, int y);
bool EqualRegions(RegionHandle a, RegionHandle b);
// Answers the kind; `box` gets the bounds (all zero when empty).
int GetRegionBox(RegionHandle region, Rect* box);
// Disjoint rectangles, rows from top to bottom. Answers the number of rectangles (also
// when more than `capacity`, writing only `capacity`); -1 for a bad handle.
int GetRegionRects(RegionHandle region, Rect* rects, int capacity);

// Clipping. Clip regions are in device pixels; rectangles in logical units.
// Null region: no clip. The region is copied.
int SelectClipRegion(DcHandle dc, RegionHandle region);
int ExcludeClipRect(DcHandle dc, int left, int top, int right, int bottom);
int IntersectClipRect(DcHandle dc, int left, int top, int right, int bottom);
// Combines the context's closed path (device pixels) with the clip; consumes the path.
int SelectClipPath(DcHandle dc, int op);
// Bounds of the drawable area in logical units. Answers the kind.
int GetClipBox(DcHandle dc, Rect* box);
// Copies the clip into `region`; answers 0 without a clip, 1 with one, -1 on error.
int GetClipRegion(DcHandle dc, RegionHandle region);
// Fills the region (device pixels) with the brush.
bool FillRegion(DcHandle dc, RegionHandle region, BrushHandle brush);
