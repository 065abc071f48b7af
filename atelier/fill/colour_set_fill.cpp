/*
 * Traces the outer outline and the holes of a connected area whose colours all belong to a bit
 * set, working on a mark plane beside the image. The public functions choose the route from
 * g_WorkMode and g_FillDiagonals: vector mode has its own tracers, and the other routes end in
 * shared walking templates. The diagonal flag becomes a template argument there, so it is decided
 * once per trace instead of at each pixel.
 */
#include "fill/colour_set_fill.h"

#include "drawarea/draw_area.h"
#include "fill/fill_engine.h"
#include "fill/fill_walk.h"
#include "layer/vector_fill.h"

namespace {

FillArea<ColourSetTest> SetArea(const uint8_t* image, const uint8_t* bits) {
    return {image, {bits}};
}

// Setting left to -1 first lets the caller recognise a start pixel outside the set, because that
// case also answers 1. fillRect must therefore not be null.
template <bool Diagonals>
int TraceSetOutline(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, const uint8_t* bits,
                    Rect* fillRect) {
    fillRect->left = -1;
    FillArea<ColourSetTest> area = SetArea(image, bits);
    if (!area.In(x, row)) return 1;
    return WalkFillOutline<1, Diagonals>(plane, area, x, row, fillRect);
}

// Walks with -1 where the outer outline uses 1, and passes no rectangle because a hole lies within
// the area already measured. A start pixel outside the set is skipped with 1.
template <bool Diagonals>
int TraceSetIsland(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, const uint8_t* bits) {
    FillArea<ColourSetTest> area = SetArea(image, bits);
    if (!area.In(x, row)) return 1;
    return WalkFillOutline<-1, Diagonals>(plane, area, x, row, nullptr);
}

} // namespace

// The diagonal flag is tested first here, so the work mode is consulted only on the 4-connected
// route.
int TraceColourSetBoundary(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                           const uint8_t* bits, Rect* fillRect) {
    if (g_FillDiagonals)
        return TraceColourSetBoundary24Diagonals(image, plane, x, row, bits, fillRect);
    return TraceColourSetBoundary24(image, plane, x, row, bits, fillRect);
}

int TraceColourSetBoundary24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                             const uint8_t* bits, Rect* fillRect) {
    if (g_WorkMode == kWorkModeVector)
        return TraceColourSetBoundaryVector(image, plane, x, row, bits, fillRect);
    return TraceSetOutline<false>(image, plane, x, row, bits, fillRect);
}

int TraceColourSetBoundary24Diagonals(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                                      const uint8_t* bits, Rect* fillRect) {
    return TraceSetOutline<true>(image, plane, x, row, bits, fillRect);
}

int TraceColourSetHoles(uint8_t* image, uint8_t* plane, const Rect& rect, const uint8_t* bits) {
    return ScanColourSetHoles24(image, plane, rect, bits);
}

// Here the work mode is tested first, so in vector mode the diagonal flag is not read by this
// function.
int ScanColourSetHoles24(uint8_t* image, uint8_t* plane, const Rect& rect, const uint8_t* bits) {
    if (g_WorkMode == kWorkModeVector) return TraceColourSetHolesVector(image, plane, rect, bits);
    if (g_FillDiagonals) return ScanFillIslands<true>(plane, SetArea(image, bits), rect);
    return ScanFillIslands<false>(plane, SetArea(image, bits), rect);
}

int TraceColourSetIsland(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                         const uint8_t* bits) {
    if (g_WorkMode == kWorkModeVector) return TraceColourSetHoleVector(image, plane, x, row, bits);
    if (g_FillDiagonals) return TraceColourSetIsland24Diagonals(image, plane, x, row, bits);
    return TraceColourSetIsland24(image, plane, x, row, bits);
}

int TraceColourSetIsland24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                           const uint8_t* bits) {
    return TraceSetIsland<false>(image, plane, x, row, bits);
}

int TraceColourSetIsland24Diagonals(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                                    const uint8_t* bits) {
    return TraceSetIsland<true>(image, plane, x, row, bits);
}

int TraceColourSetOutline(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                          const uint8_t* bits, Rect* fillRect) {
    // The lambda binds the image, plane and bits, so the shared helper supplies only a start pixel
    // and a rectangle. Each attempt goes through TraceColourSetBoundary and so follows the same
    // mode and diagonal choice as a direct call.
    return TraceUntilOuterOutline(plane, x, row, fillRect, [&](int32_t sx, int32_t sr, Rect* r) {
        return TraceColourSetBoundary(image, plane, sx, sr, bits, r);
    });
}
