/*
 * Finds fill regions in the picture that the base raster and the objects' raster make together.
 * CompositeOfLayers bundles the two rasters, a FillArea pairs them with a colour or colour-set
 * test, and the shared walks trace outlines and holes into the plane through that test. Painting
 * is left to the fill engine. Where a fillRect is passed, its left stays -1 and the answer is 1
 * when there is nothing to fill.
 */
#include "layer/vector_fill.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "fill/colour_fill.h"
#include "fill/colour_set.h"
#include "fill/colour_set_fill.h"
#include "fill/fill_engine.h"
#include "fill/fill_walk.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "layer/layer_table.h"

#include "platform/cursor.h"

namespace {

// The composite value at a base-layer pixel: the base's own unless it is transparent, then
// the objects' unless that is transparent too, then the transparent colour. Inlined into the
// walks: every region test reads through it.
struct Composite {
    const uint8_t* base;
    const uint8_t* objects; // null: no object raster
    uint32_t key;

    // The same byte offset is used in both rasters, so they must share width and row layout. With
    // white as the key, a white base pixel shows the object pixel at that place, and a base pixel
    // of another colour hides it.
    uint32_t At(const uint8_t* p) const {
        uint32_t v = PixelValueAt(p);
        if (v != key || !objects) return v;
        return PixelValueAt(objects + (p - base));
    }
};

struct CompositeColourTest {
    Composite c;
    uint32_t value;
    bool operator()(const uint8_t* p) const { return c.At(p) == value; }
};

struct CompositeSetTest {
    Composite c;
    const uint8_t* bits;
    bool operator()(const uint8_t* p) const {
        uint32_t n = c.At(p);
        // One bit per colour value, highest bit first: value 10 is byte 1, mask 0x20.
        return (bits[n >> 3] & (0x80u >> (n & 7))) != 0;
    }
};

// The first layer with pixels carries the walk; the other is looked up beside it.
Composite CompositeOfLayers() {
    const uint8_t* base = g_LayerTable[kBaseLayerSlot].bits;
    const uint8_t* objects = g_LayerTable[kObjectLayerSlot].bits;
    Colour t = g_TransparentColour;
    uint32_t key =
        uint32_t(ColourBlue(t)) | uint32_t(ColourGreen(t)) << 8 | uint32_t(ColourRed(t)) << 16;
    // With no base raster the objects take its place and nothing is looked up behind them; with
    // neither, base is null, which HasComposite reports.
    if (!base) return {objects, nullptr, key};
    return {base, objects, key};
}

int HasComposite(const Composite& c) {
    return c.base != nullptr;
}

int InsideImage(int32_t x, int32_t row) {
    return x >= 0 && row >= 0 && x < g_ImageWidth && row < g_ImageHeight;
}

uint32_t CompositeAt(const Composite& c, int32_t x, int32_t row) {
    size_t at = size_t(row) * size_t(g_ImageWidth) + size_t(x);
    return c.At(c.base + at * kBytesPerPixel);
}

// The walk's origin and the test's base must be the same pointer, because At finds the object
// pixel from p - base.
FillArea<CompositeColourTest> ColourArea(const Composite& c, uint32_t value) {
    return {c.base, {c, value}};
}

FillArea<CompositeSetTest> SetArea(const Composite& c, const uint8_t* bits) {
    return {c.base, {c, bits}};
}

} // namespace

// The region's colour is the one the composite shows at the start pixel, so it may come from an
// object even though a base raster exists.
int TraceFillBoundaryVector(uint8_t*, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect) {
    fillRect->left = -1;
    Composite c = CompositeOfLayers();
    if (!HasComposite(c) || !InsideImage(x, row)) return 1;
    return WalkFillOutline<1, false>(plane, ColourArea(c, CompositeAt(c, x, row)), x, row,
                                     fillRect);
}

int TraceFillHoleVector(uint8_t*, uint8_t* plane, int32_t x, int32_t row) {
    Composite c = CompositeOfLayers();
    if (!HasComposite(c) || !InsideImage(x, row)) return 1;
    return WalkFillOutline<-1, false>(plane, ColourArea(c, CompositeAt(c, x, row)), x, row,
                                      nullptr);
}

int TraceFillHolesVector(uint8_t*, uint8_t* plane, const Rect& rect, uint32_t colour) {
    Composite c = CompositeOfLayers();
    if (!HasComposite(c)) return 1;
    return ScanFillIslands<false>(plane, ColourArea(c, colour), rect);
}

int TraceColourSetBoundaryVector(uint8_t*, uint8_t* plane, int32_t x, int32_t row,
                                 const uint8_t* bits, Rect* fillRect) {
    fillRect->left = -1;
    Composite c = CompositeOfLayers();
    if (!HasComposite(c)) return 1;
    FillArea<CompositeSetTest> area = SetArea(c, bits);
    // A start pixel whose colour is not in the set has no region, which is not a failure.
    if (!area.In(x, row)) return 1;
    return WalkFillOutline<1, false>(plane, area, x, row, fillRect);
}

int TraceColourSetHoleVector(uint8_t*, uint8_t* plane, int32_t x, int32_t row,
                             const uint8_t* bits) {
    Composite c = CompositeOfLayers();
    if (!HasComposite(c)) return 1;
    FillArea<CompositeSetTest> area = SetArea(c, bits);
    if (!area.In(x, row)) return 1;
    return WalkFillOutline<-1, false>(plane, area, x, row, nullptr);
}

int TraceColourSetHolesVector(uint8_t*, uint8_t* plane, const Rect& rect, const uint8_t* bits) {
    Composite c = CompositeOfLayers();
    if (!HasComposite(c)) return 1;
    return ScanFillIslands<false>(plane, SetArea(c, bits), rect);
}

int FloodFillAtPointVector(int32_t x, int32_t y, Rect* fillRect) {
    fillRect->left = -1;
    // Storage rows run bottom first: in an image 480 high, y = 0 is row 479.
    int32_t row = g_ImageHeight - 1 - y;
    Composite c = CompositeOfLayers();
    if (!g_ImageBits || !HasComposite(c) || !InsideImage(x, row)) return 1;
    uint32_t seed = CompositeAt(c, x, row);
    if (seed == CurrentColourValue()) return 1;
    return FillRegionOfSeed(x, row, seed, fillRect);
}

int FloodFillColourSetAtPointVector(int32_t x, int32_t y, Rect* fillRect) {
    CursorHandle previous = ShowWaitCursor();
    fillRect->left = -1;
    g_FillDiagonals = ColourFillDiagonalsOn();
    int32_t row = g_ImageHeight - 1 - y;
    Composite c = CompositeOfLayers();
    const uint8_t* bits = g_ColourSetBits;
    int done = 1;
    if (g_ColourSetCount > 0 && bits && g_ImageBits && HasComposite(c) && InsideImage(x, row)) {
        // The undo level opens before the set is tested, so it is there even when the colour at
        // the point is not in the set and nothing gets painted.
        TakeUndoSnapshot(1);
        // The order is fixed: the outline sets fillRect, which the hole scan and the painter need,
        // and the painter gets the plane both have worked on. A step that answers 0 stops the
        // rest.
        if (TestSetBit(CompositeAt(c, x, row), bits))
            done = TraceColourSetOutline(g_ImageBits, g_FramePlane, x, row, bits, fillRect) &&
                   TraceColourSetHoles(g_ImageBits, g_FramePlane, *fillRect, bits) &&
                   PaintFillSpans(g_ImageBits, g_FramePlane, *fillRect, g_UndoRowSpans);
    }
    SetCursor(previous);
    return done;
}
