#include "transform/resize_rows.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_settings.h"
#include "shell/alloc.h"
#include "shell/view_toggles.h"
#include "transform/resize_geometry.h"

#include <algorithm>
#include <cstring>

namespace {

// Per prepared column: the nearest source column and, for smoothing, the footprint.
struct ResizeColumns {
    int32_t first;
    int32_t count;
    int32_t capacity;
    int32_t* nearest;
    FootprintSpan* footprints;
};
ResizeColumns g_Columns = {};

// Per shown column of the previews' sampled rows: its image column, the nearest source column,
// the footprint and whether that footprint has only weights of 1 inside the image.
struct SampledColumn {
    int32_t x;
    int32_t nearest;
    FootprintSpan footprint;
    int32_t unit;
};
// What the halving's rows read of a column, in a table small enough to stay in the first cache
// beside the source lines.
struct QuadColumn {
    uint32_t own;     // byte of the target pixel's own colour in its row
    uint32_t nearest; // the nearest source column
    uint32_t first;   // byte of the footprint's first pixel in its rows
    uint32_t ahead;   // first of the column kQuadAhead on, for the prefetch
};
struct SampledColumns {
    int32_t count;
    int32_t capacity;
    SampledColumn* columns;
    QuadColumn* quads;
    // Every column's footprint is a unit span 2 pixels wide: quads holds them.
    int32_t quad;
};
SampledColumns g_Sampled = {};

// Unit footprints up to this many pixels a side are averaged in integers.
constexpr int32_t kMaxUnitSide = 32;
constexpr int32_t kMaxUnitTotal = kMaxUnitSide * kMaxUnitSide;
constexpr int kReciprocalShift = 40;
// How many shown columns ahead the smoothing prefetches; the halving's pass spends so little on a
// pixel that it must ask further ahead.
constexpr int32_t kAhead = 8;
constexpr int32_t kQuadAhead = 32;
// Per pixel count t: floor(n / 2t) is n * g_HalfReciprocals[t] >> 40 for every n below 2^21.
uint64_t g_HalfReciprocals[kMaxUnitTotal + 1] = {};

// The source row and footprint of the last target row: callers may ask for a row in several
// runs (the knit views one pixel at a time), and Vector Mode asks twice per row.
struct ResizeRowCache {
    int32_t y; // -1: none
    int32_t sourceRow;
    FootprintSpan footprint;
    int32_t unit;
};
ResizeRowCache g_RowCache = {-1, 0, {}, 0};

bool IsUnitSpan(const FootprintSpan& s, int32_t size) {
    return s.firstWeight == 1.0 && s.lastWeight == 1.0 && s.first >= 0 && s.last < size &&
           s.last - s.first < kMaxUnitSide;
}

const ResizeRowCache& RowOf(int32_t y) {
    ResizeRowCache& c = g_RowCache;
    if (c.y != y) {
        c.y = y;
        c.sourceRow = NearestSourceRow(y);
        if (g_ResizeParams.smooth) {
            c.footprint = RowFootprint(y);
            c.unit = IsUnitSpan(c.footprint, g_ImageHeight);
        }
    }
    return c;
}

// Coverage and transparency look at the nearest source pixel, also when smoothing.
struct CoverTest {
    int transparency;
    uint8_t key[3];
    bool Covers(uint8_t planeBits, const uint8_t* s) const {
        if (!(planeBits & 0x01)) return false;
        return !transparency || s[0] != key[0] || s[1] != key[1] || s[2] != key[2];
    }
};

CoverTest CurrentCoverTest() {
    Colour t = g_TransparentColour;
    return {g_TransparencyOn, {ColourBlue(t), ColourGreen(t), ColourRed(t)}};
}

int Reserve(int32_t count) {
    if (count <= g_Columns.capacity) return 1;
    FreeResizeColumns();
    g_Columns.nearest = static_cast<int32_t*>(AllocOrWarn(size_t(count) * sizeof(int32_t), 0));
    g_Columns.footprints =
        static_cast<FootprintSpan*>(AllocOrWarn(size_t(count) * sizeof(FootprintSpan), 0));
    if (!g_Columns.nearest || !g_Columns.footprints) {
        FreeResizeColumns();
        return 0;
    }
    g_Columns.capacity = count;
    return 1;
}

void PutColour(uint8_t* out, uint32_t c) {
    out[0] = uint8_t(c);
    out[1] = uint8_t(c >> 8);
    out[2] = uint8_t(c >> 16);
}

void FreeSampled() {
    FreeBlock(g_Sampled.columns);
    FreeBlock(g_Sampled.quads);
    g_Sampled = {};
}

int ReserveSampled(int32_t count) {
    if (count <= g_Sampled.capacity) return 1;
    FreeSampled();
    g_Sampled.columns =
        static_cast<SampledColumn*>(AllocOrWarn(size_t(count) * sizeof(SampledColumn), 0));
    g_Sampled.quads = static_cast<QuadColumn*>(AllocOrWarn(size_t(count) * sizeof(QuadColumn), 0));
    if (!g_Sampled.columns || !g_Sampled.quads) {
        FreeSampled();
        return 0;
    }
    g_Sampled.capacity = count;
    return 1;
}

void FillHalfReciprocals() {
    if (g_HalfReciprocals[1]) return;
    for (uint64_t t = 1; t <= kMaxUnitTotal; ++t)
        g_HalfReciprocals[t] = (uint64_t(1) << kReciprocalShift) / (2 * t) + 1;
}

// The first pixels of a unit footprint's source rows, top first.
struct UnitRows {
    const uint8_t* starts[kMaxUnitSide];
    int32_t count;
};

UnitRows UnitRowsOf(const uint8_t* source, const FootprintSpan& rows) {
    UnitRows u = {{}, rows.last - rows.first + 1};
    for (int32_t k = 0; k < u.count; ++k)
        u.starts[k] = source + ImagePixelIndex(0, rows.first + k) * kBytesPerPixel;
    return u;
}

// The mean of a footprint inside the image whose weights are all 1. AverageFootprint's double
// sums are exact integers there and sum / total + 0.5 never crosses an integer by rounding, so
// the integer mean rounded half up is the same colour.
uint32_t UnitMean(const UnitRows& rows, const FootprintSpan& columns) {
    uint32_t b = 0, g = 0, r = 0;
    int32_t width = columns.last - columns.first + 1;
    for (int32_t k = 0; k < rows.count; ++k) {
        const uint8_t* px = rows.starts[k] + size_t(columns.first) * kBytesPerPixel;
        for (int32_t i = 0; i < width; ++i, px += 3) {
            b += px[0];
            g += px[1];
            r += px[2];
        }
    }
    uint64_t total = uint64_t(width) * uint64_t(rows.count);
    uint64_t m = g_HalfReciprocals[total];
    auto channel = [&](uint32_t sum) {
        return uint32_t(((2 * uint64_t(sum) + total) * m) >> kReciprocalShift);
    };
    return channel(b) | channel(g) << 8 | channel(r) << 16;
}

// The source pixels a few columns on: the sampled columns skip through the rows too fast for the
// hardware's prefetch to keep up.
void PrefetchUnitColumn(const UnitRows& rows, const SampledColumn& c) {
    for (int32_t k = 0; k < rows.count; ++k)
        __builtin_prefetch(rows.starts[k] + size_t(c.footprint.first) * kBytesPerPixel);
}

// Whether every sampled column's footprint is a unit span 2 pixels wide, filling the quads.
int QuadColumnsOf(const SampledColumns& s) {
    auto byteOf = [](int32_t x) { return uint32_t(x) * kBytesPerPixel; };
    for (int32_t i = 0; i < s.count; ++i) {
        const SampledColumn& c = s.columns[i];
        if (!c.unit || c.footprint.last != c.footprint.first + 1) return 0;
        const SampledColumn& ahead = s.columns[std::min(i + kQuadAhead, s.count - 1)];
        s.quads[i] = {byteOf(c.x), uint32_t(c.nearest), byteOf(c.footprint.first),
                      byteOf(ahead.footprint.first)};
    }
    return 1;
}

// The sources of one shown row: the nearest source row's pixels and plane, and the target row's
// own pixels for the uncovered.
struct SampledRowSources {
    const uint8_t* pixels;
    const uint8_t* plane;
    const uint8_t* own;
};

// The mean of four rounded half up, (sum + 2) >> 2, is UnitMean's for a total of 4.
uint32_t QuadMean(const uint8_t* top, const uint8_t* bottom) {
    uint32_t mean = 0;
    for (int k = 0; k < 3; ++k)
        mean |= uint32_t((top[k] + top[k + 3] + bottom[k] + bottom[k + 3] + 2) >> 2) << (8 * k);
    return mean;
}

// A smoothed row of 2 x 2 footprints, the halving's: UnitMean's colours without its loops.
template <int Transparency>
void QuadRow(const UnitRows& rows, const SampledRowSources& from, const CoverTest& cover,
             uint8_t* out) {
    const uint8_t* top = rows.starts[0];
    const uint8_t* bottom = rows.starts[1];
    const QuadColumn* c = g_Sampled.quads;
    const QuadColumn* end = c + g_Sampled.count;
    for (; c < end; ++c, out += 3) {
        __builtin_prefetch(top + c->ahead);
        __builtin_prefetch(bottom + c->ahead);
        uint32_t nearest = c->nearest;
        int covered = from.plane[nearest] & 0x01;
        if (Transparency && covered)
            covered = cover.Covers(0x01, from.pixels + nearest * kBytesPerPixel);
        if (!covered) {
            std::memcpy(out, from.own + c->own, 3);
            continue;
        }
        uint32_t mean = QuadMean(top + c->first, bottom + c->first);
        std::memcpy(out, &mean, 3);
    }
}

} // namespace

int PrepareResizeColumns(int32_t left, int32_t right) {
    int32_t count = right - left + 1;
    if (count < 1 || !Reserve(count)) return 0;
    g_RowCache.y = -1;
    g_Columns.first = left;
    g_Columns.count = count;
    int smooth = g_ResizeParams.smooth;
    for (int32_t i = 0; i < count; ++i) {
        g_Columns.nearest[i] = NearestSourceColumn(left + i);
        if (smooth) g_Columns.footprints[i] = ColumnFootprint(left + i);
    }
    return 1;
}

void FreeResizeColumns() {
    FreeBlock(g_Columns.nearest);
    FreeBlock(g_Columns.footprints);
    g_Columns = {};
    FreeSampled();
}

int PrepareResizeSampledColumns(const uint32_t* columns, int32_t count) {
    if (count < 1 || !ReserveSampled(count)) return 0;
    g_RowCache.y = -1;
    g_Sampled.count = count;
    int smooth = g_ResizeParams.smooth;
    if (smooth) FillHalfReciprocals();
    for (int32_t i = 0; i < count; ++i) {
        SampledColumn& c = g_Sampled.columns[i];
        c.x = int32_t(columns[i]);
        c.nearest = NearestSourceColumn(c.x);
        if (!smooth) continue;
        c.footprint = ColumnFootprint(c.x);
        c.unit = IsUnitSpan(c.footprint, g_ImageWidth);
    }
    g_Sampled.quad = smooth && QuadColumnsOf(g_Sampled);
    return 1;
}

void ResizeSampledRow(const ResizeSource& source, int32_t y, uint8_t* out) {
    const ResizeRowCache& cached = RowOf(y);
    size_t sourceRow = ImagePixelIndex(0, cached.sourceRow);
    const uint8_t* rowPixels = source.bits + sourceRow * kBytesPerPixel;
    const uint8_t* rowPlane = source.plane + sourceRow;
    const uint8_t* own = source.bits + ImagePixelIndex(0, y) * kBytesPerPixel;
    CoverTest cover = CurrentCoverTest();
    int smooth = g_ResizeParams.smooth;
    const FootprintSpan& rows = cached.footprint;
    int unitRows = smooth && cached.unit;
    UnitRows starts = unitRows ? UnitRowsOf(source.bits, rows) : UnitRows{};
    if (unitRows && starts.count == 2 && g_Sampled.quad) {
        SampledRowSources from = {rowPixels, rowPlane, own};
        if (cover.transparency) {
            QuadRow<1>(starts, from, cover, out);
        } else {
            QuadRow<0>(starts, from, cover, out);
        }
        return;
    }
    int32_t count = g_Sampled.count;
    for (int32_t i = 0; i < count; ++i, out += 3) {
        const SampledColumn& c = g_Sampled.columns[i];
        if (unitRows)
            PrefetchUnitColumn(starts, g_Sampled.columns[std::min(i + kAhead, count - 1)]);
        const uint8_t* s = rowPixels + size_t(c.nearest) * kBytesPerPixel;
        if (!cover.Covers(rowPlane[c.nearest], s)) {
            std::memcpy(out, own + size_t(c.x) * kBytesPerPixel, 3);
        } else if (!smooth) {
            std::memcpy(out, s, 3);
        } else if (c.unit && unitRows) {
            PutColour(out, UnitMean(starts, c.footprint));
        } else {
            PutColour(out, AverageFootprint(source.bits, c.footprint, rows));
        }
    }
}

void ResizeRow(const ResizeSource& source, int32_t left, int32_t y, int32_t count, uint8_t* out,
               const uint8_t* background) {
    const ResizeRowCache& cached = RowOf(y);
    size_t sourceRow = ImagePixelIndex(0, cached.sourceRow);
    const uint8_t* rowPixels = source.bits + sourceRow * kBytesPerPixel;
    const uint8_t* rowPlane = source.plane + sourceRow;
    int smooth = g_ResizeParams.smooth;
    const FootprintSpan& rows = cached.footprint;
    CoverTest cover = CurrentCoverTest();
    int32_t at = left - g_Columns.first;
    for (int32_t i = 0; i < count; ++i, out += 3) {
        int32_t sx = g_Columns.nearest[at + i];
        const uint8_t* s = rowPixels + size_t(sx) * kBytesPerPixel;
        if (!cover.Covers(rowPlane[sx], s)) {
            if (background) std::memcpy(out, background + size_t(i) * 3, 3);
            continue;
        }
        if (smooth) {
            PutColour(out, AverageFootprint(source.bits, g_Columns.footprints[at + i], rows));
        } else {
            std::memcpy(out, s, 3);
        }
    }
}
