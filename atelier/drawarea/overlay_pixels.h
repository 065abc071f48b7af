// Inside the Drawing Area: the pixel words, plane scans and overlay-picture rows that the
// fit overlay pass and the block views share.
#pragma once

#include "colour/colour_state.h"
#include "drape/drape_fill_view.h"
#include "drawarea/overlay.h"
#include "frame/frame_settings.h"
#include "repeat/repeat_state.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace overlay_pixels {
// A display colour: Blue in the low byte, then Green, Red.
using Word = uint32_t;

constexpr Word kBlack = 0;
constexpr Word kGrey = 0x808080;
constexpr Word kMaskRed = 0xFF0000;
constexpr Word kMaskYellow = 0xFFFF00;
constexpr Word kMaskBlue = 0x0000FF;
constexpr uint8_t kEdgeBits = 0x1E;

inline Word ToWord(Colour c) {
    return Word(ColourBlue(c)) | Word(ColourGreen(c)) << 8 | Word(ColourRed(c)) << 16;
}

inline void Put(uint8_t* p, Word v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
}

// A pixel of the image read as one 4-byte word: the image's spare row keeps the read of its
// last pixel inside the buffer.
inline Word LoadImagePixel(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v & 0xFFFFFF;
}

inline Word Get(const uint8_t* p) {
    return Word(p[0]) | Word(p[1]) << 8 | Word(p[2]) << 16;
}

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// 1 when none of the 64 bytes at p has a bit of wordMask: the scans skip empty stretches
// 64 bytes at a time, which keeps them at memory speed.
inline int ChunkIsEmpty(const uint8_t* p, uint64_t wordMask) {
    uint64_t a = Load64(p) | Load64(p + 8) | Load64(p + 16) | Load64(p + 24);
    uint64_t b = Load64(p + 32) | Load64(p + 40) | Load64(p + 48) | Load64(p + 56);
    return !((a | b) & wordMask);
}

// Calls paint(i) for each of the first `count` bytes of p that passes: equalOne 1 tests
// byte == 1, else byte & bits; stretches of eight empty bytes are skipped at once.
template <class Paint>
void ForEachMarked(const uint8_t* p, int32_t count, uint8_t bits, int equalOne, Paint paint) {
    uint64_t wordMask = equalOne ? ~uint64_t(0) : uint64_t(bits) * 0x0101010101010101ull;
    for (int32_t i = 0; i < count;) {
        if (i + 64 <= count && ChunkIsEmpty(p + i, wordMask)) {
            i += 64;
            continue;
        }
        if (i + 8 <= count && !(Load64(p + i) & wordMask)) {
            i += 8;
            continue;
        }
        for (int32_t end = std::min(i + 8, count); i < end; ++i) {
            if (equalOne ? p[i] == 1 : (p[i] & bits) != 0) paint(i);
        }
    }
}

inline Word RegionColour() {
    if (g_FrameRegionColour != -1) return Word(g_FrameRegionColour) & 0xFFFFFF;
    return Word(g_CurrentColour[0]) | Word(g_CurrentColour[1]) << 8 |
           Word(g_CurrentColour[2]) << 16;
}

inline int RepeatTileShown() {
    const Rect& tile = g_RepeatNeighbourTable[0];
    return (g_RepeatDropOn || g_RepeatPositionDisplayOn) && tile.left < tile.right;
}

// ---- The overlay picture -------------------------------------------------------------------

inline Word PicturePixel(int32_t x, int32_t memoryRow) {
    size_t i = size_t(memoryRow) * size_t(g_OverlayWidth) + size_t(x);
    if (g_OverlayBytesPerPixel == 3) return Get(g_OverlayBits + i * 3);
    if (g_OverlayBytesPerPixel == 2) {
        const uint8_t* p = g_OverlayBits + i * 2;
        Word v = Word(p[0]) | Word(p[1]) << 8;
        return (v & 0x1F) << 3 | ((v >> 5) & 0x1F) << 11 | ((v >> 10) & 0x1F) << 19;
    }
    if (!g_OverlayPalette) return kBlack;
    const uint8_t* e = g_OverlayPalette + size_t(g_OverlayBits[i]) * 4;
    return Word(e[2]) | Word(e[1]) << 8 | Word(e[0]) << 16;
}

// Mode 4 and 7: the picture at g_OverlayRect, black elsewhere. col(i) names the image column.
template <class Column> void PlacedPictureRow(int32_t y, Column col, int32_t count, Word* out) {
    const Rect& r = g_OverlayRect;
    int rowInside =
        g_OverlayBits && r.left != -1 && y >= r.top && y < r.bottom && y - r.top < g_OverlayHeight;
    if (!rowInside) {
        std::fill(out, out + count, kBlack);
        return;
    }
    int32_t memoryRow = g_OverlayHeight - 1 - (y - r.top);
    int32_t right = std::min(r.right, r.left + g_OverlayWidth);
    if (g_OverlayBytesPerPixel == 1 && g_OverlayPalette) {
        // Index pictures (the colour combos) in one loop without the per-pixel format test.
        const uint8_t* indices = g_OverlayBits + size_t(memoryRow) * size_t(g_OverlayWidth);
        for (int32_t i = 0; i < count; ++i) {
            int32_t x = col(i);
            if (x < r.left || x >= right) {
                out[i] = kBlack;
                continue;
            }
            const uint8_t* e = g_OverlayPalette + size_t(indices[x - r.left]) * 4;
            out[i] = Word(e[2]) | Word(e[1]) << 8 | Word(e[0]) << 16;
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = col(i);
        out[i] = x >= r.left && x < right ? PicturePixel(x - r.left, memoryRow) : kBlack;
    }
}

// Mode 5's colours over a 24-bit picture row with the globals read once: the stores into `out`
// could otherwise alias them and make every pixel reload them.
template <class Column>
void TrueColourMaskedRow(const uint8_t* pixels, const uint8_t* mask, Column col, int32_t count,
                         Word* out, uint8_t redBits, Word frame) {
    const int32_t width = g_OverlayWidth;
    const uint8_t frameBits = g_OverlayMaskBit;
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = col(i);
        if (x >= width) {
            out[i] = kBlack;
            continue;
        }
        uint8_t m = mask ? mask[x] : 0;
        out[i] = (m & redBits) ? kMaskRed : (m & frameBits) ? frame : Get(pixels + size_t(x) * 3);
    }
}

// Mode 10 from a row of its kept picture.
template <class Column>
void KeptPictureRow(const uint8_t* pixels, Column col, int32_t count, Word* out) {
    const int32_t width = g_OverlayWidth;
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = col(i);
        out[i] = x < width ? LoadImagePixel(pixels + size_t(x) * 3) : kBlack;
    }
}

// Modes 5 and 6: the picture at the image origin with its mask colours.
template <class Column>
void MaskedPictureRow(int32_t mode, int32_t y, Column col, int32_t count, Word* out, int showRed) {
    if (!g_OverlayBits || y >= g_OverlayHeight) {
        std::fill(out, out + count, kBlack);
        return;
    }
    size_t memoryRow = size_t(g_OverlayHeight - 1 - y);
    if (mode == 10 && showRed) {
        if (const uint8_t* kept = KeptDrapeFillView()) {
            KeptPictureRow(kept + memoryRow * size_t(g_OverlayWidth) * 3, col, count, out);
            return;
        }
    }
    const uint8_t* mask =
        g_OverlayMask ? g_OverlayMask + memoryRow * size_t(g_OverlayWidth) : nullptr;
    int red = showRed && g_OverlayBytesPerPixel == 3;
    Word frame = ToWord(g_FrameColour);
    if (g_OverlayBytesPerPixel == 3 && (mode == 5 || mode == 10)) {
        const uint8_t* pixels = g_OverlayBits + memoryRow * size_t(g_OverlayWidth) * 3;
        TrueColourMaskedRow(pixels, mask, col, count, out, red ? 0x20 : 0, frame);
        if (mode == 10) PaintDrapeFillRow(y, col, count, out);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = col(i);
        if (x >= g_OverlayWidth) {
            out[i] = kBlack;
            continue;
        }
        uint8_t m = mask ? mask[x] : 0;
        Word p = PicturePixel(x, int32_t(memoryRow));
        if (mode == 5 || mode == 10)
            out[i] = red && (m & 0x20) ? kMaskRed : (m & g_OverlayMaskBit) ? frame : p;
        if (mode == 6) out[i] = (m & 0x01) ? kMaskYellow : (m & 0x02) ? kMaskBlue : p;
    }
    if (mode == 10) PaintDrapeFillRow(y, col, count, out);
}

// A fit view takes a few pixels from each of rows far apart, each on pages of its own: the
// rows a few ahead are fetched while this one is drawn, so that their misses overlap.
constexpr int32_t kFetchAheadRows = 3;

inline void FetchBytes(const uint8_t* from, size_t count) {
    for (size_t i = 0; i < count; i += 64)
        __builtin_prefetch(from + i);
    __builtin_prefetch(from + count - 1);
}

// Modes 5, 6 and 10 of a 24-bit picture: the picture and mask bytes of columns first .. last.
inline void FetchPictureRowAhead(int32_t mode, int32_t y, int32_t first, int32_t last) {
    if (mode == 4 || mode == 7 || g_OverlayBytesPerPixel != 3 || !g_OverlayBits) return;
    if (y < 0 || y >= g_OverlayHeight) return;
    first = std::clamp(first, 0, g_OverlayWidth - 1);
    last = std::clamp(last, first, g_OverlayWidth - 1);
    size_t memoryRow = size_t(g_OverlayHeight - 1 - y) * size_t(g_OverlayWidth);
    FetchBytes(g_OverlayBits + (memoryRow + size_t(first)) * 3, size_t(last - first + 1) * 3);
    if (g_OverlayMask)
        FetchBytes(g_OverlayMask + memoryRow + size_t(first), size_t(last - first + 1));
}

template <class Column>
void PictureRow(int32_t mode, int32_t y, Column col, int32_t count, Word* out, int showRed) {
    if (mode == 4 || mode == 7) {
        PlacedPictureRow(y, col, count, out);
        return;
    }
    MaskedPictureRow(mode, y, col, count, out, showRed);
}
} // namespace overlay_pixels
