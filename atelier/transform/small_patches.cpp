#include "transform/small_patches.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Every run of one colour along the rows of the box, in row order, each a union-find node: a
// run starts where the one before it in its row ends, or at the box's left edge.
struct Run {
    int32_t end;    // the column after it
    int32_t parent; // another run, or at a root minus the number of pixels in the patch
};

struct Patches {
    std::vector<Run> runs;
    std::vector<size_t> rowFirst; // each row's first run, then one past the last row's
    int32_t left;

    int32_t Start(size_t i, size_t first) const { return i == first ? left : runs[i - 1].end; }
};

const uint8_t* RowPixels(int32_t y) {
    return g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
}

int SameColour(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

int32_t Root(std::vector<Run>& runs, int32_t a) {
    while (runs[a].parent >= 0) {
        int32_t up = runs[a].parent;
        if (runs[up].parent >= 0) runs[a].parent = runs[up].parent;
        a = up;
    }
    return a;
}

// The larger patch takes the smaller.
void Join(std::vector<Run>& runs, int32_t a, int32_t b) {
    a = Root(runs, a), b = Root(runs, b);
    if (a == b) return;
    if (runs[a].parent > runs[b].parent) std::swap(a, b);
    runs[a].parent += runs[b].parent;
    runs[b].parent = a;
}

// The column after the run of one colour that starts at `start`: each pixel of a run is the
// colour of the one before it, so eight at a time are one compare of 24 bytes with the same
// bytes a pixel on.
int32_t RunEnd(const uint8_t* row, int32_t start, int32_t right) {
    int32_t end = start + 1;
    auto at = [row](int32_t x) { return row + size_t(x) * kBytesPerPixel; };
    while (end + 8 <= right && std::memcmp(at(end - 1), at(end), 8 * kBytesPerPixel) == 0)
        end += 8;
    while (end < right && SameColour(at(end - 1), at(end)))
        ++end;
    return end;
}

void SplitRow(const uint8_t* row, int32_t right, Patches& p) {
    p.rowFirst.push_back(p.runs.size());
    for (int32_t start = p.left; start < right;) {
        int32_t end = RunEnd(row, start, right);
        p.runs.push_back({end, start - end});
        start = end;
    }
}

// Joins the runs of the last row split to the runs of the row split before it (`before`) that
// they touch in the same colour; diagonal neighbours reach one column further each way.
void JoinToRowBefore(const uint8_t* row, const uint8_t* before, int32_t reach, Patches& p) {
    const size_t upFirst = p.rowFirst[p.rowFirst.size() - 2], first = p.rowFirst.back();
    size_t up = upFirst;
    for (size_t i = first; i < p.runs.size(); ++i) {
        const int32_t start = p.Start(i, first), end = p.runs[i].end;
        while (up < first && p.runs[up].end + reach <= start)
            ++up;
        const uint8_t* colour = row + size_t(start) * kBytesPerPixel;
        for (size_t k = up; k < first; ++k) {
            const int32_t upStart = p.Start(k, upFirst);
            if (upStart >= end + reach) break;
            if (SameColour(before + size_t(upStart) * kBytesPerPixel, colour))
                Join(p.runs, int32_t(k), int32_t(i));
        }
    }
}

} // namespace

void MarkSmallPatches(const Rect& box, int32_t threshold, int diagonals) {
    Patches p;
    p.left = box.left;
    // A run holds a pixel at least. Room for one run a pixel is address space only: the list
    // never moves as it grows, and only the pages it fills are ever touched.
    p.runs.reserve(size_t(box.right - box.left) * size_t(box.bottom - box.top));
    for (int32_t y = box.bottom - 1; y >= box.top; --y) {
        SplitRow(RowPixels(y), box.right, p);
        if (y < box.bottom - 1) JoinToRowBefore(RowPixels(y), RowPixels(y + 1), diagonals, p);
    }
    p.rowFirst.push_back(p.runs.size());
    for (int32_t y = box.bottom - 1, row = 0; y >= box.top; --y, ++row) {
        uint8_t* plane = g_UndoFramePlane + ImagePixelIndex(0, y);
        for (size_t i = p.rowFirst[row]; i < p.rowFirst[row + 1]; ++i) {
            if (-p.runs[Root(p.runs, int32_t(i))].parent >= threshold) continue;
            for (int32_t x = p.Start(i, p.rowFirst[row]); x < p.runs[i].end; ++x)
                plane[x] |= kSmallPatchMark;
        }
    }
}
