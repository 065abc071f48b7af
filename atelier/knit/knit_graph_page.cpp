#include "knit/knit_graph_page.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "knit/knit_graph_pixels.h"
#include "knit/knit_settings.h"

#include "platform/draw.h"
#include "platform/font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

int32_t g_GraphNoGrid = 0;
int32_t g_GraphNoOuterMarkings = 0;
int32_t g_GraphGridThickness[3] = {1, 2, 3};

namespace {

constexpr int32_t kTick = 20;
constexpr uint32_t kWhite = 0xFFFFFF;

struct GraphPen {
    PenHandle handle = nullptr;
    int32_t width = 1;
    uint32_t colour = 0; // Blue in the low byte
    PenFootprint footprint;
};

// The cells of every row that are drawn: first..last, and the end cells for their numbers.
struct ColumnSpan {
    int32_t first, last;
    bool left, right;
};

struct GraphWalk {
    const GraphLayout* g = nullptr;
    const GraphPageStyle* s = nullptr;
    int32_t W = 0, H = 0;
    std::vector<double> xs, ys; // accumulated cell edges, as the cells are walked
    GraphPen thin, thick, outline, black;
    BrushHandle brush = nullptr;
    uint32_t brushColour = 0;
    GraphPixels* pixels = nullptr; // null: through the drawing calls
    int32_t whiteRows = 0;         // picture rows from the top already white
    int32_t whiteAhead = 0;        // rows below a cell row that its drawing reaches
    // Picture rows that become copies of a row above them between copyLeft and copyRight
    // (device columns, right exclusive): only the rest of such a row is whitened.
    std::vector<uint8_t> copied;
    int32_t copyLeft = 0, copyRight = 0;
    // The cells of the row walked, and of the row walked next when it is the one below, else
    // null: the pixel path leaves out the right and bottom edges that the next cell's left
    // edge or the top edges below draw again. The same pen on the same segment later covers
    // every pixel the first stroke took, whatever came in between.
    const ColumnSpan* row = nullptr;
    const ColumnSpan* rowBelow = nullptr;
};

uint32_t SourceColour(int32_t column, int32_t j) {
    const uint8_t* p =
        g_ImageBits + ImagePixelIndex(g_FrameRect.left + column, g_FrameRect.top + j) * 3;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

uint32_t CellColour(int32_t column, int32_t j) {
    size_t at = ImagePixelIndex(g_FrameRect.left + column, g_FrameRect.top + j);
    return g_FramePlane[at] & 0x01 ? SourceColour(column, j) : kWhite;
}

int32_t SourceColumn(int32_t i, int32_t W) {
    return g_GraphReversed ? W - 1 - i : i;
}

Colour FromBgr(uint32_t bgr) {
    return MakeColour(uint8_t(bgr >> 16), uint8_t(bgr >> 8), uint8_t(bgr));
}

// One stroke of the pen; the pixel path takes wide strokes only from left to right or top
// to bottom, as the graph draws them.
void Line(DcHandle dc, const GraphWalk& w, const GraphPen& pen, int x0, int y0, int x1, int y1) {
    if (w.pixels && pen.width <= 1) return GraphThinLine(*w.pixels, {x0, y0}, {x1, y1}, pen.colour);
    if (w.pixels) return GraphWideLine(*w.pixels, pen.footprint, {x0, y0}, {x1, y1}, pen.colour);
    SelectObject(dc, pen.handle);
    MoveTo(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// The part of the cell at tx, ty that its colour fills.
Rect CellFillRect(const GraphLayout& g, int tx, int ty) {
    int cw = int(g.cw), ch = int(g.ch);
    if (g_GraphNoGrid || g_GraphFilledSquares) return {tx, ty, tx + cw, ty + ch};
    int ix = int(g.cw * 0.25), iy = int(g.ch * 0.25);
    return {tx + ix, ty + iy, tx + cw - ix, ty + ch - iy};
}

void FillCell(DcHandle dc, GraphWalk& w, uint32_t colour, int tx, int ty) {
    Rect r = CellFillRect(*w.g, tx, ty);
    if (w.pixels) return GraphFillRect(*w.pixels, r, colour);
    if (!w.brush || w.brushColour != colour) {
        if (w.brush) DeleteObject(w.brush);
        w.brush = CreateSolidBrush(FromBgr(colour));
        w.brushColour = colour;
    }
    FillRect(dc, r, w.brush);
}

// The edges of a cell that a later cell draws again.
struct Redrawn {
    bool right, bottom;
};

void DrawThickLines(DcHandle dc, const GraphWalk& w, int c, int r, const Rect& e, Redrawn again) {
    const GraphPen& pen = w.thick;
    if (std::abs(c) % 5 == 0) Line(dc, w, pen, e.left, e.top, e.left, e.bottom);
    if (std::abs(c + 1) % 5 == 0 && !again.right)
        Line(dc, w, pen, e.right, e.top, e.right, e.bottom);
    if (r % 5 == 0 && !again.bottom) Line(dc, w, pen, e.left, e.bottom, e.right, e.bottom);
    if ((r + 1) % 5 == 0) Line(dc, w, pen, e.left, e.top, e.right, e.top);
}

void DrawOutlineEdges(DcHandle dc, const GraphWalk& w, int32_t i, int32_t j, const Rect& e,
                      Redrawn again) {
    int32_t W = w.W, H = w.H, sc = SourceColumn(i, W);
    uint32_t own = SourceColour(sc, j);
    bool grid = !g_GraphNoGrid;
    const GraphPen& pen = w.outline;
    if (i == 0 || (grid && SourceColour(SourceColumn(i - 1, W), j) != own))
        Line(dc, w, pen, e.left, e.top, e.left, e.bottom);
    if (!again.right && (i == W - 1 || (grid && SourceColour(SourceColumn(i + 1, W), j) != own)))
        Line(dc, w, pen, e.right, e.top, e.right, e.bottom);
    if (j == 0 || (grid && SourceColour(sc, j - 1) != own))
        Line(dc, w, pen, e.left, e.top, e.right, e.top);
    if (!again.bottom && (j == H - 1 || (grid && SourceColour(sc, j + 1) != own)))
        Line(dc, w, pen, e.left, e.bottom, e.right, e.bottom);
}

void Label(DcHandle dc, int x, int y, uint32_t align, int value) {
    char text[16];
    int n = std::snprintf(text, sizeof text, "%d", value);
    SetTextAlign(dc, align);
    TextOut(dc, x, y, text, n);
}

void DrawMarkings(DcHandle dc, const GraphWalk& w, int32_t i, int32_t j, int c, int r,
                  const Rect& e) {
    const GraphPen& pen = w.black;
    if (r % 5 == 0 && i == 0) {
        Line(dc, w, pen, e.left, e.bottom, e.left - kTick, e.bottom);
        Label(dc, e.left - kTick, e.bottom, TA_RIGHT | TA_BOTTOM, r);
    }
    if (r % 5 == 0 && i == w.W - 1) {
        Line(dc, w, pen, e.right, e.bottom, e.right + kTick, e.bottom);
        Label(dc, e.right + kTick, e.bottom, TA_LEFT | TA_BOTTOM, r);
    }
    if (c % 5 == 0 && j == 0) {
        Line(dc, w, pen, e.left, e.top, e.left, e.top - kTick);
        Label(dc, e.left, e.top - kTick, TA_CENTER | TA_BOTTOM, std::abs(c));
    }
    if (c % 5 == 0 && j == w.H - 1) {
        Line(dc, w, pen, e.left, e.bottom, e.left, e.bottom + kTick);
        Label(dc, e.left, e.bottom + kTick, TA_CENTER | TA_TOP, std::abs(c));
    }
}

// The cell's thin square, its right and bottom edges on the next cells' left and top.
void GridSquare(DcHandle dc, const GraphWalk& w, const Rect& e, Redrawn again) {
    if (w.pixels)
        return GraphThinRectangle(*w.pixels, e.left, e.top, e.right + 1, e.bottom + 1,
                                  w.thin.colour, {!again.right, !again.bottom});
    SelectObject(dc, w.thin.handle);
    Rectangle(dc, e.left, e.top, e.right + 1, e.bottom + 1);
}

bool Drawn(const ColumnSpan& c, int32_t i, int32_t W) {
    return (c.left && i == 0) || (i >= c.first && i <= c.last) || (c.right && i == W - 1);
}

void DrawCell(DcHandle dc, GraphWalk& w, int32_t i, int32_t j) {
    double x = w.xs[size_t(i)], y = w.ys[size_t(j)];
    const GraphLayout& g = *w.g;
    Rect e = {int(x), int(y), int(x + g.cw), int(y + g.ch)};
    int r = w.H - 1 - j;
    int c = g_GraphHandKnit ? i : i - w.W / 2;
    Redrawn again = {w.row && i + 1 < w.W && Drawn(*w.row, i + 1, w.W),
                     w.rowBelow && Drawn(*w.rowBelow, i, w.W)};
    if (w.s->colour) FillCell(dc, w, CellColour(SourceColumn(i, w.W), j), e.left, e.top);
    if (!g_GraphNoGrid) {
        GridSquare(dc, w, e, again);
        if (!g_GraphNoOuterMarkings) DrawThickLines(dc, w, c, r, e, again);
    }
    DrawOutlineEdges(dc, w, i, j, e, again);
    if (!g_GraphNoOuterMarkings) DrawMarkings(dc, w, i, j, c, r, e);
}

std::vector<double> CellEdges(double start, double step, int32_t count) {
    std::vector<double> edges(size_t(count) + 1);
    double v = start;
    for (int32_t k = 0; k <= count; ++k, v += step)
        edges[size_t(k)] = v;
    return edges;
}

// The cells [first, last] whose edges, widened by pad, reach [low, high).
void CellRange(const std::vector<double>& edges, double pad, int low, int high, int32_t* first,
               int32_t* last) {
    auto n = int32_t(edges.size()) - 1;
    auto from = std::lower_bound(edges.begin() + 1, edges.end(), low - pad);
    auto to = std::lower_bound(edges.begin(), edges.end() - 1, high + pad);
    *first = int32_t(from - edges.begin()) - 1;
    *last = std::min(int32_t(to - edges.begin()) - 1, n - 1);
}

bool Reaches(double from, double to, int low, int high) {
    return to >= low && from < high;
}

// The cells that reach the tile, the end cells also by their numbers.
ColumnSpan DrawnColumns(const GraphWalk& w, const Rect& tile, double pad, double labelPad) {
    ColumnSpan c;
    int32_t W = w.W;
    CellRange(w.xs, pad, tile.left, tile.right, &c.first, &c.last);
    c.left = c.first > 0 && Reaches(w.xs[0] - labelPad, w.xs[1], tile.left, tile.right);
    c.right = c.last < W - 1 &&
              Reaches(w.xs[size_t(W) - 1], w.xs[size_t(W)] + labelPad, tile.left, tile.right);
    return c;
}

// Only the end cells of the span, for rows that reach the tile by their numbers alone.
ColumnSpan EndCells(const ColumnSpan& c, int32_t W) {
    bool left = c.left || (c.first <= 0 && c.last >= 0);
    bool right = W > 1 && (c.right || (c.first <= W - 1 && c.last >= W - 1));
    return {0, -1, left, right};
}

void DrawRow(DcHandle dc, GraphWalk& w, int32_t j, const ColumnSpan& c) {
    if (c.left) DrawCell(dc, w, 0, j);
    for (int32_t i = std::max(c.first, 0); i <= c.last; ++i)
        DrawCell(dc, w, i, j);
    if (c.right) DrawCell(dc, w, w.W - 1, j);
}

uint8_t* PictureRow(const GraphPixels& p, int32_t y) {
    return p.bits + size_t(p.height - 1 - y) * size_t(p.stride);
}

// The picture's rows down to `rows` turn white, each once: the pixel path whitens rows just
// ahead of the cells drawn on them, so that they are drawn on while still in the cache.
void WhitenTo(GraphWalk& w, int32_t rows) {
    const GraphPixels& p = *w.pixels;
    rows = std::min(rows, p.height);
    for (int32_t y = w.whiteRows; y < rows; ++y) {
        uint8_t* row = PictureRow(p, y);
        if (size_t(y) >= w.copied.size() || !w.copied[size_t(y)]) {
            std::memset(row, 255, size_t(p.width) * 3);
            continue;
        }
        if (w.copyLeft > 0) std::memset(row, 255, size_t(w.copyLeft) * 3);
        if (w.copyRight < p.width)
            std::memset(row + size_t(w.copyRight) * 3, 255, size_t(p.width - w.copyRight) * 3);
    }
    w.whiteRows = std::max(w.whiteRows, rows);
}

// Device columns that the drawn cells' strokes and fills can reach: the numbers lie further
// out, beyond their ticks. Pens that reach the numbers copy nothing (copies would cover them).
void SetCopyColumns(GraphWalk& w, const ColumnSpan& c, const Rect& tile, double pad) {
    if (pad + 3 >= kTick) {
        w.copyLeft = w.copyRight = 0;
        return;
    }
    int32_t from = c.left ? 0 : std::max(c.first, 0);
    int32_t to = c.right ? w.W - 1 : c.last;
    double left = w.xs[size_t(from)] - pad - 1, right = w.xs[size_t(to) + 1] + pad + 2;
    w.copyLeft = std::clamp(int32_t(std::floor(left)) - tile.left, 0, w.pixels->width);
    w.copyRight = std::clamp(int32_t(std::ceil(right)) - tile.left, w.copyLeft, w.pixels->width);
}

// How far the pen's pixels reach from its segment, across it or past its ends.
int32_t PenReach(const GraphPen& pen) {
    if (pen.width <= 1) return 0;
    const PenFootprint& f = pen.footprint;
    int32_t reach = std::max(f.reach, f.reachDown);
    for (const std::vector<int32_t>* ends : {&f.first, &f.last, &f.firstDown, &f.lastDown})
        for (int32_t e : *ends)
            if (e != INT32_MIN) reach = std::max(reach, std::abs(e));
    return reach;
}

// Runs of rows of cell row j (device) that only its vertical strokes and fills reach, each
// row of a run alike across the copy columns: beyond the reach of the horizontal strokes and
// of the vertical ones' ends on its edges, and above, inside or below the fills. Runs of
// fewer than two rows are left empty.
std::array<RowRange, kSkippedRanges> MiddleRows(const GraphWalk& w, int32_t j, const Rect& tile,
                                                int32_t reach) {
    int top = int(w.ys[size_t(j)]), bottom = int(w.ys[size_t(j)] + w.g->ch);
    int32_t a = top + reach + 1, b = bottom - reach;
    std::array<RowRange, kSkippedRanges> runs = {RowRange{a, b}};
    if (w.s->colour) {
        Rect fill = CellFillRect(*w.g, 0, top);
        int32_t inside = std::max(a, fill.top), below = std::max(inside, fill.bottom);
        runs = {RowRange{a, std::min(b, inside)}, RowRange{inside, std::min(b, below)},
                RowRange{below, b}};
    }
    for (RowRange& r : runs) {
        r = {std::max(r.from - tile.top, 0), std::min(r.to - tile.top, w.pixels->height)};
        if (r.to - r.from < 2) r = {};
    }
    return runs;
}

// The run's first row, whole, on its other rows. Rows further down lie at lower addresses, so
// the rows done so far are one block of bytes and each copy doubles it: a few long copies
// store far faster than a copy per row. The padding bytes between the rows, which nothing
// draws on, go along: they are zero in every row of the page's section.
void CopyRowDown(const GraphPixels& p, const RowRange& r) {
    size_t rowBytes = size_t(p.width) * 3;
    for (int32_t have = 1; r.from + have < r.to;) {
        int32_t k = std::min(have, r.to - r.from - have);
        std::memcpy(PictureRow(p, r.from + have + k - 1), PictureRow(p, r.from + k - 1),
                    size_t(k - 1) * size_t(p.stride) + rowBytes);
        have += k;
    }
}

// Cell row j drawn on the first row of each run of its middle rows only, which the run's
// other rows then copy.
void DrawRowOnce(DcHandle dc, GraphWalk& w, int32_t j, const ColumnSpan& c, const Rect& tile,
                 int32_t reach) {
    if (!w.pixels || w.copyRight <= w.copyLeft) return DrawRow(dc, w, j, c);
    GraphPixels& p = *w.pixels;
    std::array<RowRange, kSkippedRanges> runs = MiddleRows(w, j, tile, reach);
    for (size_t k = 0; k < runs.size(); ++k)
        p.skipped[k] =
            runs[k].to > runs[k].from ? RowRange{runs[k].from + 1, runs[k].to} : RowRange{};
    DrawRow(dc, w, j, c);
    for (RowRange& s : p.skipped)
        s = {};
    bool wholeRows = w.copyLeft == 0 && w.copyRight == p.width;
    size_t bytes = size_t(w.copyRight - w.copyLeft) * 3;
    for (const RowRange& r : runs) {
        if (r.to <= r.from) continue;
        if (wholeRows) {
            CopyRowDown(p, r);
            continue;
        }
        const uint8_t* source = PictureRow(p, r.from) + size_t(w.copyLeft) * 3;
        for (int32_t y = r.from + 1; y < r.to; ++y)
            std::memcpy(PictureRow(p, y) + size_t(w.copyLeft) * 3, source, bytes);
    }
}

// Marks the middle rows, but the first of each run, of the cell rows walked as copies.
void MarkCopiedRows(GraphWalk& w, const std::vector<int32_t>& rows, const Rect& tile,
                    int32_t reach) {
    w.copied.assign(size_t(w.pixels->height), 0);
    if (w.copyRight <= w.copyLeft) return;
    for (int32_t j : rows)
        for (const RowRange& r : MiddleRows(w, j, tile, reach))
            for (int32_t y = r.from + 1; y < r.to; ++y)
                w.copied[size_t(y)] = 1;
}

// Whitens the picture before any cell row that can draw on rows not yet white.
void WhitenForRow(GraphWalk& w, int32_t j, const Rect& tile) {
    if (w.pixels) WhitenTo(w, int32_t(w.ys[size_t(j) + 1]) - tile.top + w.whiteAhead);
}

void WalkCells(DcHandle dc, GraphWalk& w, const Rect& tile, int fontHeight, int labelWidth) {
    int maxPen = std::max({w.s->thin, w.s->thick, w.s->outline, 1});
    double pad = maxPen + 2;
    double labelPad = kTick + labelWidth + pad;
    double rowPad = pad + fontHeight;
    int32_t first, last, H = w.H;
    CellRange(w.ys, rowPad, tile.top, tile.bottom, &first, &last);
    double endPad = kTick + fontHeight + pad;
    bool top = first > 0 && Reaches(w.ys[0] - endPad, w.ys[1], tile.top, tile.bottom);
    bool bottom = last < H - 1 &&
                  Reaches(w.ys[size_t(H) - 1], w.ys[size_t(H)] + endPad, tile.top, tile.bottom);
    // Only rows 0 and H-1 carry column numbers, only cells 0 and W-1 row numbers: the other
    // cells are drawn where their pens reach the tile.
    double columnPad = std::max(pad, labelWidth / 2.0 + pad);
    ColumnSpan numbered = DrawnColumns(w, tile, columnPad, labelPad);
    ColumnSpan inner = DrawnColumns(w, tile, pad, labelPad);
    int32_t innerFirst, innerLast;
    CellRange(w.ys, pad, tile.top, tile.bottom, &innerFirst, &innerLast);
    // Below its cells a row draws its pens' widths, ticks and numbers at most: twice that.
    w.whiteAhead = 2 * (kTick + fontHeight + maxPen + 2);
    std::vector<int32_t> rows;
    if (top) rows.push_back(0);
    for (int32_t j = std::max(first, 0); j <= last; ++j)
        rows.push_back(j);
    if (bottom) rows.push_back(H - 1);
    int32_t reach = std::max({PenReach(w.thin), PenReach(w.thick), PenReach(w.outline)});
    if (w.pixels) {
        SetCopyColumns(w, numbered, tile, pad);
        MarkCopiedRows(w, rows, tile, reach);
    }
    ColumnSpan ends = EndCells(inner, w.W);
    auto spanOf = [&](int32_t j) -> const ColumnSpan& {
        bool inside = j >= innerFirst && j <= innerLast;
        return j == 0 || j == H - 1 ? numbered : inside ? inner : ends;
    };
    for (size_t k = 0; k < rows.size(); ++k) {
        int32_t j = rows[k];
        WhitenForRow(w, j, tile);
        bool belowNext = k + 1 < rows.size() && rows[k + 1] == j + 1;
        w.row = w.pixels ? &spanOf(j) : nullptr;
        w.rowBelow = w.pixels && belowNext ? &spanOf(j + 1) : nullptr;
        DrawRowOnce(dc, w, j, spanOf(j), tile, reach);
    }
}

int WidestLabel(DcHandle dc, int32_t W, int32_t H) {
    char text[16];
    int n = std::snprintf(text, sizeof text, "%d", std::max(W, H));
    Size size = {0, 0};
    GetTextExtent(dc, text, n, &size);
    return size.cx;
}

GraphPen MakePen(int32_t width, uint32_t colour) {
    return {CreatePen(PS_SOLID, width, FromBgr(colour)), width, colour, {}};
}

// A pen's footprint depends on its width alone: measured once, not on every page. A width
// that could not be measured (a context or bitmap short, or a footprint the walk cannot use)
// is measured again next time.
bool MeasuredFootprint(int32_t width, PenFootprint* out) {
    static std::map<int32_t, PenFootprint> s_measured;
    auto at = s_measured.find(width);
    if (at != s_measured.end()) {
        *out = at->second;
        return true;
    }
    if (!MeasurePenFootprint(width, out)) return false;
    s_measured.emplace(width, *out);
    return true;
}

// The picture takes the strokes itself when it is the plain 24-bit bottom-up kind, the grid
// pen is thin and each wider pen's pixels could be measured.
bool PixelsReady(const ImageBuffer& picture, GraphWalk& w) {
    if (!picture.bits || picture.bitsPerPixel != 24 || !picture.bottomUp || w.thin.width > 1)
        return false;
    for (GraphPen* pen : {&w.thick, &w.outline})
        if (pen->width > 1 && !MeasuredFootprint(pen->width, &pen->footprint)) return false;
    return true;
}

void FillWhite(DcHandle dc, const GraphWalk& w, const Rect& tile) {
    if (w.pixels) return; // row by row as the cells are drawn
    BrushHandle white = CreateSolidBrush(MakeColour(255, 255, 255));
    FillRect(dc, {0, 0, tile.right - tile.left, tile.bottom - tile.top}, white);
    DeleteObject(white);
}

void DrawGraph(DcHandle dc, GraphWalk& w, const Rect& tile) {
    const GraphLayout& g = *w.g;
    int fontHeight = w.s->dpiY / 8;
    FontHandle font = CreateSimpleFont(fontHeight, "Courier");
    GdiHandle oldFont = SelectObject(dc, font);
    Point oldOrigin;
    SetWindowOrigin(dc, tile.left, tile.top, &oldOrigin);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    w.xs = CellEdges(g.mx, g.cw, w.W);
    w.ys = CellEdges(g.my, g.ch, w.H);
    GdiHandle oldPen = SelectObject(dc, w.thin.handle);
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    WalkCells(dc, w, tile, fontHeight, WidestLabel(dc, w.W, w.H));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    SetWindowOrigin(dc, oldOrigin.x, oldOrigin.y, nullptr);
    DeleteObject(font);
}

} // namespace

GraphPageStyle MakeGraphPageStyle(int32_t colour, int32_t dpiY, int32_t toFile) {
    if (toFile)
        return {colour, dpiY, g_GraphGridThickness[0], g_GraphGridThickness[1],
                g_GraphGridThickness[2]};
    return {colour, dpiY, 1, 2, 5};
}

void RenderGraphPage(DcHandle dc, const ImageBuffer* picture, const Rect& tile,
                     const GraphLayout& g, const GraphPageStyle& s) {
    const Rect& f = g_FrameRect;
    GraphWalk w;
    w.g = &g, w.s = &s, w.W = f.right - f.left, w.H = f.bottom - f.top;
    const uint8_t* c = g_GraphGridColour;
    uint32_t grid = uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16;
    w.thin = MakePen(s.thin, grid);
    w.thick = MakePen(s.thick, grid);
    w.outline = MakePen(s.outline, grid);
    w.black = {GetStockObject(BLACK_PEN), 1, 0, {}};
    GraphPixels pixels = {};
    if (picture && PixelsReady(*picture, w)) {
        pixels = {
            picture->bits, picture->width, picture->height, picture->stride, {tile.left, tile.top}};
        w.pixels = &pixels;
    }
    FillWhite(dc, w, tile);
    if (w.W >= 1 && w.H >= 1) DrawGraph(dc, w, tile);
    if (w.pixels) WhitenTo(w, pixels.height);
    for (const GraphPen* pen : {&w.thin, &w.thick, &w.outline})
        DeleteObject(pen->handle);
    if (w.brush) DeleteObject(w.brush);
}
