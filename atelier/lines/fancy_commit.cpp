#include "lines/fancy_commit.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "lines/fancy_geometry.h"

#include "platform/cursor.h"

#include <algorithm>

namespace {

// A frame's side strips are a few pixels of rows far apart, in the image and in its undo copy:
// the rows a few ahead are fetched while this one is saved and painted, so that their misses
// overlap instead of coming one row at a time.
constexpr int32_t kFetchAheadRows = 4;

void FetchRowSpan(int32_t left, int32_t right, int32_t y) {
    size_t at = ImagePixelIndex(left, y) * 3, bytes = size_t(right - left + 1) * 3;
    for (size_t i = 0; i < bytes; i += 64) {
        __builtin_prefetch(g_ImageBits + at + i, 1);
        if (g_UndoBits) __builtin_prefetch(g_UndoBits + at + i, 1);
    }
}

// Each strip's rows from the bottom up, each row's undo span saved before its pixels change,
// so a frame saves and paints its band and leaves its interior alone.
template <typename PaintRow> void PaintRows(const Rect* strips, int count, PaintRow paintRow) {
    CursorHandle previous = ShowWaitCursor();
    for (int i = 0; i < count; ++i) {
        const Rect& r = strips[i];
        int32_t left = std::max(r.left, 0), right = std::min(r.right, g_ImageWidth - 1);
        int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, g_ImageHeight - 1);
        if (r.left == -1 || left > right || top > bottom) continue;
        for (int32_t y = bottom; y >= top; --y) {
            if (y - kFetchAheadRows >= top) FetchRowSpan(left, right, y - kFetchAheadRows);
            SaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
            uint8_t* row = g_ImageBits + ImagePixelIndex(left, y) * 3;
            paintRow(y, left, right - left + 1, row);
        }
    }
    SetCursor(previous);
}

} // namespace

void CommitPatternLine(const PatternLineCommand& c, Rect rect) {
    BeginPatternRuns(c, 0);
    PaintRows(&rect, 1, [&](int32_t y, int32_t left, int32_t count, uint8_t* row) {
        RenderPatternLineRow(c, y, left, count, row, row);
    });
    EndPatternRuns();
}

void CommitPatternFrame(const PatternLineCommand& c, Rect rect) {
    if (rect.left == -1) return;
    Rect strips[4];
    int count = PatternFrameStrips(c, rect, strips);
    BeginPatternRuns(c, 1);
    PaintRows(strips, count, [&](int32_t y, int32_t left, int32_t count, uint8_t* row) {
        RenderPatternFrameRow(c, rect, y, left, count, row, row);
    });
    EndPatternRuns();
}
