// Where an image pixel takes its pattern pixel when a pattern is tiled from a placement:
// straight tiles, or each tile row shifted right, or each tile column dropped, by a percent of
// the pattern's size. Shared by the pattern fills, their painters and the position preview.
#pragma once

#include "platform/types.h"

#include <cstdint>

// 0 straight tiles, 1 horizontal shift per tile row, 2 vertical drop per tile column; Pattern
// Fill sets it to 0 at its start, Rotate Pattern Fill shares it.
extern int32_t g_PatternShiftMode;
// Shift per tile row in percent of the pattern width, drop per tile column in percent of its
// height; 50 at program start, never saved.
extern double g_PatternShiftPercent;
extern double g_PatternDropPercent;

// Division rounded toward minus infinity and its never-negative remainder, for b > 0. Image
// coordinates and tile counts times a pattern side stay far inside 32 bits.
inline int32_t FloorDiv(int32_t a, int32_t b) {
    int32_t q = a / b;
    return q - (a % b < 0);
}
inline int32_t FloorMod(int32_t a, int32_t b) {
    int32_t m = a % b;
    return m < 0 ? m + b : m;
}

// Modes 1 and 2 only. In display order: t counts image rows down from the placement's top
// row, u columns right of its left column.
inline Point PatternShiftSourcePoint(int32_t x, int32_t sr, const Rect& p, const Rect& q) {
    int32_t w = q.right - q.left + 1, h = q.bottom - q.top + 1;
    int32_t t = q.bottom - sr, u = x - q.left;
    if (g_PatternShiftMode == 2) {
        int32_t drop = int32_t((h * g_PatternDropPercent) * 0.01);
        int32_t column = FloorDiv(u, w);
        return {p.left + FloorMod(u, w), p.bottom - FloorMod(t - column * drop, h)};
    }
    int32_t shift = int32_t((w * g_PatternShiftPercent) * 0.01);
    int32_t row = FloorDiv(t, h);
    return {p.left + FloorMod(u - row * shift, w), p.bottom - FloorMod(t, h)};
}

// The pattern pixel (column, pattern row) of image column x, storage row sr. P is the pattern
// rectangle, rows from its bottom; Q the placement, its rows storage rows; both inclusive and
// of one size. Positions before the placement wrap round from its far edge.
inline Point PatternFillSourcePoint(int32_t x, int32_t sr, const Rect& p, const Rect& q) {
    if (g_PatternShiftMode == 1 || g_PatternShiftMode == 2)
        return PatternShiftSourcePoint(x, sr, p, q);
    int32_t w = q.right - q.left + 1, h = q.bottom - q.top + 1;
    return {p.left + FloorMod(x - q.left, w), p.top + FloorMod(sr - q.top, h)};
}

// A rectangle of image rows (inclusive) with its rows as storage rows, and back.
inline Rect ToStorageRows(const Rect& r, int32_t imageHeight) {
    return {r.left, imageHeight - 1 - r.bottom, r.right, imageHeight - 1 - r.top};
}
