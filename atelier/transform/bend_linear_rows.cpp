#include "transform/bend_linear_rows.h"

#include "transform/bend_geometry.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// Per column of the bent rectangle, from `left`: the floor of the arc's row, and the pixel
// index of its source less the part that depends on the image row, so that a source costs one
// addition.
struct ColumnTable {
    int32_t left;
    size_t capacity;
    int64_t* sourceIndex;
    int32_t* arcRow;
};
ColumnTable g_Columns = {};

int ReserveColumns(size_t count) {
    ColumnTable& t = g_Columns;
    if (count > t.capacity) {
        FreeBlock(t.sourceIndex);
        t.sourceIndex =
            static_cast<int64_t*>(AllocOrWarn(count * (sizeof(int64_t) + sizeof(int32_t)), 0));
        t.capacity = t.sourceIndex ? count : 0;
    }
    if (!t.sourceIndex) return 0;
    t.arcRow = reinterpret_cast<int32_t*>(t.sourceIndex + t.capacity);
    return 1;
}

// What one row's pixels read, held in locals: the stores through `out` could alias any global.
// Source row sy = FB - 1 + y - arcRow lies at storage row H - 1 - sy, so its pixel index is
// (H - FB - y) * W plus the column's part; the frame holds it when arcRow lies in
// y .. y + FB - FT - 1.
struct RowRule {
    const int32_t* arcRow;
    const int64_t* sourceIndex;
    const uint8_t* plane;
    const uint8_t* bits;
    int64_t rowIndex;
    int32_t left;
    uint32_t top, rows;
    int keyed, whole;
    uint8_t key[3];
};

RowRule RowRuleOf(const BendSourceRule& rule, int whole, int32_t y) {
    const Rect& f = g_FrameRect;
    int64_t rowIndex = int64_t(g_ImageHeight - f.bottom - y) * g_ImageWidth;
    return {g_Columns.arcRow,
            g_Columns.sourceIndex,
            g_FramePlane,
            rule.bits,
            rowIndex,
            g_Columns.left,
            uint32_t(y),
            uint32_t(f.bottom - f.top),
            rule.transparencyOn,
            whole,
            {rule.key[0], rule.key[1], rule.key[2]}};
}

// The shown source of image column x, else null.
inline const uint8_t* ShownSource(const RowRule& r, int32_t x) {
    // Unsigned: a row above y and kNoArcRow both fall outside.
    size_t column = size_t(x - r.left);
    if (uint32_t(r.arcRow[column]) - r.top >= r.rows) return nullptr;
    size_t at = size_t(r.rowIndex + r.sourceIndex[column]);
    if (!r.whole && !(r.plane[at] & kFrameInside)) return nullptr;
    const uint8_t* s = r.bits + at * kBytesPerPixel;
    if (r.keyed && s[0] == r.key[0] && s[1] == r.key[1] && s[2] == r.key[2]) return nullptr;
    return s;
}

// A run of neighbouring columns on one arc row: in a row their sources are neighbours too, so
// the run is one copy. `source` is its first source's byte offset less the part that depends on
// the image row, `out` its byte offset in the row.
struct CopyRun {
    int64_t source;
    uint32_t out, bytes;
};
// The runs of a span and what decides, per row, whether they all copy: the lowest and highest
// arc row (a column without one has the lowest), the furthest source, and the first run that
// ends too near the row's end for a fixed-size copy.
struct Runs {
    CopyRun* runs;
    size_t capacity, used, exact;
    int32_t lowestArc, highestArc, count;
    int64_t lastSource;
};
Runs g_Runs = {};

// At most kRunPixels pixels a run, so that every copy but the last few moves kCopyBytes, the
// excess overwritten by the runs after it.
constexpr int32_t kRunPixels = 10;
constexpr uint32_t kCopyBytes = 32;

const Runs* BuildRuns(int32_t left, int32_t count) {
    Runs& t = g_Runs;
    if (size_t(count) > t.capacity) {
        FreeBlock(t.runs);
        t.runs = static_cast<CopyRun*>(AllocOrWarn(size_t(count) * sizeof(CopyRun), 0));
        t.capacity = t.runs ? size_t(count) : 0;
    }
    if (!t.runs) return nullptr;
    const int32_t* arcRow = g_Columns.arcRow + (left - g_Columns.left);
    const int64_t* sourceIndex = g_Columns.sourceIndex + (left - g_Columns.left);
    t = {t.runs, t.capacity, 0, SIZE_MAX, INT32_MAX, INT32_MIN, count, 0};
    for (int32_t i = 0; i < count;) {
        int32_t n = 1;
        while (i + n < count && n < kRunPixels && arcRow[i + n] == arcRow[i])
            ++n;
        uint32_t out = uint32_t(i) * 3;
        if (t.exact == SIZE_MAX && out + kCopyBytes > uint32_t(count) * 3) t.exact = t.used;
        int64_t source = sourceIndex[i] * kBytesPerPixel;
        t.runs[t.used++] = {source, out, uint32_t(n) * 3};
        t.lowestArc = std::min(t.lowestArc, arcRow[i]);
        t.highestArc = std::max(t.highestArc, arcRow[i]);
        t.lastSource = std::max(t.lastSource, source);
        i += n;
    }
    t.exact = std::min(t.exact, t.used);
    return &t;
}

// Row y by its runs when every one has its sources in the frame and the fixed-size copies stay
// inside the pixels; 0 leaves the row to the pixel rule.
int CopyRuns(const Runs& t, const uint8_t* bits, int32_t y, uint8_t* out) {
    const Rect& f = g_FrameRect;
    if (t.lowestArc < y || int64_t(t.highestArc) - y >= int64_t(f.bottom - f.top)) return 0;
    int64_t rowOffset = int64_t(g_ImageHeight - f.bottom - y) * g_ImageWidth * kBytesPerPixel;
    if (size_t(rowOffset + t.lastSource) + kCopyBytes > ImagePixelCount() * kBytesPerPixel)
        return 0;
    const uint8_t* row = bits + rowOffset;
    for (size_t k = 0; k < t.exact; ++k)
        std::memcpy(out + t.runs[k].out, row + t.runs[k].source, kCopyBytes);
    for (size_t k = t.exact; k < t.used; ++k)
        std::memcpy(out + t.runs[k].out, row + t.runs[k].source, t.runs[k].bytes);
    return 1;
}

} // namespace

int BuildLinearBendColumns(Rect r) {
    size_t count = size_t(r.right - r.left + 1);
    if (!ReserveColumns(count)) return 0;
    ColumnTable& t = g_Columns;
    t.left = r.left;
    int32_t shift = g_FrameRect.left - g_BendPlacedRect.left;
    for (int32_t x = r.left; x <= r.right; ++x) {
        size_t i = size_t(x - r.left);
        t.arcRow[i] = LinearBendArcRow(x);
        t.sourceIndex[i] = int64_t(t.arcRow[i]) * g_ImageWidth + x + shift;
    }
    return 1;
}

Rect LinearBendSources(Rect within) {
    const Rect& f = g_FrameRect;
    Rect whole = {f.left, f.top, f.right - 1, f.bottom - 1};
    if (within.left > within.right || within.top > within.bottom) return whole;
    int32_t low = INT32_MAX, high = INT32_MIN;
    for (int32_t x = within.left; x <= within.right; ++x) {
        int32_t arcRow = g_Columns.arcRow[x - g_Columns.left];
        low = std::min(low, arcRow);
        high = std::max(high, arcRow);
    }
    if (low == kNoArcRow) return whole;
    // Point (x, y) reads frame row FB - 1 + y - arcRow(x), column x + the placed copy's shift.
    int32_t shift = f.left - g_BendPlacedRect.left;
    int64_t top = int64_t(f.bottom) - 1 + within.top - high;
    int64_t bottom = int64_t(f.bottom) - 1 + within.bottom - low;
    return {std::max(f.left, within.left + shift), int32_t(std::max<int64_t>(f.top, top)),
            std::min(f.right - 1, within.right + shift),
            int32_t(std::min<int64_t>(f.bottom - 1, bottom))};
}

namespace {

// At most kMaxBands bands of at least kBandColumns columns each.
constexpr int32_t kBandColumns = 64;
constexpr int32_t kMaxBands = 64;

// The frame pixels one band of columns can read: its source rows and columns (inclusive).
struct BandSources {
    int32_t top, bottom, left, right;
};

int SpanInShape(int32_t left, int32_t right, int32_t y) {
    const uint8_t* p = g_FramePlane + ImagePixelIndex(left, y);
    uint8_t all = kFrameInside;
    for (int32_t x = 0; x <= right - left; ++x)
        all &= p[x];
    return all != 0;
}

// Row y's runs of neighbouring bands that read it.
int RowInShape(const BandSources* bands, int32_t count, int32_t y) {
    for (int32_t b = 0; b < count;) {
        if (y < bands[b].top || y > bands[b].bottom) {
            ++b;
            continue;
        }
        int32_t last = b;
        while (last + 1 < count && y >= bands[last + 1].top && y <= bands[last + 1].bottom)
            ++last;
        if (!SpanInShape(bands[b].left, bands[last].right, y)) return 0;
        b = last + 1;
    }
    return 1;
}

} // namespace

int LinearBendSourcesInShape(Rect within) {
    const Rect& f = g_FrameRect;
    Rect box = LinearBendSources(within);
    BandSources bands[kMaxBands];
    int32_t count = 0;
    if (within.left <= within.right && within.top <= within.bottom) {
        int32_t width = within.right - within.left + 1;
        int32_t bandColumns = std::max(kBandColumns, (width + kMaxBands - 1) / kMaxBands);
        int32_t shift = f.left - g_BendPlacedRect.left;
        for (int32_t x = within.left; x <= within.right; x += bandColumns) {
            int32_t right = std::min(within.right, x + bandColumns - 1);
            int32_t low = INT32_MAX, high = INT32_MIN;
            for (int32_t c = x; c <= right; ++c) {
                low = std::min(low, g_Columns.arcRow[c - g_Columns.left]);
                high = std::max(high, g_Columns.arcRow[c - g_Columns.left]);
            }
            // A column the circle misses: the box is the whole frame.
            if (low == kNoArcRow) {
                count = 0;
                break;
            }
            // Point (x, y) reads frame row FB - 1 + y - arcRow(x), as in LinearBendSources.
            int64_t top = int64_t(f.bottom) - 1 + within.top - high;
            int64_t bottom = int64_t(f.bottom) - 1 + within.bottom - low;
            bands[count++] = {int32_t(std::max<int64_t>(f.top, top)),
                              int32_t(std::min<int64_t>(f.bottom - 1, bottom)),
                              std::max(f.left, x + shift), std::min(f.right - 1, right + shift)};
        }
    }
    if (count == 0) bands[count++] = {box.top, box.bottom, box.left, box.right};
    for (int32_t y = box.top; y <= box.bottom; ++y)
        if (!RowInShape(bands, count, y)) return 0;
    return 1;
}

void LinearBendRow(const BendSourceRule& rule, int frameWhole, int32_t left, int32_t y,
                   int32_t count, uint8_t* out) {
    const RowRule r = RowRuleOf(rule, frameWhole, y);
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    int inPlace = out == own;
    for (int32_t x = left; x < left + count; ++x, out += 3, own += 3) {
        if (const uint8_t* s = ShownSource(r, x)) {
            std::memcpy(out, s, 3);
        } else if (!inPlace) {
            std::memcpy(out, own, 3);
        }
    }
}

void LinearBendColumns(const BendSourceRule& rule, int frameWhole, const int32_t* columns,
                       int32_t width, int32_t y, uint8_t* out) {
    const RowRule r = RowRuleOf(rule, frameWhole, y);
    const uint8_t* row = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
    for (int32_t i = 0; i < width; ++i, out += 3) {
        const uint8_t* s = ShownSource(r, columns[i]);
        std::memcpy(out, s ? s : row + size_t(columns[i]) * kBytesPerPixel, 3);
    }
}

void LinearBendBlock(const BendSourceRule& rule, int frameWhole, const Rect& block, uint8_t* out,
                     int32_t strideBytes) {
    int32_t count = block.right - block.left;
    const Runs* runs = frameWhole && !rule.transparencyOn ? BuildRuns(block.left, count) : nullptr;
    for (int32_t y = block.bottom - 1; y >= block.top; --y, out += strideBytes) {
        if (!runs || !CopyRuns(*runs, rule.bits, y, out))
            LinearBendRow(rule, frameWhole, block.left, y, count, out);
    }
}

void FreeLinearBendColumns() {
    FreeBlock(g_Columns.sourceIndex);
    g_Columns = {};
    FreeBlock(g_Runs.runs);
    g_Runs = {};
}
