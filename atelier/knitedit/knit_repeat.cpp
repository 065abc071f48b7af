#include "knitedit/knit_repeat.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_put_down.h"
#include "knitedit/knit_undo.h"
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

// writesValues 0: every value byte of the frame is valueByte, so the value plane is left alone
// as long as the target's are too; the rows tell as they are written.
struct RepeatWrite {
    KnitPlaneSet from, to;
    int traded, writesValues;
    TileTest usable;
    uint8_t valueByte;
};

RepeatWrite MakeRepeatWrite(int traded, int writesValues) {
    const KnitPlaneSet image = {g_ImageBits, g_KnitStitchPlane, g_KnitValuePlane};
    const KnitPlaneSet undo = {g_UndoBits, g_KnitStitchPlaneUndo, g_KnitValuePlaneUndo};
    const KnitPlaneSet& from = traded ? undo : image;
    Colour t = g_TransparentColour;
    return {from,
            image,
            traded,
            writesValues,
            {from.colour, g_TransparencyOn, {ColourBlue(t), ColourGreen(t), ColourRed(t)}},
            0};
}

// n pixels of the planes written from plane index s to at; a frame row written onto itself is
// its own source.
void CopyKnitPixels(const RepeatWrite& w, size_t at, size_t s, size_t n) {
    if (at == s && !w.traded) return;
    std::memmove(w.to.colour + at * kBytesPerPixel, w.from.colour + s * kBytesPerPixel, n * 3);
    std::memmove(w.to.stitch + at, w.from.stitch + s, n);
    if (w.writesValues) std::memmove(w.to.value + at * 2, w.from.value + s * 2, n * 2);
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

// n written pixels of the target planes copied to another, disjoint place in them.
void CopyWrittenPixels(const RepeatWrite& w, size_t at, size_t s, size_t n) {
    const KnitPlaneSet& to = w.to;
    std::memcpy(to.colour + at * kBytesPerPixel, to.colour + s * kBytesPerPixel, n * 3);
    std::memcpy(to.stitch + at, to.stitch + s, n);
    if (w.writesValues) std::memcpy(to.value + at * 2, to.value + s * 2, n * 2);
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
        CopyWrittenPixels(w, start + size_t(done), start, size_t(k));
    }
}

// 1 when `count` bytes from p all hold b.
int BytesAre(const uint8_t* p, size_t count, uint8_t b) {
    uint8_t differ = 0;
    for (size_t i = 0; i < count; ++i)
        differ |= uint8_t(p[i] ^ b);
    return !differ;
}

// Rows bottom up, each saved for undo just before it is written unless the planes traded.
// After a trade every pixel outside the target keeps its old pixel: with rows bottom up in
// memory, those are the spans from one target row's right edge to the next one's left edge and
// the rows below and above the target, each copied as the rows reach it, so that the new planes
// are written in one sweep.
// Along a row both mappings step the tile column by one until it wraps at the frame's right
// edge, so one mapping serves a run. Every pixel of the frame is its own tile pixel, so no
// tile pixel is read after the write changed it, and a row over its own frame row rewrites
// that row's pixels unchanged. The regular repeat's rows repeat with the frame's height: a row
// over a full tile row is the one written that many rows below it, copied whole.
// 1, stopping there, when the value plane is left alone but a target value differs from the
// frame's: the rows must then be written again with the values.
template <bool Periodic, typename Map>
int WriteRepeatRows(const RepeatWrite& w, const Rect& t, Map map) {
    FullTileRows full(w.usable);
    const int32_t period = g_FrameRect.bottom - g_FrameRect.top;
    const size_t columns = size_t(t.right - t.left + 1);
    size_t kept = 0; // after a trade, the old pixels are copied up to this plane index
    for (int32_t y = t.bottom; y >= t.top; --y) {
        const size_t row = ImagePixelIndex(t.left, y);
        if (!w.writesValues && !BytesAre(w.to.value + row * 2, columns * 2, w.valueByte)) return 1;
        if (w.traded)
            CopyKnitPixels(w, kept, kept, row - kept), kept = row + columns;
        else
            KnitSaveUndoRowSpan(&g_UndoRowSpans[y], t.left, t.right, y);
        if (Periodic) {
            Point tile = map(t.left, y);
            if (full(tile.y)) {
                if (y + period <= t.bottom)
                    CopyWrittenPixels(w, row, ImagePixelIndex(t.left, y + period), columns);
                else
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
    if (w.traded) CopyKnitPixels(w, kept, kept, size_t(g_ImageWidth) * g_ImageHeight - kept);
    return 0;
}

// The value byte every value byte of the frame holds, or -1 when they differ.
int FrameValueByte() {
    const Rect& f = g_FrameRect;
    const uint8_t b = g_KnitValuePlane[ImagePixelIndex(f.left, f.top) * 2];
    for (int32_t y = f.top; y < f.bottom; ++y)
        if (!BytesAre(g_KnitValuePlane + ImagePixelIndex(f.left, y) * 2,
                      size_t(f.right - f.left) * 2, b))
            return -1;
    return b;
}

// Over most of the image, trading the planes with the undo level and writing each pixel once
// beats copying the target's rows into the level and writing over them. A value plane of one
// byte over the frame then stays as it is, its undo copy taken only when needed, unless the
// target's values turn out to differ.
RepeatWrite PrepareRepeatWrite(const Rect& t) {
    int64_t area = int64_t(t.right - t.left + 1) * (t.bottom - t.top + 1);
    int64_t image = int64_t(g_ImageWidth) * g_ImageHeight;
    if (3 * area < 2 * image) return MakeRepeatWrite(0, 1);
    const int frameByte = FrameValueByte();
    if (!KnitSaveEveryRowForRewrite(frameByte < 0)) return MakeRepeatWrite(0, 1);
    RepeatWrite w = MakeRepeatWrite(1, frameByte < 0);
    w.valueByte = uint8_t(frameByte);
    return w;
}

template <bool Periodic, typename Map> void CommitWith(const Rect& t, Map map) {
    if (!g_ImageBits || !g_KnitStitchPlane || g_FrameRect.left == -1) return;
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(3);
    // The colours and stitches read only the old planes, so writing the rows again with the
    // values as well lays the same bytes.
    if (WriteRepeatRows<Periodic>(PrepareRepeatWrite(t), t, map)) {
        KnitRewriteValuesToo();
        WriteRepeatRows<Periodic>(MakeRepeatWrite(1, 1), t, map);
    }
    const Rect& f = g_FrameRect;
    ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    MoveFrameAndMark(t.left, t.top, t.right + 1, t.bottom + 1);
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
