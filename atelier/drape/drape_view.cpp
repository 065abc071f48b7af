/*
 * Puts the Draping mode's images on screen in two ways. Whole pictures go through the overlay
 * globals, which are filled in first and then shown by a view redraw. Previews are drawn straight
 * on the window: grid links pass one by one through a span table, while pattern previews hand
 * DrawToolPreview a row callback that produces the 24-bit pixels. For a turned pattern the
 * callback maps each image point back into the pattern, leaves the result in g_DrapePatternHit and
 * falls back to the backdrop when the point misses.
 */
#include "drape/drape_view.h"

#include "drape/drape_fill_view.h"
#include "drape/drape_state.h"
#include "drape/draping_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "drawarea/tool_preview.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"

#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

Point g_DrapePatternHit = {0, 0};
Point g_DrapeMovedCentre = {0, 0};

namespace {

// Rows are packed without padding and stored bottom-up, while v counts from the top: with a height
// of 100, v = 0 reads stored row 99. There is no range check, so u and v must already lie inside
// the pattern.
const uint8_t* PatternPixelAt(int32_t u, int32_t v) {
    size_t row = size_t(g_DrapePatternHeight - 1 - v);
    return g_DrapePattern + (row * size_t(g_DrapePatternWidth) + size_t(u)) * 3;
}

// Links from (x, y) to each existing neighbour, one at a time through the span table.
template <typename Put>
void ForEachGridLink(int32_t x, int32_t y, int32_t column, int32_t row, RowSpanPair* spans,
                     Put put) {
    int32_t p = g_DrapeCurrentPart;
    const DrapePoint* grid = g_DrapePartGrid[p];
    // The counts are cells, not points: a row holds columns + 1 points, so index columns and index
    // rows are still valid neighbours.
    int32_t columns = g_DrapeGridColumns[p], rows = g_DrapeGridRows[p];
    if (!grid) return;
    const Point neighbours[4] = {
        {column, row - 1}, {column, row + 1}, {column - 1, row}, {column + 1, row}};
    // The pen width is shared with the pen tools, so it is set to 1 for the links and put back
    // afterwards. The early return for a missing grid comes before the change and needs no
    // restore.
    int32_t keptWidth = g_PenWidth;
    g_PenWidth = 1;
    const Rect& v = g_VisibleRect;
    for (const Point& n : neighbours) {
        if (n.x < 0 || n.y < 0 || n.x > columns || n.y > rows) continue;
        const DrapePoint& q = grid[size_t(n.y) * size_t(columns + 1) + size_t(n.x)];
        ResetShapeSpans();
        Rect changed;
        RasterisePenSegment(&changed, spans, x, y, int32_t(q.x), int32_t(q.y), v.left, v.top,
                            v.right - 1, v.bottom - 1);
        put(v.top, v.bottom);
    }
    g_PenWidth = keptWidth;
}

// Reads its origin from g_DrapePreviewRect, so that rectangle must be set before the preview is
// drawn and must contain the requested row.
void PlacedRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    const Rect& r = g_DrapePreviewRect;
    for (int32_t i = 0; i < count; ++i, out += 3)
        std::memcpy(out, PatternPixelAt(left + i - r.left, y - r.top), 3);
}

// The turned pattern where it falls, what lies under it elsewhere.
template <int (*Unrotate)(int32_t, int32_t)>
void TurnedRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    for (int32_t i = 0; i < count; ++i, out += 3) {
        // The test leaves the pattern pixel it found in g_DrapePatternHit, which the next line
        // reads, so no other unrotate call may come between them.
        if (Unrotate(left + i, y))
            std::memcpy(out, PatternPixelAt(g_DrapePatternHit.x, g_DrapePatternHit.y), 3);
        else
            GetBackdropPixel(left + i, y, out);
    }
}

void RotatedRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    TurnedRow<UnrotateToPatternPoint>(left, y, count, out);
}

void MovedRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    TurnedRow<UnrotateToMovedPatternPoint>(left, y, count, out);
}

// The inverse of the tool's turn about `centre`: the pattern pixel under image point (x, y).
int UnrotateAbout(Point centre, int32_t x, int32_t y) {
    double s = g_DrapeRotationSin, c = g_DrapeRotationCos;
    double dx = x - centre.x, dy = y - centre.y;
    // Adding 0.5 and taking the floor rounds the same way on both sides of the centre, where a
    // plain cast would truncate towards zero. With centre (50, 40), half size (10, 8), sine 1 and
    // cosine 0, point (53, 38) gives dx = 3, dy = -2 and so u = -2 + 10 = 8, v = -3 + 8 = 5.
    int32_t u = int32_t(std::floor(s * dy + c * dx + 0.5)) + g_DrapePatternHalfSize.x;
    int32_t v = int32_t(std::floor(c * dy - s * dx + 0.5)) + g_DrapePatternHalfSize.y;
    // Stored on a miss as well, when it may lie outside the pattern; it is a usable pixel only if
    // the result is 1.
    g_DrapePatternHit = {u, v};
    return u >= 0 && u < g_DrapePatternWidth && v >= 0 && v < g_DrapePatternHeight;
}

const uint8_t* PixelOfBottomUp(const uint8_t* bits, int32_t width, int32_t height, int32_t x,
                               int32_t y) {
    return bits + (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 3;
}

} // namespace

void ShowDrapePicture(const uint8_t* picture, const uint8_t* mask, uint8_t highlightBits,
                      int32_t mode) {
    DropKeptDrapeFillView();
    // The overlay keeps the caller's pointers, not copies, so picture and mask must stay allocated
    // until ShowWorkingImageAgain clears them or another picture replaces them.
    g_OverlayBits = const_cast<uint8_t*>(picture);
    g_OverlayWidth = g_DrapePictureWidth;
    g_OverlayHeight = g_DrapePictureHeight;
    g_OverlayBytesPerPixel = 3;
    g_OverlayPalette = nullptr;
    g_OverlayMask = const_cast<uint8_t*>(mask);
    g_OverlayRect = {0, 0, g_DrapePictureWidth, g_DrapePictureHeight};
    g_OverlayMaskBit = highlightBits;
    g_OverlayMode = mode;
    RedrawViewInPlace();
}

void ShowWorkingImageAgain() {
    // The mode and both pointers change before the redraw, so the redraw no longer finds the
    // Draping buffers in the overlay globals.
    g_OverlayMode = 1;
    g_OverlayBits = nullptr;
    g_OverlayMask = nullptr;
    RedrawViewInPlace();
}

int PointInDrapePicture(Point p) {
    return p.x >= 0 && p.y >= 0 && p.x < g_DrapePictureWidth && p.y < g_DrapePictureHeight;
}

// Rasterises the links again to find their pixels, so (x, y) must be the position they were last
// drawn at; any other position leaves old lines on the screen.
void EraseGridPointLinks(WindowHandle window, int32_t x, int32_t y, int32_t column, int32_t row,
                         RowSpanPair* spans) {
    SpanSurface s;
    if (!OpenSpanSurface(window, 1, &s)) return;
    ForEachGridLink(x, y, column, row, spans,
                    [&](int32_t top, int32_t bottom) { EraseSpanRows(s, top, bottom, spans); });
    CloseSpanSurface(&s);
}

void DrawGridPointLinks(WindowHandle window, int32_t x, int32_t y, int32_t column, int32_t row,
                        RowSpanPair* spans) {
    SpanSurface s;
    if (!OpenSpanSurface(window, 0, &s)) return;
    // The surface's first brush is deleted before its handle is overwritten, as the handle would
    // otherwise be lost and the brush leaked.
    DeleteObject(s.brush);
    s.brush = CreateSolidBrush(g_FrameColour);
    ForEachGridLink(x, y, column, row, spans,
                    [&](int32_t top, int32_t bottom) { DrawSpanRows(s, top, bottom, spans); });
    CloseSpanSurface(&s);
}

void DrawPlacedPatternPreview(WindowHandle window, Rect inclusive) {
    if (!g_DrapePattern) return;
    DrawToolPreview(window, inclusive, PlacedRow);
}

void DrawRotatedPatternPreview(WindowHandle window, Rect inclusive) {
    if (!g_DrapePattern) return;
    DrawToolPreview(window, inclusive, RotatedRow);
}

int UnrotateToPatternPoint(int32_t x, int32_t y) {
    return UnrotateAbout(g_DrapeRotationCentre, x, y);
}

int UnrotateToMovedPatternPoint(int32_t x, int32_t y) {
    return UnrotateAbout(g_DrapeMovedCentre, x, y);
}

Rect PlaceMovedPatternRect(int32_t x, int32_t y) {
    const Rect& t = g_DrapeRotatedRect;
    int32_t w = t.right - t.left + 1, h = t.bottom - t.top + 1;
    int32_t left, top;
    if (g_DrapeAnchorKind >= 1 && g_DrapeAnchorKind <= 4) {
        // The turned corner of (left, bottom), (right, bottom), (right, top) or (left, top).
        static const int kCornerOfKind[5] = {0, 0, 3, 2, 1};
        const Point& corner = g_DrapeRotatedCorners[kCornerOfKind[g_DrapeAnchorKind]];
        // Shifts the box so that the chosen turned corner lands on x: with t.left = 20 and
        // corner.x = 35 the corner sits 15 inside the box, so x = 100 gives left = 85.
        left = x + t.left - corner.x;
        top = y + t.top - corner.y;
    } else {
        // Other anchor kinds centre the box on the point and push it back into the image: with w =
        // 40 and an image 200 wide, x = 10 gives left 0 and x = 195 gives 160.
        left = std::min(std::max(x - w / 2, 0), g_ImageWidth - w);
        top = std::min(std::max(y - h / 2, 0), g_ImageHeight - h);
    }
    Rect r = {left, top, left + w - 1, top + h - 1};
    g_DrapeMovedCentre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return r;
}

void DrawMovedPatternPreview(WindowHandle window, Rect inclusive) {
    if (!g_DrapePattern) return;
    DrawToolPreview(window, inclusive, MovedRow);
}

// A point off the picture is read from the working image with no bounds check here, so callers
// must stay within that image.
void GetBackdropPixel(int32_t x, int32_t y, uint8_t* out) {
    const uint8_t* p =
        PointInDrapePicture({x, y})
            ? PixelOfBottomUp(g_DrapePicture, g_DrapePictureWidth, g_DrapePictureHeight, x, y)
            : g_ImageBits + ImagePixelIndex(x, y) * 3;
    std::memcpy(out, p, 3);
}
