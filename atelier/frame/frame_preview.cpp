#include "frame/frame_preview.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/surface_rows.h"
#include "drawarea/view_geometry.h"
#include "file/floating_render.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "frame/put_down.h"
#include "knitedit/knit_frame_preview.h"
#include "shell/view_toggles.h"

#include <cstring>

namespace {

// The orientation of the preview being drawn; the renderers share one signature with the
// floating image's, so it travels here.
struct PreviewTurn {
    int mirrored;
    int upsideDown;
};
PreviewTurn g_PreviewTurn = {0, 0};

struct FramePixelRule {
    FloatingRule floating;
    int blackUnderFrame;
};

FramePixelRule CurrentFrameRule() {
    return {CurrentFloatingRule(g_PreviewTurn.mirrored), g_OverlayMode == 3};
}

int32_t SourceRow(int32_t y, const Rect& whole) {
    int32_t j = y - whole.top;
    return g_PreviewTurn.upsideDown ? g_FrameRect.bottom - 1 - j : g_FrameRect.top + j;
}

int32_t SourceColumn(int32_t x, const Rect& whole) {
    int32_t i = x - whole.left;
    return g_PreviewTurn.mirrored ? g_FrameRect.right - 1 - i : g_FrameRect.left + i;
}

// What lies under the floating pixels: the image, or black inside the frame when the overlay
// mode blacks the frame's place out.
void ShowUnder(uint8_t* out, const uint8_t* d, const uint8_t* md, int32_t n, int black) {
    if (!black) {
        std::memcpy(out, d, size_t(n) * 3);
        return;
    }
    for (int32_t i = 0; i < n; ++i, out += 3, d += 3) {
        int hidden = md[i] & kFrameInside;
        out[0] = hidden ? 0 : d[0], out[1] = hidden ? 0 : d[1], out[2] = hidden ? 0 : d[2];
    }
}

// The run's floating pixels blended over the image's (never over the black).
void ShowRun(uint8_t* out, const uint8_t* s, const uint8_t* d, int32_t first, int32_t count,
             const FloatingRule& r) {
    size_t at = size_t(first) * 3, bytes = size_t(count) * 3;
    if (r.percent == 100) {
        std::memcpy(out + at, d + at, bytes);
        return;
    }
    if (r.step < 0 && r.percent != 0)
        return BlendReversedInto(out + at, s - at, d + at, count, r.percent);
    const uint8_t* from = RunPixels(s, first, count, r);
    if (r.percent == 0)
        std::memcpy(out + at, from, bytes);
    else
        BlendInto(out + at, from, d + at, bytes, r.percent);
}

void ComposeFrameRow(uint8_t* out, int32_t y, int32_t x0, int32_t n, const Rect& whole,
                     const FramePixelRule& rule) {
    size_t from = ImagePixelIndex(SourceColumn(x0, whole), SourceRow(y, whole));
    size_t at = ImagePixelIndex(x0, y);
    const uint8_t* s = g_ImageBits + from * kBytesPerPixel;
    const uint8_t* d = g_ImageBits + at * kBytesPerPixel;
    const uint8_t* md = g_FramePlane + at;
    // Only the gaps between the runs show what lies under them, so each byte is written once.
    int32_t shown = 0;
    ForEachFloatingRun(s, g_FramePlane + from, n, rule.floating, [&](int32_t first, int32_t count) {
        ShowUnder(out + shown * 3, d + shown * 3, md + shown, first - shown, rule.blackUnderFrame);
        ShowRun(out, s, d, first, count, rule.floating);
        shown = first + count;
    });
    ShowUnder(out + shown * 3, d + shown * 3, md + shown, n - shown, rule.blackUnderFrame);
}

void RenderFrameBlock(uint8_t* block, int32_t stride, const Rect& visible, const Rect& whole,
                      int32_t sx, int32_t sy, int32_t grid) {
    int32_t n = visible.right - visible.left;
    size_t rowBytes = size_t(stride) * 3;
    FramePixelRule rule = CurrentFrameRule();
    uint8_t* shown = ShownRowBuffer(n);
    for (int32_t y = visible.bottom - 1, k = 0; y >= visible.top; --y, ++k) {
        uint8_t* groupRow = block + size_t(k) * size_t(sy) * rowBytes;
        // At one to one the row is composed straight into the block.
        uint8_t* out = sx == 1 && sy == 1 ? groupRow : shown;
        ComposeFrameRow(out, y, visible.left, n, whole, rule);
        if (out == shown) ExpandShownRow(groupRow, rowBytes, shown, n, sx, sy, grid);
    }
}

inline uint32_t LoadPixelWord(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void StorePixelWord(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// One sampled row of the fit view, as two rows the blend takes whole: `under` what lies under
// each pixel, `over` the floating pixel, or the one under it where nothing floats (a pixel
// blended with itself stays as it is). Pixels move as 4-byte words: the fourth byte is the
// next pixel's, written after it, or the spare pixel past the row. kSign -1 walks the source
// leftwards (mirrored); as a constant it costs no multiply per pixel. kAllFloat: every sampled
// pixel floats, so no plane byte or colour is looked at.
template <int kSign, bool kAllFloat>
void GatherFitRow(uint8_t* under, uint8_t* over, const uint8_t* s, const uint8_t* ms,
                  const uint8_t* d, const uint8_t* md, const uint32_t* columns, int32_t width,
                  int64_t columnShift, const FramePixelRule& rule) {
    const FloatingRule& r = rule.floating;
    uint32_t key = r.blue | uint32_t(r.green) << 8 | uint32_t(r.red) << 16;
    for (int32_t j = 0; j < width; ++j) {
        int64_t c = columns[j];
        size_t from = size_t(columnShift + kSign * c);
        uint32_t below = LoadPixelWord(d + c * kBytesPerPixel);
        uint32_t floating = LoadPixelWord(s + from * kBytesPerPixel);
        bool floats = kAllFloat || ((ms[from] & kFrameInside) &&
                                    !(r.transparency && (floating & 0xFFFFFFu) == key));
        if (!floats && rule.blackUnderFrame && (md[c] & kFrameInside)) below = 0;
        StorePixelWord(under + size_t(j) * 3, below);
        StorePixelWord(over + size_t(j) * 3, floats ? floating : below);
    }
}

using FitRowGather = void (*)(uint8_t* under, uint8_t* over, const uint8_t* s, const uint8_t* ms,
                              const uint8_t* d, const uint8_t* md, const uint32_t* columns,
                              int32_t width, int64_t columnShift, const FramePixelRule& rule);

void RenderFrameFit(uint8_t* block, int32_t width, int32_t height, int32_t stride,
                    const uint32_t* columns, const uint32_t* rows, const Rect& whole) {
    FramePixelRule rule = CurrentFrameRule();
    // Held in locals: the writes through out could otherwise be the globals themselves.
    const uint8_t* image = g_ImageBits;
    const uint8_t* plane = g_FramePlane;
    int32_t sign = g_PreviewTurn.mirrored ? -1 : 1;
    FitRowGather sampled = sign < 0 ? GatherFitRow<-1, false> : GatherFitRow<1, false>;
    FitRowGather floating = sign < 0 ? GatherFitRow<-1, true> : GatherFitRow<1, true>;
    int64_t columnShift = int64_t(SourceColumn(whole.left, whole)) - int64_t(sign) * whole.left;
    // The source columns the rows sample, leftmost first (the column table rises).
    int64_t first = columnShift + sign * int64_t(sign < 0 ? columns[width - 1] : columns[0]);
    int32_t span = int32_t(columns[width - 1] - columns[0] + 1);
    uint8_t* over = ShownRowBuffer(width + 1);
    for (int32_t k = 0; k < height; ++k) {
        int32_t y = g_ImageHeight - 1 - int32_t(rows[k] / uint32_t(g_ImageWidth));
        size_t sourceRow = ImagePixelIndex(0, SourceRow(y, whole));
        const uint8_t* ms = plane + sourceRow;
        int allFloat = !rule.floating.transparency && AllInsideFrame(ms + first, span);
        uint8_t* out = block + size_t(k) * size_t(stride) * 3;
        (allFloat ? floating : sampled)(out, over, image + sourceRow * kBytesPerPixel, ms,
                                        image + size_t(rows[k]) * kBytesPerPixel, plane + rows[k],
                                        columns, width, columnShift, rule);
        BlendOver(out, over, size_t(width) * 3, rule.floating.percent);
    }
}

// At one to one each row is composed into a row of its own and converted straight onto the
// window's surface: the preview's block is neither written nor read back. False where the
// surface cannot be opened there, and the caller draws the block.
bool DrawOnSurfaceAt1x(WindowHandle window, const Rect& whole) {
    FramePixelRule rule = CurrentFrameRule();
    return DrawShownRowsOnSurface(
        window, whole,
        [&](const PixelRows& rows, int32_t row, int32_t y, int32_t left, int32_t count) {
            uint8_t* shown = ShownRowBuffer(count);
            ComposeFrameRow(shown, y, left, count, whole, rule);
            ConvertBgrRow(rows, row, shown);
        });
}

void DrawTurned(WindowHandle window, int32_t left, int32_t top, int32_t right, int32_t bottom,
                int mirrored, int upsideDown) {
    // Knit S2's cell views reach its composers through the knit renderers below.
    if (left == -1 || !window || !g_ImageBits || g_FrameRect.left == -1) return;
    g_PreviewTurn = {mirrored, upsideDown};
    Rect whole = {left, top, right + 1, bottom + 1};
    if (EffectiveZoomLevel() == 1 && g_WorkMode != kWorkModeKnitS2 &&
        DrawOnSurfaceAt1x(window, whole))
        return;
    constexpr FloatingBlockRenderer kKnitCells[4] = {
        KnitDrawFloatingFrameCells, KnitDrawMirroredFrameCells, KnitDrawUpsideDownFrameCells,
        KnitDrawUpsideDownMirroredFrameCells};
    DrawFloatingPreview(window, whole, RenderFrameBlock, RenderFrameFit,
                        kKnitCells[mirrored + 2 * upsideDown]);
}

} // namespace

void DrawFloatingFrame(WindowHandle window, int32_t left, int32_t top, int32_t right,
                       int32_t bottom) {
    DrawTurned(window, left, top, right, bottom, 0, 0);
    // Work mode 4: the same geometry again over the objects of layer slot 8, unblended, where
    // they are not black (Vector Mode).
}

void DrawFloatingFrameMirrored(WindowHandle window, int32_t left, int32_t top, int32_t right,
                               int32_t bottom) {
    DrawTurned(window, left, top, right, bottom, 1, 0);
}

void DrawFloatingFrameUpsideDown(WindowHandle window, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom) {
    DrawTurned(window, left, top, right, bottom, 0, 1);
}

void DrawFloatingFrameUpsideDownMirrored(WindowHandle window, int32_t left, int32_t top,
                                         int32_t right, int32_t bottom) {
    DrawTurned(window, left, top, right, bottom, 1, 1);
}
