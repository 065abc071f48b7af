#include "lines/fancy_commit.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "lines/fancy_geometry.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
        if (left > right || top > bottom) continue;
        for (int32_t y = bottom; y >= top; --y) {
            if (y - kFetchAheadRows >= top) FetchRowSpan(left, right, y - kFetchAheadRows);
            SaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
            uint8_t* row = g_ImageBits + ImagePixelIndex(left, y) * 3;
            paintRow(y, left, right - left + 1, row);
        }
    }
    SetCursor(previous);
}

// Each pixel byte first copied to saved, then replaced by the source's.
void SaveAndCopyBytes(uint8_t* pixels, uint8_t* saved, const uint8_t* source, size_t bytes) {
    std::memcpy(saved, pixels, bytes);
    std::memcpy(pixels, source, bytes);
}

// One side's piece of the rows between the top and bottom bands: columns left .. left + w - 1,
// its phase stepped down with the rows.
struct SidePiece {
    int32_t left;
    int32_t u;
    PatternSideLines lines;
};

// Paints a side piece of row y, saving its columns first. Where the row has nothing saved yet
// (its span entry empty) a plain copy saves and writes each byte at once.
void CommitSidePiece(const PatternLineCommand& c, Rect r, const SidePiece& p, int32_t y,
                     int unsaved) {
    int32_t w = c.picture->width, right = p.left + w - 1;
    size_t at = ImagePixelIndex(p.left, y) * 3, bytes = size_t(w) * 3;
    uint8_t* row = g_ImageBits + at;
    if (!unsaved) SaveUndoRowSpan(&g_UndoRowSpans[y], p.left, right, y);
    if (!p.lines.opaque[p.u]) {
        if (unsaved) std::memcpy(g_UndoBits + at, row, bytes);
        RenderPatternFrameRow(c, r, y, p.left, w, row, row);
        return;
    }
    const uint8_t* colours = p.lines.colours + size_t(p.u) * p.lines.lineBytes;
    if (unsaved) {
        SaveAndCopyBytes(row, g_UndoBits + at, colours, bytes);
    } else {
        std::memcpy(row, colours, bytes);
    }
}

void StepPhaseDown(int32_t* u, int32_t period) {
    if (--*u < 0) *u = period - 1;
}

const uint8_t* SideColours(const SidePiece& p) {
    return p.lines.colours + size_t(p.u) * p.lines.lineBytes;
}

// The rows between the top and bottom bands, from the bottom up. A row with nothing saved yet
// whose two pieces copy whole lines (the usual row) takes the two spans worked out once and
// has each piece saved and written in one pass; any other row goes piece by piece.
void CommitSideRows(const PatternLineCommand& c, Rect r, SidePiece left, SidePiece right) {
    int32_t w = c.picture->width, h = c.picture->height;
    int32_t top = r.top + w, bottom = r.bottom - w;
    size_t bytes = size_t(w) * 3, rowBytes = size_t(g_ImageWidth) * 3;
    size_t leftAt = ImagePixelIndex(left.left, bottom) * 3;
    size_t rightAt = ImagePixelIndex(right.left, bottom) * 3;
    const RowSpanPair empty = {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
    RowSpanPair saved = empty;
    WidenRowSpans(&saved, left.left, left.left + w - 1, bottom, SpanCopiedByCaller);
    WidenRowSpans(&saved, right.left, r.right, bottom, SpanCopiedByCaller);
    // Rows from the bottom up lie at rising addresses.
    for (int32_t y = bottom; y >= top; --y, leftAt += rowBytes, rightAt += rowBytes) {
        RowSpanPair* entry = &g_UndoRowSpans[y];
        if (*entry == empty && left.lines.opaque[left.u] && right.lines.opaque[right.u]) {
            *entry = saved;
            SaveAndCopyBytes(g_ImageBits + leftAt, g_UndoBits + leftAt, SideColours(left), bytes);
            SaveAndCopyBytes(g_ImageBits + rightAt, g_UndoBits + rightAt, SideColours(right),
                             bytes);
        } else {
            int unsaved = entry->right1 == -1;
            if (unsaved) {
                WidenRowSpans(entry, left.left, left.left + w - 1, y, SpanCopiedByCaller);
                WidenRowSpans(entry, right.left, r.right, y, SpanCopiedByCaller);
            }
            CommitSidePiece(c, r, left, y, unsaved);
            CommitSidePiece(c, r, right, y, unsaved);
        }
        StepPhaseDown(&left.u, h);
        StepPhaseDown(&right.u, h);
    }
}

// A band line laid out from its phase over whole lines, at least kRepeatedBytes when the run
// is that long: every piece of the run that long starts at the same phase, so one source serves
// the whole run.
constexpr size_t kRepeatedBytes = 4096;
std::vector<uint8_t> g_RepeatedLine;

const uint8_t* RepeatBandLine(const PatternBandLine& line, size_t runBytes) {
    size_t wanted = std::min(runBytes, (kRepeatedBytes + line.bytes - 1) / line.bytes * line.bytes);
    g_RepeatedLine.resize(wanted);
    uint8_t* out = g_RepeatedLine.data();
    size_t done = std::min(wanted, line.bytes - line.phase);
    std::memcpy(out, line.colours + line.phase, done);
    std::memcpy(out + done, line.colours, std::min(wanted - done, line.phase));
    done = std::min(wanted, line.bytes);
    for (; done < wanted; done += std::min(done, wanted - done))
        std::memcpy(out + done, out, std::min(done, wanted - done));
    return out;
}

// The middle run of band row y saved and written in one pass from its line repeated, the corner
// strips on either side saved and then painted.
void CommitBandRowInOnePass(const PatternLineCommand& c, Rect r, int32_t y, uint8_t* row,
                            uint8_t* saved, const PatternBandLine& line) {
    int32_t w = c.picture->width;
    size_t strip = size_t(w) * 3, run = size_t(r.right - r.left + 1 - 2 * w) * 3;
    std::memcpy(saved, row, strip);
    RenderPatternFrameRow(c, r, y, r.left, w, row, row);
    const uint8_t* source = RepeatBandLine(line, run);
    size_t piece = g_RepeatedLine.size();
    for (size_t done = 0; done < run; done += piece)
        SaveAndCopyBytes(row + strip + done, saved + strip + done, source,
                         std::min(piece, run - done));
    size_t right = strip + run;
    std::memcpy(saved + right, row + right, strip);
    RenderPatternFrameRow(c, r, y, r.right - w + 1, w, row + right, row + right);
}

// Whole rows top .. bottom of the top or bottom band, from the bottom up. A row with nothing
// saved yet is copied for undo through the caches, as the side pieces are: a band is a small
// part of the image, unlike the whole-image saves that bypass the caches.
void CommitBandRows(const PatternLineCommand& c, Rect r, int32_t top, int32_t bottom) {
    size_t bytes = size_t(r.right - r.left + 1) * 3;
    for (int32_t y = bottom; y >= top; --y) {
        RowSpanPair* entry = &g_UndoRowSpans[y];
        size_t at = ImagePixelIndex(r.left, y) * 3;
        uint8_t* row = g_ImageBits + at;
        PatternBandLine line;
        if (entry->right1 == -1 && GetPatternFrameBandLine(c, r, y, &line)) {
            WidenRowSpans(entry, r.left, r.right, y, SpanCopiedByCaller);
            CommitBandRowInOnePass(c, r, y, row, g_UndoBits + at, line);
            continue;
        }
        if (entry->right1 == -1) {
            WidenRowSpans(entry, r.left, r.right, y, SpanCopiedByCaller);
            std::memcpy(g_UndoBits + at, row, bytes);
        } else {
            SaveUndoRowSpan(entry, r.left, r.right, y);
        }
        RenderPatternFrameRow(c, r, y, r.left, r.right - r.left + 1, row, row);
    }
}

// A frame with an interior wholly inside the image, outside the knit modes: its bottom band,
// side rows and top band from the bottom up, each row saved for undo as it is painted. Answers
// 0 (nothing done) when a side's layout is missing.
int CommitFrameBand(const PatternLineCommand& c, Rect r) {
    int32_t w = c.picture->width;
    SidePiece left = {r.left, PatternFrameSidePhase(c, r, 4, r.bottom - w), {}};
    SidePiece right = {r.right - w + 1, PatternFrameSidePhase(c, r, 2, r.bottom - w), {}};
    if (!GetPatternFrameSideLines(c, 4, &left.lines) ||
        !GetPatternFrameSideLines(c, 2, &right.lines))
        return 0;
    CursorHandle previous = ShowWaitCursor();
    CommitBandRows(c, r, r.bottom - w + 1, r.bottom);
    CommitSideRows(c, r, left, right);
    CommitBandRows(c, r, r.top, r.top + w - 1);
    SetCursor(previous);
    return 1;
}

int FrameBandFitsTheFastPath(const PatternLineCommand& c, Rect r, int strips) {
    return strips == 4 && !KnitWorkMode() && r.left >= 0 && r.top >= 0 && r.right < g_ImageWidth &&
           r.bottom < g_ImageHeight && c.picture->height > 0;
}

} // namespace

void CommitPatternLine(const PatternLineCommand& c, Rect rect) {
    if (rect.left == -1) return;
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
    if (FrameBandFitsTheFastPath(c, rect, count) && CommitFrameBand(c, rect)) {
        EndPatternRuns();
        return;
    }
    PaintRows(strips, count, [&](int32_t y, int32_t left, int32_t count, uint8_t* row) {
        RenderPatternFrameRow(c, rect, y, left, count, row, row);
    });
    EndPatternRuns();
}
