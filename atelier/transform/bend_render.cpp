#include "transform/bend_render.h"

#include "transform/bend_circular_rows.h"
#include "transform/bend_geometry.h"
#include "transform/bend_linear_rows.h"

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

BendSourceRule BendSourceRuleOver(const uint8_t* bits) {
    Colour t = g_TransparentColour;
    return {bits, g_TransparencyOn, {ColourBlue(t), ColourGreen(t), ColourRed(t)}};
}

namespace {

// Set for one render or write when the whole frame rectangle lies in the frame's shape: the
// circular bend's sources are scattered, so a per-pixel plane test costs a second cache miss.
int g_CircularFrameWhole = 0;

// Every move reads the whole frame's plane, so the pass runs 32 bytes a step where it can.
__attribute__((target_clones("avx2", "default"))) uint8_t PlaneRowAnd(const uint8_t* p,
                                                                      size_t count) {
    uint8_t all = kFrameInside;
    for (size_t i = 0; i < count; ++i)
        all &= p[i];
    return all;
}

int FrameRectIsWholeShape() {
    const Rect& f = g_FrameRect;
    size_t count = size_t(f.right - f.left);
    for (int32_t y = f.top; y < f.bottom; ++y) {
        const uint8_t* p = g_FramePlane + ImagePixelIndex(f.left, y);
        if (!PlaneRowAnd(p, count)) return 0;
    }
    return 1;
}

void LinearBendWriteRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    LinearBendRow(BendSourceRuleOver(g_UndoBits), left, y, count, out);
}

void CircularBendWriteRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    CircularBendRow(BendSourceRuleOver(g_UndoBits), g_CircularFrameWhole, left, y, count, out);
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

void PrepareLinearBendRows(Rect r) {
    if (BuildLinearBendColumns(r)) MarkWholeLinearBendColumns(r);
}

void FreeBendBuffers() {
    FreeLinearBendColumns();
    FreeCircularBendRows();
}

void LinearBendPreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    LinearBendRow(BendSourceRuleOver(g_ImageBits), left, y, count, out);
}

void LinearBendPreviewBlock(const Rect& block, uint8_t* out, int32_t strideBytes) {
    LinearBendBlock(BendSourceRuleOver(g_ImageBits), block, out, strideBytes);
}

void CircularBendPreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    CircularBendRow(BendSourceRuleOver(g_ImageBits), g_CircularFrameWhole, left, y, count, out);
}

void RenderLinearBend(WindowHandle window, Rect r) {
    if (!BuildLinearBendColumns(r)) return;
    // Only the part in view is shown, so only its columns need their plane pass.
    const Rect& v = g_VisibleRect;
    MarkWholeLinearBendColumns({std::max(r.left, v.left), std::max(r.top, v.top),
                                std::min(r.right, v.right - 1), std::min(r.bottom, v.bottom - 1)});
    DrawToolPreviewBlocks(window, r, LinearBendPreviewRow, LinearBendPreviewBlock);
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
