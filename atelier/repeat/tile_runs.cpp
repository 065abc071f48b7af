#include "repeat/tile_runs.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include <algorithm>
#include <cstring>

namespace {

// Each row's run ends (tile columns, exclusive) from rowStart[k]; the first run of row k lies
// inside the shape when firstInside[k] is set, and the runs alternate.
struct TileRunTable {
    int32_t* ends;
    size_t endsCapacity;
    int32_t* rowStart;
    size_t rowStartCapacity;
    uint8_t* firstInside;
    size_t firstInsideCapacity;
};

TileRunTable g_TileRuns = {};

template <typename T> T* Reserve(T* block, size_t* capacity, size_t count) {
    if (count <= *capacity) return block;
    FreeBlock(block);
    *capacity = count;
    return static_cast<T*>(AllocOrWarn(count * sizeof(T), 0));
}

const uint8_t* PlaneRow(const Rect& f, int32_t k) {
    return g_FramePlane + ImagePixelIndex(f.left, f.top + k);
}

// The first column from x on whose shape bit differs from `inside`, else w; eight bytes at a
// time where they all agree, since most of a shape's rows are long runs.
int32_t NextFlip(const uint8_t* p, int32_t x, int32_t w, uint8_t inside) {
    constexpr uint64_t kBits = 0x0101010101010101ull;
    uint64_t same = inside ? kBits : 0;
    for (; x + 8 <= w; x += 8) {
        uint64_t v;
        std::memcpy(&v, p + x, 8);
        if ((v & kBits) != same) break;
    }
    while (x < w && (p[x] & 0x01) == inside)
        ++x;
    return x;
}

size_t CountRuns(const Rect& f) {
    size_t runs = 0;
    int32_t w = f.right - f.left;
    for (int32_t k = 0; k < f.bottom - f.top; ++k) {
        const uint8_t* p = PlaneRow(f, k);
        uint8_t inside = p[0] & 0x01;
        for (int32_t x = 0; x < w; inside ^= 1, ++runs)
            x = NextFlip(p, x, w, inside);
    }
    return runs;
}

} // namespace

void BuildTileRuns(const Rect& f) {
    TileRunTable& t = g_TileRuns;
    int32_t w = f.right - f.left, h = f.bottom - f.top;
    if (f.left == -1 || w <= 0 || h <= 0) return;
    t.ends = Reserve(t.ends, &t.endsCapacity, CountRuns(f));
    t.rowStart = Reserve(t.rowStart, &t.rowStartCapacity, size_t(h) + 1);
    t.firstInside = Reserve(t.firstInside, &t.firstInsideCapacity, size_t(h));
    int32_t n = 0;
    for (int32_t k = 0; k < h; ++k) {
        const uint8_t* p = PlaneRow(f, k);
        uint8_t inside = p[0] & 0x01;
        t.rowStart[k] = n;
        t.firstInside[k] = inside;
        for (int32_t x = 0; x < w; inside ^= 1) {
            x = NextFlip(p, x, w, inside);
            t.ends[n++] = x;
        }
    }
    t.rowStart[h] = n;
}

void FreeTileRuns() {
    FreeBlock(g_TileRuns.ends);
    FreeBlock(g_TileRuns.rowStart);
    FreeBlock(g_TileRuns.firstInside);
    g_TileRuns = {};
}

void CopyTileRowRuns(uint8_t* out, const uint8_t* own, const uint8_t* tilePixels, int32_t tileRow,
                     int32_t tileColumn, int32_t i, int32_t end) {
    const TileRunTable& t = g_TileRuns;
    const int32_t* first = t.ends + t.rowStart[tileRow];
    const int32_t* last = t.ends + t.rowStart[tileRow + 1];
    const int32_t* run = std::upper_bound(first, last, tileColumn);
    bool inside = t.firstInside[tileRow] ^ ((run - first) & 1);
    for (int32_t c = tileColumn; i < end; ++run, inside = !inside) {
        int32_t n = std::min(*run - c, end - i);
        size_t at = size_t(i) * 3, bytes = size_t(n) * 3;
        // memmove: in place a frame pixel is its own source.
        if (inside) {
            std::memmove(out + at, tilePixels + size_t(c) * 3, bytes);
        } else if (out != own) {
            std::memcpy(out + at, own + at, bytes);
        }
        i += n;
        c += n;
    }
}
