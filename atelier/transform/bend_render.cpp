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

// floor of the arc's row per column of the linear bend's rectangle, from g_BendArcLeft.
int32_t* g_BendArcRows = nullptr;
size_t g_BendArcCapacity = 0;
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
        size_t at = ImagePixelIndex(sx, sy);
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

// Pixels of image row y from column left: the frame pixel the map gives, else the row's own
// pixel, which in place (out == own) is simply left alone.
template <typename Map>
void BendRow(const SourceRule& rule, Map map, int32_t left, int32_t y, int32_t count,
             uint8_t* out) {
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    for (int32_t i = 0; i < count; ++i, out += 3, own += 3) {
        int32_t sx, sy;
        const uint8_t* source = map(left + i, y, &sx, &sy) ? rule.Pixel(sx, sy) : nullptr;
        if (source) {
            std::memcpy(out, source, 3);
        } else if (out != own) {
            std::memcpy(out, own, 3);
        }
    }
}

// The linear map by the column table: one lookup per pixel, the same rows as
// MapLinearBendPoint.
struct LinearMap {
    int32_t operator()(int32_t x, int32_t y, int32_t* sx, int32_t* sy) const {
        int32_t arcRow = g_BendArcRows[x - g_BendArcLeft];
        if (arcRow == kNoArcRow) return 0;
        const Rect& f = g_FrameRect;
        *sx = f.left + (x - g_BendPlacedRect.left);
        *sy = int32_t(int64_t(f.bottom) - 1 + y - arcRow);
        return 1;
    }
};

struct CircularMap {
    int32_t operator()(int32_t x, int32_t y, int32_t* sx, int32_t* sy) const {
        if (!MapCircularBendPoint(x, y)) return 0;
        *sx = g_BendSourceX;
        *sy = g_BendSourceY;
        return 1;
    }
};

void LinearBendWriteRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    BendRow(SourceRuleOver(g_UndoBits), LinearMap{}, left, y, count, out);
}

void CircularBendWriteRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    BendRow(SourceRuleOver(g_UndoBits), CircularMap{}, left, y, count, out);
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
    size_t bytes = size_t(r.right - r.left + 1) * sizeof(int32_t);
    if (bytes > g_BendArcCapacity) {
        FreeBlock(g_BendArcRows);
        g_BendArcRows = static_cast<int32_t*>(AllocOrWarn(bytes, 0));
        g_BendArcCapacity = bytes;
    }
    g_BendArcLeft = r.left;
    for (int32_t x = r.left; x <= r.right; ++x)
        g_BendArcRows[x - r.left] = LinearBendArcRow(x);
}

void FreeBendBuffers() {
    FreeBlock(g_BendArcRows);
    g_BendArcRows = nullptr;
    g_BendArcCapacity = 0;
}

void LinearBendPreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    BendRow(SourceRuleOver(g_ImageBits), LinearMap{}, left, y, count, out);
}

void CircularBendPreviewRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    BendRow(SourceRuleOver(g_ImageBits), CircularMap{}, left, y, count, out);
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
