#include "layer/vector_render.h"

#include "layer/canvas_rows.h"
#include "layer/layered_composite.h"
#include "layer/top_rectangle.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/region.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr Colour kSelectedHandle = MakeColour(255, 0, 0);
constexpr Colour kOtherHandle = MakeColour(0, 128, 0);
constexpr Colour kTextBoxOutline = MakeColour(0, 0, 255);

struct PaintFlags {
    int32_t selected;
    int32_t marked;
    int32_t current;
};

constexpr int32_t kNoPen = -1;

// A pen and brush selected for one painter; both are deleted when it ends. A pen width of
// kNoPen selects the null pen.
class PaintTools {
  public:
    PaintTools(DcHandle dc, int32_t penWidth, Colour pen, Colour brush, int hollow)
        : dc_(dc),
          pen_(penWidth == kNoPen ? nullptr : CreatePen(PS_SOLID, std::max(penWidth, 1), pen)),
          brush_(hollow ? nullptr : CreateSolidBrush(brush)) {
        oldPen_ = SelectObject(dc, pen_ ? GdiHandle(pen_) : GetStockObject(NULL_PEN));
        oldBrush_ = SelectObject(dc, brush_ ? GdiHandle(brush_) : GetStockObject(NULL_BRUSH));
    }
    ~PaintTools() {
        SelectObject(dc_, oldPen_);
        SelectObject(dc_, oldBrush_);
        if (pen_) DeleteObject(pen_);
        if (brush_) DeleteObject(brush_);
    }
    PaintTools(const PaintTools&) = delete;
    PaintTools& operator=(const PaintTools&) = delete;

  private:
    DcHandle dc_;
    PenHandle pen_;
    BrushHandle brush_;
    GdiHandle oldPen_ = nullptr, oldBrush_ = nullptr;
};

void DrawHandles(DcHandle dc, const Point* points, int32_t count, Colour colour) {
    PaintTools tools(dc, 1, colour, 0, 1);
    for (int32_t i = 0; i < count; ++i)
        DrawHandleSquare(dc, points[i].x, points[i].y);
}

void DrawObjectHandles(DcHandle dc, const Point* points, int32_t count, const PaintFlags& f) {
    if (g_ShowObjectHandles)
        DrawHandles(dc, points, count, f.selected ? kSelectedHandle : kOtherHandle);
    if (f.marked) DrawHandles(dc, points, count, kOtherHandle);
}

void BoxCorners(const Rect& b, Point corners[4]) {
    corners[0] = {b.left, b.top};
    corners[1] = {b.right, b.bottom};
    corners[2] = {b.left, b.bottom};
    corners[3] = {b.right, b.top};
}

void PaintLineObject(DcHandle dc, const LineData* d, const PaintFlags& f) {
    int32_t n = std::clamp(d->pointCount, 0, kMaxLinePoints);
    {
        PaintTools tools(dc, d->penWidth, d->colour, d->colour, 0);
        if (d->filled && n >= 3) {
            SetPolyFillMode(dc, WINDING);
            Polygon(dc, d->points, n);
        }
        if (n >= 2) Polyline(dc, d->points, n);
        if (d->closed && n >= 2) {
            MoveTo(dc, d->points[n - 1].x, d->points[n - 1].y, nullptr);
            LineTo(dc, d->points[0].x, d->points[0].y);
        }
    }
    DrawObjectHandles(dc, d->points, n, f);
}

void PaintRectObject(DcHandle dc, const BoxData* d, const PaintFlags& f) {
    const Rect& b = d->box;
    const Point sides[5] = {{b.left, b.top},
                            {b.right, b.top},
                            {b.right, b.bottom},
                            {b.left, b.bottom},
                            {b.left, b.top}};
    if (d->solid) {
        PaintTools tools(dc, 1, d->colour, d->colour, 0);
        BeginPath(dc);
        Polyline(dc, sides, 4);
        CloseFigure(dc);
        EndPath(dc);
        StrokeAndFillPath(dc);
    } else {
        PaintTools tools(dc, d->penWidth, d->colour, 0, 1);
        Polyline(dc, sides, 5);
    }
    Point corners[4];
    BoxCorners(b, corners);
    DrawObjectHandles(dc, corners, 4, f);
}

void PaintEllipseObject(DcHandle dc, const BoxData* d, const PaintFlags& f) {
    const Rect& b = d->box;
    if (d->solid) {
        PaintTools tools(dc, kNoPen, 0, d->colour, 0);
        Ellipse(dc, b.left, b.top, b.right, b.bottom);
    } else {
        PaintTools tools(dc, d->penWidth, d->colour, 0, 1);
        Ellipse(dc, b.left, b.top, b.right, b.bottom);
    }
    Point corners[4];
    BoxCorners(b, corners);
    DrawObjectHandles(dc, corners, 4, f);
}

void PaintCurveObject(DcHandle dc, const CurveData* d, const PaintFlags& f) {
    {
        PaintTools tools(dc, d->penWidth, d->colour, 0, 1);
        if (d->stage == 1) {
            MoveTo(dc, d->p0.x, d->p0.y, nullptr);
            LineTo(dc, d->p1.x, d->p1.y);
        } else if (d->stage >= 2) {
            Point control = d->middle ? d->p2 : d->p1, end = d->middle ? d->p1 : d->p2;
            const Point bezier[4] = {d->p0, d->p0, control, end};
            PolyBezier(dc, bezier, 4);
        }
    }
    const Point points[3] = {d->p0, d->p1, d->p2};
    DrawObjectHandles(dc, points, std::clamp(d->stage, 0, 3), f);
}

void PaintTextObject(DcHandle dc, const TextData* d, const PaintFlags& f) {
    Point corners[4];
    BoxCorners(d->box, corners);
    if (g_ShowObjectHandles) {
        PaintTools tools(dc, 1, kTextBoxOutline, 0, 1);
        const Rect& b = d->box;
        const Point sides[5] = {{b.left, b.top},
                                {b.right, b.top},
                                {b.right, b.bottom},
                                {b.left, b.bottom},
                                {b.left, b.top}};
        Polyline(dc, sides, 5);
    }
    DrawObjectHandles(dc, corners, 4, f);
    DrawTextPaths(dc, d, 1, 0);
}

int IsSingular(const ObjectTransform& t) {
    return double(t.m11) * t.m22 - double(t.m12) * t.m21 == 0.0;
}

void PaintObject(DcHandle dc, const VectorObject* o, const PaintFlags& f) {
    if (!o->data || IsSingular(o->transform)) return;
    const ObjectTransform& t = o->transform;
    SetWorldTransform(dc, {t.m11, t.m12, t.m21, t.m22, t.dx, t.dy});
    switch (o->type) {
    case kObjectLine:
        return PaintLineObject(dc, static_cast<const LineData*>(o->data), f);
    case kObjectRect:
        return PaintRectObject(dc, static_cast<const BoxData*>(o->data), f);
    case kObjectEllipse:
        return PaintEllipseObject(dc, static_cast<const BoxData*>(o->data), f);
    case kObjectCurve:
        return PaintCurveObject(dc, static_cast<const CurveData*>(o->data), f);
    case kObjectText:
        return PaintTextObject(dc, static_cast<const TextData*>(o->data), f);
    }
}

// A memory context on a top-down section; the caller reads the section's rows. A 32-bit
// one's fourth bytes are left as drawing leaves them: every reader here masks them off.
struct Canvas {
    BitmapHandle bitmap = nullptr;
    DcHandle dc = nullptr;
    GdiHandle oldBitmap = nullptr;
    uint8_t* bits = nullptr;
    int32_t stride = 0;
};

int OpenCanvas(Canvas* c, int32_t width, int32_t height, int32_t bitsPerPixel) {
    c->bitmap = bitsPerPixel == 32 ? CreateDrawingSection(width, height, &c->bits)
                                   : CreateDibSection(width, -height, bitsPerPixel, &c->bits);
    if (!c->bitmap) return 0;
    c->dc = CreateMemoryDc(nullptr);
    c->oldBitmap = SelectObject(c->dc, c->bitmap);
    c->stride = BitmapRowBytes(width, bitsPerPixel);
    return 1;
}

void CloseCanvas(Canvas* c) {
    if (!c->dc) return;
    SelectObject(c->dc, c->oldBitmap);
    DeleteDc(c->dc);
    DeleteObject(c->bitmap);
    *c = {};
}

// Renders of up to this many pixels (the shape under the cursor, an Edit Object drag) reuse
// one kept canvas instead of making one per mouse move; larger ones get their own. The kept
// canvas stays black between uses: each use draws only inside the area it reads back and
// clears what it read, so no use pays for clearing the whole canvas first.
constexpr int64_t kKeptCanvasPixels = 1024 * 1024;
Canvas g_KeptCanvas;
int32_t g_KeptWidth = 0, g_KeptHeight = 0;

int GrowKeptCanvas(int32_t width, int32_t height) {
    if (width <= g_KeptWidth && height <= g_KeptHeight) return 1;
    CloseCanvas(&g_KeptCanvas);
    int32_t w = std::max(width, g_KeptWidth), h = std::max(height, g_KeptHeight);
    if (int64_t(w) * h > kKeptCanvasPixels) w = width, h = height;
    g_KeptWidth = g_KeptHeight = 0;
    if (!OpenCanvas(&g_KeptCanvas, w, h, 32)) return 0;
    g_KeptWidth = w, g_KeptHeight = h;
    return 1;
}

// The view overlay draws a view-sized canvas on every refresh: one is kept rather than a new
// one made and faulted in each time, and the overlay leaves it black as it reads it.
Canvas g_ViewCanvas;
int32_t g_ViewCanvasWidth = 0, g_ViewCanvasHeight = 0;

// Objects cover a small part of the view: the overlay reads only the runs of sixteen canvas
// pixels that some drawing operation reached, one bit each, a row's words side by side.
constexpr int32_t kGroupShift = 4;
std::vector<uint64_t> g_ViewCanvasDrawn;
int32_t g_DrawnWordsPerRow = 0;

int OpenViewCanvas(Canvas* c, int32_t width, int32_t height) {
    if (width != g_ViewCanvasWidth || height != g_ViewCanvasHeight) {
        CloseCanvas(&g_ViewCanvas);
        g_ViewCanvasWidth = g_ViewCanvasHeight = 0;
        if (!OpenCanvas(&g_ViewCanvas, width, height, 32)) return 0;
        g_ViewCanvasWidth = width, g_ViewCanvasHeight = height;
        g_DrawnWordsPerRow = (((width - 1) >> kGroupShift) >> 6) + 1;
        g_ViewCanvasDrawn.assign(size_t(g_DrawnWordsPerRow) * size_t(height), 0);
    }
    *c = g_ViewCanvas;
    return 1;
}

// Marks the groups of the area's rows; the area lies on the canvas.
void MarkViewCanvasDrawn(void*, const Rect& area) {
    int32_t first = area.left >> kGroupShift, last = (area.right - 1) >> kGroupShift;
    for (int32_t w = first >> 6; w <= last >> 6; ++w) {
        int32_t from = std::max(first, w * 64) & 63, to = std::min(last, w * 64 + 63) & 63;
        uint64_t bits = (~0ull >> (63 - to)) & (~0ull << from);
        uint64_t* word = g_ViewCanvasDrawn.data() + size_t(area.top) * g_DrawnWordsPerRow + w;
        for (int32_t y = area.top; y < area.bottom; ++y, word += g_DrawnWordsPerRow)
            *word |= bits;
    }
}

// The drawn runs of one canvas row into the target row, each left black; the row's marks
// are cleared.
void OverlayDrawnRuns(uint32_t* src, uint8_t* dst, int32_t width, uint64_t* words) {
    for (int32_t w = 0; w < g_DrawnWordsPerRow; ++w) {
        uint64_t bits = words[w];
        words[w] = 0;
        while (bits) {
            int32_t from = __builtin_ctzll(bits);
            uint64_t rest = bits | (bits - 1); // the run's bits and all below it set
            int32_t to = rest == ~0ull ? 64 : __builtin_ctzll(~rest);
            bits &= to == 64 ? 0 : ~0ull << to;
            int32_t left = (w * 64 + from) << kGroupShift;
            int32_t right = std::min(width, (w * 64 + to) << kGroupShift);
            OverlayCanvasRow(src + left, dst + size_t(left) * kBytesPerPixel, right - left);
        }
    }
}

// A black canvas of at least width x height; *kept says whether it is the kept one. Its
// context draws only inside width x height, so the kept canvas's pixels beyond stay black.
int OpenRenderCanvas(Canvas* c, int32_t width, int32_t height, int* kept) {
    *kept = int64_t(width) * height <= kKeptCanvasPixels;
    if (!*kept) return OpenCanvas(c, width, height, 32);
    if (!GrowKeptCanvas(width, height)) return 0;
    *c = g_KeptCanvas;
    SaveDc(c->dc);
    IntersectClipRect(c->dc, 0, 0, width, height);
    return 1;
}

void CloseRenderCanvas(Canvas* c, int kept) {
    if (kept)
        RestoreDc(c->dc, -1);
    else
        CloseCanvas(c);
}

// Leaves the kept canvas black again once a box of it has been read.
void ClearCanvasBox(const Canvas& c, const Rect& box) {
    for (int32_t y = box.top; y < box.bottom; ++y)
        std::memset(c.bits + size_t(y) * size_t(c.stride) + size_t(box.left) * 4, 0,
                    size_t(box.right - box.left) * 4);
}

int32_t RoundToPixel(double v) {
    return int32_t(v + 0.5);
}

Point GlyphPoint(const TextData* d, double x, double y) {
    return {d->box.left + RoundToPixel(x - d->minX), d->box.top + RoundToPixel(y - d->minY)};
}

// One node of a character's path; kind 5 is handled by the caller.
void AddGlyphNode(DcHandle dc, const TextData* d, const GlyphNode* n) {
    Point p = GlyphPoint(d, n->x, n->y);
    if (n->kind == kGlyphStart) {
        MoveTo(dc, p.x, p.y, nullptr);
    } else if (n->kind == kGlyphLine) {
        LineTo(dc, p.x, p.y);
    } else if (n->kind == kGlyphQuad) {
        LineTo(dc, p.x, p.y);
        double c1x = n->x + 2.0 / 3 * (n->x2 - n->x), c1y = n->y + 2.0 / 3 * (n->y2 - n->y);
        double c2x = n->x3 + 2.0 / 3 * (n->x2 - n->x3), c2y = n->y3 + 2.0 / 3 * (n->y2 - n->y3);
        const Point piece[3] = {GlyphPoint(d, c1x, c1y), GlyphPoint(d, c2x, c2y),
                                GlyphPoint(d, n->x3, n->y3)};
        PolyBezierTo(dc, piece, 3);
    } else if (n->kind == kGlyphClose) {
        LineTo(dc, p.x, p.y);
        CloseFigure(dc);
    }
}

void FillCharacterPath(DcHandle dc, Colour colour) {
    EndPath(dc);
    PaintTools tools(dc, 1, colour, colour, 0);
    SetPolyFillMode(dc, ALTERNATE);
    StrokeAndFillPath(dc);
}

Rect ClipToImage(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {std::max(left, 0), std::max(top, 0), std::min(right, g_ImageWidth),
            std::min(bottom, g_ImageHeight)};
}

int IsEmptyRect(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The last rows drawn are still in the cache: they are read first, and the kept canvas's
// rows are cleared as they are read, while they are in the cache too.
void CopyCanvasRowsToLayer(const Canvas& c, const Rect& r, uint8_t* layerBits, int clear) {
    int32_t width = r.right - r.left;
    for (int32_t i = r.bottom - r.top - 1; i >= 0; --i) {
        auto* src = reinterpret_cast<uint32_t*>(c.bits + size_t(i) * size_t(c.stride));
        uint8_t* dst = layerBits + ImagePixelIndex(r.left, r.top + i) * kBytesPerPixel;
        if (clear)
            PackAndClearCanvasRow(src, dst, width);
        else
            PackCanvasRow(src, dst, width);
    }
}

Rect ObjectBox(const VectorObject* o) {
    const auto* d = static_cast<const uint8_t*>(o->data);
    int32_t pen = 1;
    Rect box = {0, 0, 0, 0};
    if (o->type == kObjectLine) {
        auto* l = reinterpret_cast<const LineData*>(d);
        box = l->bounds, pen = l->penWidth;
    } else if (o->type == kObjectRect || o->type == kObjectEllipse) {
        auto* b = reinterpret_cast<const BoxData*>(d);
        box = b->box, pen = b->penWidth;
    } else if (o->type == kObjectCurve) {
        auto* c = reinterpret_cast<const CurveData*>(d);
        box = c->bounds, pen = c->penWidth;
    } else if (o->type == kObjectText) {
        box = reinterpret_cast<const TextData*>(d)->box;
    }
    // Handles and wide pens reach past the stored box.
    int32_t grow = std::max(pen, 1) + kHandleHalf + 1;
    return {box.left - grow, box.top - grow, box.right + grow, box.bottom + grow};
}

// The transformed box meets the rectangle; a coarse test before the mask.
int BoxMayTouch(const VectorObject* o, const Rect& r) {
    Rect b = ObjectRenderBox(o);
    return b.right >= r.left - 1 && b.left <= r.right + 1 && b.bottom >= r.top - 1 &&
           b.top <= r.bottom + 1;
}

// The last pixel of row[from, to) with any colour, or from - 1.
int32_t LastLit(const uint32_t* row, int32_t from, int32_t to) {
    int32_t x = to;
    for (; x - 4 >= from; x -= 4) {
        uint64_t a, b;
        std::memcpy(&a, row + x - 4, 8);
        std::memcpy(&b, row + x - 2, 8);
        if ((a | b) & 0x00FFFFFF00FFFFFFull) break;
    }
    while (x > from && !(row[x - 1] & 0xFFFFFF))
        --x;
    return x - 1;
}

// The box (right and bottom exclusive) of the canvas pixels with any colour; 0 for none.
// Between the first and last lit rows only the columns outside the box found so far can
// widen it.
int LitBox(const Canvas& c, int32_t width, int32_t height, Rect* box) {
    auto row = [&](int32_t y) {
        return reinterpret_cast<const uint32_t*>(c.bits + size_t(y) * c.stride);
    };
    int32_t top = 0, bottom = height - 1;
    while (top < height && FirstLitPixel(row(top), 0, width) == width)
        ++top;
    if (top == height) return 0;
    while (FirstLitPixel(row(bottom), 0, width) == width)
        --bottom;
    int32_t left = width, right = -1;
    for (int32_t y = top; y <= bottom; ++y) {
        left = std::min(left, FirstLitPixel(row(y), 0, left));
        right = std::max(right, LastLit(row(y), right + 1, width));
    }
    *box = {left, top, right + 1, bottom + 1};
    return 1;
}

Rect Intersection(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The layer's objects from the first up to `stop` (all without it). With `within`, only
// those whose render box meets that image rectangle.
void DrawObjectsBefore(const LayerRecord* layer, const VectorObject* stop, DcHandle dc,
                       int32_t noMarks, const Rect* within) {
    if (!layer->head) return;
    int saved = SaveDc(dc);
    BeginShapeBatch(dc);
    for (const VectorObject* o = layer->head->next; o != stop; o = o->next) {
        if (within && !BoxMayTouch(o, *within)) continue;
        PaintFlags f = {o == g_SelectedObject, noMarks ? 0 : o->marked, o == layer->tail};
        PaintObject(dc, o, f);
    }
    EndShapeBatch(dc);
    RestoreDc(dc, saved);
}

// The last object that may draw in r; *below says whether another one may too.
const VectorObject* LastObjectMeeting(const LayerRecord& layer, const Rect& r, int* below) {
    const VectorObject* last = nullptr;
    *below = 0;
    for (const VectorObject* o = layer.head ? layer.head->next : nullptr; o; o = o->next) {
        if (!BoxMayTouch(o, r)) continue;
        if (last) *below = 1;
        last = o;
    }
    return last;
}

// Every pixel of r rewritten from the objects before `stop` (all without it) drawn on a
// canvas; 0, with nothing written, when no canvas could be had.
int RenderThroughCanvas(const LayerRecord& layer, const Rect& r, const VectorObject* stop) {
    int32_t w8 = (r.right - r.left) / 8 * 8 + 8;
    Canvas c;
    int kept = 0;
    if (!OpenRenderCanvas(&c, w8, r.bottom - r.top, &kept)) return 0;
    SetWindowOrigin(c.dc, r.left, r.top, nullptr);
    // The padding columns are never read, so nothing may be left there either.
    IntersectClipRect(c.dc, r.left, r.top, r.right, r.bottom);
    // Objects that cannot reach the rectangle are not drawn at all.
    DrawObjectsBefore(&layer, stop, c.dc, 0, &r);
    CopyCanvasRowsToLayer(c, r, layer.bits, kept);
    CloseRenderCanvas(&c, kept);
    return 1;
}

} // namespace

Rect ObjectRenderBox(const VectorObject* o) {
    Rect b = ObjectBox(o);
    const ObjectTransform& t = o->transform;
    double xs[4], ys[4];
    const double cx[4] = {double(b.left), double(b.right), double(b.left), double(b.right)};
    const double cy[4] = {double(b.top), double(b.top), double(b.bottom), double(b.bottom)};
    for (int i = 0; i < 4; ++i) {
        xs[i] = t.m11 * cx[i] + t.m21 * cy[i] + t.dx;
        ys[i] = t.m12 * cx[i] + t.m22 * cy[i] + t.dy;
    }
    // A wild transform must not overflow the integer box.
    auto low = [](const double* v) {
        return int32_t(std::clamp(std::floor(*std::min_element(v, v + 4)), -1e9, 1e9));
    };
    auto high = [](const double* v) {
        return int32_t(std::clamp(std::ceil(*std::max_element(v, v + 4)), -1e9, 1e9)) + 1;
    };
    // Handles keep their device size whatever the transform's scale.
    constexpr int32_t kHandleReach = kHandleHalf + 1;
    return {low(xs) - kHandleReach, low(ys) - kHandleReach, high(xs) + kHandleReach,
            high(ys) + kHandleReach};
}

void DrawTextPaths(DcHandle dc, const TextData* text, int32_t ownColours, Colour colour) {
    int open = 0;
    for (const GlyphNode* n = text->chain; n; n = n->next) {
        if (!open) BeginPath(dc), open = 1;
        if (n->kind != kGlyphEnd) {
            AddGlyphNode(dc, text, n);
            continue;
        }
        uint32_t own;
        std::memcpy(&own, &n->x, sizeof own);
        FillCharacterPath(dc, ownColours ? own : colour);
        open = 0;
    }
    if (open) AbortPath(dc);
}

void DrawLayerObjects(const LayerRecord* layer, DcHandle dc, int32_t noMarks, const Rect* within) {
    DrawObjectsBefore(layer, nullptr, dc, noMarks, within);
}

void RenderObjectsIntoLayer(int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int32_t slot) {
    LayerRecord& layer = g_LayerTable[slot];
    Rect r = ClipToImage(left, top, right, bottom);
    if (IsEmptyRect(r) || !layer.bits) return;
    int below = 0;
    const VectorObject* last = LastObjectMeeting(layer, r, &below);
    Rect box = {0, 0, 0, 0};
    if (last && PlainRectanglePixels(last, &box)) box = Intersection(box, r);
    int written = 0;
    if (IsEmptyRect(box)) {
        written = RenderThroughCanvas(layer, r, nullptr);
    } else {
        // Whatever lies under a rectangle that covers the area is hidden by it.
        int alone = !below || (box.left == r.left && box.top == r.top && box.right == r.right &&
                               box.bottom == r.bottom);
        written = alone || RenderThroughCanvas(layer, r, last);
        uint32_t colour = BgrOfColour(static_cast<const BoxData*>(last->data)->colour);
        if (written) FillLayerRows(layer.bits, r, box, colour, alone);
    }
    if (written && g_hDrawArea) RefreshImageRect(g_hDrawArea, r);
}

void OverlayObjectsAtZoom(uint8_t* target, const ObjectViewMapping& m, int32_t slot) {
    const LayerRecord& layer = g_LayerTable[slot];
    if (!target || !layer.head || !layer.head->next) return;
    if (m.viewWidth < 1 || m.viewHeight < 1 || m.shownWidth < 1 || m.shownHeight < 1) return;
    if (m.bufferWidth < 1 || m.targetHeight < 1) return;
    Canvas c;
    if (!OpenViewCanvas(&c, m.bufferWidth, m.targetHeight)) return;
    SetMapMode(c.dc, MM_ANISOTROPIC);
    SetWindowExtent(c.dc, m.shownWidth, m.shownHeight, nullptr);
    SetViewportExtent(c.dc, m.viewWidth, m.viewHeight, nullptr);
    SetWindowOrigin(c.dc, m.imageLeft, m.imageTop, nullptr);
    SetViewportOrigin(c.dc, -m.offsetX, -m.offsetY, nullptr);
    SetDrawnAreaProc(c.dc, MarkViewCanvasDrawn, nullptr);
    DrawLayerObjects(&layer, c.dc, 0, nullptr);
    SetDrawnAreaProc(c.dc, nullptr, nullptr);
    for (int32_t row = 0; row < m.targetHeight; ++row) {
        int32_t y = m.targetHeight - 1 - row;
        auto* src = reinterpret_cast<uint32_t*>(c.bits + size_t(y) * size_t(c.stride));
        uint8_t* dst = target + size_t(row) * size_t(m.bufferWidth) * kBytesPerPixel;
        OverlayDrawnRuns(src, dst, m.bufferWidth,
                         g_ViewCanvasDrawn.data() + size_t(y) * size_t(g_DrawnWordsPerRow));
    }
}

void DrawHandleSquare(DcHandle dc, int32_t x, int32_t y) {
    Point p = {x, y};
    LogicalToDevice(dc, &p, 1);
    int saved = SaveDc(dc);
    SetWorldTransform(dc, {});
    SetMapMode(dc, MM_TEXT);
    SetWindowOrigin(dc, 0, 0, nullptr);
    SetViewportOrigin(dc, 0, 0, nullptr);
    GdiHandle brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, p.x - kHandleHalf, p.y - kHandleHalf, p.x + kHandleHalf + 1,
              p.y + kHandleHalf + 1);
    SelectObject(dc, brush);
    RestoreDc(dc, saved);
}

int CreateObjectMaskBitmap(int32_t left, int32_t top, int32_t right, int32_t bottom,
                           ObjectMask* mask) {
    *mask = {};
    if (right <= left || bottom <= top) return 0;
    int32_t width = ((right - left) / 32 + 1) * 32, height = bottom - top;
    Canvas c;
    if (!OpenCanvas(&c, width, height, 1)) return 0;
    mask->bitmap = c.bitmap;
    mask->dc = c.dc;
    mask->bits = c.bits;
    mask->byteSize = size_t(width) * size_t(height) / 8;
    mask->rect = {left, top, right, bottom};
    return 1;
}

void DeleteMaskBitmap(ObjectMask* mask) {
    if (!mask->dc) return;
    DeleteDc(mask->dc);
    DeleteObject(mask->bitmap);
    *mask = {};
}

void DrawObjectIntoMask(VectorObject* object, ObjectMask* mask, uint32_t colour) {
    if (!object->data || !mask->dc) return;
    const Rect& r = mask->rect;
    int saved = SaveDc(mask->dc);
    SetWindowOrigin(mask->dc, r.left, r.top, nullptr);
    uint32_t* word = ObjectColourWord(object);
    uint32_t own = *word;
    *word = colour;
    if (object->type == kObjectText) {
        const ObjectTransform& t = object->transform;
        if (!IsSingular(t)) {
            SetWorldTransform(mask->dc, {t.m11, t.m12, t.m21, t.m22, t.dx, t.dy});
            DrawTextPaths(mask->dc, static_cast<const TextData*>(object->data), 0, colour);
        }
    } else {
        PaintObject(mask->dc, object, {0, 0, 0});
    }
    *word = own;
    RestoreDc(mask->dc, saved);
}

int DrawnObjectBox(VectorObject* object, const Rect& outer, Rect* box) {
    int32_t width = outer.right - outer.left, height = outer.bottom - outer.top;
    if (width <= 0 || height <= 0 || !object->data) return 0;
    Canvas c;
    int kept = 0;
    if (!OpenRenderCanvas(&c, width, height, &kept)) return 0;
    ObjectMask target = {c.bitmap, c.dc, c.bits, 0, outer};
    DrawObjectIntoMask(object, &target, MakeColour(255, 255, 255));
    Rect lit;
    int found = LitBox(c, width, height, &lit);
    if (found && kept) ClearCanvasBox(c, lit);
    CloseRenderCanvas(&c, kept);
    if (!found) return 0;
    *box = {outer.left + lit.left, outer.top + lit.top, outer.left + lit.right,
            outer.top + lit.bottom};
    return 1;
}

int ObjectTouchesRect(VectorObject* object, ObjectMask* mask) {
    if (!mask->dc || !object->data || IsSingular(object->transform)) return 0;
    if (!BoxMayTouch(object, mask->rect)) return 0;
    DrawObjectIntoMask(object, mask, MakeColour(255, 255, 255));
    // Only the rectangle's own columns count: the mask is wider than the rectangle.
    int32_t width = mask->rect.right - mask->rect.left;
    int32_t rowBytes = int32_t(mask->byteSize / size_t(mask->rect.bottom - mask->rect.top));
    int touched = 0;
    for (int32_t y = 0; y < mask->rect.bottom - mask->rect.top && !touched; ++y) {
        const uint8_t* row = mask->bits + size_t(y) * size_t(rowBytes);
        for (int32_t x = 0; x < width && !touched; ++x)
            touched = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    DrawObjectIntoMask(object, mask, 0);
    return touched;
}

int AnyObjectInRect(const Rect& rect, const LayerRecord* layer) {
    if (!layer->head || !layer->head->next) return 0;
    ObjectMask mask;
    if (!CreateObjectMaskBitmap(rect.left, rect.top, rect.right, rect.bottom, &mask)) return 0;
    int found = 0;
    for (VectorObject* o = layer->head->next; o && !found; o = o->next)
        found = ObjectTouchesRect(o, &mask);
    DeleteMaskBitmap(&mask);
    return found;
}

void CopyTouchingObjectsToSlot1(const Rect& rect, const LayerRecord* layer) {
    g_CopiedObjectCount = 0;
    LayerRecord& target = g_LayerTable[1];
    if (!target.head) NewObjectList(&target);
    ObjectMask mask;
    if (!layer->head ||
        !CreateObjectMaskBitmap(rect.left, rect.top, rect.right, rect.bottom, &mask))
        return;
    for (VectorObject* o = layer->head->next; o; o = o->next) {
        if (!ObjectTouchesRect(o, &mask)) continue;
        CloneObjectIntoLayer(o, &target);
        ++g_CopiedObjectCount;
    }
    DeleteMaskBitmap(&mask);
}
