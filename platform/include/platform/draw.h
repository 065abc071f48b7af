// Drawing contexts: selected objects, colours, modes, coordinate mapping, primitives,
// paths and blits. Anti-aliasing is off unless asked for: drawn pixels are exact.
// Coordinates are logical units mapped to device pixels by the window and viewport
// origins, the mapping mode and the world transform. Functions answer false (or 0, or
// null) for a null or deleted handle and for bad arguments.
#pragma once

#include "platform/types.h"

// ---- Contexts -------------------------------------------------------------------------
// A memory context holding a 1 x 1 monochrome bitmap until a bitmap is selected into it.
// `like` is ignored apart from its resolution; it may be null.
DcHandle CreateMemoryDc(DcHandle like);
// Memory and printer contexts; window contexts are released through the window interface.
bool DeleteDc(DcHandle dc);

// Between these, the memory context's shapes (lines, curves, paths, rectangles, ellipses,
// polygons) share one toolkit painter instead of each opening its own: the same pixels for
// less set-up. Only drawing on that context may come between; one batch at a time, a new
// one ending the last.
void BeginShapeBatch(DcHandle dc);
void EndShapeBatch(DcHandle dc);

// Until set null, each drawing operation on the context hands `proc` the rectangle of
// surface pixels (right and bottom exclusive) it may have changed: every pixel it wrote lies
// inside. Not part of the saved state.
using DrawnAreaProc = void (*)(void* owner, const Rect& area);
void SetDrawnAreaProc(DcHandle dc, DrawnAreaProc proc, void* owner);

// Saves the state (selections, colours, modes, mapping, clip); answers its level, 0 on
// failure. RestoreDc with a negative level counts back from the newest (-1: the last).
int SaveDc(DcHandle dc);
bool RestoreDc(DcHandle dc, int level);

// Device capability indices.
constexpr int HORZSIZE = 4; // millimetres
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8; // pixels
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
int GetDeviceCaps(DcHandle dc, int index); // 0 for an unknown index

// ---- Objects --------------------------------------------------------------------------
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
// Width 0 or 1: one device pixel whatever the mapping; wider pens scale with it.
PenHandle CreatePen(int style, int width, Colour colour);

BrushHandle CreateSolidBrush(Colour colour);
// Tiles the bitmap from the device origin; a monochrome bitmap paints its black pixels in
// the text colour and its white ones in the background colour. The bitmap is copied.
BrushHandle CreatePatternBrush(BitmapHandle pattern);

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;
// Shared objects that DeleteObject leaves alone. Null for an unknown index.
GdiHandle GetStockObject(int index);

// Answers the object of the same kind selected before, null on failure. A region is
// copied into the clip instead (answer: the region itself). A bitmap goes only into a
// memory context, and into one context at a time.
GdiHandle SelectObject(DcHandle dc, GdiHandle object);
// Frees a pen, brush, font, bitmap or region. Refused (false) for an object still
// selected into a context; stock objects stay and answer true.
bool DeleteObject(GdiHandle object);

// ---- Colours and modes ----------------------------------------------------------------
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr Colour kInvalidColour = 0xFFFFFFFF;

// Setters answer the previous value (kInvalidColour or 0 on failure).
Colour SetTextColour(DcHandle dc, Colour colour);
Colour GetTextColour(DcHandle dc);
Colour SetBackColour(DcHandle dc, Colour colour);
Colour GetBackColour(DcHandle dc);
int SetBackMode(DcHandle dc, int mode);
int GetBackMode(DcHandle dc);

// Line and fill raster operations: how the pen or brush colour P meets the pixel D.
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;
int SetRop2(DcHandle dc, int rop2);
int GetRop2(DcHandle dc);

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
int SetPolyFillMode(DcHandle dc, int mode);

constexpr int AD_COUNTERCLOCKWISE = 1;
constexpr int AD_CLOCKWISE = 2;
int SetArcDirection(DcHandle dc, int direction);

// Off by default; a caller that wants smooth edges turns it on for its own drawing.
bool SetAntialiasing(DcHandle dc, bool on);

// ---- Coordinate mapping ---------------------------------------------------------------
constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;
// Answers the previous mode, 0 for an unsupported one. MM_TEXT resets the extents to 1.
int SetMapMode(DcHandle dc, int mode);
int GetMapMode(DcHandle dc);
// The `previous` out-parameters may be null.
bool SetWindowOrigin(DcHandle dc, int x, int y, Point* previous);
bool GetWindowOrigin(DcHandle dc, Point* origin);
bool SetViewportOrigin(DcHandle dc, int x, int y, Point* previous);
bool GetViewportOrigin(DcHandle dc, Point* origin);
// Only in MM_ISOTROPIC and MM_ANISOTROPIC; zero extents are refused.
bool SetWindowExtent(DcHandle dc, int cx, int cy, Size* previous);
bool SetViewportExtent(DcHandle dc, int cx, int cy, Size* previous);
bool GetWindowExtent(DcHandle dc, Size* extent);
bool GetViewportExtent(DcHandle dc, Size* extent);

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy, applied before the mapping mode.
struct WorldTransform {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};
bool SetWorldTransform(DcHandle dc, const WorldTransform& transform);
bool GetWorldTransform(DcHandle dc, WorldTransform* transform);

bool LogicalToDevice(DcHandle dc, Point* points, int count);
bool DeviceToLogical(DcHandle dc, Point* points, int count);

// ---- Pixels and fills -----------------------------------------------------------------
// Answers the colour set (kInvalidColour outside the surface or the clip).
Colour SetPixelColour(DcHandle dc, int x, int y, Colour colour);
Colour GetPixelColour(DcHandle dc, int x, int y);

// Fills with the brush regardless of the raster operation; right/bottom exclusive.
bool FillRect(DcHandle dc, const Rect& rect, BrushHandle brush);
// A one-pixel frame inside the rectangle in the brush.
bool FrameRect(DcHandle dc, const Rect& rect, BrushHandle brush);
// Inverts the pixels (NOT) of the rectangle.
bool InvertRect(DcHandle dc, const Rect& rect);

// ---- Lines and shapes -----------------------------------------------------------------
// Lines light the pixels from the start point to just before the end point.
bool MoveTo(DcHandle dc, int x, int y, Point* previous);
bool LineTo(DcHandle dc, int x, int y);
bool GetCurrentPosition(DcHandle dc, Point* position);
bool Polyline(DcHandle dc, const Point* points, int count);
bool PolylineTo(DcHandle dc, const Point* points, int count);
// Cubic pieces: a start point, then three points per piece.
bool PolyBezier(DcHandle dc, const Point* points, int count);
// Three points per piece from the current position; moves it to the last point.
bool PolyBezierTo(DcHandle dc, const Point* points, int count);
// Closed and filled with the brush using the fill mode; outlined with the pen.
bool Polygon(DcHandle dc, const Point* points, int count);

// Shapes fit the bounding rectangle (right/bottom exclusive): outlined with the pen and
// filled with the brush. Without a pen the filled area is one pixel smaller each way,
// as is customary.
bool Rectangle(DcHandle dc, int left, int top, int right, int bottom);
bool RoundRect(DcHandle dc, int left, int top, int right, int bottom, int cornerWidth,
               int cornerHeight);
bool Ellipse(DcHandle dc, int left, int top, int right, int bottom);
// Arcs run in the arc direction from the ray through the start point to the ray through
// the end point. Pie closes the arc to the centre and fills the sector.
bool Arc(DcHandle dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
bool Pie(DcHandle dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
// As Arc, with a line from the current position to the arc's start; moves to its end.
bool ArcTo(DcHandle dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd);

// ---- Paths ----------------------------------------------------------------------------
// Between BeginPath and EndPath, lines, Bézier pieces, polygons, rectangles, ellipses and
// arcs are recorded instead of drawn. The other path calls use (and, except
// GetPathBounds, consume) the closed path.
bool BeginPath(DcHandle dc);
bool EndPath(DcHandle dc);
bool AbortPath(DcHandle dc);
bool CloseFigure(DcHandle dc);
bool StrokePath(DcHandle dc);
bool FillPath(DcHandle dc);
bool StrokeAndFillPath(DcHandle dc);
bool GetPathBounds(DcHandle dc, Rect* bounds); // device pixels

// ---- Blits ----------------------------------------------------------------------------
// Ternary raster operations: how the brush pattern P, the source S and the pixel D meet.
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCPAINT = 0x00EE0086;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCINVERT = 0x00660046;
constexpr uint32_t SRCERASE = 0x00440328;
constexpr uint32_t NOTSRCCOPY = 0x00330008;
constexpr uint32_t NOTSRCERASE = 0x001100A6;
constexpr uint32_t MERGECOPY = 0x00C000CA;
constexpr uint32_t MERGEPAINT = 0x00BB0226;
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t PATPAINT = 0x00FB0A09;
constexpr uint32_t PATINVERT = 0x005A0049;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;

// Operations without the source only (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS,
// WHITENESS and the like) with the selected brush.
bool PatBlt(DcHandle dc, int x, int y, int width, int height, uint32_t rop);
// Copies between contexts (the same context too; overlapping areas are safe). A colour
// source into a monochrome destination gives white where the source has the source
// context's background colour, black elsewhere; a monochrome source into a colour
// destination paints black pixels in the destination's text colour, white ones in its
// background colour. `source` may be null for operations that do not read it.
bool BitBlt(DcHandle dest, int x, int y, int width, int height, DcHandle source, int sx, int sy,
            uint32_t rop);
// FillRect of each rectangle, and BitBlt with SRCCOPY of each from the same place of
// `source`, in one call: what a long run of small fills or copies costs is mostly the call.
bool FillRects(DcHandle dc, const Rect* rects, size_t count, BrushHandle brush);
bool CopyRects(DcHandle dest, DcHandle source, const Rect* rects, size_t count);
// Scales by nearest pixel; negative sizes mirror.
bool StretchBlt(DcHandle dest, int x, int y, int width, int height, DcHandle source, int sx, int sy,
                int sWidth, int sHeight, uint32_t rop);

// The icon with its top-left corner at (x, y), scaled to width x height by nearest pixel
// (0 for either: the icon's own size); its transparent pixels leave the target as it was.
bool DrawIcon(DcHandle dc, int x, int y, IconHandle icon, int width, int height);

// A 24-bit Blue-Green-Red picture held bottom-up: the first row in memory is the bottom
// row. `stride` is the distance in bytes from one row to the next (>= 3 * width).
struct BgrBuffer {
    const uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};
// Copies the picture (or its `source` part, top-down picture coordinates; null: all) with
// its top-left corner at (x, y), one pixel for one pixel.
bool BlitBgrBuffer(DcHandle dc, int x, int y, const BgrBuffer& buffer, const Rect* source);
// Scales the picture (or its `source` part) to fill `dest`, nearest pixel.
bool StretchBgrBuffer(DcHandle dc, const Rect& dest, const BgrBuffer& buffer, const Rect* source);

// The 32-bit pixels of a context's rectangle, opened for writing in place by renderers that
// fill it row by row: `first` is its top row, `strideWords` the distance between rows.
struct PixelRows {
    uint32_t* first = nullptr;
    int strideWords = 0;
    int width = 0;
    int height = 0;
    // The fourth byte of the target's pixels: 0 on a 32-bit section, whose callers read it.
    uint32_t opaque = 0xFF000000u;
};
// Only where the rectangle (logical units, mapped one to one) lies wholly on the drawable part
// of a colour target; false otherwise, and the caller draws another way.
bool OpenPixelRows(DcHandle dc, const Rect& area, PixelRows* rows);
// Ends the writing of OpenPixelRows' rectangle: it counts as drawn.
void ClosePixelRows(DcHandle dc, const Rect& area);
// The same for a writer that gave every pixel it wrote the fourth byte `opaque`: nothing is
// left to put right.
void ClosePixelRowsKept(DcHandle dc, const Rect& area);
// Converts the row's width of Blue-Green-Red pixels at src into opaque pixels of row `row`.
void ConvertBgrRow(const PixelRows& rows, int row, const uint8_t* src);
