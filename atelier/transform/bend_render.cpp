#include "transform/bend_render.h"

#include "transform/bend_geometry.h"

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

#include <cstring>

namespace {

// Per column of the linear bend's rectangle, from g_BendArcLeft: the floor of the arc's row,
// and the pixel index of its source less the part that depends on the image row, so that a
// source costs one addition.
struct BendColumn {
    int32_t arcRow;
    int64_t sourceIndex;
};
BendColumn* g_BendColumns = nullptr;
size_t g_BendColumnCapacity = 0;
int32_t g_BendArcLeft = 0;

// A frame pixel contributes when it lies in the frame's shape and is not the transparent
// colour (a COLORREF, so red and blue change places against the image's bytes).
struct SourceRule {
    const uint8_t* bits;
    int transparencyOn;
    uint8_t key[3];
    const uint8_t* Pixel(int32_t sx, int32_t sy) const {
        const Rect& f = g_FrameRect;
        if (sx < f.left || sx >= f.right || sy < f.top || sy >= f.bottom) return nullptr;
        return At(ImagePixelIndex(sx, sy));
    }
    // The frame pixel at a pixel index inside the frame rectangle.
    const uint8_t* At(size_t at) const {
        if (!(g_FramePlane[at] & kFrameInside)) return nullptr;
        const uint8_t* p = bits + at * kBytesPerPixel;
        if (transparencyOn && p[0] == key[0] && p[1] == key[1] && p[2] == key[2]) return nullptr;
        return p;
    }
};

SourceRule SourceRuleOver(const uint8_t* bits) {
    Colour t = g_TransparentColour;
    return {bits, g_TransparencyOn, {ColourBlue(t), ColourGreen(t), ColourRed(t)}};
}

// The frame pixel where there is one, else the row's own pixel, which in place (out == own) is
// simply left alone.
inline void PutPixel(uint8_t* out, const uint8_t* source, const uint8_t* own) {
    if (source) {
        std::memcpy(out, source, 3);
    } else if (out != own) {
        std::memcpy(out, own, 3);
    }
}

// Row y of the circular bend from column left.
void CircularBendRow(const SourceRule& rule, int32_t left, int32_t y, int32_t count, uint8_t* out) {
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    for (int32_t i = 0; i < count; ++i, out += 3, own += 3) {
        const uint8_t* source = nullptr;
        if (MapCircularBendPoint(left + i, y)) source = rule.Pixel(g_BendSourceX, g_BendSourceY);
        PutPixel(out, source, own);
    }
}

// Row y of the linear bend from the column table. Source row sy = FB - 1 + y - arcRow lies at
// storage row H - 1 - sy, so its pixel index is (H - FB - y) * W plus the column's part; the
// frame holds it when arcRow lies in y .. y + FB - FT - 1.
void LinearBendRow(const SourceRule& rule, int32_t left, int32_t y, int32_t count, uint8_t* out) {
    const Rect& f = g_FrameRect;
    int64_t rowIndex = int64_t(g_ImageHeight - f.bottom - y) * g_ImageWidth;
    int32_t lowest = y + (f.bottom - f.top - 1);
    const BendColumn* column = g_BendColumns + (left - g_BendArcLeft);
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    for (int32_t i = 0; i < count; ++i, ++column, out += 3, own += 3) {
        const uint8_t* source = nullptr;
        if (column->arcRow >= y && column->arcRow <= lowest)
            source = rule.At(size_t(rowIndex + column->sourceIndex));
        PutPixel(out, source, own);
    }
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

void PrepareLinearBendRows(Rect r) {
    size_t bytes = size_t(r.right - r.left + 1) * sizeof(BendColumn);
    if (bytes > g_BendColumnCapacity) {
        FreeBlock(g_BendColumns);
        g_BendColumns = static_cast<BendColumn*>(AllocOrWarn(bytes, 0));
        g_BendColumnCapacity = bytes;
    }
    g_BendArcLeft = r.left;
    int32_t shift = g_FrameRect.left - g_BendPlacedRect.left;
    for (int32_t x = r.left; x <= r.right; ++x) {
        int32_t arcRow = LinearBendArcRow(x);
        g_BendColumns[x - r.left] = {arcRow, int64_t(arcRow) * g_ImageWidth + x + shift};
    }
}

void FreeBendBuffers() {
    FreeBlock(g_BendColumns);
    g_BendColumns = nullptr;
    g_BendColumnCapacity = 0;
}

void LinearBendPreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    LinearBendRow(SourceRuleOver(g_ImageBits), left, y, count, out);
}

void CircularBendPreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    CircularBendRow(SourceRuleOver(g_ImageBits), left, y, count, out);
}

void RenderLinearBend(WindowHandle window, Rect r) {
    PrepareLinearBendRows(r);
    DrawToolPreview(window, r, LinearBendPreviewRow);
}

void RenderCircularBend(WindowHandle window, Rect box) {
    DrawToolPreview(window, box, CircularBendPreviewRow);
}

int32_t ApplyLinearBend(Rect r) {
    PrepareLinearBendRows(r);
    return ApplyBend(r, LinearBendWriteRow);
}

int32_t ApplyCircularBend(Rect box) {
    return ApplyBend(box, CircularBendWriteRow);
}
