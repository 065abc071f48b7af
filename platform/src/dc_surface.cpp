// Access to the pixels under a context: the drawable region, section synchronisation and
// painting through QPainter with the context's raster operation.
#include "draw_internal.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QImage ColouredPattern(const DrawContext* dc, const BrushObject* brush) {
    if (!brush->patternMono && !IsMonoTarget(dc)) return brush->pattern;
    QImage image = brush->pattern.copy();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = BrushPixel(dc, brush, x, y);
    }
    return image;
}

// Combines the painted layer into the target: each covered pixel meets the target pixel
// under the raster operation.
void MergeLayer(QImage& target, const QImage& layer, QPoint at, int rop2) {
    for (int y = 0; y < layer.height(); ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(layer.constScanLine(y));
        auto* dst = reinterpret_cast<uint32_t*>(target.scanLine(y + at.y())) + at.x();
        for (int x = 0; x < layer.width(); ++x) {
            if ((src[x] >> 24) < 128) continue;
            dst[x] = ApplyRop2(rop2, src[x] | 0xFF000000u, dst[x]);
        }
    }
}

// The painter a batch keeps open on its memory context's surface between shapes.
struct ShapeBatch {
    DrawContext* dc = nullptr; // null outside a batch
    Surface* open = nullptr;   // the surface the painter is open on, null when closed
    QPainter* painter = nullptr;
};
ShapeBatch g_Batch;

// The batch's painter on the context's surface, opened there if need be; null when the
// context is not the batch's or its image is shared (drawing would detach it).
QPainter* BatchPainter(DrawContext* dc) {
    if (g_Batch.dc != dc || !dc->memory) return nullptr;
    if (g_Batch.open == dc->surface) return g_Batch.painter;
    CloseShapeBatchOn(g_Batch.open);
    if (!dc->surface->image.isDetached()) return nullptr;
    if (!g_Batch.painter) g_Batch.painter = new QPainter;
    if (!g_Batch.painter->begin(&dc->surface->image)) return nullptr;
    g_Batch.open = dc->surface;
    return g_Batch.painter;
}

// Contexts holding drawn bounds not yet reported.
std::vector<DrawContext*> g_DrawnDcs;

void GatherDrawnBounds(DrawContext* dc, const QRect& drawn) {
    if (dc->drawnSurface != dc->surface) ReportDrawnBounds(dc);
    if (!dc->drawnSurface) g_DrawnDcs.push_back(dc);
    dc->drawnSurface = dc->surface;
    dc->drawnBounds |= drawn;
}

} // namespace

void ReportDrawnBounds(DrawContext* dc) {
    Surface* surface = dc->drawnSurface;
    if (!surface) return;
    QRect bounds = dc->drawnBounds;
    dc->drawnSurface = nullptr;
    dc->drawnBounds = QRect();
    g_DrawnDcs.erase(std::find(g_DrawnDcs.begin(), g_DrawnDcs.end(), dc));
    // A surface being freed stops reporting before its contexts go.
    if (surface->onDrawn) surface->onDrawn(surface->owner, bounds);
}

void ReportAllDrawnBounds() {
    while (!g_DrawnDcs.empty())
        ReportDrawnBounds(g_DrawnDcs.back());
}

void CloseShapeBatchOn(const Surface* surface) {
    if (!surface || g_Batch.open != surface) return;
    g_Batch.painter->end();
    g_Batch.open = nullptr;
}

bool IsMonoTarget(const DrawContext* dc) {
    return dc->memory && dc->state.bitmap && dc->state.bitmap->mono;
}

uint32_t TargetPixel(const DrawContext* dc, Colour colour) {
    uint32_t r = ColourRed(colour), g = ColourGreen(colour), b = ColourBlue(colour);
    if (IsMonoTarget(dc))
        return (r * 299 + g * 587 + b * 114) >= 127500 ? 0xFFFFFFFFu : 0xFF000000u;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

QRegion DrawableRegion(const DrawContext* dc) {
    QRegion region(dc->surface->image.rect());
    if (dc->hasSurfaceClip) region &= dc->surfaceClip;
    if (dc->state.hasClip) region &= dc->state.clip.translated(dc->offset);
    return region;
}

void PrepareSurface(DrawContext* dc, const QRect& area) {
    SyncMirroredArea(dc->surface, area);
    if (BitmapObject* b = ShadowedBitmap(dc)) PullSectionPixels(b, area);
}

void PrepareOverwrite(DrawContext* dc, const QRect& area) {
    SyncMirroredArea(dc->surface, area);
}

void FinishSurface(DrawContext* dc, const QRect& area, bool fourthBytesKept) {
    QRect drawn = area & dc->surface->image.rect();
    if (drawn.isEmpty()) return;
    if (BitmapObject* b = ShadowedBitmap(dc)) PushSectionPixels(b, drawn, fourthBytesKept);
    if (dc->surface->onDrawn) GatherDrawnBounds(dc, drawn);
    if (dc->drawnProc)
        dc->drawnProc(dc->drawnOwner,
                      {drawn.left(), drawn.top(), drawn.right() + 1, drawn.bottom() + 1});
}

void SetDrawnAreaProc(DcHandle dc, DrawnAreaProc proc, void* owner) {
    if (!IsLiveDc(dc)) return;
    dc->drawnProc = proc;
    dc->drawnOwner = proc ? owner : nullptr;
}

bool ConfigurePen(const DrawContext* dc, QPainter& painter, PaintSpace space) {
    const PenObject* pen = dc->state.pen;
    if (!pen || pen->style == PS_NULL) {
        painter.setPen(Qt::NoPen);
        return false;
    }
    QPen qpen(QColor::fromRgb(TargetPixel(dc, pen->colour)));
    if (pen->width <= 1) {
        qpen.setWidth(0); // cosmetic: one device pixel under any mapping
        qpen.setCapStyle(Qt::FlatCap);
    } else {
        // Geometric pens scale with the mapping; in surface pixels the scale is applied here.
        double scale = space == PaintSpace::Surface
                           ? std::sqrt(std::fabs(LogicalToSurface(dc).determinant()))
                           : 1.0;
        qpen.setWidthF(std::max(1.0, std::round(pen->width * scale)));
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
    }
    if (pen->style == PS_DOT) qpen.setDashPattern({1, 1});
    if (pen->style == PS_DASH) qpen.setDashPattern({6, 2});
    painter.setPen(qpen);
    return true;
}

bool ConfigureBrush(const DrawContext* dc, QPainter& painter, PaintSpace space) {
    const BrushObject* brush = dc->state.brush;
    if (!brush || brush->style == BrushStyle::Null) {
        painter.setBrush(Qt::NoBrush);
        return false;
    }
    if (brush->style == BrushStyle::Solid) {
        painter.setBrush(QColor::fromRgb(TargetPixel(dc, brush->colour)));
        return true;
    }
    QBrush qbrush(ColouredPattern(dc, brush));
    // Patterns are anchored at the surface origin whatever the mapping: texture space is
    // surface space, and the painter's transform then takes it where it belongs.
    if (space == PaintSpace::Logical) qbrush.setTransform(LogicalToSurface(dc).inverted());
    painter.setBrush(qbrush);
    return true;
}

namespace {

// Clip, transform and anti-aliasing as the shape needs them, then the shape, on a painter
// whose pixel (0, 0) is surface pixel `origin`. Without clip regions on the context the clip
// is the area alone, a rectangle, which the toolkit takes as the one-rectangle region.
void PaintClipped(QPainter& p, const DrawContext* dc, const QRegion* drawable, const QRect& area,
                  QPoint origin, const QTransform& toSurface,
                  const std::function<void(QPainter&)>& draw) {
    // A painter maps a new clip through its transform: a kept one goes back to identity.
    p.resetTransform();
    if (drawable)
        p.setClipRegion((*drawable & area).translated(-origin));
    else
        p.setClipRect(area.translated(-origin));
    p.setTransform(toSurface * QTransform::fromTranslate(-origin.x(), -origin.y()));
    p.setRenderHint(QPainter::Antialiasing, dc->state.antialias);
    draw(p);
}

} // namespace

void PaintShape(DrawContext* dc, const QRect& bounds, PaintSpace space,
                const std::function<void(QPainter&)>& draw, bool useRop) {
    bool clipped = dc->hasSurfaceClip || dc->state.hasClip;
    QRegion drawable = clipped ? DrawableRegion(dc) : QRegion();
    QRect area = bounds & (clipped ? drawable.boundingRect() : dc->surface->image.rect());
    if (area.isEmpty()) return;
    PrepareSurface(dc, area);
    int rop2 = useRop ? dc->state.rop2 : R2_COPYPEN;
    QTransform toSurface = space == PaintSpace::Logical ? LogicalToSurface(dc) : QTransform();
    const QRegion* region = clipped ? &drawable : nullptr;
    QPainter* kept = rop2 == R2_COPYPEN && useRop ? BatchPainter(dc) : nullptr;
    if (kept) {
        PaintClipped(*kept, dc, region, area, {}, toSurface, draw);
    } else if (rop2 == R2_COPYPEN) {
        CloseShapeBatchOn(dc->surface); // one painter at a time on an image
        QPainter painter(&dc->surface->image);
        PaintClipped(painter, dc, region, area, {}, toSurface, draw);
    } else {
        QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(0);
        {
            QPainter painter(&layer);
            PaintClipped(painter, dc, region, area, area.topLeft(), toSurface, draw);
        }
        MergeLayer(dc->surface->image, layer, area.topLeft(), rop2);
    }
    FinishSurface(dc, area);
}

void BeginShapeBatch(DcHandle dc) {
    if (!IsLiveDc(dc) || g_Batch.dc == dc) return;
    CloseShapeBatchOn(g_Batch.open);
    g_Batch.dc = dc;
}

void EndShapeBatch(DcHandle dc) {
    if (!dc || g_Batch.dc != dc) return;
    CloseShapeBatchOn(g_Batch.open);
    g_Batch.dc = nullptr;
}
