#include "drape/drape_mask_draw.h"

#include "colour/colour_state.h"
#include "drape/drape_editor_state.h"
#include "drape/draping_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "frame/frame_settings.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kOutsideMark = 0x80;
constexpr uint8_t kScratch = 0x40 | 0x80;
constexpr uint8_t kOtherOutline = 0x20;
constexpr Rect kNoRect = {-1, -1, -1, -1};
// A slanted Area piece is redrawn in bands of rows, each only as wide as the piece is there: a
// fit view of its whole box reads far more picture rows than it shows. Each refresh costs a few
// microseconds of its own, so a band is never shorter than kMinBandRows.
constexpr int32_t kBandColumns = 32, kMinBandRows = 256;

// Where the mask view may differ from the current part's mask, and where the mesh was drawn
// (a dragged grid point may leave the part box).
Rect s_viewStale = kNoRect;
int s_viewShowsOthers = 0;
Rect s_meshDrawn = kNoRect;
// What the last mesh drawing left in s_meshMask: inside s_meshCleared its mesh bits are exactly
// s_meshPoints, all of which lie inside s_meshDrawn. Only that drawing writes bit 0x04, so this
// holds until a whole mask is replaced (ForgetDrawnMesh).
const uint8_t* s_meshMask = nullptr;
Rect s_meshCleared = kNoRect;
std::vector<size_t> s_meshPoints;
// A mesh dragged far across a large picture is not recorded beyond this (32 MB of points).
constexpr size_t kMaxRecordedMeshPoints = size_t(1) << 22;

size_t PlaneIndex(int32_t x, int32_t y) {
    return size_t(g_DrapePictureHeight - 1 - y) * size_t(g_DrapePictureWidth) + size_t(x);
}

uint8_t* CurrentMask() {
    return g_DrapePartMask[g_DrapeCurrentPart];
}

// The union of two inclusive rectangles; left -1 is none.
Rect UniteRects(Rect a, Rect b) {
    if (a.left == -1) return b;
    if (b.left == -1) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Clamped to the picture; left -1 when nothing is left.
Rect ClampToPicture(Rect r) {
    if (r.left == -1) return r;
    r = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g_DrapePictureWidth - 1),
         std::min(r.bottom, g_DrapePictureHeight - 1)};
    return r.left > r.right || r.top > r.bottom ? kNoRect : r;
}

template <typename RowSpan>
void ForEachSpan(const Rect& changed, const RowSpanPair* spans, RowSpan apply) {
    for (int32_t row = std::max(changed.top, 0);
         row < std::min(changed.bottom, g_DrapePictureHeight); ++row) {
        apply(spans[row].left1, spans[row].right1, row);
        apply(spans[row].left2, spans[row].right2, row);
    }
}

// Columns left .. right of one row, clamped into the picture.
template <typename Pixel> void ApplyToSpan(int32_t left, int32_t right, int32_t row, Pixel apply) {
    left = std::max(left, 0);
    right = std::min(right, g_DrapePictureWidth - 1);
    if (right < left) return;
    apply(PlaneIndex(left, row), size_t(right - left + 1));
}

// Rows per band for a piece in `box`: about kBandColumns columns of its slant.
int32_t RefreshBandRows(const Rect& box) {
    int64_t rows = box.bottom - box.top + 1, columns = box.right - box.left + 1;
    return int32_t(std::max<int64_t>(kMinBandRows, rows * kBandColumns / columns));
}

template <typename Pixel> void ApplyToSpans(const RowSpanPair& spans, int32_t row, Pixel apply) {
    ApplyToSpan(spans.left1, spans.right1, row, apply);
    ApplyToSpan(spans.left2, spans.right2, row, apply);
}

struct SavedPen {
    uint8_t colour[4];
    int32_t width;
};

SavedPen SetPen(Colour colour) {
    SavedPen saved;
    std::memcpy(saved.colour, g_CurrentColour, 4);
    saved.width = g_PenWidth;
    g_CurrentColour[0] = uint8_t(colour >> 16);
    g_CurrentColour[1] = uint8_t(colour >> 8);
    g_CurrentColour[2] = uint8_t(colour);
    g_PenWidth = 1;
    return saved;
}

void RestorePen(const SavedPen& saved) {
    std::memcpy(g_CurrentColour, saved.colour, 4);
    g_PenWidth = saved.width;
}

Rect RasteriseOnPicture(RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ResetShapeSpans();
    Rect changed;
    RasterisePenSegment(&changed, spans, x1, y1, x2, y2, 0, 0, g_DrapePictureWidth - 1,
                        g_DrapePictureHeight - 1);
    return changed;
}

// The view shows g_DrapeMaskView, which the caller rebuilds and redraws afterwards. Answers the
// inclusive box of the mask pixels written, left -1 for none.
Rect ChangeOutline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, RowSpanPair* spans, int set) {
    uint8_t* mask = CurrentMask();
    if (!mask || !spans) return kNoRect;
    SavedPen saved = SetPen(g_FrameColour);
    Rect changed = RasteriseOnPicture(spans, x1, y1, x2, y2);
    Rect written = kNoRect;
    ForEachSpan(changed, spans, [&](int32_t left, int32_t right, int32_t row) {
        ApplyToSpan(left, right, row, [&](size_t at, size_t n) {
            int32_t first = int32_t(at % size_t(g_DrapePictureWidth));
            written = UniteRects(written, {first, row, first + int32_t(n) - 1, row});
            for (size_t i = 0; i < n; ++i)
                mask[at + i] = set ? mask[at + i] | kDrapeMaskOutline
                                   : mask[at + i] & uint8_t(~kDrapeMaskOutline);
        });
    });
    RestorePen(saved);
    return written;
}

// The region a full refresh rebuilds: the boxes the current part's mask may have changed in,
// and what the view was last rebuilt over.
Rect StaleViewRect() {
    return UniteRects(g_DrapePartBox[g_DrapeCurrentPart],
                      UniteRects(g_DrapeAreaBox, UniteRects(s_viewStale, s_meshDrawn)));
}

// Marks with 0x80 every pixel of the box reachable from outside the box without crossing the
// outline (4-connected, so a diagonal outline step still closes).
void MarkOutsideOfOutline(uint8_t* mask, const Rect& box) {
    std::vector<Point> seeds;
    auto open = [&](int32_t x, int32_t y) {
        return !(mask[PlaneIndex(x, y)] & (kDrapeMaskOutline | kOutsideMark));
    };
    for (int32_t x = box.left; x <= box.right; ++x)
        seeds.push_back({x, box.top}), seeds.push_back({x, box.bottom});
    for (int32_t y = box.top; y <= box.bottom; ++y)
        seeds.push_back({box.left, y}), seeds.push_back({box.right, y});
    while (!seeds.empty()) {
        Point s = seeds.back();
        seeds.pop_back();
        if (!open(s.x, s.y)) continue;
        int32_t l = s.x, r = s.x;
        while (l > box.left && open(l - 1, s.y))
            --l;
        while (r < box.right && open(r + 1, s.y))
            ++r;
        for (int32_t x = l; x <= r; ++x)
            mask[PlaneIndex(x, s.y)] |= kOutsideMark;
        for (int32_t y : {s.y - 1, s.y + 1}) {
            if (y < box.top || y > box.bottom) continue;
            for (int32_t x = l; x <= r; ++x)
                if (open(x, y) && (x == l || !open(x - 1, y))) seeds.push_back({x, y});
        }
    }
}

// The picture's mask plane seen from its top row down, for plotting without a per-pixel index;
// each point plotted is recorded.
struct MeshPlane {
    uint8_t* base;
    uint8_t* top;
    size_t stride;
    double width, height;
};

MeshPlane MeshPlaneOf(uint8_t* mask) {
    size_t stride = size_t(g_DrapePictureWidth);
    return {mask, mask + size_t(g_DrapePictureHeight - 1) * stride, stride,
            double(g_DrapePictureWidth), double(g_DrapePictureHeight)};
}

// The point rounded half up; since floor(t) < 0 exactly when t < 0 and floor(t) >= n exactly when
// t >= n, the bounds are tested before rounding and truncation rounds the rest.
inline void PlotMeshPoint(const MeshPlane& plane, double x, double y) {
    double tx = x + 0.5, ty = y + 0.5;
    if (!(tx >= 0 && ty >= 0 && tx < plane.width && ty < plane.height)) return;
    uint8_t* at = plane.top - size_t(int32_t(ty)) * plane.stride + int32_t(tx);
    *at |= kDrapeMaskMesh;
    if (s_meshPoints.size() < kMaxRecordedMeshPoints)
        s_meshPoints.push_back(size_t(at - plane.base));
}

void PlotMeshLine(const MeshPlane& plane, DrapePoint p, DrapePoint q) {
    if (q.x < p.x) std::swap(p, q);
    double dx = q.x - p.x, dy = q.y - p.y;
    if (dx == 0) {
        double y0 = std::min(p.y, q.y);
        for (int32_t i = 0; i < int32_t(std::fabs(dy) + 1); ++i)
            PlotMeshPoint(plane, p.x, y0 + i);
        return;
    }
    double steps = std::max(std::fabs(dx), std::fabs(dy));
    double sx = dx / steps, sy = dy / steps;
    for (int32_t i = 0; i < int32_t(steps) + 1; ++i)
        PlotMeshPoint(plane, p.x + sx * i, p.y + sy * i);
}

// The bounds of the grid points, rounded outwards.
Rect GridBounds(const DrapePoint* grid, size_t count) {
    Rect r = kNoRect;
    for (size_t i = 0; i < count; ++i) {
        Rect p = {int32_t(std::floor(grid[i].x)), int32_t(std::floor(grid[i].y)),
                  int32_t(std::ceil(grid[i].x)) + 1, int32_t(std::ceil(grid[i].y)) + 1};
        r = UniteRects(r, p);
    }
    return r;
}

void ClearMeshSpan(uint8_t* mask, int32_t y, int32_t left, int32_t right) {
    uint8_t* row = mask + PlaneIndex(left, y);
    for (int32_t x = 0; x <= right - left; ++x)
        row[x] &= uint8_t(~kDrapeMaskMesh);
}

// Bit 0x04 off over r. Where the last drawing on this mask cleared, only the points it plotted
// can hold the bit: they are cleared one by one instead of every byte.
void ClearMeshBits(uint8_t* mask, Rect r) {
    r = ClampToPicture(r);
    Rect kept = s_meshMask == mask ? s_meshCleared : kNoRect;
    for (int32_t y = r.top; r.left != -1 && y <= r.bottom; ++y) {
        if (kept.left == -1 || y < kept.top || y > kept.bottom) {
            ClearMeshSpan(mask, y, r.left, r.right);
            continue;
        }
        if (r.left < kept.left) ClearMeshSpan(mask, y, r.left, std::min(r.right, kept.left - 1));
        if (r.right > kept.right) ClearMeshSpan(mask, y, std::max(r.left, kept.right + 1), r.right);
    }
    if (kept.left != -1)
        for (size_t at : s_meshPoints)
            mask[at] &= uint8_t(~kDrapeMaskMesh);
    s_meshPoints.clear();
    s_meshMask = mask;
    s_meshCleared = r;
}

void CopyMaskRows(uint8_t* view, const uint8_t* mask, Rect r) {
    r = ClampToPicture(r);
    if (r.left == -1) return;
    size_t n = size_t(r.right - r.left + 1);
    for (int32_t y = r.top; y <= r.bottom; ++y)
        std::memcpy(view + PlaneIndex(r.left, y), mask + PlaneIndex(r.left, y), n);
}

void ShowOutlines(uint8_t* view) {
    size_t n = size_t(g_DrapePictureWidth) * size_t(g_DrapePictureHeight);
    std::memset(view, 0, n);
    for (int32_t part = 0; part < g_DrapePartCount; ++part) {
        const uint8_t* mask = g_DrapePartMask[part];
        if (!mask) continue;
        uint8_t value = part == g_DrapeCurrentPart ? kDrapeMaskOutline : kOtherOutline;
        for (size_t i = 0; i < n; ++i)
            if (mask[i] & kDrapeMaskOutline) view[i] = value;
    }
}

} // namespace

Rect DrawAreaSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, RowSpanPair* spans) {
    return ChangeOutline(x1, y1, x2, y2, spans, 1);
}

void EraseAreaSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, RowSpanPair* spans) {
    ChangeOutline(x1, y1, x2, y2, spans, 0);
}

void FillAreaInterior(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    uint8_t* mask = CurrentMask();
    Rect box = ClampToPicture({left, top, right, bottom});
    if (!mask || box.left == -1) return;
    MarkOutsideOfOutline(mask, box);
    for (int32_t y = box.top; y <= box.bottom; ++y) {
        uint8_t* row = mask + PlaneIndex(box.left, y);
        for (int32_t x = 0; x <= box.right - box.left; ++x) {
            uint8_t v = row[x];
            row[x] = (v & kOutsideMark) ? uint8_t(v & ~kScratch)
                                        : uint8_t((v & ~kScratch) | kDrapeMaskInside);
        }
    }
}

void DrawGridMesh(int32_t column, int32_t row) {
    int32_t part = g_DrapeCurrentPart;
    uint8_t* mask = CurrentMask();
    const DrapePoint* grid = g_DrapePartGrid[part];
    if (!mask) return;
    int32_t columns = g_DrapeGridColumns[part], rows = g_DrapeGridRows[part];
    ClearMeshBits(mask, UniteRects(g_DrapePartBox[part], s_meshDrawn));
    s_meshDrawn = kNoRect;
    if (!grid) return;
    auto at = [&](int32_t c, int32_t r) {
        return grid[size_t(r) * size_t(columns + 1) + size_t(c)];
    };
    MeshPlane plane = MeshPlaneOf(mask);
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            if (!(r == row && (column == c || column == c + 1)))
                PlotMeshLine(plane, at(c, r), at(c + 1, r));
    for (int32_t c = 0; c <= columns; ++c)
        for (int32_t r = 0; r < rows; ++r)
            if (!(c == column && (row == r || row == r + 1)))
                PlotMeshLine(plane, at(c, r), at(c, r + 1));
    s_meshDrawn = GridBounds(grid, size_t(columns + 1) * size_t(rows + 1));
    if (s_meshPoints.size() >= kMaxRecordedMeshPoints) ForgetDrawnMesh();
}

void ForgetDrawnMesh() {
    s_meshMask = nullptr;
    s_meshCleared = kNoRect;
    s_meshPoints.clear();
}

uint8_t DrapeOverlayValue(int32_t cursor) {
    return cursor == 1 || cursor == 3 ? 2 : 1;
}

namespace {

// A one-pixel rubber band over the visible rectangle; the previous one is wiped through the
// table's saved copy.
void PreviewPiece(WindowHandle window, DrapePoint a, DrapePoint b, RowSpanPair* spans,
                  Colour colour) {
    if (!spans) return;
    SavedPen saved = SetPen(colour);
    ResetShapeSpans();
    const Rect& v = g_VisibleRect;
    Rect changed;
    RasterisePenSegment(&changed, spans, int32_t(a.x), int32_t(a.y), int32_t(b.x), int32_t(b.y),
                        v.left, v.top, v.right - 1, v.bottom - 1);
    PreviewShapeSpansAtZoom(window, v.left, v.top, v.right, v.bottom, spans);
    RestorePen(saved);
}

} // namespace

void PreviewSegmentLine(WindowHandle window, DrapePoint a, DrapePoint b, RowSpanPair* spans) {
    Colour colour =
        DrapeOverlayValue(g_DrapeEdgeCursor) == 2 ? MakeColour(0, 0, 255) : MakeColour(255, 255, 0);
    PreviewPiece(window, a, b, spans, colour);
}

void PreviewAreaSegment(WindowHandle window, DrapePoint a, DrapePoint b, RowSpanPair* spans) {
    PreviewPiece(window, a, b, spans, g_FrameColour);
}

void DrawOverlaySegment(WindowHandle window, DrapePoint a, DrapePoint b, RowSpanPair* spans) {
    uint8_t* overlay = g_DrapeShapeOverlay;
    if (!overlay || !spans) return;
    uint8_t value = DrapeOverlayValue(g_DrapeEdgeCursor);
    Rect changed =
        RasteriseOnPicture(spans, int32_t(a.x), int32_t(a.y), int32_t(b.x), int32_t(b.y));
    ForEachSpan(changed, spans, [&](int32_t left, int32_t right, int32_t row) {
        ApplyToSpan(left, right, row,
                    [&](size_t at, size_t n) { std::memset(overlay + at, value, n); });
    });
    RefreshImageRect(window, changed);
}

void DrawShapeOverlay(WindowHandle window) {
    int32_t kept = g_DrapeEdgeCursor;
    const DrapeEdgeSet& edges = g_DrapePartEdges[g_DrapeCurrentPart];
    for (int32_t e = 0; e < 4; ++e) {
        g_DrapeEdgeCursor = e;
        for (int32_t i = 0; i + 1 < edges.counts[e]; ++i)
            DrawOverlaySegment(window, edges.points[e][i], edges.points[e][i + 1],
                               g_DrapeShapeSpans);
    }
    const DrapeSegmentSet& set = g_DrapePartSegments[g_DrapeCurrentPart];
    for (int32_t s = 0; s < std::min(set.count, DRAPE_MAX_SEGMENTS); ++s) {
        const DrapeSegment& segment = set.segments[s];
        g_DrapeEdgeCursor = segment.direction == 1 ? 1 : 0;
        for (int32_t i = 0; i + 1 < segment.count; ++i)
            DrawOverlaySegment(window, segment.points[i], segment.points[i + 1], g_DrapeShapeSpans);
    }
    g_DrapeEdgeCursor = kept;
}

void RefreshDrapeMaskView() {
    const uint8_t* mask = CurrentMask();
    if (!g_DrapeMaskView || !mask) return;
    // Outside the rows rebuilt the view is what the window already shows.
    Rect redrawn = g_VisibleRect;
    if (g_DrapeShowOtherAreas) {
        ShowOutlines(g_DrapeMaskView);
        s_viewShowsOthers = 1;
    } else {
        Rect stale = StaleViewRect();
        if (s_viewShowsOthers) stale = {0, 0, g_DrapePictureWidth - 1, g_DrapePictureHeight - 1};
        CopyMaskRows(g_DrapeMaskView, mask, stale);
        s_viewStale = ClampToPicture(stale);
        const Rect& s = s_viewStale;
        if (!s_viewShowsOthers) redrawn = {s.left, s.top, s.right + 1, s.bottom + 1};
        s_viewShowsOthers = 0;
    }
    RefreshImageRect(g_DrapeViewWindow, redrawn);
}

void RefreshDrapeMaskViewAfterPiece(Rect written, const RowSpanPair* spans) {
    const uint8_t* mask = CurrentMask();
    if (g_DrapeShowOtherAreas || s_viewShowsOthers || !g_DrapeMaskView || !mask || !spans) {
        RefreshDrapeMaskView();
        return;
    }
    // The view matched the mask after the last refresh, and the piece wrote only its spans:
    // the rest of the region a full refresh would rebuild is already shown as it is.
    s_viewStale = ClampToPicture(StaleViewRect());
    written = ClampToPicture(written);
    if (written.left == -1) return;
    int32_t bandRows = RefreshBandRows(written);
    Rect band = kNoRect;
    for (int32_t row = written.top; row <= written.bottom; ++row) {
        ApplyToSpans(spans[row], row, [&](size_t at, size_t n) {
            std::memcpy(g_DrapeMaskView + at, mask + at, n);
            int32_t first = int32_t(at % size_t(g_DrapePictureWidth));
            band = UniteRects(band, {first, row, first + int32_t(n) - 1, row});
        });
        if (band.left != -1 && (row - band.top + 1 >= bandRows || row == written.bottom)) {
            RefreshImageRect(g_DrapeViewWindow,
                             {band.left, band.top, band.right + 1, band.bottom + 1});
            band = kNoRect;
        }
    }
}

void ComputePartMeanColour() {
    int32_t part = g_DrapeCurrentPart;
    Rect box = ClampToPicture(g_DrapePartBox[part]);
    if (!g_DrapePicture || box.left == -1) return;
    uint64_t sums[3] = {0, 0, 0};
    for (int32_t y = box.top; y <= box.bottom; ++y) {
        const uint8_t* p = g_DrapePicture + PlaneIndex(box.left, y) * 3;
        for (int32_t x = 0; x <= box.right - box.left; ++x, p += 3)
            for (int c = 0; c < 3; ++c)
                sums[c] += p[c];
    }
    uint64_t count = uint64_t(box.right - box.left + 1) * uint64_t(box.bottom - box.top + 1);
    for (int c = 0; c < 3; ++c)
        g_DrapePartBaseColour[part][c] = uint8_t(sums[c] / count);
}
