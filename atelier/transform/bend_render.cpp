#include "transform/bend_render.h"

#include "transform/bend_circular_rows.h"
#include "transform/bend_geometry.h"
#include "transform/bend_linear_rows.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "drawarea/tool_preview.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "fill/fill_walk.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/view_toggles.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cstring>

BendSourceRule BendSourceRuleOver(const uint8_t* bits) {
    Colour t = g_TransparentColour;
    return {bits, g_TransparencyOn, {ColourBlue(t), ColourGreen(t), ColourRed(t)}};
}

namespace {

// Set for one render or write when the whole frame rectangle lies in the frame's shape: the
// sources are scattered over many rows, so a per-pixel plane test costs a second cache miss.
int g_FrameWhole = 0;

// Whether every pixel of frame rectangle r (inclusive) lies in the frame's shape.
int PlaneIsWhole(Rect r) {
    uint8_t all = kFrameInside;
    for (int32_t y = r.top; y <= r.bottom && all; ++y) {
        const uint8_t* p = g_FramePlane + ImagePixelIndex(r.left, y);
        for (int32_t x = 0; x <= r.right - r.left; ++x)
            all &= p[x];
    }
    return all != 0;
}

int FrameRectIsWholeShape() {
    const Rect& f = g_FrameRect;
    return PlaneIsWhole({f.left, f.top, f.right - 1, f.bottom - 1});
}

// The part of image rectangle r (inclusive) in view.
Rect ShownPart(Rect r) {
    const Rect& v = g_VisibleRect;
    return {std::max(r.left, v.left), std::max(r.top, v.top), std::min(r.right, v.right - 1),
            std::min(r.bottom, v.bottom - 1)};
}

// The image columns the scaled views sample, kept between moves.
int32_t* g_SampledColumns = nullptr;
int32_t g_SampledCapacity = 0;
int32_t g_SampledCount = 0;

int KeepSampledColumns(const uint32_t* columns, int32_t width) {
    if (width > g_SampledCapacity) {
        FreeBlock(g_SampledColumns);
        g_SampledColumns = static_cast<int32_t*>(AllocOrWarn(size_t(width) * sizeof(int32_t), 0));
        g_SampledCapacity = g_SampledColumns ? width : 0;
    }
    if (!g_SampledColumns) return 0;
    for (int32_t i = 0; i < width; ++i)
        g_SampledColumns[i] = int32_t(columns[i]);
    g_SampledCount = width;
    return 1;
}

void LinearBendPreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    LinearBendRow(BendSourceRuleOver(g_ImageBits), g_FrameWhole, left, y, count, out);
}

void LinearBendPreviewBlock(const Rect& block, uint8_t* out, int32_t strideBytes) {
    LinearBendBlock(BendSourceRuleOver(g_ImageBits), g_FrameWhole, block, out, strideBytes);
}

void LinearBendSampledRow(int32_t y, uint8_t* out) {
    LinearBendColumns(BendSourceRuleOver(g_ImageBits), g_FrameWhole, g_SampledColumns,
                      g_SampledCount, y, out);
}

void CircularBendPreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    CircularBendRow(BendSourceRuleOver(g_ImageBits), g_FrameWhole, left, y, count, out);
}

void CircularBendSampledRow(int32_t y, uint8_t* out) {
    CircularBendColumns(BendSourceRuleOver(g_ImageBits), g_FrameWhole, g_SampledColumns,
                        g_SampledCount, y, out);
}

constexpr PreviewSampledRule kLinearRule = {LinearBendPreviewRow, KeepSampledColumns,
                                            LinearBendSampledRow};
constexpr PreviewSampledRule kCircularRule = {CircularBendPreviewRow, KeepSampledColumns,
                                              CircularBendSampledRow};

void LinearBendWriteRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    LinearBendRow(BendSourceRuleOver(g_UndoBits), g_FrameWhole, left, y, count, out);
}

void CircularBendWriteRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    CircularBendRow(BendSourceRuleOver(g_UndoBits), g_FrameWhole, left, y, count, out);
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

void FreeBendBuffers() {
    FreeLinearBendColumns();
    FreeCircularBendRows();
    FreeBlock(g_SampledColumns);
    g_SampledColumns = nullptr;
    g_SampledCapacity = 0;
}

void RenderLinearBend(WindowHandle window, Rect r) {
    if (!BuildLinearBendColumns(r)) return;
    // Only the part in view is shown, so only the sources it reads need their plane test.
    g_FrameWhole = LinearBendSourcesInShape(ShownPart(r));
    if (EffectiveZoomLevel() == 1) {
        DrawToolPreviewBlocks(window, r, LinearBendPreviewRow, LinearBendPreviewBlock);
    } else {
        DrawToolPreviewSampled(window, r, kLinearRule);
    }
    g_FrameWhole = 0;
}

void RenderCircularBend(WindowHandle window, Rect box) {
    g_FrameWhole = PlaneIsWhole(CircularBendSources(ShownPart(box)));
    DrawToolPreviewSampled(window, box, kCircularRule);
    g_FrameWhole = 0;
}

int32_t ApplyLinearBend(Rect r) {
    if (!BuildLinearBendColumns(r)) return 1;
    g_FrameWhole = FrameRectIsWholeShape();
    int32_t done = ApplyBend(r, LinearBendWriteRow);
    g_FrameWhole = 0;
    return done;
}

int32_t ApplyCircularBend(Rect box) {
    g_FrameWhole = FrameRectIsWholeShape();
    int32_t done = ApplyBend(box, CircularBendWriteRow);
    g_FrameWhole = 0;
    return done;
}
