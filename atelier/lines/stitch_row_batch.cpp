#include "lines/stitch_row_batch.h"

#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

struct BatchRun {
    int32_t y, left, right;
};

// Kept between commits so that a click allocates nothing.
std::vector<BatchRun> g_BatchRuns;
std::vector<BatchRun> g_RowOrderedRuns;
std::vector<int32_t> g_RowStarts;
std::vector<int32_t> g_RowNext;
int32_t g_BatchTop = INT32_MAX, g_BatchBottom = INT32_MIN;
// Per image row, the union of the row's batched runs since the last one that did not overlap
// the union (left > right for none). Every batched run ends inside one span of the row's record,
// whose spans only grow or join, so overlapping runs end inside the same span, and a run inside
// their union changes neither the record nor the paint: the many dot runs of a curve walk mostly
// are. Runs that only touch may end in two spans that a run across both would join.
struct Covered {
    int32_t left, right;
};
std::vector<Covered> g_RowCovered;
// KeepRowEntries' rows and their entries as they were.
std::vector<RowSpanPair> g_KeptEntries;
int32_t g_KeptTop = 0;

// The runs sorted by row, each row's in the order they came (a counting sort).
void OrderRunsByRow() {
    size_t rows = size_t(g_BatchBottom - g_BatchTop + 1);
    g_RowStarts.assign(rows + 1, 0);
    for (const BatchRun& run : g_BatchRuns)
        ++g_RowStarts[size_t(run.y - g_BatchTop) + 1];
    for (size_t i = 1; i <= rows; ++i)
        g_RowStarts[i] += g_RowStarts[i - 1];
    g_RowOrderedRuns.resize(g_BatchRuns.size());
    g_RowNext.assign(g_RowStarts.begin(), g_RowStarts.end() - 1);
    for (const BatchRun& run : g_BatchRuns)
        g_RowOrderedRuns[size_t(g_RowNext[size_t(run.y - g_BatchTop)]++)] = run;
}

void SaveRow(const BatchRun* first, const BatchRun* end, int32_t y) {
    RowSpanPair& entry = g_UndoRowSpans[y];
    RowSpanPair old = entry;
    for (const BatchRun* run = first; run != end; ++run)
        WidenRowBatchEntry(&entry, run->left, run->right, y);
    CopyNewlyCoveredColumns(entry, old, y);
}

void FillRowColumns(int32_t left, int32_t right, int32_t y, uint32_t colour) {
    FillPixels24(g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel, size_t(right - left + 1),
                 colour);
}

// The row's runs (within the image already) in one colour: runs that overlap or touch the
// stretch before them widen it, so a curve's many dot runs make a few fills.
void PaintRow(const BatchRun* first, const BatchRun* end, int32_t y, uint32_t colour) {
    int32_t left = first->left, right = first->right;
    for (const BatchRun* run = first + 1; run != end; ++run) {
        if (run->left <= right + 1 && run->right >= left - 1) {
            left = std::min(left, run->left), right = std::max(right, run->right);
            continue;
        }
        FillRowColumns(left, right, y, colour);
        left = run->left, right = run->right;
    }
    FillRowColumns(left, right, y, colour);
}

} // namespace

void BeginRowBatch() {
    if (g_RowCovered.size() != size_t(g_ImageHeight)) {
        g_RowCovered.assign(size_t(g_ImageHeight), {0, -1});
    } else {
        for (const BatchRun& run : g_BatchRuns)
            g_RowCovered[size_t(run.y)] = {0, -1};
    }
    g_BatchRuns.clear();
    g_BatchTop = INT32_MAX, g_BatchBottom = INT32_MIN;
}

void AddRowBatchRun(int32_t y, int32_t left, int32_t right) {
    // The clamp of ClampSpanToImage, here where every run of a commit passes.
    if (y < 0 || y >= g_ImageHeight) return;
    left = std::max(left, 0), right = std::min(right, g_ImageWidth - 1);
    if (right < left) return;
    Covered& c = g_RowCovered[size_t(y)];
    if (left >= c.left && right <= c.right) return;
    if (c.left <= c.right && left <= c.right && right >= c.left) {
        c = {std::min(c.left, left), std::max(c.right, right)};
    } else {
        c = {left, right};
    }
    g_BatchRuns.push_back({y, left, right});
    g_BatchTop = std::min(g_BatchTop, y);
    g_BatchBottom = std::max(g_BatchBottom, y);
}

void PaintRowBatch() {
    if (g_BatchRuns.empty()) return;
    OrderRunsByRow();
    uint32_t colour = PackedCurrentColour();
    const BatchRun* runs = g_RowOrderedRuns.data();
    for (int32_t y = g_BatchTop; y <= g_BatchBottom; ++y) {
        const BatchRun* first = runs + g_RowStarts[size_t(y - g_BatchTop)];
        const BatchRun* end = runs + g_RowStarts[size_t(y - g_BatchTop) + 1];
        if (first == end) continue;
        if (g_UndoRowSpans) SaveRow(first, end, y);
        PaintRow(first, end, y, colour);
    }
    BeginRowBatch();
}

void KeepRowEntries(int32_t top, int32_t bottom) {
    g_KeptTop = top;
    g_KeptEntries.assign(g_UndoRowSpans + top, g_UndoRowSpans + bottom + 1);
}

void CopyNewlyCoveredRows() {
    for (size_t i = 0; i < g_KeptEntries.size(); ++i) {
        int32_t y = g_KeptTop + int32_t(i);
        const RowSpanPair& entry = g_UndoRowSpans[y];
        const RowSpanPair& old = g_KeptEntries[i];
        if (!(entry == old)) CopyNewlyCoveredColumns(entry, old, y);
    }
}
