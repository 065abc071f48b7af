/*
 * Turns the frame's plane into a table of column runs, so that later previews look rows up instead
 * of scanning. KeepFramedRuns decides whether a scan is due, Scan counts and then stores the runs,
 * and KeptFramedRunsOfRow hands out pointers into g_Runs, which hold until the next scan or free.
 */
#include "layer/layered_frame_runs.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include <algorithm>

namespace {

// Eight bytes a run: a frame of more runs than this is scanned per preview instead.
constexpr int64_t kMaxKeptRuns = int64_t(1) << 20;

struct KeptRuns {
    Rect frame = {0, 0, 0, 0};
    // Row i's runs are runs[rowStart[i]] .. runs[rowStart[i + 1] - 1].
    int32_t* rowStart = nullptr;
    FramedRun* runs = nullptr;
    size_t rowCapacity = 0, runCapacity = 0;
    bool valid = false;
    // The frame could not be kept (too many runs, no memory): scanned per preview, not
    // counted again on every move.
    bool refused = false;
};

KeptRuns g_Runs;

bool SameRect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

template <typename Run> void ForEachRunOfFrame(const Rect& f, Run run) {
    for (int32_t y = f.top; y < f.bottom; ++y)
        ForEachFramedRun(g_FramePlane + ImagePixelIndex(f.left, y), f.right - f.left,
                         [&](int32_t first, int32_t n) { run(y, f.left + first, n); });
}

template <typename T> bool Reserve(T*& block, size_t& capacity, size_t count) {
    if (count <= capacity) return true;
    // The old content is dropped, not copied, since Scan fills the block from the start.
    FreeBlock(block);
    block = static_cast<T*>(AllocQuiet(count * sizeof(T), 0));
    capacity = block ? count : 0;
    return block != nullptr;
}

void Scan(KeptRuns& k, const Rect& f) {
    int64_t total = 0;
    ForEachRunOfFrame(f, [&](int32_t, int32_t, int32_t) { ++total; });
    size_t rows = size_t(f.bottom - f.top);
    k.frame = f;
    // One entry more than there are rows, so the last row has an end as well. At least one run is
    // reserved, so a frame without runs still gets a block.
    if (total > kMaxKeptRuns || !Reserve(k.rowStart, k.rowCapacity, rows + 1) ||
        !Reserve(k.runs, k.runCapacity, std::max<size_t>(size_t(total), 1))) {
        k.refused = true;
        return;
    }
    // Rows without runs repeat the current position: three rows with 2, 0 and 1 runs give starts
    // 0, 2, 2, 3.
    int32_t next = 0, row = 0;
    k.rowStart[0] = 0;
    ForEachRunOfFrame(f, [&](int32_t y, int32_t first, int32_t n) {
        for (; row < y - f.top; ++row)
            k.rowStart[row + 1] = next;
        k.runs[next++] = {first, first + n};
    });
    for (; size_t(row) < rows; ++row)
        k.rowStart[row + 1] = next;
    k.valid = true;
}

} // namespace

void KeepFramedRuns() {
    KeptRuns& k = g_Runs;
    const Rect& f = g_FrameRect;
    // Only the rectangle is compared. If the marks change inside the same rectangle, the runs must
    // be freed first.
    if ((k.valid || k.refused) && SameRect(k.frame, f)) return;
    k.valid = k.refused = false;
    if (!g_FramePlane || f.left < 0 || f.top < 0 || f.right > g_ImageWidth ||
        f.bottom > g_ImageHeight || f.right <= f.left || f.bottom <= f.top)
        return;
    Scan(k, f);
}

const FramedRun* KeptFramedRunsOfRow(int32_t y, int32_t left, int32_t width, int32_t* count) {
    const KeptRuns& k = g_Runs;
    const Rect& f = k.frame;
    if (!k.valid || y < f.top || y >= f.bottom || left < f.left || left + width > f.right)
        return nullptr;
    const int32_t* start = k.rowStart + (y - f.top);
    *count = start[1] - start[0];
    // These are the runs of the whole frame row, not cut to the asked columns; the caller clips
    // them. A row without runs gives a count of 0, not null.
    return k.runs + start[0];
}

void FreeKeptFramedRuns() {
    FreeBlock(g_Runs.rowStart);
    FreeBlock(g_Runs.runs);
    // Clears refused too, so the next call counts the frame again.
    g_Runs = {};
}
