#include "lines/fancy_commit.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "lines/fancy_geometry.h"

#include "platform/cursor.h"

#include <algorithm>

namespace {

template <typename PaintRow> void PaintRows(Rect r, PaintRow paintRow) {
    int32_t left = std::max(r.left, 0), right = std::min(r.right, g_ImageWidth - 1);
    int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, g_ImageHeight - 1);
    if (r.left == -1 || left > right || top > bottom) return;
    CursorHandle previous = ShowWaitCursor();
    for (int32_t y = bottom; y >= top; --y) {
        SaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
        uint8_t* row = g_ImageBits + ImagePixelIndex(left, y) * 3;
        paintRow(y, left, right - left + 1, row);
    }
    SetCursor(previous);
}

} // namespace

void CommitPatternLine(const PatternLineCommand& c, Rect rect) {
    PaintRows(rect, [&](int32_t y, int32_t left, int32_t count, uint8_t* row) {
        RenderPatternLineRow(c, y, left, count, row, row);
    });
}

void CommitPatternFrame(const PatternLineCommand& c, Rect rect) {
    PaintRows(rect, [&](int32_t y, int32_t left, int32_t count, uint8_t* row) {
        RenderPatternFrameRow(c, rect, y, left, count, row, row);
    });
}
