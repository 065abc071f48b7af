#include "knit/knit_repeat.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/knit_put_down.h"
#include "knit/knit_undo.h"
#include "repeat/repeat_tool.h"
#include "shell/view_toggles.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

// The transparency test taken once per commit, so the scans below stay inline.
struct TileTest {
    int transparencyOn;
    uint8_t key[3];
    bool operator()(size_t s) const {
        if (!(g_FramePlane[s] & kFrameInside)) return false;
        const uint8_t* p = g_ImageBits + s * kBytesPerPixel;
        return !transparencyOn || p[0] != key[0] || p[1] != key[1] || p[2] != key[2];
    }
};

TileTest CurrentTileTest() {
    Colour t = g_TransparentColour;
    return {g_TransparencyOn, {ColourBlue(t), ColourGreen(t), ColourRed(t)}};
}

// n pixels of all three planes; a frame row written onto itself is its own source.
void CopyKnitPixels(size_t at, size_t s, size_t n) {
    if (at == s) return;
    std::memmove(g_ImageBits + at * kBytesPerPixel, g_ImageBits + s * kBytesPerPixel, n * 3);
    std::memmove(g_KnitStitchPlane + at, g_KnitStitchPlane + s, n);
    std::memmove(g_KnitValuePlane + at * 2, g_KnitValuePlane + s * 2, n * 2);
}

// n target pixels from n consecutive tile pixels, in runs of the usable ones.
void CopyTileRun(const TileTest& usable, size_t at, size_t s, int32_t n) {
    for (int32_t i = 0; i < n;) {
        while (i < n && !usable(s + size_t(i)))
            ++i;
        int32_t j = i;
        while (j < n && usable(s + size_t(j)))
            ++j;
        if (j > i) CopyKnitPixels(at + size_t(i), s + size_t(i), size_t(j - i));
        i = j;
    }
}

// Per tile row, whether every pixel of it is usable (tested once a commit): such rows copy in
// whole runs without a scan.
class FullTileRows {
  public:
    explicit FullTileRows(const TileTest& usable) : usable_(usable) {
        full_.assign(size_t(g_FrameRect.bottom - g_FrameRect.top), -1);
    }
    bool operator()(int32_t tileRow) {
        int8_t& known = full_[size_t(tileRow - g_FrameRect.top)];
        if (known < 0) {
            size_t s = ImagePixelIndex(g_FrameRect.left, tileRow);
            known = 1;
            for (int32_t i = 0; i < g_FrameRect.right - g_FrameRect.left && known; ++i)
                known = usable_(s + size_t(i));
        }
        return known;
    }

  private:
    const TileTest& usable_;
    std::vector<int8_t> full_;
};

// Rows bottom up, each saved for undo just before it is written. Along a row both mappings
// step the tile column by one until it wraps at the frame's right edge, so one mapping serves
// a run. Every pixel of the frame is its own tile pixel, so no tile pixel is read after the
// write changed it.
template <typename Map> void WriteRepeatRows(const Rect& t, Map map) {
    const TileTest usable = CurrentTileTest();
    FullTileRows full(usable);
    for (int32_t y = t.bottom; y >= t.top; --y) {
        KnitSaveUndoRowSpan(&g_UndoRowSpans[y], t.left, t.right, y);
        for (int32_t x = t.left; x <= t.right;) {
            Point tile = map(x, y);
            int32_t n = std::min(t.right - x + 1, g_FrameRect.right - tile.x);
            size_t at = ImagePixelIndex(x, y), s = ImagePixelIndex(tile.x, tile.y);
            if (full(tile.y))
                CopyKnitPixels(at, s, size_t(n));
            else
                CopyTileRun(usable, at, s, n);
            x += n;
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
