#include "transform/bend_render.h"

#include "transform/bend_circular_rows.h"
#include "transform/bend_geometry.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "fill/fill_walk.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/view_toggles.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cstring>

namespace {

// Per column of the linear bend's rectangle, from g_BendArcLeft: the floor of the arc's row,
// and the pixel index of its source less the part that depends on the image row, so that a
// source costs one addition; `whole` when every source pixel the column can read lies in the
// frame's shape.
struct BendColumn {
    int32_t arcRow;
    int32_t whole;
    int64_t sourceIndex;
};
BendColumn* g_BendColumns = nullptr;
size_t g_BendColumnCapacity = 0;
int32_t g_BendArcLeft = 0;
// The frame plane's bytes of each column ANDed together, a plane row at a time.
uint8_t* g_BendColumnPlane = nullptr;
size_t g_BendColumnPlaneCapacity = 0;

// A frame pixel contributes when it lies in the frame's shape and is not the transparent
// colour (a COLORREF, so red and blue change places against the image's bytes).
struct SourceRule {
    const uint8_t* bits;
    int transparencyOn;
    uint8_t key[3];
};

SourceRule SourceRuleOver(const uint8_t* bits) {
    Colour t = g_TransparentColour;
    return {bits, g_TransparencyOn, {ColourBlue(t), ColourGreen(t), ColourRed(t)}};
}

// One row's source points of the circular bend, kept between rows and moves.
int32_t* g_CircularSources = nullptr;
size_t g_CircularSourceCapacity = 0;
// Set for one render or write when the whole frame rectangle lies in the frame's shape: the
// circular bend's sources are scattered, so a per-pixel plane test costs a second cache miss.
int g_CircularFrameWhole = 0;

int FrameRectIsWholeShape() {
    const Rect& f = g_FrameRect;
    size_t count = size_t(f.right - f.left);
    for (int32_t y = f.top; y < f.bottom; ++y) {
        const uint8_t* p = g_FramePlane + ImagePixelIndex(f.left, y);
        uint8_t all = kFrameInside;
        for (size_t i = 0; i < count; ++i)
            all &= p[i];
        if (!all) return 0;
    }
    return 1;
}

// The pixels of a mapped row of the circular bend.
template <int keyed, int inPlace>
void CircularBendRowKernel(const SourceRule& rule, const int32_t* sx, const int32_t* sy,
                           const uint8_t* own, int32_t count, uint8_t* out) {
    const Rect f = g_FrameRect;
    const int32_t width = g_ImageWidth, lastRow = g_ImageHeight - 1;
    const uint8_t* plane = g_FramePlane;
    const int whole = g_CircularFrameWhole;
    const uint8_t* bits = rule.bits;
    const uint8_t k0 = rule.key[0], k1 = rule.key[1], k2 = rule.key[2];
    for (int32_t i = 0; i < count; ++i, out += 3, own += 3) {
        int32_t x = sx[i], y = sy[i];
        // kNoSource lies left of every frame.
        if (x >= f.left && x < f.right && y >= f.top && y < f.bottom) {
            size_t at = size_t(lastRow - y) * size_t(width) + size_t(x);
            const uint8_t* p = bits + at * kBytesPerPixel;
            if ((whole || (plane[at] & kFrameInside)) &&
                (!keyed || p[0] != k0 || p[1] != k1 || p[2] != k2)) {
                std::memcpy(out, p, 3);
                continue;
            }
        }
        if (!inPlace) std::memcpy(out, own, 3);
    }
}

// Row y of the circular bend from column left: the row's mapping first, then its pixels.
void CircularBendRow(const SourceRule& rule, int32_t left, int32_t y, int32_t count, uint8_t* out) {
    size_t bytes = size_t(count) * 2 * sizeof(int32_t);
    if (bytes > g_CircularSourceCapacity) {
        FreeBlock(g_CircularSources);
        g_CircularSources = static_cast<int32_t*>(AllocOrWarn(bytes, 0));
        g_CircularSourceCapacity = g_CircularSources ? bytes : 0;
    }
    int32_t* sx = g_CircularSources;
    if (!sx) return;
    int32_t* sy = sx + count;
    MapCircularBendRow(left, y, count, sx, sy);
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    int inPlace = out == own;
    if (rule.transparencyOn) {
        if (inPlace) return CircularBendRowKernel<1, 1>(rule, sx, sy, own, count, out);
        return CircularBendRowKernel<1, 0>(rule, sx, sy, own, count, out);
    }
    if (inPlace) return CircularBendRowKernel<0, 1>(rule, sx, sy, own, count, out);
    CircularBendRowKernel<0, 0>(rule, sx, sy, own, count, out);
}

// Row y of the linear bend from the column table. Source row sy = FB - 1 + y - arcRow lies at
// storage row H - 1 - sy, so its pixel index is (H - FB - y) * W plus the column's part; the
// frame holds it when arcRow lies in y .. y + FB - FT - 1. Everything the loop reads is held in
// locals: the stores through `out` could alias any global. `keyed` and `inPlace` are constant
// per call, so the loop's branches on them are hoisted.
template <int keyed, int inPlace>
void LinearBendRowKernel(const SourceRule& rule, int32_t left, int32_t y, int32_t count,
                         uint8_t* out) {
    const Rect& f = g_FrameRect;
    int64_t rowIndex = int64_t(g_ImageHeight - f.bottom - y) * g_ImageWidth;
    const uint32_t rows = uint32_t(f.bottom - f.top);
    const BendColumn* column = g_BendColumns + (left - g_BendArcLeft);
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    const uint8_t* plane = g_FramePlane + rowIndex;
    const uint8_t* bits = rule.bits + rowIndex * kBytesPerPixel;
    const uint8_t k0 = rule.key[0], k1 = rule.key[1], k2 = rule.key[2];
    const uint32_t top = uint32_t(y);
    for (int32_t i = 0; i < count; ++i, out += 3, own += 3) {
        const BendColumn c = column[i];
        // Unsigned: a row above y and kNoArcRow both fall outside.
        if (uint32_t(c.arcRow) - top < rows && (c.whole || (plane[c.sourceIndex] & kFrameInside))) {
            const uint8_t* p = bits + c.sourceIndex * kBytesPerPixel;
            if (!keyed || p[0] != k0 || p[1] != k1 || p[2] != k2) {
                std::memcpy(out, p, 3);
                continue;
            }
        }
        if (!inPlace) std::memcpy(out, own, 3);
    }
}

void LinearBendRow(const SourceRule& rule, int32_t left, int32_t y, int32_t count, uint8_t* out) {
    int inPlace = out == g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    if (rule.transparencyOn) {
        if (inPlace) return LinearBendRowKernel<1, 1>(rule, left, y, count, out);
        return LinearBendRowKernel<1, 0>(rule, left, y, count, out);
    }
    if (inPlace) return LinearBendRowKernel<0, 1>(rule, left, y, count, out);
    LinearBendRowKernel<0, 0>(rule, left, y, count, out);
}

void LinearBendWriteRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    LinearBendRow(SourceRuleOver(g_UndoBits), left, y, count, out);
}

void CircularBendWriteRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    CircularBendRow(SourceRuleOver(g_UndoBits), left, y, count, out);
}

// Rows bottom up, each saved for undo before it is written; Esc stops between rows.
int32_t WriteBendRows(Rect r, PreviewRowRule writeRow) {
    // A centre far outside the image leaves no box inside it.
    if (r.left > r.right || r.top > r.bottom) return 1;
    FillPoll poll;
    int32_t count = r.right - r.left + 1;
    for (int32_t y = r.bottom; y >= r.top; --y) {
        if (FillEscPressed(&poll, count)) return 0;
        SaveUndoRowSpan(&g_UndoRowSpans[y], r.left, r.right, y);
        writeRow(r.left, y, count, g_ImageBits + ImagePixelIndex(r.left, y) * kBytesPerPixel);
    }
    return 1;
}

int32_t ApplyBend(Rect r, PreviewRowRule writeRow) {
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(1);
    // The writers read the frame here, never from pixels they have already written.
    const Rect& f = g_FrameRect;
    for (int32_t y = f.top; y < f.bottom; ++y)
        CopyImageRowSpan(g_UndoBits, g_ImageBits, f.left, f.right - 1, y);
    int32_t done = WriteBendRows(r, writeRow);
    SetCursor(cursor);
    return done;
}

} // namespace

namespace {

int BuildBendColumns(Rect r) {
    size_t bytes = size_t(r.right - r.left + 1) * sizeof(BendColumn);
    if (bytes > g_BendColumnCapacity) {
        FreeBlock(g_BendColumns);
        g_BendColumns = static_cast<BendColumn*>(AllocOrWarn(bytes, 0));
        g_BendColumnCapacity = g_BendColumns ? bytes : 0;
    }
    if (!g_BendColumns) return 0;
    g_BendArcLeft = r.left;
    int32_t shift = g_FrameRect.left - g_BendPlacedRect.left;
    for (int32_t x = r.left; x <= r.right; ++x) {
        int32_t arcRow = LinearBendArcRow(x);
        g_BendColumns[x - r.left] = {arcRow, 0, int64_t(arcRow) * g_ImageWidth + x + shift};
    }
    return 1;
}

// Marks the table's columns of `within` whose sources, over the frame rows that its rows read,
// all lie in the frame's shape: a sequential pass over the plane saves a test per pixel.
void MarkWholeColumns(Rect within) {
    if (within.left > within.right || within.top > within.bottom) return;
    int32_t count = within.right - within.left + 1;
    BendColumn* c = g_BendColumns + (within.left - g_BendArcLeft);
    int32_t low = INT32_MAX, high = INT32_MIN;
    for (int32_t i = 0; i < count; ++i) {
        if (c[i].arcRow == kNoArcRow) continue;
        low = std::min(low, c[i].arcRow);
        high = std::max(high, c[i].arcRow);
    }
    if (high < low) return;
    uint8_t* all = g_BendColumnPlane;
    if (size_t(count) > g_BendColumnPlaneCapacity) {
        FreeBlock(all);
        all = g_BendColumnPlane = static_cast<uint8_t*>(AllocOrWarn(size_t(count), 0));
        g_BendColumnPlaneCapacity = all ? size_t(count) : 0;
    }
    if (!all) return;
    std::memset(all, kFrameInside, size_t(count));
    // Source row FB - 1 + y - arcRow for the rows y of within.
    const Rect& f = g_FrameRect;
    int64_t first = std::max<int64_t>(f.top, int64_t(f.bottom) - 1 + within.top - high);
    int64_t last = std::min<int64_t>(f.bottom - 1, int64_t(f.bottom) - 1 + within.bottom - low);
    int32_t sourceLeft = within.left + g_FrameRect.left - g_BendPlacedRect.left;
    for (int64_t y = first; y <= last; ++y) {
        const uint8_t* p = g_FramePlane + ImagePixelIndex(sourceLeft, int32_t(y));
        for (int32_t i = 0; i < count; ++i)
            all[i] &= p[i];
    }
    for (int32_t i = 0; i < count; ++i)
        c[i].whole = all[i] & kFrameInside;
}

} // namespace

void PrepareLinearBendRows(Rect r) {
    if (BuildBendColumns(r)) MarkWholeColumns(r);
}

void FreeBendBuffers() {
    FreeBlock(g_BendColumns);
    g_BendColumns = nullptr;
    g_BendColumnCapacity = 0;
    FreeBlock(g_BendColumnPlane);
    g_BendColumnPlane = nullptr;
    g_BendColumnPlaneCapacity = 0;
    FreeBlock(g_CircularSources);
    g_CircularSources = nullptr;
    g_CircularSourceCapacity = 0;
}

void LinearBendPreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    LinearBendRow(SourceRuleOver(g_ImageBits), left, y, count, out);
}

void CircularBendPreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    CircularBendRow(SourceRuleOver(g_ImageBits), left, y, count, out);
}

void RenderLinearBend(WindowHandle window, Rect r) {
    if (!BuildBendColumns(r)) return;
    // Only the part in view is shown, so only its columns need their plane pass.
    const Rect& v = g_VisibleRect;
    MarkWholeColumns({std::max(r.left, v.left), std::max(r.top, v.top),
                      std::min(r.right, v.right - 1), std::min(r.bottom, v.bottom - 1)});
    DrawToolPreview(window, r, LinearBendPreviewRow);
}

void RenderCircularBend(WindowHandle window, Rect box) {
    g_CircularFrameWhole = FrameRectIsWholeShape();
    DrawToolPreview(window, box, CircularBendPreviewRow);
    g_CircularFrameWhole = 0;
}

int32_t ApplyLinearBend(Rect r) {
    PrepareLinearBendRows(r);
    return ApplyBend(r, LinearBendWriteRow);
}

int32_t ApplyCircularBend(Rect box) {
    g_CircularFrameWhole = FrameRectIsWholeShape();
    int32_t done = ApplyBend(box, CircularBendWriteRow);
    g_CircularFrameWhole = 0;
    return done;
}
