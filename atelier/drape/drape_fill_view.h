// Overlay mode 10: the part being filled shown as the fill would composite at the current tile,
// scale, drop, shift, smoothing and transparency, without touching the part's fill.
#pragma once

#include "drape/drape_fill_state.h"

#include <cstddef>
#include <cstdint>

// One row of the picture as mode 10 reads it.
struct DrapeFillRow {
    const int32_t* map;
    const uint8_t* picture;
    const uint8_t* mask;
    uint8_t marks; // mask bits whose own colours cover the fill
    int32_t width;
};

// 0 when picture row y shows no fill.
int PrepareDrapeFillRow(int32_t y, DrapeFillRow* row);
// The composited colour (Blue low, then Green, Red) of flat-plane point (u, v) over `picture`.
uint32_t DrapeFillDisplayWord(int32_t u, int32_t v, const uint8_t* picture);

// The mapped pixels of picture row y that no mark covers replaced by their composited fill;
// col(i) names the picture column of out[i].
template <class Column>
void PaintDrapeFillRow(int32_t y, Column col, int32_t count, uint32_t* out) {
    DrapeFillRow row;
    if (!PrepareDrapeFillRow(y, &row)) return;
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = col(i);
        if (x < 0 || x >= row.width) continue;
        const int32_t* entry = row.map + size_t(x) * 2;
        if (entry[0] == kDrapeNotMapped || (row.mask && (row.mask[x] & row.marks))) continue;
        out[i] = DrapeFillDisplayWord(entry[0], entry[1], row.picture + size_t(x) * 3);
    }
}
