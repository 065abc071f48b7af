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

// The transparency test taken once per commit, so the scans below stay inline; it reads the
// colours the tiles come from.
struct TileTest {
    const uint8_t* colours;
    int transparencyOn;
    uint8_t key[3];
    bool operator()(size_t s) const {
        if (!(g_FramePlane[s] & kFrameInside)) return false;
        const uint8_t* p = colours + s * kBytesPerPixel;
        return !transparencyOn || p[0] != key[0] || p[1] != key[1] || p[2] != key[2];
    }
};

// The colour, stitch and value planes a commit reads and those it writes: the image's own, or
// after a trade with the undo level the old ones and the image's new ones, which then get
// every pixel.
struct KnitPlaneSet {
    uint8_t* colour;
    uint8_t* stitch;
    uint8_t* value;
};

struct RepeatWrite {
    KnitPlaneSet from, to;
    int traded;
    TileTest usable;
};

RepeatWrite MakeRepeatWrite(int traded) {
    const KnitPlaneSet image = {g_ImageBits, g_KnitStitchPlane, g_KnitValuePlane};
    const KnitPlaneSet undo = {g_UndoBits, g_KnitStitchPlaneUndo, g_KnitValuePlaneUndo};
    const KnitPlaneSet& from = traded ? undo : image;
    Colour t = g_TransparentColour;
    return {from,
            image,
            traded,
            {from.colour, g_TransparencyOn, {ColourBlue(t), ColourGreen(t), ColourRed(t)}}};
}

// n pixels of all three planes from plane index s to at; a frame row written onto itself is
// its own source.
void CopyKnitPixels(const RepeatWrite& w, size_t at, size_t s, size_t n) {
    if (at == s && !w.traded) return;
    std::memmove(w.to.colour + at * kBytesPerPixel, w.from.colour + s * kBytesPerPixel, n * 3);
    std::memmove(w.to.stitch + at, w.from.stitch + s, n);
    std::memmove(w.to.value + at * 2, w.from.value + s * 2, n * 2);
}

// n target pixels from n consecutive tile pixels, in runs of the usable ones; the others keep
// their own pixel.
void CopyTileRun(const RepeatWrite& w, size_t at, size_t s, int32_t n) {
    for (int32_t i = 0; i < n;) {
        int32_t j = i;
        while (j < n && !w.usable(s + size_t(j)))
            ++j;
        if (w.traded && j > i) CopyKnitPixels(w, at + size_t(i), at + size_t(i), size_t(j - i));
        i = j;
        while (j < n && w.usable(s + size_t(j)))
            ++j;
        if (j > i) CopyKnitPixels(w, at + size_t(i), s + size_t(i), size_t(j - i));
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

// n written pixels of the target planes copied to a later, disjoint place in them.
void CopyWrittenPixels(const KnitPlaneSet& to, size_t at, size_t s, size_t n) {
    std::memcpy(to.colour + at * kBytesPerPixel, to.colour + s * kBytesPerPixel, n * 3);
    std::memcpy(to.stitch + at, to.stitch + s, n);
    std::memcpy(to.value + at * 2, to.value + s * 2, n * 2);
}

// A target row of the regular repeat over a full tile row repeats with the frame's width: up to
// the first wrap and one whole period come from the tile, the rest from the row's own written
// periods, doubling each step, which takes far fewer and longer copies than tile by tile.
void WritePeriodicRow(const RepeatWrite& w, const Rect& t, int32_t y, Point tile) {
    const int32_t period = g_FrameRect.right - g_FrameRect.left, total = t.right - t.left + 1;
    const size_t at = ImagePixelIndex(t.left, y);
    const int32_t first = std::min(total, g_FrameRect.right - tile.x);
    CopyKnitPixels(w, at, ImagePixelIndex(tile.x, tile.y), size_t(first));
    const int32_t rest = total - first;
    if (rest == 0) return;
    const size_t start = at + size_t(first);
    int32_t done = std::min(rest, period);
    CopyKnitPixels(w, start, ImagePixelIndex(g_FrameRect.left, tile.y), size_t(done));
    // done stays a whole number of periods until the last copy, so each copy keeps the phase.
    for (int32_t k; done < rest; done += k) {
        k = std::min(done, rest - done);
        CopyWrittenPixels(w.to, start + size_t(done), start, size_t(k));
    }
}

// After a trade every pixel outside the target keeps its old pixel: the rows above and below
// it whole, and the target rows' pixels left and right of it.
void CopyAroundTarget(const RepeatWrite& w, const Rect& t) {
    const size_t width = size_t(g_ImageWidth);
    const size_t top = ImagePixelIndex(0, t.top) + width, bottom = ImagePixelIndex(0, t.bottom);
    CopyKnitPixels(w, 0, 0, bottom);
    CopyKnitPixels(w, top, top, width * size_t(g_ImageHeight) - top);
    for (int32_t y = t.top; y <= t.bottom; ++y) {
        size_t row = ImagePixelIndex(0, y);
        CopyKnitPixels(w, row, row, size_t(t.left));
        size_t after = row + size_t(t.right) + 1;
        CopyKnitPixels(w, after, after, width - size_t(t.right) - 1);
    }
}

// Rows bottom up, each saved for undo just before it is written unless the planes traded.
// Along a row both mappings step the tile column by one until it wraps at the frame's right
// edge, so one mapping serves a run. Every pixel of the frame is its own tile pixel, so no
// tile pixel is read after the write changed it, and a row over its own frame row rewrites
// that row's pixels unchanged.
template <bool Periodic, typename Map>
void WriteRepeatRows(const RepeatWrite& w, const Rect& t, Map map) {
    FullTileRows full(w.usable);
    for (int32_t y = t.bottom; y >= t.top; --y) {
        if (!w.traded) KnitSaveUndoRowSpan(&g_UndoRowSpans[y], t.left, t.right, y);
        if (Periodic) {
            Point tile = map(t.left, y);
            if (full(tile.y)) {
                WritePeriodicRow(w, t, y, tile);
                continue;
            }
        }
        for (int32_t x = t.left; x <= t.right;) {
            Point tile = map(x, y);
            int32_t n = std::min(t.right - x + 1, g_FrameRect.right - tile.x);
            size_t at = ImagePixelIndex(x, y), s = ImagePixelIndex(tile.x, tile.y);
            if (full(tile.y))
                CopyKnitPixels(w, at, s, size_t(n));
            else
                CopyTileRun(w, at, s, n);
            x += n;
        }
    }
    if (w.traded) CopyAroundTarget(w, t);
}

// Over most of the image, trading the planes with the undo level and writing each pixel once
// beats copying the target's rows into the level and writing over them.
int TradeForTarget(const Rect& t) {
    int64_t area = int64_t(t.right - t.left + 1) * (t.bottom - t.top + 1);
    int64_t image = int64_t(g_ImageWidth) * g_ImageHeight;
    return 3 * area >= 2 * image && KnitSaveEveryRowForRewrite(1);
}

template <bool Periodic, typename Map> void CommitWith(const Rect& t, Map map) {
    if (!g_ImageBits || !g_KnitStitchPlane || g_FrameRect.left == -1) return;
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(3);
    WriteRepeatRows<Periodic>(MakeRepeatWrite(TradeForTarget(t)), t, map);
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
    CommitWith<true>({left, top, right, bottom}, RegularTile);
}

void KnitCommitRepeatArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    CommitWith<false>({left, top, right, bottom}, MapToRepeatTile);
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
