// Overlay mode 10: the part being filled shown as the fill would composite at the current tile,
// scale, drop, shift, smoothing and transparency, without touching the part's fill.
#pragma once

#include "drape/drape_fill_sample.h"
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
    const DrapeSampler* sampler;
    const uint8_t* base; // the part's base colour
};

// The kept picture of what mode 10 shows (3 bytes a pixel, bottom-up, the overlay picture's
// size), so that a render of a settled fill is a copy of its pixels. It is used only while
// every setting and buffer it was made from is as it was; any writer of those drops it, and
// without it the rows are worked out pixel by pixel.
// Once per render: builds the kept picture when the state has stayed as it was at the last
// render and the tile is the one the part's fill was made with (so that no held arrow, colour
// bar or tile move pays for a whole picture).
void PrepareKeptDrapeFillView();
// The kept picture when it holds what the rows would show now with the mask's red marks on;
// null otherwise.
const uint8_t* KeptDrapeFillView();
// Every change of a buffer the kept picture was made from calls this.
void DropKeptDrapeFillView();
// The tile settings the part's fill was just made with.
void NoteDrapeFillMade();
// The kept picture goes with the fill window.
void ReleaseKeptDrapeFillView();

// The fields of the state the kept pictures are made from, and that state with the tile
// rectangle's size in place of its position.
constexpr int kDrapeViewKeyFields = 35;
void MakeDrapeViewKeyBesidesPosition(int64_t* key);
// Mode 10 at fit from view pixels kept while only the tile's position changes; 0 when it cannot
// serve this render (drop or shift on, a tile too large, or the state just changed), which
// then goes pixel by pixel.
int RenderShiftedDrapeView(uint8_t* buffer, int32_t width, int32_t height, int32_t stride,
                           const uint32_t* columns, const uint32_t* rows);
void DropShiftedDrapeView();

// What one render asks of the kept view pixels: the tile's sides, how far its corner moved
// (wrapped into it), and the composite settings.
struct DrapeShiftStep {
    int32_t width, height, dx, dy;
    int32_t transparency;
    int blackIsClear;
    const uint8_t* base;
};
// A row of kept view pixels: colour (the picture's where point is a tile point x | y << 16, else
// the shown one) composited with the texel of the point moved by the step.
void ShiftedDrapeRow(const uint32_t* colour, const uint32_t* point, int32_t count,
                     const uint32_t* texels, const DrapeShiftStep& step, uint32_t* out);

// 0 when picture row y shows no fill.
int PrepareDrapeFillRow(int32_t y, DrapeFillRow* row);
// The composited colour (Blue low, then Green, Red) of flat-plane point (u, v) over `picture`:
// DrapeFillPixel and CompositeDrapePixel worked in registers.
inline uint32_t DrapeFillDisplayWord(const DrapeFillRow& row, DrapeWrapCursor& cursor, int32_t u,
                                     int32_t v, const uint8_t* picture) {
    const DrapeSampler& s = *row.sampler;
    const uint8_t* pattern = DrapeSamplerPattern(s, DrapeSamplerNextTilePoint(s, cursor, u, v));
    int32_t t = s.transparency, fill[3];
    for (int c = 0; c < 3; ++c)
        fill[c] = t ? (t * picture[c] + (100 - t) * pattern[c]) / 100 : pattern[c];
    uint32_t word = 0;
    if (s.blackIsClear && !(fill[0] | fill[1] | fill[2])) {
        for (int c = 0; c < 3; ++c)
            word |= uint32_t(picture[c]) << (8 * c);
        return word;
    }
    for (int c = 0; c < 3; ++c)
        word |= uint32_t(std::clamp(picture[c] + fill[c] - row.base[c], 0, 255)) << (8 * c);
    return word;
}

// The mapped pixels of picture row y that no mark covers replaced by their composited fill;
// col(i) names the picture column of out[i].
template <class Column>
void PaintDrapeFillRow(int32_t y, Column col, int32_t count, uint32_t* out) {
    DrapeFillRow row;
    if (!PrepareDrapeFillRow(y, &row)) return;
    DrapeWrapCursor cursor;
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = col(i);
        if (x < 0 || x >= row.width) continue;
        const int32_t* entry = row.map + size_t(x) * 2;
        if (entry[0] == kDrapeNotMapped || (row.mask && (row.mask[x] & row.marks))) continue;
        out[i] = DrapeFillDisplayWord(row, cursor, entry[0], entry[1], row.picture + size_t(x) * 3);
    }
}
