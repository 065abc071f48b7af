#include "knit/knit_repeat.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/knit_put_down.h"
#include "knit/knit_undo.h"
#include "repeat/repeat_tool.h"

#include "platform/cursor.h"

#include <cstring>

namespace {

// The tile pixel's plane index, or -1 where the target keeps its own pixel.
int64_t TileSource(Point tile) {
    size_t s = ImagePixelIndex(tile.x, tile.y);
    if (!(g_FramePlane[s] & kFrameInside)) return -1;
    if (KnitSkipsTransparent(g_ImageBits + s * kBytesPerPixel)) return -1;
    return int64_t(s);
}

Point RegularTile(int32_t x, int32_t y) {
    const Rect& f = g_FrameRect;
    return {WrapIntoTile(x, f.left, f.right - f.left), WrapIntoTile(y, f.top, f.bottom - f.top)};
}

template <typename Map>
void RuleRow(int32_t left, int32_t y, int32_t count, KnitShownPixel* out, Map map) {
    size_t own = ImagePixelIndex(left, y);
    for (int32_t i = 0; i < count; ++i) {
        int64_t s = TileSource(map(left + i, y));
        out[i] = KnitImagePixel(s < 0 ? own + size_t(i) : size_t(s));
    }
}

// Rows bottom up, each saved for undo just before it is written. Every pixel of the frame is its
// own tile pixel, so no tile pixel is read after the write changed it.
template <typename Map> void WriteRepeatRows(const Rect& t, Map map) {
    for (int32_t y = t.bottom; y >= t.top; --y) {
        KnitSaveUndoRowSpan(&g_UndoRowSpans[y], t.left, t.right, y);
        size_t at = ImagePixelIndex(t.left, y);
        for (int32_t x = t.left; x <= t.right; ++x, ++at) {
            int64_t s = TileSource(map(x, y));
            if (s < 0 || size_t(s) == at) continue;
            std::memcpy(g_ImageBits + at * kBytesPerPixel, g_ImageBits + s * kBytesPerPixel, 3);
            g_KnitStitchPlane[at] = g_KnitStitchPlane[s];
            std::memcpy(g_KnitValuePlane + at * 2, g_KnitValuePlane + s * 2, 2);
        }
    }
}

template <typename Map> void CommitWith(const Rect& t, Map map) {
    if (!g_ImageBits || !g_KnitStitchPlane || g_FrameRect.left == -1) return;
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(3);
    WriteRepeatRows(t, map);
    const Rect& f = g_FrameRect;
    ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    SetFrameRect(t.left, t.top, t.right + 1, t.bottom + 1);
    MarkFrameBorder(t.left, t.top, t.right + 1, t.bottom + 1);
    SetCursor(cursor);
}

} // namespace

void KnitRepeatRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    RuleRow(left, y, count, out, RegularTile);
}

void KnitRepeatAreaRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    RuleRow(left, y, count, out, MapToRepeatTile);
}

void KnitCommitRepeat(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    CommitWith({left, top, right, bottom}, RegularTile);
}

void KnitCommitRepeatArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    CommitWith({left, top, right, bottom}, MapToRepeatTile);
}

void KnitCopyFrameToUndo() {
    const Rect& f = g_FrameRect;
    if (f.left == -1 || !g_KnitStitchPlane) return;
    size_t at = ImagePixelIndex(f.left, f.bottom - 1);
    KnitCopyPlaneRect(g_ImageBits + at * kBytesPerPixel, g_UndoBits + at * kBytesPerPixel,
                      g_KnitStitchPlane + at, g_KnitStitchPlaneUndo + at, g_KnitValuePlane + at * 2,
                      g_KnitValuePlaneUndo + at * 2, f.right - f.left, f.bottom - f.top,
                      g_ImageWidth, g_ImageWidth);
}

void KnitCopyMaskedUndoRows(size_t from, size_t to, int32_t columns, int32_t rows) {
    const size_t w = size_t(g_ImageWidth);
    for (int32_t k = 0; k < rows; ++k, from += w, to += w)
        for (int32_t i = 0; i < columns; ++i) {
            size_t s = from + size_t(i), t = to + size_t(i);
            const uint8_t* colour = g_UndoBits + s * kBytesPerPixel;
            if (!(g_FramePlane[s] & kFrameInside) || KnitSkipsTransparent(colour)) continue;
            std::memcpy(g_ImageBits + t * kBytesPerPixel, colour, 3);
            g_KnitStitchPlane[t] = g_KnitStitchPlaneUndo[s];
            std::memcpy(g_KnitValuePlane + t * 2, g_KnitValuePlaneUndo + s * 2, 2);
        }
}
