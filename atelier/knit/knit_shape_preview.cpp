/*
 * Shows a shape being drawn on the knit view as stitch pictures in the current colour, and takes
 * it off again from the back buffer. Each span walk opens a surface, fetches one picture for the
 * whole call and hands on its spans row by row; views without stitch pictures use the plain span
 * drawing. Otherwise MakeFootprint places a span's cells in the window, and drawing and erasing
 * both go through ForEachFootprintPixel, so with the same picture an erase covers the pixels of
 * the draw. Drawing goes to the window's context, not to the back buffer.
 */
#include "knit/knit_shape_preview.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/shape_spans.h"
#include "knit/knit_spans.h"
#include "knit/stitch_table.h"
#include "knits2/knits2_marks.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <algorithm>

namespace {

// Where one span row's stitch pictures land: cells from x0, the span's own cell row from y0,
// its see-through pixels in the cell row above.
struct Footprint {
    const StitchPicture* picture;
    // Window pixels; x0 and y0 are negative when the span starts left of the view or above it.
    int32_t x0, y0, cells;
    Rect area; // the two cell rows, cut to the window
};

int MakeFootprint(DcHandle dc, int32_t left, int32_t right, int32_t y, const SpanView& view,
                  const StitchPicture* picture, Footprint* f) {
    // Both ends belong to the span: -3 to 5 is cut to 0 to 5, which makes 6 cells.
    int32_t a = std::max(left, 0), b = std::min(right, g_ImageWidth - 1);
    // A missing picture, an empty span or a row outside the image makes no footprint, and the
    // callers then draw nothing.
    if (!picture || picture->width <= 0 || b < a || y < 0 || y >= g_ImageHeight) return 0;
    int32_t w = picture->width, h = picture->height;
    *f = {picture, (a - view.vx) * w, (y - view.vy) * h, b - a + 1, {}};
    Rect client = {};
    GetClipBox(dc, &client);
    // Starts one cell height above y0: with h 8 and y0 40 it covers window rows 32 to 47.
    Rect all = {f->x0, f->y0 - h, f->x0 + f->cells * w, f->y0 + h};
    f->area = {std::max(all.left, client.left), std::max(all.top, client.top),
               std::min(all.right, client.right), std::min(all.bottom, client.bottom)};
    return f->area.right > f->area.left && f->area.bottom > f->area.top;
}

// f(window x, window y, picture pixel, mask class) for every footprint pixel inside the area.
template <typename F> void ForEachFootprintPixel(const Footprint& fp, F f) {
    const StitchPicture& p = *fp.picture;
    int32_t w = p.width, h = p.height;
    for (int32_t k = 0; k < h; ++k) {
        const uint8_t* pixels = p.pixels + size_t(k) * size_t(w) * 3;
        const uint8_t* mask = p.mask + size_t(k) * size_t(w);
        for (int32_t j = 0; j < w; ++j) {
            // Picture rows run bottom up. With h 8 and y0 40, row k = 2 lands on 45 for a stitch
            // pixel and on 37 for a see-through one. The span row above, with y0 32, puts its own
            // stitch pixel of k = 2 on 37 too, so with one picture the two rows fill different
            // pixels of the cell they share.
            int32_t wy = mask[j] == kMaskStitch ? fp.y0 + h - 1 - k : fp.y0 - 1 - k;
            if (wy < fp.area.top || wy >= fp.area.bottom) continue;
            for (int32_t c = 0; c < fp.cells; ++c) {
                int32_t wx = fp.x0 + c * w + j;
                if (wx >= fp.area.left && wx < fp.area.right) f(wx, wy, pixels + j * 3);
            }
        }
    }
}

// The point must lie inside the area the rows were opened for, since rows.first is that area's top
// left pixel.
uint32_t* PixelAt(const PixelRows& rows, const Rect& area, int32_t x, int32_t y) {
    return rows.first + int64_t(y - area.top) * rows.strideWords + (x - area.left);
}

void DrawFootprint(DcHandle dc, const Footprint& fp) {
    PixelRows rows;
    if (!OpenPixelRows(dc, fp.area, &rows)) return;
    // The current colour is stored blue, green, red, like the picture's pixels. Each colour byte
    // picks a table row, and the picture's byte picks the shade in it.
    const uint8_t* red = g_ShadeTable[g_CurrentColour[2]];
    const uint8_t* green = g_ShadeTable[g_CurrentColour[1]];
    const uint8_t* blue = g_ShadeTable[g_CurrentColour[0]];
    ForEachFootprintPixel(fp, [&](int32_t x, int32_t y, const uint8_t* px) {
        *PixelAt(rows, fp.area, x, y) =
            0xFF000000u | uint32_t(red[px[2]]) << 16 | uint32_t(green[px[1]]) << 8 | blue[px[0]];
    });
    ClosePixelRows(dc, fp.area);
}

// The footprint is the mask: exactly the pixels the draw wrote come back from the back buffer.
void BlitFootprint(DcHandle dc, DcHandle memory, Footprint fp) {
    // Cut to what the back buffer holds as well, in this call's own copy of the footprint. Both
    // contexts are opened with the same area, so PixelAt finds the same point in each.
    Rect held = {};
    GetClipBox(memory, &held);
    fp.area = {std::max(fp.area.left, held.left), std::max(fp.area.top, held.top),
               std::min(fp.area.right, held.right), std::min(fp.area.bottom, held.bottom)};
    if (fp.area.right <= fp.area.left || fp.area.bottom <= fp.area.top) return;
    PixelRows rows, back;
    if (!OpenPixelRows(memory, fp.area, &back)) return;
    // The back buffer is already open here and has to be closed before leaving.
    if (!OpenPixelRows(dc, fp.area, &rows)) return ClosePixelRows(memory, fp.area);
    ForEachFootprintPixel(fp, [&](int32_t x, int32_t y, const uint8_t*) {
        *PixelAt(rows, fp.area, x, y) = *PixelAt(back, fp.area, x, y);
    });
    ClosePixelRows(dc, fp.area);
    ClosePixelRows(memory, fp.area);
}

// Knit S2's cell views carry the step's cells in the span view; its other views draw plain.
int UsesStitchPictures(const SpanView& view) {
    if (g_WorkMode == 3) return view.level >= 1;
    return view.level == 4 || view.level == 5;
}

} // namespace

const StitchPicture* KnitPreviewPicture() {
    if (g_WorkMode == 3) return KnitS2PreviewPicture();
    const StitchRecord* record =
        g_StitchTable[KnitDefaultStitch() ? kStitchReverseJersey : kStitchJersey];
    if (!record) return nullptr;
    StitchPicture** grid = g_ZoomLevel == 4 ? record->smallPictures : record->largePictures;
    // Outside Knit S2 each cell of the preview shows this first picture, whatever its column and
    // row. Null makes the picture views draw nothing.
    return grid ? grid[0] : nullptr;
}

void KnitBlitSpanRow(DcHandle dc, DcHandle memory, int32_t left, int32_t right, int32_t y,
                     const SpanView& view, const StitchPicture* picture) {
    if (!UsesStitchPictures(view)) return EraseSpanRowAtZoom(dc, memory, left, right, y, view);
    Footprint fp;
    if (MakeFootprint(dc, left, right, y, view, picture, &fp)) BlitFootprint(dc, memory, fp);
}

void KnitDrawSpanRowAtZoom(DcHandle dc, BrushHandle brush, int32_t left, int32_t right, int32_t y,
                           const SpanView& view, const StitchPicture* picture) {
    if (!UsesStitchPictures(view)) return DrawSpanRowAtZoom(dc, brush, left, right, y, view);
    Footprint fp;
    if (MakeFootprint(dc, left, right, y, view, picture, &fp)) DrawFootprint(dc, fp);
}

void KnitPreviewShapeSpans(WindowHandle window, int32_t, int32_t top, int32_t, int32_t bottom,
                           const RowSpanPair* spans) {
    // Chosen by address, not by content: a copy of g_ShapeSpans would be paired with the saved
    // curve spans.
    const RowSpanPair* saved = spans == g_ShapeSpans ? g_ShapeSpansSaved : g_CurveSpansSaved;
    SpanSurface s;
    if (!OpenSpanSurface(window, 1, &s)) return;
    const StitchPicture* picture = KnitPreviewPicture();
    // Only rows are cut here; columns are cut span by span in MakeFootprint.
    int32_t first = std::max(top, 0), end = std::min(bottom, g_ImageHeight);
    for (int32_t y = first; y < end; ++y) {
        // Row by row, old spans before new: a stitch picture reaches into the row above.
        ForEachSpan(y, y + 1, saved, [&](int32_t a, int32_t b, int32_t row) {
            // This reaches into row y - 1, which already shows its new stitches, but restores only
            // the see-through places there, which that row's own stitches do not use.
            KnitBlitSpanRow(s.dc, s.memory, a, b, row, s.view, picture);
        });
        ForEachSpan(y, y + 1, spans, [&](int32_t a, int32_t b, int32_t row) {
            KnitDrawSpanRowAtZoom(s.dc, s.brush, a, b, row, s.view, picture);
        });
    }
    CloseSpanSurface(&s);
}

// Only erases. It needs the spans that were painted, at the same zoom and with the same picture,
// or parts of the old stitches stay on the window.
void KnitRubberBandEraseSpans(WindowHandle window, int32_t, int32_t top, int32_t, int32_t bottom,
                              const RowSpanPair* spans) {
    SpanSurface s;
    if (!OpenSpanSurface(window, 1, &s)) return;
    const StitchPicture* picture = KnitPreviewPicture();
    ForEachSpan(top, bottom, spans, [&](int32_t a, int32_t b, int32_t y) {
        KnitBlitSpanRow(s.dc, s.memory, a, b, y, s.view, picture);
    });
    CloseSpanSurface(&s);
}

void KnitRubberBandPaintSpans(WindowHandle window, int32_t, int32_t top, int32_t, int32_t bottom,
                              const RowSpanPair* spans) {
    SpanSurface s;
    // Opened with 0 where the erasing walks pass 1: painting uses the window's context and the
    // brush, not s.memory.
    if (!OpenSpanSurface(window, 0, &s)) return;
    const StitchPicture* picture = KnitPreviewPicture();
    ForEachSpan(top, bottom, spans, [&](int32_t a, int32_t b, int32_t y) {
        KnitDrawSpanRowAtZoom(s.dc, s.brush, a, b, y, s.view, picture);
    });
    CloseSpanSurface(&s);
}
