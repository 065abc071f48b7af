#include "file/vector_metafile.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kDescription[] = "PN48";

uint8_t& PlaneByte(int32_t x, int32_t y) {
    return g_FramePlane[ImagePixelIndex(x, y)];
}

bool IsBlack(int32_t x, int32_t y) {
    const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

bool IsMarked(int32_t x, int32_t y) {
    const Rect& f = g_FrameRect;
    return x >= f.left && x < f.right && y >= f.top && y < f.bottom &&
           (PlaneByte(x, y) & kBorderMark);
}

bool IsBorderPixel(int32_t x, int32_t y) {
    const Rect& f = g_FrameRect;
    if (x == f.left || x == f.right - 1 || y == f.top || y == f.bottom - 1) return true;
    return !IsBlack(x - 1, y) || !IsBlack(x + 1, y) || !IsBlack(x, y - 1) || !IsBlack(x, y + 1);
}

// One step of the walk from (x, y) with the heading; answers true when the walk ends.
bool StepContour(int32_t& x, int32_t& y, int& heading, int32_t startX, int32_t startY) {
    switch (heading) {
    case 1:
        if (IsMarked(x - 1, y + 1)) {
            --x, ++y, heading = 4;
        } else if (IsMarked(x, y + 1)) {
            ++y;
            return x == startX && y == startY;
        } else {
            heading = 2;
        }
        return false;
    case 2:
        if (IsMarked(x + 1, y + 1)) {
            ++x, ++y;
            if (x == startX && y == startY) return true;
            heading = 1;
        } else if (IsMarked(x + 1, y)) {
            ++x;
        } else {
            heading = 3;
        }
        return false;
    case 3:
        if (IsMarked(x + 1, y - 1))
            ++x, --y, heading = 2;
        else if (IsMarked(x, y - 1))
            --y;
        else
            heading = 4;
        return false;
    }
    if (IsMarked(x - 1, y - 1)) {
        --x, --y, heading = 3;
    } else if (IsMarked(x - 1, y)) {
        --x;
    } else {
        if (x == startX && y == startY) return true;
        heading = 1;
    }
    return false;
}

void MarkStep(int32_t x, int32_t y, int heading, bool strokeMarks) {
    if (strokeMarks || heading == 1) PlaneByte(x, y) |= kWalkMark;
    if (!strokeMarks && heading == 3) PlaneByte(x, y) |= kUpWalkMark;
}

RegionBox BoxOf(const std::vector<ContourVertex>& vertices) {
    RegionBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const ContourVertex& v : vertices) {
        box.minX = std::min(box.minX, v.x);
        box.minY = std::min(box.minY, v.y);
        box.maxX = std::max(box.maxX, v.x);
        box.maxY = std::max(box.maxY, v.y);
    }
    return box;
}

// Runs from a walked-down pixel to the first walked-up one clear everything the outer
// contour encloses, holes included; a run without an end stops at the box's right edge.
void ClearEnclosedMarks(const RegionBox& box) {
    for (int32_t y = box.minY; y <= box.maxY; ++y)
        for (int32_t x = box.minX; x <= box.maxX; ++x) {
            if (!(PlaneByte(x, y) & kWalkMark)) continue;
            for (; x <= box.maxX; ++x) {
                bool end = PlaneByte(x, y) & kUpWalkMark;
                PlaneByte(x, y) &= 0x1F;
                if (end) break;
            }
        }
}

void ClearWalkedMarks(const RegionBox& box) {
    for (int32_t y = box.minY; y <= box.maxY; ++y)
        for (int32_t x = box.minX; x <= box.maxX; ++x)
            if (PlaneByte(x, y) & kWalkMark) PlaneByte(x, y) &= 0x1F;
}

void PathOfContour(MetafileRecorder* metafile, const std::vector<ContourVertex>& vertices) {
    MetafileBeginPath(metafile);
    DrawSimplifiedPolyline(metafile, vertices.data(), int32_t(vertices.size()));
    MetafileEndPath(metafile);
}

// The box's pixels without its last column and row, which a clip from a polygon through
// pixel positions never passes.
void CopyBoxPixels(MetafileRecorder* metafile, const RegionBox& box) {
    int32_t width = box.maxX - box.minX, height = box.maxY - box.minY;
    if (width < 1 || height < 1) return;
    int32_t stride = g_ImageWidth * 3;
    const uint8_t* bottom = g_ImageBits + ImagePixelIndex(box.minX, box.maxY - 1) * 3;
    MetafileCopyPicture(metafile, box.minX, box.minY, width, height, bottom, stride);
}

template <typename Trace> void ForEachContourStart(Trace trace) {
    const Rect& f = g_FrameRect;
    for (int32_t y = f.top; y < f.bottom; ++y)
        for (int32_t x = f.left; x < f.right; ++x)
            if (PlaneByte(x, y) & kBorderMark) trace(x, y);
}

} // namespace

RegionBox MarkRegionBorders() {
    RegionBox box{g_ImageWidth, g_ImageHeight, 0, 0};
    const Rect& f = g_FrameRect;
    for (int32_t y = f.top; y < f.bottom; ++y)
        for (int32_t x = f.left; x < f.right; ++x) {
            if (!IsBlack(x, y) || !IsBorderPixel(x, y)) continue;
            PlaneByte(x, y) |= kBorderMark;
            box.minX = std::min(box.minX, x);
            box.minY = std::min(box.minY, y);
            box.maxX = std::max(box.maxX, x);
            box.maxY = std::max(box.maxY, y);
        }
    return box;
}

void ClearContourMarks() {
    const Rect& f = g_FrameRect;
    for (int32_t y = f.top; y < f.bottom; ++y)
        for (int32_t x = f.left; x < f.right; ++x)
            PlaneByte(x, y) &= 0x1F;
}

// A walk never passes a step twice in the same state, so four steps a pixel bound it; the
// bound only guards against a plane changed under the walk.
std::vector<ContourVertex> WalkContour(int32_t x, int32_t y, bool strokeMarks) {
    const Rect& f = g_FrameRect;
    int64_t limit = 4 * int64_t(f.right - f.left) * (f.bottom - f.top) + 8;
    std::vector<ContourVertex> vertices;
    int32_t startX = x, startY = y;
    int heading = 1;
    for (int64_t step = 0; step < limit; ++step) {
        vertices.push_back({x, y});
        MarkStep(x, y, heading, strokeMarks);
        if (StepContour(x, y, heading, startX, startY)) break;
    }
    return vertices;
}

void TraceContourClipPath(MetafileRecorder* metafile, int32_t x, int32_t y, bool first) {
    std::vector<ContourVertex> vertices = WalkContour(x, y, false);
    PathOfContour(metafile, vertices);
    MetafileSelectClipPath(metafile, first ? RGN_COPY : RGN_OR);
    ClearEnclosedMarks(BoxOf(vertices));
}

void TraceContourStrokePath(MetafileRecorder* metafile, int32_t x, int32_t y) {
    std::vector<ContourVertex> vertices = WalkContour(x, y, true);
    PathOfContour(metafile, vertices);
    MetafileStrokePath(metafile);
    ClearWalkedMarks(BoxOf(vertices));
}

void DrawFrameClippedToContours(MetafileRecorder* metafile, const RegionBox& box) {
    MetafileRemoveClip(metafile);
    bool first = true;
    ForEachContourStart([&](int32_t x, int32_t y) {
        TraceContourClipPath(metafile, x, y, first);
        first = false;
    });
    CopyBoxPixels(metafile, box);
    MetafileRemoveClip(metafile);
}

void StrokeAllContours(MetafileRecorder* metafile) {
    ForEachContourStart([&](int32_t x, int32_t y) { TraceContourStrokePath(metafile, x, y); });
}

int WriteVectorizedMetafile(const char* path) {
    RegionBox box = MarkRegionBorders();
    if (box.minX >= g_ImageWidth) return 0;
    MetafileRecorder* metafile = CreateMetafile(path, kDescription);
    if (!metafile) {
        ClearContourMarks();
        return 0;
    }
    DrawFrameClippedToContours(metafile, box);
    ClearContourMarks();
    MarkRegionBorders();
    StrokeAllContours(metafile);
    ClearContourMarks();
    return CloseMetafile(metafile);
}

double PointDistance(ContourVertex a, ContourVertex b) {
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

double PointSegmentDistance(ContourVertex start, ContourVertex end, ContourVertex point) {
    double dx = double(end.x) - start.x, dy = double(end.y) - start.y;
    double length = dx * dx + dy * dy;
    if (length == 0) return PointDistance(start, point);
    double t = ((double(point.x) - start.x) * dx + (double(point.y) - start.y) * dy) / length;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(start.x + t * dx - point.x, start.y + t * dy - point.y);
}

bool RunWithinHalfPixel(const ContourVertex* v, int32_t count) {
    for (int32_t i = 1; i < count - 1; ++i)
        if (PointSegmentDistance(v[0], v[count - 1], v[i]) > 0.5) return false;
    return true;
}

void DrawSimplifiedPolyline(MetafileRecorder* metafile, const ContourVertex* v, int32_t count) {
    if (count < 1) return;
    MetafileMoveTo(metafile, v[0].x, v[0].y);
    int32_t b = 0;
    while (b < count - 1) {
        int32_t e = count - 1;
        while (e > b && !RunWithinHalfPixel(v + b, e - b + 1))
            --e;
        MetafileLineTo(metafile, v[e].x, v[e].y);
        b = e + 1;
    }
    MetafileLineTo(metafile, v[count - 1].x, v[count - 1].y);
}
