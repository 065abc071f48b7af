// Copies of one surface's area into another (a window into its back buffer), made only where and
// when either side is next touched: a view drawn again and again copies nothing, and a preview
// that draws on a small part of the window copies that part alone, just before it draws.
#include "surface_mirror.h"

#include "draw_internal.h"
#include "platform/mirror.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct SurfaceMirror {
    Surface* from;
    Surface* to;
    QRegion pending; // pixels of `to` that are to become those of `from`
};

// Past this many rectangles the region costs more to keep than the copy it saves.
constexpr int kMaxPendingRects = 32;

// Never destroyed: surfaces of static lifetime leave it at exit.
std::vector<SurfaceMirror>& g_Mirrors = *new std::vector<SurfaceMirror>;

void CopyRows(const Surface& from, Surface& to, const QRegion& area) {
    QRect both = from.image.rect() & to.image.rect();
    for (QRect r : area) {
        r &= both;
        if (r.isEmpty()) continue;
        size_t bytes = size_t(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(reinterpret_cast<uint32_t*>(to.image.scanLine(y)) + r.left(),
                        reinterpret_cast<const uint32_t*>(from.image.constScanLine(y)) + r.left(),
                        bytes);
    }
}

// Answers whether it copied anything. Most draws land where nothing is owed (a preview over
// the area it copied first): they test the rectangles without building a region.
bool Flush(SurfaceMirror& m, const QRect& area) {
    if (!m.pending.intersects(area)) return false;
    QRegion due = m.pending & area;
    CopyRows(*m.from, *m.to, due);
    m.pending -= due;
    if (m.pending.rectCount() <= kMaxPendingRects) return true;
    CopyRows(*m.from, *m.to, m.pending);
    m.pending = QRegion();
    return true;
}

SurfaceMirror* Find(const Surface* from, const Surface* to) {
    for (SurfaceMirror& m : g_Mirrors)
        if (m.from == from && m.to == to) return &m;
    return nullptr;
}

void DropEmpty() {
    std::erase_if(g_Mirrors, [](const SurfaceMirror& m) { return m.pending.isEmpty(); });
}

} // namespace

Surface::~Surface() {
    CloseShapeBatchOn(this);
    DropSurfaceMirrors(this);
}

void MirrorSurfaceArea(Surface* from, Surface* to, const QRect& area) {
    if (area.isEmpty()) return;
    // A surface is the source or the target of mirrors, never both, and a target has one
    // source: a copy then never needs another made before it.
    for (SurfaceMirror& m : g_Mirrors) {
        if (m.from == to || m.to == from || (m.to == to && m.from != from)) {
            CopyRows(*m.from, *m.to, m.pending);
            m.pending = QRegion();
        }
    }
    DropEmpty();
    if (SurfaceMirror* m = Find(from, to)) {
        m->pending |= area;
        return;
    }
    g_Mirrors.push_back({from, to, QRegion(area)});
}

void ForgetMirroredSurfaceArea(Surface* from, Surface* to, const QRect& area) {
    if (SurfaceMirror* m = Find(from, to)) m->pending -= area;
    DropEmpty();
}

void SyncMirroredArea(Surface* surface, const QRect& area) {
    bool copied = false;
    for (SurfaceMirror& m : g_Mirrors)
        if (m.from == surface || m.to == surface) copied |= Flush(m, area);
    if (copied) DropEmpty();
}

bool MirrorOwes(const Surface* surface, const QRect& area) {
    for (const SurfaceMirror& m : g_Mirrors)
        if ((m.from == surface || m.to == surface) && m.pending.intersects(area)) return true;
    return false;
}

void SyncMirroredSurface(Surface* surface) {
    if (g_Mirrors.empty()) return;
    for (SurfaceMirror& m : g_Mirrors) {
        if (m.from != surface && m.to != surface) continue;
        CopyRows(*m.from, *m.to, m.pending);
        m.pending = QRegion();
    }
    DropEmpty();
}

void DropSurfaceMirrors(const Surface* surface) {
    std::erase_if(g_Mirrors, [surface](const SurfaceMirror& m) {
        return m.from == surface || m.to == surface;
    });
}

bool MirrorArea(DcHandle from, DcHandle to, const Rect& area) {
    if (!IsLiveDc(from) || !IsLiveDc(to) || from->surface == to->surface) return false;
    // Sections and monochrome bitmaps need their own conversions: those are copied at once.
    for (DcHandle dc : {from, to})
        if (IsMonoTarget(dc) || (dc->memory && dc->state.bitmap && dc->state.bitmap->shadowed))
            return false;
    QRect source = MapRect(from, area.left, area.top, area.right, area.bottom);
    QRect target = MapRect(to, area.left, area.top, area.right, area.bottom);
    if (source != target) return false;
    // As for a copy, the source's clip does not matter; the target's limits the area.
    QRegion allowed = DrawableRegion(to) & target;
    if (allowed.rectCount() > 1) return false;
    MirrorSurfaceArea(from->surface, to->surface, allowed.boundingRect());
    return true;
}

bool ForgetMirroredArea(DcHandle from, DcHandle to, const Rect& area) {
    if (!IsLiveDc(from) || !IsLiveDc(to)) return false;
    QRect target = MapRect(to, area.left, area.top, area.right, area.bottom);
    ForgetMirroredSurfaceArea(from->surface, to->surface, target);
    return true;
}
