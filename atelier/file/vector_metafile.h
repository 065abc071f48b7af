// Generate Vectorized WMF: the frame rectangle as an enhanced metafile in which the outlines
// of its black regions are traced, simplified to polylines, used as the clip of the frame's
// pixels and stroked in black over them. Its record stands on no card.
#pragma once

#include "platform/metafile.h"
#include "platform/types.h"

#include <cstdint>
#include <vector>

constexpr uint8_t kBorderMark = 0x80;
constexpr uint8_t kWalkMark = 0x40;
constexpr uint8_t kUpWalkMark = 0x20;

// Smallest and largest x and y of the marked pixels, all inclusive.
struct RegionBox {
    int32_t minX, minY, maxX, maxY;
};

struct ContourVertex {
    int32_t x, y;
};

LRESULT GenerateVWMFProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// 1 when the metafile was written; 0 when the frame rectangle holds no black pixel (no file)
// or the file could not be written. The marks are cleared either way.
int WriteVectorizedMetafile(const char* path);

// Marks the border pixels of the frame rectangle's black regions with kBorderMark.
RegionBox MarkRegionBorders();
void ClearContourMarks();
void DrawFrameClippedToContours(MetafileRecorder* metafile, const RegionBox& box);
void StrokeAllContours(MetafileRecorder* metafile);
void TraceContourClipPath(MetafileRecorder* metafile, int32_t x, int32_t y, bool first);
void TraceContourStrokePath(MetafileRecorder* metafile, int32_t x, int32_t y);
// The walk from the start pixel, one vertex a step; marks the pixels where steps start
// (kWalkMark on every step when strokeMarks, else on heading down, kUpWalkMark on heading up).
std::vector<ContourVertex> WalkContour(int32_t x, int32_t y, bool strokeMarks);

void DrawSimplifiedPolyline(MetafileRecorder* metafile, const ContourVertex* v, int32_t count);
bool RunWithinHalfPixel(const ContourVertex* v, int32_t count);
double PointSegmentDistance(ContourVertex start, ContourVertex end, ContourVertex point);
double PointDistance(ContourVertex a, ContourVertex b);
