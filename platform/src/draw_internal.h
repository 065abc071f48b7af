// Internal to the layer: the records behind drawing handles and the helpers the drawing
// files share.
#pragma once

#include "platform/draw.h"
#include "surface.h"
#include "surface_mirror.h"

#include <QFont>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

class QPainter;

enum class GdiKind { Pen, Brush, Font, Bitmap, Region };

struct GdiObject {
    GdiKind kind;
    bool stock = false;
    int selections = 0; // contexts (and saved states) holding it
    explicit GdiObject(GdiKind k) : kind(k) {}
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(GdiKind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    Colour colour = 0;
};

enum class BrushStyle { Solid, Null, Pattern };

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(GdiKind::Brush) {}
    BrushStyle style = BrushStyle::Solid;
    Colour colour = 0;
    QImage pattern; // RGB32; black and white only when patternMono
    bool patternMono = false;
};

struct FontObject : GdiObject {
    FontObject() : GdiObject(GdiKind::Font) {}
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;
    char face[32] = {};
    QFont qfont;
};

// A bitmap draws on `surface` (RGB32). Monochrome bitmaps hold only black and white.
// A section that the image cannot wrap (24-bit, 1-bit, bottom-up) keeps its own bits and
// the image as a shadow, synchronised around every drawing operation. A 32-bit top-down
// section is `wrapped`: the image lies on its bits, whose fourth bytes are 0 between
// operations, so pixels read from its image carry no alpha.
struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(GdiKind::Bitmap) {}
    Surface surface;
    int bitsPerPixel = 32;
    bool mono = false;
    bool section = false;
    bool bottomUp = false;
    bool shadowed = false;        // section bits synchronised with the image around drawing
    bool wrapped = false;         // the image lies on the section bits
    bool fourthBytesFree = false; // a wrapped section whose caller never reads its fourth bytes
    uint8_t* bits = nullptr;
    int stride = 0;
    DrawContext* selectedIn = nullptr;
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(GdiKind::Region) {}
    QRegion region;
};

// Everything SaveDc keeps.
struct DcState {
    PenObject* pen = nullptr;
    BrushObject* brush = nullptr;
    FontObject* font = nullptr;
    BitmapObject* bitmap = nullptr;
    Colour textColour = 0;
    Colour backColour = 0xFFFFFF;
    int backMode = OPAQUE;
    uint32_t textAlign = 0;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    bool antialias = false;
    int mapMode = MM_TEXT;
    Point windowOrigin;
    Point viewportOrigin;
    Size windowExtent{1, 1};
    Size viewportExtent{1, 1};
    WorldTransform world;
    Point position;
    bool hasClip = false;
    QRegion clip; // device pixels
};

struct DrawContext {
    Surface* surface = nullptr; // a memory context's is its bitmap's
    bool memory = false;
    bool hasSurfaceClip = false;
    QRegion surfaceClip; // surface pixels
    QPoint offset;       // device pixel (0, 0) on the surface
    Size pixelsPerInch{96, 96};
    DcState state;
    std::vector<DcState> saved;
    bool pathOpen = false;
    bool pathReady = false;
    QPainterPath path; // logical units
    // What the context drew on a surface that reports drawing, not yet reported: one report
    // when the context is released or the toolkit next runs, instead of one per operation.
    Surface* drawnSurface = nullptr;
    QRect drawnBounds;
    DrawnAreaProc drawnProc = nullptr; // told of each operation's area at once
    void* drawnOwner = nullptr;
};

// ---- Handle checks (draw_objects.cpp) ----
void RegisterDc(DrawContext* dc);
void UnregisterDc(DrawContext* dc);
bool IsLiveDc(DcHandle dc);
void RegisterObject(GdiObject* object);
GdiObject* LiveObject(GdiHandle handle, GdiKind kind); // null unless live and of kind
BitmapObject* DefaultBitmap();
void HoldObject(GdiObject* object);
void ReleaseObject(GdiObject* object);
void HoldState(const DcState& state);
void ReleaseState(const DcState& state);
void FreeObject(GdiObject* object);
FontObject* DefaultFont();

// ---- Mapping (dc_mapping.cpp) ----
QTransform LogicalToSurface(const DrawContext* dc); // includes world transform and offset
bool IsAxisAligned(const QTransform& t);
QPoint MapPoint(const DrawContext* dc, int x, int y); // to surface pixels, rounded
QRect MapRect(const DrawContext* dc, int left, int top, int right, int bottom); // normalised
// Whether the context's mapping is a shift by whole surface pixels, and which.
bool SurfaceShift(const DrawContext* dc, QPoint* shift);
// MapRect under such a shift.
inline QRect ShiftedRect(int left, int top, int right, int bottom, QPoint shift) {
    QRect r(QPoint(std::min(left, right), std::min(top, bottom)),
            QSize(std::abs(right - left), std::abs(bottom - top)));
    return r.translated(shift);
}

// ---- Batches (draw_rects.cpp) ----
// The one surface rectangle the context may draw in; empty when its clip is more than one
// rectangle or its mapping turns or shears, which the one-by-one calls handle.
QRect SimpleDrawableRect(const DrawContext* dc);
// Whether a batch may copy rows straight from source to dest.
bool IsFastCopy(const DrawContext* dest, const DrawContext* source);

// ---- Surface access (dc_surface.cpp) ----
bool IsMonoTarget(const DrawContext* dc);
// The colour as it lands on the target: black or white on a monochrome one.
uint32_t TargetPixel(const DrawContext* dc, Colour colour);
QRegion DrawableRegion(const DrawContext* dc); // surface pixels
// Brings a section's bits into its image before the image is read or drawn on.
void PrepareSurface(DrawContext* dc, const QRect& area);
// The same for an area whose every pixel is about to be written and none read.
void PrepareOverwrite(DrawContext* dc, const QRect& area);
// Writes a section's image back to its bits and gathers the drawn area for the report;
// `fourthBytesKept`: the writer left a wrapped section's fourth bytes as they must be.
// The section a memory context draws into that keeps its own bytes beside its toolkit copy.
inline BitmapObject* ShadowedBitmap(const DrawContext* dc) {
    BitmapObject* b = dc->memory ? dc->state.bitmap : nullptr;
    return b && b->shadowed ? b : nullptr;
}
void FinishSurface(DrawContext* dc, const QRect& area, bool fourthBytesKept = false);
// Reports the gathered area of one context, or of every context, to its surface's owner.
void ReportDrawnBounds(DrawContext* dc);
void ReportAllDrawnBounds();
// Ends a shape batch's painter on the surface, if one is open there, before the surface
// goes or another painter opens on it; the batch opens it again at its next shape.
void CloseShapeBatchOn(const Surface* surface);
// Where a painter's coordinates are: the context's logical units, or surface pixels.
enum class PaintSpace { Logical, Surface };
// Runs `draw` with a painter on the target, clipped, in `space` (anti-aliasing as the
// context says), and applies the raster operation unless `useRop` is false. `bounds`
// (surface pixels) must hold everything drawn.
void PaintShape(DrawContext* dc, const QRect& bounds, PaintSpace space,
                const std::function<void(QPainter&)>& draw, bool useRop = true);
// Painter pen and brush of the context's selections; false for a null one.
bool ConfigurePen(const DrawContext* dc, QPainter& painter, PaintSpace space);
bool ConfigureBrush(const DrawContext* dc, QPainter& painter, PaintSpace space);

// ---- Pixel helpers (draw_pixels.cpp) ----
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dest);
uint32_t ApplyRop3(uint8_t rop, uint32_t pattern, uint32_t source, uint32_t dest);
// Pattern pixel of the brush at surface pixel (x, y), as it lands on the target.
uint32_t BrushPixel(const DrawContext* dc, const BrushObject* brush, int x, int y);
// Fills surface pixels of `area` (within the drawable region) with the brush under rop2.
void FillSurfaceRect(DrawContext* dc, const QRect& area, const BrushObject* brush, int rop2);
// The same for an area inside the drawable region, with the surface prepared for it.
void FillRectPixels(DrawContext* dc, const QRect& r, const BrushObject* brush, int rop2);
// A one-pixel line in surface pixels, end point excluded; dotted when `dotted`.
void DrawSurfaceLine(DrawContext* dc, QPoint from, QPoint to, uint32_t pixel, int rop2, bool dotted,
                     int* dotPhase);
// Whether the pen draws as a one-pixel line (not wide, not null).
bool IsThinPen(const DrawContext* dc);

// ---- Regions (region.cpp) ----
QRegion RegionOfPath(const QPainterPath& path); // pixels a fill covers

// ---- Bitmaps (bitmap.cpp) ----
void PullSectionPixels(BitmapObject* bitmap, const QRect& area);
void PushSectionPixels(BitmapObject* bitmap, const QRect& area, bool fourthBytesKept = false);
// An unscaled copy onto a 32-bit colour section that keeps its own bits: `area`'s pixels come
// from `source` at `from` straight into the bits, fourth bytes 0, without passing through the
// image (every read pulls from the bits). False, with nothing done, for any other bitmap.
bool CopyIntoSectionBits(BitmapObject* bitmap, const QRect& area, const QImage& source,
                         QPoint from);
// Sets the alpha byte of count pixels, which a wrapped section's pixels leave 0.
void SetOpaque(uint32_t* pixels, int count);
// A copy of the bitmap's image with every pixel opaque.
QImage OpaqueImageOfBitmap(BitmapObject* bitmap);

// ---- Text (text_encoding.cpp) ----
QString DecodeText(const char* text, int length, int charSet);
QString DecodeChar(int code, int charSet);

// ---- Fonts (font.cpp) ----
// The installed family that stands in for a face of the design (or the face itself).
QString InstalledFace(const char* face);
const QFont& ContextFont(const DrawContext* dc);
int ContextCharSet(const DrawContext* dc);
int ContextEscapement(const DrawContext* dc);
