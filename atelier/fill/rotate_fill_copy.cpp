/*
 * Lays preview rows from one kept turned copy, which all the functions here share and which must
 * be kept before a row is laid.
 */
#include "fill/rotate_fill_copy.h"

#include "drawarea/turned_copy.h"
#include "fill/rotate_fill_geometry.h"

namespace {

TurnedCopy g_Copy = {};

TurnTerms Terms() {
    const RotateFillParams& p = g_RotateFillParams;
    return {p.sinAngle, p.cosAngle, p.sourceCentre};
}

} // namespace

int KeepPlacedCopy() {
    return KeepTurnedCopy(g_Copy, Terms());
}

void PlacedCopyRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    if (count < 1) return;
    RotateFillParams& p = g_RotateFillParams;
    // Only the last pixel is mapped: left 10 and count 5 give column 14.
    p.lastSource = Terms().Map(p.placeCentre, left + count - 1, y);
    LayTurnedCopyRow(g_Copy, p.placeCentre, left, y, count, out);
}

void ForgetRotateFillPlacedCopy() {
    ForgetTurnedCopy(g_Copy);
}

void FreeRotateFillPlacedCopy() {
    FreeTurnedCopy(g_Copy);
}
