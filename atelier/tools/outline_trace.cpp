#include "tools/outline_tool.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "fill/fill_engine.h"
#include "fill/fill_walk.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knitedit/knit_painters.h"
#include "tools/pen_state.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cstring>

namespace {

// The mark of each walk state: down the left side also marks a run's begin, up the right
// side its end, so the span fill finds the area's rows.
constexpr uint8_t kStateMarks[5] = {0, kOutlineBorderMark | kRunBeginMark, kOutlineBorderMark,
                                    kOutlineBorderMark | kRunEndMark, kOutlineBorderMark};

void Widen(Rect* r, int32_t x, int32_t row) {
    r->left = std::min(r->left, x);
    r->right = std::max(r->right, x);
    r->top = std::min(r->top, row);
    r->bottom = std::max(r->bottom, row);
}

// A trace that began on an inner border (the click was beside a motif) is followed by the fill
// tracer from the first run end found, until the first mark in scan order begins a run.
int CompleteOutlineTrace(Rect* traced) {
    for (;;) {
        Point p;
        if (FindNextMaskedPixel(g_FramePlane, *traced, &p)) return 1;
        Rect more;
        int done = TraceFillBoundary(g_ImageBits, g_FramePlane, p.x, p.y, &more);
        *traced = UniteRects(*traced, more);
        if (!done) return 0;
    }
}

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// The first byte from `x` to `last` that carries a bit of `mask`, or last + 1. The plane is
// mostly empty, so it is read eight bytes at a time.
int32_t FindMarkedByte(const uint8_t* marks, int32_t x, int32_t last, uint8_t mask) {
    const uint64_t wide = kEveryByte * mask;
    for (uint64_t w; x + 8 <= last + 1; x += 8) {
        std::memcpy(&w, marks + x, 8);
        if (w & wide) break;
    }
    while (x <= last && !(marks[x] & mask))
        ++x;
    return x;
}

// Sets the area mark from `x` to the first byte that had it already, within `last`.
int32_t FillOneRun(uint8_t* marks, int32_t x, int32_t last) {
    const uint64_t wide = kEveryByte * kOutlineAreaMark;
    for (uint64_t w; x + 8 <= last + 1; x += 8) {
        std::memcpy(&w, marks + x, 8);
        if (w & wide) break;
        w |= wide;
        std::memcpy(marks + x, &w, 8);
    }
    for (; x <= last; ++x) {
        uint8_t had = marks[x] & kOutlineAreaMark;
        marks[x] |= kOutlineAreaMark;
        if (had) break;
    }
    return x;
}

} // namespace

int DiffersFromCurrentColour(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= g_ImageWidth || y >= g_ImageHeight) return 0;
    const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    return p[0] != g_CurrentColour[0] || p[1] != g_CurrentColour[1] || p[2] != g_CurrentColour[2];
}

int TraceOutlineBorder(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* traced) {
    // Only 24-bit images exist here; 16- and 8-bit pixels would take walks of their own.
    return TraceOutlineBorder24(image, plane, x, row, traced);
}

int TraceOutlineBorder24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* traced) {
    FillArea<SameColourTest> area = {image, {FillPixelValue(image, x, row)}};
    while (area.In(x - 1, row))
        --x;
    *traced = {x, row, x, row};
    const int32_t startX = x, startRow = row;
    const size_t width = size_t(g_ImageWidth);
    FillPoll poll;
    int state = 1;
    for (;;) {
        if (FillEscPressed(&poll)) return 0;
        Widen(traced, x, row);
        plane[size_t(row) * width + size_t(x)] |= kStateMarks[state];
        state = StepEdgeNeighbours<1>(area, state, x, row);
        if (state == 1 && x == startX && row == startRow) return 1;
    }
}

int FillOutlineSpans(uint8_t* plane, const Rect& traced) {
    Rect r = traced;
    if (!ClampFillRect(&r)) return 1;
    FillPoll poll;
    for (int32_t row = r.top; row <= r.bottom; ++row) {
        if (FillEscPressed(&poll, r.right - r.left + 1)) return 0;
        uint8_t* marks = plane + size_t(row) * size_t(g_ImageWidth);
        // Runs end within the rectangle, so every mark set stays where the clearing reaches.
        for (int32_t x = FindMarkedByte(marks, r.left, r.right, kRunBeginMark); x <= r.right;
             x = FindMarkedByte(marks, x + 1, r.right, kRunBeginMark))
            x = FillOneRun(marks, x, r.right);
    }
    return 1;
}

namespace {

void PaintDotInto(uint8_t* image, const uint8_t* plane, RowSpanPair* undoSpans, int32_t x,
                  int32_t row) {
    const int32_t reach = g_PenWidth - 1;
    const int32_t left = std::max(x - reach, 0), right = std::min(x + reach, g_ImageWidth - 1);
    const int32_t first = std::max(row - reach, 0), last = std::min(row + reach, g_ImageHeight - 1);
    const size_t width = size_t(g_ImageWidth);
    for (int32_t r = first; r <= last; ++r) {
        int32_t y = g_ImageHeight - 1 - r;
        if (undoSpans) SaveUndoRowSpan(&undoSpans[y], left, right, y);
        const uint8_t* marks = plane + size_t(r) * width;
        uint8_t* pixel = image + (size_t(r) * width + size_t(left)) * kBytesPerPixel;
        for (int32_t c = left; c <= right; ++c, pixel += kBytesPerPixel) {
            if (!(marks[c] & kOutlineAreaMark)) continue;
            pixel[0] = g_CurrentColour[0];
            pixel[1] = g_CurrentColour[1];
            pixel[2] = g_CurrentColour[2];
        }
    }
}

} // namespace

void PaintOutlineDot(int32_t x, int32_t row) {
    if (KnitWorkMode()) return KnitPenDotAt(x, row);
    PaintDotInto(g_ImageBits, g_FramePlane, g_UndoRowSpans, x, row);
}

int PaintOutlineBand(uint8_t* image, uint8_t* plane, const Rect& traced, RowSpanPair* undoSpans) {
    if (KnitWorkMode())
        return KnitDrawOutline(image, plane, traced.left, traced.top, traced.right, traced.bottom,
                               undoSpans);
    Rect r = traced;
    if (!ClampFillRect(&r)) return 1;
    FillPoll poll;
    for (int32_t row = r.top; row <= r.bottom; ++row) {
        if (FillEscPressed(&poll, r.right - r.left + 1)) return 0;
        const uint8_t* marks = plane + size_t(row) * size_t(g_ImageWidth);
        for (int32_t x = FindMarkedByte(marks, r.left, r.right, kOutlineBorderMark); x <= r.right;
             x = FindMarkedByte(marks, x + 1, r.right, kOutlineBorderMark))
            PaintDotInto(image, plane, undoSpans, x, row);
    }
    return 1;
}

int OutlineAreaAtPoint(int32_t x, int32_t y, Rect* traced) {
    traced->left = -1;
    if (!DiffersFromCurrentColour(x, y)) return 1;
    CursorHandle previous = ShowWaitCursor();
    int32_t row = g_ImageHeight - 1 - y;
    int done = TraceOutlineBorder(g_ImageBits, g_FramePlane, x, row, traced) &&
               CompleteOutlineTrace(traced) && FillOutlineSpans(g_FramePlane, *traced) &&
               PaintOutlineBand(g_ImageBits, g_FramePlane, *traced, g_UndoRowSpans);
    SetCursor(previous);
    return done;
}
