#include "lines/stitch_row_batch.h"

#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "drawarea/stream_copy.h"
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

void CopyToUndo(int32_t left, int32_t right, int32_t y) {
    size_t at = ImagePixelIndex(left, y) * kBytesPerPixel;
    CopyBypassingCaches(g_UndoBits + at, g_ImageBits + at,
                        size_t(right - left + 1) * kBytesPerPixel);
}

// The columns of a .. b that none of the old entry's spans covered, copied into the undo copy.
void CopyNewlyCovered(int32_t a, int32_t b, const RowSpanPair& old, int32_t y) {
    for (auto [left, right] : {std::pair{old.left1, old.right1}, {old.left2, old.right2}}) {
        if (right < left || right < a || left > b) continue;
        if (left > a) CopyToUndo(a, left - 1, y);
        a = std::max(a, right + 1);
    }
    if (a <= b) CopyToUndo(a, b, y);
}

// WidenRowSpans without copies, its cases for runs that come left to right settled here: the
// row's first run, one within span 1, one right of span 1 when there is no span 2, one from span
// 2's start on.
inline void WidenEntry(RowSpanPair* e, int32_t a, int32_t b, int32_t y) {
    if (e->right1 == -1) {
        e->left1 = a, e->right1 = b;
        return;
    }
    if (a >= e->left1 && b <= e->right1) return;
    if (e->right2 == -1 && a > e->right1) {
        e->left2 = a, e->right2 = b;
        return;
    }
    if (e->right2 != -1 && a >= e->left2) {
        e->right2 = std::max(e->right2, b);
        return;
    }
    WidenRowSpans(e, a, b, y, SpanCopiedByCaller);
}

void SaveRow(const BatchRun* first, const BatchRun* end, int32_t y) {
    RowSpanPair& entry = g_UndoRowSpans[y];
    RowSpanPair old = entry;
    for (const BatchRun* run = first; run != end; ++run)
        WidenEntry(&entry, run->left, run->right, y);
    if (entry.right1 >= 0) CopyNewlyCovered(entry.left1, entry.right1, old, y);
    if (entry.right2 >= 0) CopyNewlyCovered(entry.left2, entry.right2, old, y);
}

} // namespace

void BeginRowBatch() {
    g_BatchRuns.clear();
    g_BatchTop = INT32_MAX, g_BatchBottom = INT32_MIN;
}

void AddRowBatchRun(int32_t y, int32_t left, int32_t right) {
    // The clamp of ClampSpanToImage, here where every run of a commit passes.
    if (y < 0 || y >= g_ImageHeight) return;
    left = std::max(left, 0), right = std::min(right, g_ImageWidth - 1);
    if (right < left) return;
    g_BatchRuns.push_back({y, left, right});
    g_BatchTop = std::min(g_BatchTop, y);
    g_BatchBottom = std::max(g_BatchBottom, y);
}

void AddRowBatchShape(Point at, const DotBarShape& shape) {
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (int32_t i = 0; i < shape.rows; ++i) {
        int32_t y = at.y + shape.row[i];
        int32_t left = std::max(at.x + shape.left[i], 0);
        int32_t right = std::min(at.x + shape.right[i], g_ImageWidth - 1);
        if (y < 0 || y >= g_ImageHeight || right < left) continue;
        g_BatchRuns.push_back({y, left, right});
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    g_BatchTop = std::min(g_BatchTop, top);
    g_BatchBottom = std::max(g_BatchBottom, bottom);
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
        // The runs lie within the image already.
        uint8_t* row = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
        for (const BatchRun* run = first; run != end; ++run)
            FillPixels24(row + size_t(run->left) * kBytesPerPixel,
                         size_t(run->right - run->left + 1), colour);
    }
    BeginRowBatch();
}
