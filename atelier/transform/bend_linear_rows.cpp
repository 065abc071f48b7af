#include "transform/bend_linear_rows.h"

#include "transform/bend_geometry.h"
#include "transform/bend_lanes.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Per column of the bent rectangle, from `left`: the floor of the arc's row; the pixel index of
// its source less the part that depends on the image row, so that a source costs one addition;
// the same as a byte offset modulo 2^32 for the vector kernel; all bits set when every source
// pixel the column can read lies in the frame's shape; how many columns from it, up to eight,
// lie on its arc row, so that their sources are neighbours.
struct ColumnTable {
    int32_t left;
    size_t capacity;
    int64_t* sourceIndex;
    uint32_t* sourceOffset;
    int32_t* arcRow;
    int32_t* whole;
    uint8_t* run;
};
ColumnTable g_Columns = {};
// The frame plane's bytes of each column ANDed together, a plane row at a time.
uint8_t* g_ColumnPlane = nullptr;
size_t g_ColumnPlaneCapacity = 0;

// A run of neighbouring columns on one arc row, at most kRunPixels long: in a row their sources
// are neighbours too, so the run is one copy. `out` is its byte offset in the row, `source` its
// first source's less the part that depends on the image row.
struct CopyRun {
    int64_t source;
    uint32_t out;
    int32_t arcRow;
};
// The runs of the span left .. left + count - 1, rebuilt when the span or the table changes;
// `whole` when no run in the arc needs the plane test.
struct RunTable {
    int32_t left, count, table, whole;
    int32_t lowestArc, highestArc;
    size_t capacity, used;
    // Runs from `exact` on end too near the row's end for a whole 32-byte copy.
    size_t exact;
    int64_t lastSource;
    CopyRun* runs;
};
RunTable g_Runs = {};
// Bumped by every change of the column table.
int32_t g_ColumnTable = 0;

constexpr uint32_t kRunPixels = 10;
constexpr uint32_t kCopyBytes = 32;
// Shorter spans (the scaled views ask for single points) stay with the eight-pixel kernel.
constexpr int32_t kShortestRunSpan = 64;

constexpr size_t kColumnBytes =
    sizeof(int64_t) + sizeof(uint32_t) + 2 * sizeof(int32_t) + sizeof(uint8_t);

int ReserveColumns(size_t count) {
    ColumnTable& t = g_Columns;
    if (count > t.capacity) {
        FreeBlock(t.sourceIndex);
        t.sourceIndex = static_cast<int64_t*>(AllocOrWarn(count * kColumnBytes, 0));
        t.capacity = t.sourceIndex ? count : 0;
    }
    if (!t.sourceIndex) return 0;
    t.sourceOffset = reinterpret_cast<uint32_t*>(t.sourceIndex + t.capacity);
    t.arcRow = reinterpret_cast<int32_t*>(t.sourceOffset + t.capacity);
    t.whole = t.arcRow + t.capacity;
    t.run = reinterpret_cast<uint8_t*>(t.whole + t.capacity);
    return 1;
}

// Source row sy = FB - 1 + y - arcRow lies at storage row H - 1 - sy, so its pixel index is
// (H - FB - y) * W plus the column's part; the frame holds it when arcRow lies in
// y .. y + FB - FT - 1.
int64_t RowIndex(int32_t y) {
    return int64_t(g_ImageHeight - g_FrameRect.bottom - y) * g_ImageWidth;
}

// The plain kernel. Everything the loop reads is held in locals: the stores through `out` could
// alias any global. `keyed` and `inPlace` are constant per call, so the loop's branches on them
// are hoisted.
template <int keyed, int inPlace>
void PlainRow(const BendSourceRule& rule, int32_t left, int32_t y, int32_t count, uint8_t* out) {
    const Rect& f = g_FrameRect;
    int64_t rowIndex = RowIndex(y);
    const uint32_t rows = uint32_t(f.bottom - f.top);
    size_t first = size_t(left - g_Columns.left);
    const int32_t* arcRow = g_Columns.arcRow + first;
    const int32_t* whole = g_Columns.whole + first;
    const int64_t* sourceIndex = g_Columns.sourceIndex + first;
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    const uint8_t* plane = g_FramePlane + rowIndex;
    const uint8_t* bits = rule.bits + rowIndex * kBytesPerPixel;
    const uint8_t k0 = rule.key[0], k1 = rule.key[1], k2 = rule.key[2];
    const uint32_t top = uint32_t(y);
    for (int32_t i = 0; i < count; ++i, out += 3, own += 3) {
        // Unsigned: a row above y and kNoArcRow both fall outside.
        if (uint32_t(arcRow[i]) - top < rows &&
            (whole[i] || (plane[sourceIndex[i]] & kFrameInside))) {
            const uint8_t* p = bits + sourceIndex[i] * kBytesPerPixel;
            if (!keyed || p[0] != k0 || p[1] != k1 || p[2] != k2) {
                std::memcpy(out, p, 3);
                continue;
            }
        }
        if (!inPlace) std::memcpy(out, own, 3);
    }
}

// What a row's vector steps share: the row, the frame's last arc offset, the row's part of the
// byte offsets, the last offset a four-byte read may start at, and the transparent colour.
struct VectorRow {
    __m256i y, lastDepth, rowOffset, lastOffset, key;
};

__attribute__((target("avx2"))) __m256i LoadLanes(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// Eight columns on fewer arc rows than this read each of those rows whole, eight neighbouring
// pixels kept for the columns on it, instead of gathering their sources one by one.
constexpr uint32_t kMostRowReads = 4;

// Eight sources, every one valid.
__attribute__((target("avx2"))) __m256i ValidSources(const VectorRow& s, const uint8_t* bits,
                                                     size_t column) {
    const uint8_t* run = g_Columns.run + column;
    const uint32_t* offset = g_Columns.sourceOffset + column;
    uint32_t rowOffset = uint32_t(_mm256_cvtsi256_si32(s.rowOffset));
    __m256i shown = SpreadPixels(bits + (rowOffset + offset[0]));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    uint32_t k = run[0];
    for (uint32_t reads = 1; k < 8; ++reads, k += run[k]) {
        if (reads == kMostRowReads)
            return _mm256_i32gather_epi32(reinterpret_cast<const int*>(bits),
                                          _mm256_add_epi32(LoadLanes(offset), s.rowOffset), 1);
        // The row of column k from the first column on.
        __m256i row = SpreadPixels(bits + (rowOffset + offset[k] - 3 * k));
        shown = _mm256_blendv_epi8(shown, row,
                                   _mm256_cmpgt_epi32(lane, _mm256_set1_epi32(int32_t(k) - 1)));
    }
    return shown;
}

// Pixels column .. column + 7 of the table by the plain rule, four bytes read per source; 0
// leaves them to the plain kernel: a column whose plane must be tested, or a source too near
// the end of the pixels for a four-byte read.
template <int keyed>
__attribute__((target("avx2"))) int EightPixels(const VectorRow& s, const uint8_t* bits,
                                                size_t column, const uint8_t* own, uint8_t* out) {
    __m256i depth = _mm256_sub_epi32(LoadLanes(g_Columns.arcRow + column), s.y);
    __m256i inFrame = LanesAtMost(depth, s.lastDepth);
    __m256i whole = LoadLanes(g_Columns.whole + column);
    __m256i at = _mm256_add_epi32(LoadLanes(g_Columns.sourceOffset + column), s.rowOffset);
    __m256i valid = _mm256_and_si256(inFrame, whole);
    __m256i plain = _mm256_or_si256(_mm256_andnot_si256(whole, inFrame),
                                    _mm256_and_si256(valid, _mm256_cmpgt_epi32(at, s.lastOffset)));
    if (!_mm256_testz_si256(plain, plain)) return 0;
    const int* base = reinterpret_cast<const int*>(bits);
    __m256i shown;
    if (keyed) {
        __m256i source = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, at, valid, 1);
        __m256i keep = _mm256_andnot_si256(ColourLanesEqual(source, s.key), valid);
        shown = _mm256_blendv_epi8(SpreadPixels(own), source, keep);
    } else if (_mm256_movemask_epi8(valid) == -1) {
        shown = ValidSources(s, bits, column);
    } else {
        shown = _mm256_mask_i32gather_epi32(SpreadPixels(own), base, at, valid, 1);
    }
    PackPixels(shown, out);
    return 1;
}

int BuildRuns(int32_t left, int32_t count) {
    RunTable& t = g_Runs;
    if (t.runs && t.left == left && t.count == count && t.table == g_ColumnTable) return t.whole;
    if (size_t(count) > t.capacity) {
        FreeBlock(t.runs);
        t.runs = static_cast<CopyRun*>(AllocOrWarn(size_t(count) * sizeof(CopyRun), 0));
        t.capacity = t.runs ? size_t(count) : 0;
    }
    if (!t.runs) return 0;
    size_t first = size_t(left - g_Columns.left);
    const int32_t* arcRow = g_Columns.arcRow + first;
    const int32_t* whole = g_Columns.whole + first;
    t.used = 0;
    t.exact = SIZE_MAX;
    t.lastSource = INT64_MIN;
    t.whole = 1;
    t.lowestArc = INT32_MAX;
    t.highestArc = INT32_MIN;
    for (int32_t i = 0; i < count;) {
        uint32_t n = 1;
        while (i + int32_t(n) < count && n < kRunPixels && arcRow[i + n] == arcRow[i])
            ++n;
        for (uint32_t k = 0; k < n; ++k)
            if (arcRow[i] != kNoArcRow && !whole[i + k]) t.whole = 0;
        uint32_t out = uint32_t(i) * 3;
        if (t.exact == SIZE_MAX && out + kCopyBytes > uint32_t(count) * 3) t.exact = t.used;
        int64_t source = g_Columns.sourceIndex[first + size_t(i)] * kBytesPerPixel;
        t.runs[t.used++] = {source, out, arcRow[i]};
        t.lowestArc = std::min(t.lowestArc, arcRow[i]);
        t.highestArc = std::max(t.highestArc, arcRow[i]);
        if (arcRow[i] != kNoArcRow) t.lastSource = std::max(t.lastSource, source);
        i += int32_t(n);
    }
    t.exact = std::min(t.exact, t.used);
    t.left = left;
    t.count = count;
    t.table = g_ColumnTable;
    return t.whole;
}

// Whether row y's whole copies stay inside the pixels: its last source lies furthest on.
int RunSourcesFit(int32_t y) {
    int64_t rowOffset = RowIndex(y) * kBytesPerPixel;
    return g_Runs.lastSource == INT64_MIN ||
           size_t(rowOffset + g_Runs.lastSource) + kCopyBytes <= ImagePixelCount() * kBytesPerPixel;
}

// Whether every run of row y has its sources in the frame (a run without an arc row has the
// lowest, kNoArcRow).
int RunsAllInFrame(int32_t y) {
    const Rect& f = g_FrameRect;
    return g_Runs.lowestArc >= y && int64_t(g_Runs.highestArc) - y < int64_t(f.bottom - f.top);
}

// The whole 32-byte copies of `rows` neighbouring rows whose every run lies in the frame: row r
// reads sourceStride and writes outStride bytes on from row 0, so one table entry serves them all.
template <int rows>
__attribute__((target("avx2"))) void CopyWholeRuns(const uint8_t* bits, uint8_t* out,
                                                   size_t sourceStride, size_t outStride) {
    const CopyRun* runs = g_Runs.runs;
    for (size_t k = 0, exact = g_Runs.exact; k < exact; ++k) {
        const uint8_t* from = bits + runs[k].source;
        uint8_t* to = out + runs[k].out;
        __m256i v[rows];
        for (int r = 0; r < rows; ++r)
            v[r] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + r * sourceStride));
        for (int r = 0; r < rows; ++r)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + r * outStride), v[r]);
    }
}

// A run whose sources lie in the frame copies them, any other its own pixels; the exact copies
// of the runs that end too near the row's end for a whole one, after the whole copies.
void CopyRunsExactly(const uint8_t* bits, int32_t y, const uint8_t* own, uint8_t* out,
                     size_t first) {
    const CopyRun* runs = g_Runs.runs;
    const size_t used = g_Runs.used;
    const uint32_t rows = uint32_t(g_FrameRect.bottom - g_FrameRect.top), top = uint32_t(y);
    for (size_t k = first; k < used; ++k) {
        const CopyRun& run = runs[k];
        // Unsigned: a row above y and kNoArcRow both fall outside.
        const uint8_t* from = uint32_t(run.arcRow) - top < rows ? bits + run.source : own + run.out;
        uint32_t end = k + 1 < used ? runs[k + 1].out : uint32_t(g_Runs.count) * 3;
        std::memcpy(out + run.out, from, end - run.out);
    }
}

// The unkeyed preview of a whole frame a run at a time: each copy but the last few moves 32
// bytes, the excess overwritten by the runs after it. 0 when the row's last source lies too near
// the end of the pixels for the whole copies.
__attribute__((target("avx2"))) int CopyRuns(const BendSourceRule& rule, int32_t left, int32_t y,
                                             uint8_t* out) {
    if (!RunSourcesFit(y)) return 0;
    const uint8_t* bits = rule.bits + RowIndex(y) * kBytesPerPixel;
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    if (RunsAllInFrame(y)) {
        CopyWholeRuns<1>(bits, out, 0, 0);
        CopyRunsExactly(bits, y, own, out, g_Runs.exact);
        return 1;
    }
    const CopyRun* runs = g_Runs.runs;
    const uint32_t rows = uint32_t(g_FrameRect.bottom - g_FrameRect.top), top = uint32_t(y);
    for (size_t k = 0; k < g_Runs.exact; ++k) {
        const CopyRun& run = runs[k];
        const uint8_t* from = uint32_t(run.arcRow) - top < rows ? bits + run.source : own + run.out;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + run.out),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    }
    CopyRunsExactly(bits, y, own, out, g_Runs.exact);
    return 1;
}

// Rows y .. y - kRowsPerPass + 1 by CopyRuns' whole path, a pass of rows per table entry; 0
// leaves them to it.
constexpr int32_t kRowsPerPass = 8;
int PassOfRuns(const BendSourceRule& rule, int32_t left, int32_t y, uint8_t* out,
               int32_t strideBytes) {
    // Lower rows read further on in the pixels.
    if (!RunsAllInFrame(y) || !RunsAllInFrame(y - (kRowsPerPass - 1)) ||
        !RunSourcesFit(y - (kRowsPerPass - 1)))
        return 0;
    const uint8_t* bits = rule.bits + RowIndex(y) * kBytesPerPixel;
    size_t sourceStride = size_t(g_ImageWidth) * kBytesPerPixel;
    CopyWholeRuns<kRowsPerPass>(bits, out, sourceStride, size_t(strideBytes));
    for (int32_t r = 0; r < kRowsPerPass; ++r) {
        const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y - r) * kBytesPerPixel;
        CopyRunsExactly(bits + r * sourceStride, y - r, own, out + size_t(r) * size_t(strideBytes),
                        g_Runs.exact);
    }
    return 1;
}

template <int keyed, int inPlace>
__attribute__((target("avx2"))) void VectorRowKernel(const BendSourceRule& rule, int32_t left,
                                                     int32_t y, int32_t count, uint8_t* out) {
    const Rect& f = g_FrameRect;
    VectorRow s = {_mm256_set1_epi32(y), _mm256_set1_epi32(f.bottom - f.top - 1),
                   _mm256_set1_epi32(int32_t(uint32_t(uint64_t(RowIndex(y)) * kBytesPerPixel))),
                   _mm256_set1_epi32(int32_t(ImagePixelCount() * kBytesPerPixel - 4)),
                   ColourInLanes(rule.key)};
    if (!keyed && !inPlace && count >= kShortestRunSpan && BuildRuns(left, count) &&
        CopyRuns(rule, left, y, out))
        return;
    size_t first = size_t(left - g_Columns.left);
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        size_t at = size_t(i) * 3;
        if (!EightPixels<keyed>(s, rule.bits, first + size_t(i), own + at, out + at))
            PlainRow<keyed, inPlace>(rule, left + i, y, 8, out + at);
    }
    PlainRow<keyed, inPlace>(rule, left + i, y, count - i, out + size_t(i) * 3);
}

using RowKernel = void (*)(const BendSourceRule&, int32_t, int32_t, int32_t, uint8_t*);

// The vector kernel needs AVX2 and byte offsets that fit its signed 32-bit lanes.
int VectorKernelRuns() {
    static const int has = __builtin_cpu_supports("avx2");
    return has && ImagePixelCount() * kBytesPerPixel <= size_t(INT32_MAX);
}

RowKernel PickRowKernel(int keyed, int inPlace) {
    static const RowKernel kernels[2][2][2] = {
        {{PlainRow<0, 0>, PlainRow<0, 1>}, {PlainRow<1, 0>, PlainRow<1, 1>}},
        {{VectorRowKernel<0, 0>, VectorRowKernel<0, 1>},
         {VectorRowKernel<1, 0>, VectorRowKernel<1, 1>}}};
    return kernels[VectorKernelRuns()][keyed][inPlace];
}

// The pass reads every plane row the view's sources can come from, once per move.
__attribute__((target_clones("avx2", "default"))) void
AndPlaneRow(const uint8_t* __restrict plane, int32_t count, uint8_t* __restrict all) {
    for (int32_t i = 0; i < count; ++i)
        all[i] &= plane[i];
}

} // namespace

int BuildLinearBendColumns(Rect r) {
    size_t count = size_t(r.right - r.left + 1);
    if (!ReserveColumns(count)) return 0;
    ColumnTable& t = g_Columns;
    ++g_ColumnTable;
    t.left = r.left;
    int32_t shift = g_FrameRect.left - g_BendPlacedRect.left;
    for (int32_t x = r.left; x <= r.right; ++x) {
        size_t i = size_t(x - r.left);
        t.arcRow[i] = LinearBendArcRow(x);
        t.sourceIndex[i] = int64_t(t.arcRow[i]) * g_ImageWidth + x + shift;
        t.sourceOffset[i] = uint32_t(uint64_t(t.sourceIndex[i]) * kBytesPerPixel);
        t.whole[i] = 0;
    }
    for (size_t i = count; i-- > 0;) {
        int same = i + 1 < count && t.arcRow[i + 1] == t.arcRow[i];
        t.run[i] = same ? uint8_t(std::min(8, t.run[i + 1] + 1)) : 1;
    }
    return 1;
}

// A sequential pass over the plane saves a test per pixel.
void MarkWholeLinearBendColumns(Rect within) {
    if (within.left > within.right || within.top > within.bottom) return;
    int32_t count = within.right - within.left + 1;
    size_t first = size_t(within.left - g_Columns.left);
    const int32_t* arcRow = g_Columns.arcRow + first;
    int32_t low = INT32_MAX, high = INT32_MIN;
    for (int32_t i = 0; i < count; ++i) {
        if (arcRow[i] == kNoArcRow) continue;
        low = std::min(low, arcRow[i]);
        high = std::max(high, arcRow[i]);
    }
    if (high < low) return;
    uint8_t* all = g_ColumnPlane;
    if (size_t(count) > g_ColumnPlaneCapacity) {
        FreeBlock(all);
        all = g_ColumnPlane = static_cast<uint8_t*>(AllocOrWarn(size_t(count), 0));
        g_ColumnPlaneCapacity = all ? size_t(count) : 0;
    }
    if (!all) return;
    std::memset(all, kFrameInside, size_t(count));
    // Source row FB - 1 + y - arcRow for the rows y of within.
    const Rect& f = g_FrameRect;
    int64_t firstRow = std::max<int64_t>(f.top, int64_t(f.bottom) - 1 + within.top - high);
    int64_t lastRow = std::min<int64_t>(f.bottom - 1, int64_t(f.bottom) - 1 + within.bottom - low);
    int32_t sourceLeft = within.left + g_FrameRect.left - g_BendPlacedRect.left;
    for (int64_t y = firstRow; y <= lastRow; ++y)
        AndPlaneRow(g_FramePlane + ImagePixelIndex(sourceLeft, int32_t(y)), count, all);
    int32_t* whole = g_Columns.whole + first;
    for (int32_t i = 0; i < count; ++i)
        whole[i] = (all[i] & kFrameInside) ? -1 : 0;
    ++g_ColumnTable;
}

void LinearBendRow(const BendSourceRule& rule, int32_t left, int32_t y, int32_t count,
                   uint8_t* out) {
    int inPlace = out == g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    PickRowKernel(rule.transparencyOn ? 1 : 0, inPlace)(rule, left, y, count, out);
}

void LinearBendBlock(const BendSourceRule& rule, const Rect& block, uint8_t* out,
                     int32_t strideBytes) {
    int32_t count = block.right - block.left;
    int runs = VectorKernelRuns() && !rule.transparencyOn && count >= kShortestRunSpan &&
               BuildRuns(block.left, count);
    for (int32_t y = block.bottom - 1; y >= block.top;) {
        if (runs && y - (kRowsPerPass - 1) >= block.top &&
            PassOfRuns(rule, block.left, y, out, strideBytes)) {
            y -= kRowsPerPass;
            out += size_t(kRowsPerPass) * size_t(strideBytes);
            continue;
        }
        LinearBendRow(rule, block.left, y, count, out);
        --y;
        out += strideBytes;
    }
}

void FreeLinearBendColumns() {
    FreeBlock(g_Columns.sourceIndex);
    g_Columns = {};
    FreeBlock(g_ColumnPlane);
    g_ColumnPlane = nullptr;
    g_ColumnPlaneCapacity = 0;
    FreeBlock(g_Runs.runs);
    g_Runs = {};
}
