/*
 * Collects the changes made to the frame plane until a reader takes them, and separately remembers
 * which columns of each row hold no edge bit. Every box passes through Add, which raises the
 * version, forgets the edge-free runs of its rows and then merges or appends the change. A change
 * without a box sets `whole`, after which boxes are no longer collected until TakeFrameChanges
 * starts a new round.
 */
#include "frame/frame_changes.h"

#include <algorithm>

uint32_t g_FramePlaneVersion = 0;
// Starts with `whole` at 1, so the first listing reads the entire plane.
FrameChangeSummary g_FrameChanges = {0, 1, nullptr, nullptr, 0, {}};
std::vector<Point> g_FrameChangePixels;

namespace {

// Per image row, the run of columns [left, right) known free of edge bits; empty when unknown.
struct EdgeFreeRun {
    int32_t left, right;
};
struct EdgeFreeRows {
    const uint8_t* plane;
    int32_t width, height;
    std::vector<EdgeFreeRun> rows;
};
EdgeFreeRows g_EdgeFree = {nullptr, 0, 0, {}};

void ForgetEdgeFreeRows(int32_t top, int32_t bottom) {
    std::vector<EdgeFreeRun>& rows = g_EdgeFree.rows;
    top = std::max(top, 0);
    bottom = std::min(bottom, int32_t(rows.size()));
    for (int32_t y = top; y < bottom; ++y)
        rows[size_t(y)] = {0, 0};
}

Rect Union(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// In 64 bits, since a box of 50000 x 50000 already exceeds 32 signed bits.
int64_t Area(const Rect& r) {
    return int64_t(r.right - r.left) * int64_t(r.bottom - r.top);
}

// Boxes merge while their union reads little more than the two would: rows of one writer do,
// a rectangle's top line and its left side do not.
bool WorthMerging(const Rect& a, const Rect& b) {
    // Two adjoining rows of 100 pixels join (200 against a limit of 400). A line of 100 x 1 and a
    // side of 1 x 100 would span 10000 against 400 and stay apart.
    return Area(Union(a, b)) <= 2 * (Area(a) + Area(b));
}

// Past the limit every change becomes one box of rows touched, which is read again whole.
void MergeAll(const Rect& next) {
    FrameChangeSummary& s = g_FrameChanges;
    Rect all = next;
    for (int32_t i = 0; i < s.count; ++i)
        all = Union(all, s.changes[i].box);
    s.changes[0] = {all, kFrameRowsTouched, 0, 0};
    s.count = 1;
    // The single box left refers to no pixel entries.
    g_FrameChangePixels.clear();
}

// Only the newest change may grow: merged into an older one, a change would move before a
// clearing made after it.
int GrowNewest(const Rect& box, int32_t kind) {
    FrameChangeSummary& s = g_FrameChanges;
    if (s.count == 0) return 0;
    FrameChange& last = s.changes[s.count - 1];
    if (last.kind != kind || kind == kFrameEdgesCleared) return 0;
    if (kind == kFrameRowsTouched) {
        if (!WorthMerging(last.box, box)) return 0;
        last.box = Union(last.box, box);
        return 1;
    }
    if (int32_t(g_FrameChangePixels.size()) >= kMaxFrameChangePixels) {
        last = {Union(last.box, box), kFrameRowsTouched, 0, 0};
        return 1;
    }
    // Only the newest change appends here, so its pixels stay one unbroken run from `first`.
    g_FrameChangePixels.push_back({box.left, box.top});
    last.box = Union(last.box, box);
    ++last.count;
    return 1;
}

void Add(const Rect& box, int32_t kind) {
    // The version and the edge-free rows are updated before the early return, because both matter
    // even when `whole` already makes the box itself needless.
    ++g_FramePlaneVersion;
    ForgetEdgeFreeRows(box.top, box.bottom);
    FrameChangeSummary& s = g_FrameChanges;
    if (s.whole || box.right <= box.left || box.bottom <= box.top) return;
    if (GrowNewest(box, kind)) return;
    if (s.count == kFrameChangeLimit) {
        MergeAll(box);
        return;
    }
    FrameChange c = {box, kind, 0, 0};
    if (kind == kFrameEdgePixels) {
        c.first = int32_t(g_FrameChangePixels.size());
        c.count = 1;
        g_FrameChangePixels.push_back({box.left, box.top});
    }
    s.changes[s.count++] = c;
}

} // namespace

void NoteFramePlaneChange() {
    ++g_FramePlaneVersion;
    g_EdgeFree.plane = nullptr;
    g_FrameChanges.whole = 1;
    g_FrameChanges.count = 0;
    g_FrameChangePixels.clear();
}

// Moves chain: A to B, then B to C, leaves movedFrom at A and movedTo at C. A move that does not
// start at the last movedTo breaks the chain and forces a whole reading. Edge-free runs follow the
// plane only if they described `from`.
void NoteFramePlaneMoved(const uint8_t* from, const uint8_t* to) {
    ++g_FramePlaneVersion;
    FrameChangeSummary& s = g_FrameChanges;
    if (s.movedTo && s.movedTo != from) s.whole = 1;
    g_EdgeFree.plane = g_EdgeFree.plane == from ? to : nullptr;
    if (!s.movedFrom) s.movedFrom = from;
    s.movedTo = to;
}

void NoteFrameRowsTouched(const Rect& box) {
    Add(box, kFrameRowsTouched);
}

void NoteFrameEdgesCleared(const Rect& box) {
    Add(box, kFrameEdgesCleared);
}

void NoteFrameBorderMarked(const Rect& f) {
    Add({f.left, f.top, f.right, f.top + 1}, kFrameRowsTouched);
    Add({f.left, f.bottom - 1, f.right, f.bottom}, kFrameRowsTouched);
    Add({f.left, f.top, f.left + 1, f.bottom}, kFrameRowsTouched);
    Add({f.right - 1, f.top, f.right, f.bottom}, kFrameRowsTouched);
}

void NoteFrameEdgePixel(int32_t x, int32_t y) {
    Add({x, y, x + 1, y + 1}, kFrameEdgePixels);
}

// Call it after the changes are read, as it drops them. The edge-free runs stay, since they serve
// another view.
void TakeFrameChanges() {
    g_FrameChanges.base = g_FramePlaneVersion;
    g_FrameChanges.movedFrom = g_FrameChanges.movedTo = nullptr;
    g_FrameChanges.whole = 0;
    g_FrameChanges.count = 0;
    g_FrameChangePixels.clear();
}

void BeginEdgeFreeRows(const uint8_t* plane, int32_t width, int32_t height) {
    EdgeFreeRows& e = g_EdgeFree;
    if (e.plane == plane && e.width == width && e.height == height) return;
    e.plane = plane;
    e.width = width;
    e.height = height;
    e.rows.assign(size_t(std::max(height, 0)), {0, 0});
}

// Needs a BeginEdgeFreeRows first, with y inside its height. An unknown row holds the run 0 to 0,
// which covers no columns.
int EdgeFreeColumnsKnown(int32_t y, int32_t left, int32_t right) {
    const EdgeFreeRun& run = g_EdgeFree.rows[size_t(y)];
    return run.left <= left && right <= run.right;
}

void KeepEdgeFreeColumns(int32_t y, int32_t left, int32_t right) {
    EdgeFreeRun& run = g_EdgeFree.rows[size_t(y)];
    // Runs that meet join; otherwise the newer one is kept.
    if (run.left < run.right && left <= run.right && run.left <= right) {
        // A run 10 to 50 and a new one 50 to 80 become 10 to 80; a new one 60 to 80 would replace
        // it, as columns 50 to 59 were never scanned.
        run = {std::min(run.left, left), std::max(run.right, right)};
        return;
    }
    run = {left, right};
}
