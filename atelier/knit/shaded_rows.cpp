#include "knit/shaded_rows.h"

#include "knit/run_breaks.h"
#include "knit/shaded_rows_groups.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace {

void ShadePixels(const uint8_t* pixel, const uint8_t* mask, uint8_t* out, int32_t count,
                 uint32_t colour, uint32_t below) {
    for (int32_t x = 0; x < count; ++x, pixel += 3, out += 3) {
        uint32_t c = mask[x] == kMaskStitch ? colour : below;
        out[0] = ShadeValue(uint8_t(c), pixel[0]);
        out[1] = ShadeValue(uint8_t(c >> 8), pixel[1]);
        out[2] = ShadeValue(uint8_t(c >> 16), pixel[2]);
    }
}

void ShadeSplitPixels(const uint8_t* pixel, const uint8_t* mask, uint8_t* out, uint8_t* above,
                      int32_t count, uint32_t colour) {
    for (int32_t x = 0; x < count; ++x, pixel += 3) {
        uint8_t* at = (mask[x] == kMaskStitch ? out : above) + x * 3;
        at[0] = ShadeValue(uint8_t(colour), pixel[0]);
        at[1] = ShadeValue(uint8_t(colour >> 8), pixel[1]);
        at[2] = ShadeValue(uint8_t(colour >> 16), pixel[2]);
    }
}

// The stitch pixels of a row shaded in `colour`; the others left as they are.
void ShadeStitchPixels(const uint8_t* pixel, const uint8_t* mask, uint8_t* out, int32_t count,
                       uint32_t colour) {
    for (int32_t x = 0; x < count; ++x, pixel += 3, out += 3) {
        if (mask[x] != kMaskStitch) continue;
        out[0] = ShadeValue(uint8_t(colour), pixel[0]);
        out[1] = ShadeValue(uint8_t(colour >> 8), pixel[1]);
        out[2] = ShadeValue(uint8_t(colour >> 16), pixel[2]);
    }
}

void ShadeStitchRows(const StitchPicture& pic, uint8_t* cell, int32_t stride, uint32_t colour) {
    for (int32_t r = 0; r < pic.height; ++r)
        ShadeStitchPixels(pic.pixels + int64_t(r) * pic.width * 3,
                          pic.mask + int64_t(r) * pic.width, cell + int64_t(r) * stride, pic.width,
                          colour);
}

inline int StitchOnlyCell(const MaskedCellRow& m, int32_t k) {
    if (!m.stitchOnly) return 0;
    const int32_t at = m.first + k;
    return int(m.stitchOnly[at / 64] >> (at % 64) & 1);
}

// A cell row of kBytes copied `count` times to its right, a move of known size each.
template <size_t kBytes>
void RepeatRowsOf(uint8_t* cell, int32_t height, int32_t stride, int32_t count) {
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* row = cell + int64_t(r) * stride;
        for (int32_t k = 1; k <= count; ++k)
            std::memcpy(row + size_t(k) * kBytes, row, kBytes);
    }
}

using RepeatRows = void (*)(uint8_t* cell, int32_t height, int32_t stride, int32_t count);

template <size_t... kWidths> constexpr RepeatRows RepeatOfWidth(size_t w) {
    RepeatRows found = nullptr;
    ((found = w == kWidths ? RepeatRowsOf<3 * kWidths> : found), ...);
    return found;
}

// The cell widths of both knit modes (6 .. 24, even) by moves of known size, any other by
// doubling what each row has.
void RepeatCellPlain(uint8_t* cell, int32_t cellBytes, int32_t height, int32_t stride,
                     int32_t count) {
    size_t one = size_t(cellBytes), total = one * size_t(count + 1);
    if (one % 3 == 0)
        if (RepeatRows repeat = RepeatOfWidth<6, 8, 10, 12, 14, 16, 18, 20, 22, 24>(one / 3))
            return repeat(cell, height, stride, count);
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* row = cell + int64_t(r) * stride;
        for (size_t done = one; done < total; done *= 2)
            std::memcpy(row + done, row, std::min(done, total - done));
    }
}

// Kernels without a form of their own shade the picture itself.
void PreparePlain(const StitchPicture& pic, PreparedShadeRows* out) {
    out->picture = &pic;
    out->registers = 0;
    out->rows.clear();
}

void ShadeRunPlain(const ShadeRun& run, int32_t stride, ShadeRowsKernel shade) {
    const StitchPicture& pic = *run.picture->picture;
    shade(pic, run.cell, stride, run.colour, run.below);
    if (run.copies) RepeatCellPlain(run.cell, pic.width * 3, pic.height, stride, run.copies);
}

inline uint32_t CellColour(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// Walks a row's runs in order, each as the ShadeRun of its first cell.
class RowRunWalk {
  public:
    explicit RowRunWalk(const RowRuns& row)
        : row_(row), at_(row.first), cellBytes_(row.picture->picture->width * 3) {}

    bool Next(ShadeRun* run) {
        if (at_ >= row_.last) return false;
        int32_t next = NextRunBreak(row_.breaks, at_);
        size_t k = size_t(at_ - row_.first);
        run->picture = row_.picture;
        run->cell = row_.cell + k * size_t(cellBytes_);
        run->colour = CellColour(row_.colours + 3 * k);
        run->below = row_.belows ? CellColour(row_.belows + 3 * k) : 0;
        run->copies = next - at_ - 1;
        at_ = next;
        return true;
    }

  private:
    const RowRuns& row_;
    int32_t at_, cellBytes_;
};

void ShadeRowRunsWith(const RowRuns& row, int32_t stride, ShadeRowsKernel shade) {
    RowRunWalk walk(row);
    for (ShadeRun run; walk.Next(&run);)
        ShadeRunPlain(run, stride, shade);
}

void ShadeCellRowWith(const CellRow& row, int32_t stride, ShadeRowsKernel shade) {
    const StitchPicture& pic = *row.picture->picture;
    const size_t cellBytes = size_t(pic.width) * 3;
    for (int32_t i = 0; i < row.count; ++i)
        shade(pic, row.cell + size_t(i) * cellBytes, stride, row.colours[size_t(i) * row.step],
              row.belows[size_t(i) * row.step]);
}

void ShadeMaskedCellRowsWith(const MaskedCellRow* rows, int32_t count, int32_t stride,
                             ShadeRowsKernel shade) {
    for (const MaskedCellRow* m = rows; m < rows + count; ++m) {
        const CellRow& row = m->row;
        const StitchPicture& pic = *row.picture->picture;
        const size_t cellBytes = size_t(pic.width) * 3;
        for (int32_t i = 0; i < row.count; ++i) {
            uint8_t* cell = row.cell + size_t(i) * cellBytes;
            const size_t c = size_t(i) * size_t(row.step);
            if (StitchOnlyCell(*m, i))
                ShadeStitchRows(pic, cell, stride, row.colours[c]);
            else
                shade(pic, cell, stride, row.colours[c], row.belows[c]);
        }
    }
}

#if defined(__x86_64__)

// The three channel levels of a colour laid over 24 byte lanes, Blue first.
struct Levels {
    __m128i lane[3];
};

Levels LevelsOf(uint32_t c) {
    short b = short(c & 255), g = short(c >> 8 & 255), r = short(c >> 16 & 255);
    return {{_mm_setr_epi16(b, g, r, b, g, r, b, g), _mm_setr_epi16(r, b, g, r, b, g, r, b),
             _mm_setr_epi16(g, r, b, g, r, b, g, r)}};
}

// For each of the 256 patterns of stitch pixels among eight, their 24 byte lanes: all ones
// where a lane belongs to a stitch pixel.
struct OwnLaneTable {
    __m128i lanes[256][3];
    OwnLaneTable() {
        for (int bits = 0; bits < 256; ++bits) {
            alignas(16) uint16_t lane[24];
            for (int i = 0; i < 24; ++i)
                lane[i] = (bits >> (i / 3)) & 1 ? 0xFFFF : 0;
            for (int j = 0; j < 3; ++j)
                lanes[bits][j] = _mm_load_si128(reinterpret_cast<const __m128i*>(lane + 8 * j));
        }
    }
};

const OwnLaneTable& OwnLanes() {
    static const OwnLaneTable table;
    return table;
}

// ⌊k × P / 255⌋ in each lane: k × P stays below 2^16, and (x × 0x8081) >> 23 is x / 255
// for every such x.
inline __m128i Shade(__m128i level, __m128i value) {
    __m128i product = _mm_mullo_epi16(level, value);
    return _mm_srli_epi16(_mm_mulhi_epu16(product, _mm_set1_epi16(short(0x8081))), 7);
}

inline __m128i Pick(__m128i own, __m128i under, __m128i select) {
    return _mm_or_si128(_mm_and_si128(select, own), _mm_andnot_si128(select, under));
}

// Eight pixels: 24 picture bytes in, 24 shaded bytes out.
inline void ShadeEight(const uint8_t* pixel, const uint8_t* mask, uint8_t* out, const Levels& own,
                       const Levels& under, const OwnLaneTable& table) {
    const __m128i zero = _mm_setzero_si128();
    __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask));
    int bits = _mm_movemask_epi8(_mm_cmpeq_epi8(m, zero)) & 0xFF;
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
    __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel + 16));
    const __m128i values[3] = {_mm_unpacklo_epi8(low, zero), _mm_unpackhi_epi8(low, zero),
                               _mm_unpacklo_epi8(high, zero)};
    __m128i shaded[3];
    for (int j = 0; j < 3; ++j)
        shaded[j] = Shade(Pick(own.lane[j], under.lane[j], table.lanes[bits][j]), values[j]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(shaded[0], shaded[1]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm_packus_epi16(shaded[2], zero));
}

void ShadeRowsSse2(const StitchPicture& pic, uint8_t* cell, int32_t stride, uint32_t colour,
                   uint32_t below) {
    const OwnLaneTable& table = OwnLanes();
    Levels own = LevelsOf(colour), under = LevelsOf(below);
    const uint8_t* pixel = pic.pixels;
    const uint8_t* mask = pic.mask;
    for (int32_t r = 0; r < pic.height; ++r, pixel += pic.width * 3, mask += pic.width) {
        uint8_t* out = cell + int64_t(r) * stride;
        int32_t x = 0;
        for (; x + 8 <= pic.width; x += 8)
            ShadeEight(pixel + x * 3, mask + x, out + x * 3, own, under, table);
        ShadePixels(pixel + x * 3, mask + x, out + x * 3, pic.width - x, colour, below);
    }
}

void ShadeRunsSse2(const ShadeRun* runs, int32_t count, int32_t stride) {
    for (int32_t i = 0; i < count; ++i)
        ShadeRunPlain(runs[i], stride, ShadeRowsSse2);
}

void ShadeRowRunsSse2(const RowRuns& row, int32_t stride) {
    ShadeRowRunsWith(row, stride, ShadeRowsSse2);
}

void ShadeCellRowSse2(const CellRow& row, int32_t stride) {
    ShadeCellRowWith(row, stride, ShadeRowsSse2);
}

void ShadeMaskedCellRowsSse2(const MaskedCellRow* rows, int32_t count, int32_t stride) {
    ShadeMaskedCellRowsWith(rows, count, stride, ShadeRowsSse2);
}

// Eight pixels shaded in one colour, each written to `out` or `above` by its class; the other
// destination's bytes are loaded and stored back unchanged.
inline void ShadeEightSplit(const uint8_t* pixel, const uint8_t* mask, uint8_t* out, uint8_t* above,
                            const Levels& own, const OwnLaneTable& table) {
    const __m128i zero = _mm_setzero_si128();
    __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask));
    int bits = _mm_movemask_epi8(_mm_cmpeq_epi8(m, zero)) & 0xFF;
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
    __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel + 16));
    __m128i shadedLow = _mm_packus_epi16(Shade(own.lane[0], _mm_unpacklo_epi8(low, zero)),
                                         Shade(own.lane[1], _mm_unpackhi_epi8(low, zero)));
    __m128i shadedHigh = _mm_packus_epi16(Shade(own.lane[2], _mm_unpacklo_epi8(high, zero)), zero);
    const __m128i* lanes = table.lanes[bits];
    __m128i selectLow = _mm_packs_epi16(lanes[0], lanes[1]);
    __m128i selectHigh = _mm_packs_epi16(lanes[2], zero);
    auto* outLow = reinterpret_cast<__m128i*>(out);
    auto* outHigh = reinterpret_cast<__m128i*>(out + 16);
    auto* aboveLow = reinterpret_cast<__m128i*>(above);
    auto* aboveHigh = reinterpret_cast<__m128i*>(above + 16);
    _mm_storeu_si128(outLow, Pick(shadedLow, _mm_loadu_si128(outLow), selectLow));
    _mm_storel_epi64(outHigh, Pick(shadedHigh, _mm_loadl_epi64(outHigh), selectHigh));
    _mm_storeu_si128(aboveLow, Pick(_mm_loadu_si128(aboveLow), shadedLow, selectLow));
    _mm_storel_epi64(aboveHigh, Pick(_mm_loadl_epi64(aboveHigh), shadedHigh, selectHigh));
}

void ShadeSplitSse2(const StitchPicture& pic, uint8_t* cell, int32_t stride, int32_t maskOffset,
                    uint32_t colour) {
    const OwnLaneTable& table = OwnLanes();
    Levels own = LevelsOf(colour);
    const uint8_t* pixel = pic.pixels;
    const uint8_t* mask = pic.mask;
    for (int32_t r = 0; r < pic.height; ++r, pixel += pic.width * 3, mask += pic.width) {
        uint8_t* out = cell + int64_t(r) * stride;
        uint8_t* above = out + maskOffset;
        int32_t x = 0;
        for (; x + 8 <= pic.width; x += 8)
            ShadeEightSplit(pixel + x * 3, mask + x, out + x * 3, above + x * 3, own, table);
        ShadeSplitPixels(pixel + x * 3, mask + x, out + x * 3, above + x * 3, pic.width - x,
                         colour);
    }
}

#define WIDE_TARGET __attribute__((target("avx512bw,avx512vl,bmi2")))

// The 32 words narrowed to bytes in a register. The compiler would otherwise fold the
// narrowing into the masked store that follows, and the narrowing store itself is slow.
WIDE_TARGET inline __m256i NarrowInRegister(__m512i words) {
    __m256i narrow = _mm512_maskz_cvtepi16_epi8(~__mmask32(0), words);
    asm("" : "+v"(narrow));
    return narrow;
}

// A colour's channel levels over 32 lanes, Blue, Green, Red and again.
WIDE_TARGET __m512i WideLevelsOf(uint32_t c) {
    const __m512i channel = _mm512_set_epi16(1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2,
                                             1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0);
    __m128i bgr = _mm_cvtepu8_epi16(_mm_cvtsi32_si128(int(c)));
    return _mm512_permutexvar_epi16(channel, _mm512_castsi128_si512(bgr));
}

// Up to ten pixels of a picture row shaded, `pixels` masking the pixels taken and `bytes`
// their lanes, so that nothing beyond them is read; `stitch` holds the lanes of stitch pixels.
struct WideRow {
    __m256i shaded;
    __mmask32 stitch;
};

WIDE_TARGET inline WideRow ShadeWideRow(const uint8_t* pixel, const uint8_t* mask, __mmask16 pixels,
                                        __mmask32 bytes, __m512i own, __m512i under) {
    __m128i classes = _mm_maskz_loadu_epi8(pixels, mask);
    uint32_t stitch = _mm_mask_testn_epi8_mask(pixels, classes, classes);
    uint32_t spread = _pdep_u32(stitch, 0x09249249u); // each pixel's bit to its Blue lane
    __mmask32 select = spread | spread << 1 | spread << 2;
    __m512i values = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(bytes, pixel));
    __m512i level = _mm512_mask_blend_epi16(select, under, own);
    __m512i product = _mm512_mullo_epi16(level, values);
    __m512i shaded =
        _mm512_srli_epi16(_mm512_mulhi_epu16(product, _mm512_set1_epi16(short(0x8081))), 7);
    return {NarrowInRegister(shaded), select};
}

// Ten pixels a step (30 lanes), the last step masked to what is left of the row, so that
// nothing beyond the row is read or written; each step down all rows, its masks made once.
// Split stores the stitch lanes at the cell and, with Above, the others maskOffset on;
// FixedWidth names the width of zoom 4's pictures, one step a row.
template <bool Split, int32_t FixedWidth, bool Above = true>
WIDE_TARGET inline void ShadeWide(const StitchPicture& pic, uint8_t* cell, int32_t stride,
                                  int32_t maskOffset, __m512i own, __m512i under) {
    const int32_t width = FixedWidth ? FixedWidth : pic.width;
    for (int32_t x = 0; x < width; x += 10) {
        int32_t n = width - x < 10 ? width - x : 10;
        const __mmask16 pixels = __mmask16((1u << n) - 1);
        const __mmask32 bytes = __mmask32((1u << (3 * n)) - 1);
        const uint8_t* pixel = pic.pixels + x * 3;
        const uint8_t* mask = pic.mask + x;
        uint8_t* out = cell + x * 3;
        for (int32_t r = 0; r < pic.height; ++r, pixel += width * 3, mask += width) {
            WideRow w = ShadeWideRow(pixel, mask, pixels, bytes, own, under);
            uint8_t* row = out + int64_t(r) * stride;
            if (!Split) {
                _mm256_mask_storeu_epi8(row, bytes, w.shaded);
                continue;
            }
            _mm256_mask_storeu_epi8(row, bytes & w.stitch, w.shaded);
            if (Above) _mm256_mask_storeu_epi8(row + maskOffset, bytes & ~w.stitch, w.shaded);
        }
    }
}

WIDE_TARGET void ShadeRowsAvx512(const StitchPicture& pic, uint8_t* cell, int32_t stride,
                                 uint32_t colour, uint32_t below) {
    const __m512i own = WideLevelsOf(colour), under = WideLevelsOf(below);
    if (pic.width == 8) return ShadeWide<false, 8>(pic, cell, stride, 0, own, under);
    ShadeWide<false, 0>(pic, cell, stride, 0, own, under);
}

// One colour over every lane: each row's stitch bytes go to the cell, the others to the cell
// above, by byte masks, so nothing else is touched.
WIDE_TARGET void ShadeSplitAvx512(const StitchPicture& pic, uint8_t* cell, int32_t stride,
                                  int32_t maskOffset, uint32_t colour) {
    const __m512i own = WideLevelsOf(colour);
    if (pic.width == 8) return ShadeWide<true, 8>(pic, cell, stride, maskOffset, own, own);
    ShadeWide<true, 0>(pic, cell, stride, maskOffset, own, own);
}

// For each even period of 2 .. 64 bytes, the word lanes that repeat the period's words over 64
// bytes.
struct PeriodLanes {
    __m512i lanes[33];
    int32_t wholeBytes[65]; // the bytes of as many whole cells as fit in 64
    WIDE_TARGET PeriodLanes() {
        for (int words = 1; words <= 32; ++words) {
            alignas(64) uint16_t index[32];
            for (int i = 0; i < 32; ++i)
                index[i] = uint16_t(i % words);
            lanes[words] = _mm512_load_si512(index);
        }
        for (int bytes = 1; bytes <= 64; ++bytes)
            wholeBytes[bytes] = 64 / bytes * bytes;
    }
};

const PeriodLanes& Periods() {
    static const PeriodLanes periods;
    return periods;
}

// How the `count` copies right of a cell of cellBytes <= 64 a row are stored, the same for each
// row. An even cell is spread over the register as many whole times as fit and stored that many
// cells a step; a store short of the run's end writes the whole register, since the next step
// writes over what lies beyond its cells. An odd one is stored a cell at a time.
struct CopyPlan {
    __m512i lanes;
    int64_t step, total;
    int32_t cellBytes, count;
};

WIDE_TARGET inline CopyPlan PlanCopies(const PeriodLanes& periods, int32_t cellBytes,
                                       int32_t count) {
    CopyPlan plan;
    plan.lanes = periods.lanes[cellBytes % 2 ? 1 : cellBytes / 2];
    plan.step = periods.wholeBytes[cellBytes];
    plan.total = int64_t(cellBytes) * count;
    plan.cellBytes = cellBytes;
    plan.count = count;
    return plan;
}

// The plan's copies right of a row's first cell, which `bytes` holds.
WIDE_TARGET inline void StoreCopies(uint8_t* row, __m512i bytes, const CopyPlan& plan) {
    if (plan.cellBytes % 2) {
        const __mmask64 one = ~__mmask64(0) >> (64 - plan.cellBytes);
        for (int32_t k = 1; k <= plan.count; ++k)
            _mm512_mask_storeu_epi8(row + int64_t(k) * plan.cellBytes, one, bytes);
        return;
    }
    const __m512i pattern = _mm512_permutexvar_epi16(plan.lanes, bytes);
    int64_t left = plan.total;
    uint8_t* out = row + plan.cellBytes;
    for (; left > 64; left -= plan.step, out += plan.step)
        _mm512_storeu_si512(out, pattern);
    _mm512_mask_storeu_epi8(out, ~__mmask64(0) >> (64 - left), pattern);
}

// The cell, which `bytes` holds, and the plan's copies right of it from `row` on. An even cell
// is stored together with its copies, a store fewer than storing it on its own first.
WIDE_TARGET inline void StoreRun(uint8_t* row, __m512i bytes, const CopyPlan& plan) {
    if (plan.cellBytes % 2) {
        _mm512_mask_storeu_epi8(row, ~__mmask64(0) >> (64 - plan.cellBytes), bytes);
        return StoreCopies(row, bytes, plan);
    }
    const __m512i pattern = _mm512_permutexvar_epi16(plan.lanes, bytes);
    int64_t left = plan.total + plan.cellBytes;
    uint8_t* out = row;
    for (; left > 64; left -= plan.step, out += plan.step)
        _mm512_storeu_si512(out, pattern);
    _mm512_mask_storeu_epi8(out, ~__mmask64(0) >> (64 - left), pattern);
}

// A cell of more than 64 bytes a row: its first 64 and the rest, in every cell of the run.
WIDE_TARGET inline void StoreWideRun(uint8_t* row, __m512i first, __m256i rest, int32_t cellBytes,
                                     int32_t count) {
    const __mmask32 tail = ~__mmask32(0) >> (96 - cellBytes);
    for (int32_t k = 0; k <= count; ++k, row += cellBytes) {
        _mm512_storeu_si512(row, first);
        _mm256_mask_storeu_epi8(row + 64, tail, rest);
    }
}

WIDE_TARGET void RepeatCellAvx512(uint8_t* cell, int32_t cellBytes, int32_t height, int32_t stride,
                                  int32_t count) {
    if (cellBytes > 64) return RepeatCellPlain(cell, cellBytes, height, stride, count);
    const __mmask64 one = ~__mmask64(0) >> (64 - cellBytes);
    const CopyPlan plan = PlanCopies(Periods(), cellBytes, count);
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* row = cell + int64_t(r) * stride;
        StoreCopies(row, _mm512_maskz_loadu_epi8(one, row), plan);
    }
}

// The prepared form of a picture up to 32 pixels wide: each row's bytes widened to words in
// `registers` registers of 32 lanes, then each register's lane mask of stitch pixels.
constexpr int32_t kWideRegisters = 3;

struct WideForm {
    int32_t registers;
    const __m512i* words;
    const uint32_t* stitchLanes;
};

WideForm WideFormOf(const PreparedShadeRows& prepared) {
    const StitchPicture& pic = *prepared.picture;
    int32_t registers = (pic.width * 3 + 31) / 32;
    auto* words = reinterpret_cast<const __m512i*>(prepared.rows.data());
    size_t count = size_t(registers) * size_t(pic.height);
    return {registers, words, reinterpret_cast<const uint32_t*>(words + count)};
}

size_t WideFormBytes(const StitchPicture& pic, int32_t registers) {
    return size_t(registers) * size_t(pic.height) * (64 + 4);
}

// Which channel each of the 32 lanes of register k of a row holds: lane i is byte 32k + i.
struct RegisterChannels {
    __m512i of[kWideRegisters];
    WIDE_TARGET RegisterChannels() {
        for (int32_t r = 0; r < kWideRegisters; ++r) {
            alignas(64) uint16_t index[32];
            for (int32_t i = 0; i < 32; ++i)
                index[i] = uint16_t((32 * r + i) % 3);
            of[r] = _mm512_load_si512(index);
        }
    }
};

const RegisterChannels& Channels() {
    static const RegisterChannels channels;
    return channels;
}

// The levels of a colour over the lanes of register k of a row.
WIDE_TARGET inline __m512i WideLevelsAt(const RegisterChannels& channels, uint32_t c, int32_t k) {
    __m128i bgr = _mm_cvtepu8_epi16(_mm_cvtsi32_si128(int(c)));
    return _mm512_permutexvar_epi16(channels.of[k], _mm512_castsi128_si512(bgr));
}

// One register of a row shaded and narrowed to its 32 bytes.
WIDE_TARGET inline __m256i ShadeRegister(const __m512i* words, uint32_t stitch, __m512i own,
                                         __m512i under) {
    __m512i level = _mm512_mask_blend_epi16(stitch, under, own);
    __m512i product = _mm512_mullo_epi16(level, _mm512_loadu_si512(words));
    return NarrowInRegister(
        _mm512_srli_epi16(_mm512_mulhi_epu16(product, _mm512_set1_epi16(short(0x8081))), 7));
}

// A cell of one register a row and no copies, each of a noisy view: its rows unrolled when
// there are kHeight of them, since the row loop's own upkeep is as long as its work.
template <int32_t kHeight>
WIDE_TARGET inline void ShadeLoneCell(const WideForm& form, int32_t height, uint8_t* cell,
                                      int32_t stride, __m512i own, __m512i under,
                                      __mmask32 narrowMask) {
    const int32_t rows = kHeight ? kHeight : height;
    for (int32_t r = 0; r < rows; ++r)
        _mm256_mask_storeu_epi8(cell + int64_t(r) * stride, narrowMask,
                                ShadeRegister(form.words + r, form.stitchLanes[r], own, under));
}

template <int32_t kRegisters>
WIDE_TARGET inline void ShadeRunWide(const ShadeRun& run, int32_t stride,
                                     const RegisterChannels& channels, const PeriodLanes& periods) {
    const PreparedShadeRows& prepared = *run.picture;
    const StitchPicture& pic = *prepared.picture;
    uint8_t* const cell = run.cell;
    const uint32_t colour = run.colour, below = run.below;
    const int32_t count = run.copies;
    const WideForm form = WideFormOf(prepared);
    const int32_t cellBytes = pic.width * 3;
    const __mmask32 narrowMask = kRegisters == 1 ? ~__mmask32(0) >> (32 - cellBytes) : 0;
    __m512i own[kRegisters], under[kRegisters];
    for (int32_t k = 0; k < kRegisters; ++k)
        own[k] = WideLevelsAt(channels, colour, k), under[k] = WideLevelsAt(channels, below, k);
    if constexpr (kRegisters == 1) {
        if (!count && pic.height == 5)
            return ShadeLoneCell<5>(form, 5, cell, stride, own[0], under[0], narrowMask);
        if (!count)
            return ShadeLoneCell<0>(form, pic.height, cell, stride, own[0], under[0], narrowMask);
    }
    const CopyPlan plan = PlanCopies(periods, kRegisters < 3 ? cellBytes : 64, count);
    const __m512i* words = form.words;
    const uint32_t* lanes = form.stitchLanes;
    for (int32_t r = 0; r < pic.height; ++r, words += kRegisters, lanes += kRegisters) {
        __m256i bytes[kRegisters];
        for (int32_t k = 0; k < kRegisters; ++k)
            bytes[k] = ShadeRegister(words + k, lanes[k], own[k], under[k]);
        uint8_t* row = cell + int64_t(r) * stride;
        // A cell of one register is stored from its narrow half, which is quicker.
        if constexpr (kRegisters == 1) {
            StoreRun(row, _mm512_castsi256_si512(bytes[0]), plan);
            continue;
        }
        // The masked form: the plain one's unset source makes this compiler warn.
        const __m512i low = _mm512_castsi256_si512(bytes[0]);
        const __m512i first = _mm512_mask_inserti64x4(low, __mmask8(0xFF), low, bytes[1], 1);
        if constexpr (kRegisters == 3) {
            StoreWideRun(row, first, bytes[2], cellBytes, count);
        } else {
            _mm512_mask_storeu_epi8(row, ~__mmask64(0) >> (64 - cellBytes), first);
            if (count) StoreCopies(row, first, plan);
        }
    }
}

WIDE_TARGET void ShadeRunsAvx512(const ShadeRun* runs, int32_t count, int32_t stride) {
    const RegisterChannels& channels = Channels();
    const PeriodLanes& periods = Periods();
    for (const ShadeRun* run = runs; run < runs + count; ++run) {
        switch (run->picture->registers) {
        case 1:
            ShadeRunWide<1>(*run, stride, channels, periods);
            break;
        case 2:
            ShadeRunWide<2>(*run, stride, channels, periods);
            break;
        case 3:
            ShadeRunWide<3>(*run, stride, channels, periods);
            break;
        default:
            ShadeRunPlain(*run, stride, ShadeRowsAvx512);
            break;
        }
    }
}

template <int32_t kRegisters>
WIDE_TARGET void ShadeRowRunsWide(const RowRuns& row, int32_t stride) {
    const RegisterChannels& channels = Channels();
    const PeriodLanes& periods = Periods();
    RowRunWalk walk(row);
    for (ShadeRun run; walk.Next(&run);)
        ShadeRunWide<kRegisters>(run, stride, channels, periods);
}

WIDE_TARGET void ShadeRowRunsAvx512(const RowRuns& row, int32_t stride) {
    switch (row.picture->registers) {
    case 1:
        return ShadeRowRunsWide<1>(row, stride);
    case 2:
        return ShadeRowRunsWide<2>(row, stride);
    case 3:
        return ShadeRowRunsWide<3>(row, stride);
    default:
        return ShadeRowRunsWith(row, stride, ShadeRowsAvx512);
    }
}

// The stitch pixels of a cell shaded in `colour`, nothing else written.
WIDE_TARGET void ShadeStitchAvx512(const StitchPicture& pic, uint8_t* cell, int32_t stride,
                                   uint32_t colour) {
    const __m512i own = WideLevelsOf(colour);
    if (pic.width == 8) return ShadeWide<true, 8, false>(pic, cell, stride, 0, own, own);
    ShadeWide<true, 0, false>(pic, cell, stride, 0, own, own);
}

// A cell at a time, for pictures without a group form.
WIDE_TARGET void ShadeCellRowLone(const MaskedCellRow& m, int32_t stride) {
    const CellRow& row = m.row;
    const size_t cellBytes = size_t(row.picture->picture->width) * 3;
    for (int32_t i = 0; i < row.count; ++i) {
        const size_t c = size_t(i) * size_t(row.step);
        uint8_t* cell = row.cell + size_t(i) * cellBytes;
        if (StitchOnlyCell(m, i)) {
            ShadeStitchAvx512(*row.picture->picture, cell, stride, row.colours[c]);
            continue;
        }
        const ShadeRun run = {row.picture, cell, row.colours[c], row.belows[c], 0};
        ShadeRunsAvx512(&run, 1, stride);
    }
}

// The group form of a prepared picture, or null: only a picture of one register a row has one,
// after its wide form.
const uint8_t* GroupFormOf(const PreparedShadeRows& prepared) {
    const size_t wide = WideFormBytes(*prepared.picture, 1);
    if (prepared.registers != 1 || prepared.rows.size() <= wide) return nullptr;
    return prepared.rows.data() + wide;
}

// Rows with group forms shade from them, those of one picture width in one call; a picture
// without one shades a cell at a time.
WIDE_TARGET void ShadeMaskedCellRowsAvx512(const MaskedCellRow* rows, int32_t count,
                                           int32_t stride) {
    constexpr int32_t kMostRows = 64;
    const uint8_t* forms[kMostRows];
    for (int32_t k = 0; k < count;) {
        forms[0] = GroupFormOf(*rows[k].row.picture);
        if (!forms[0]) {
            ShadeCellRowLone(rows[k++], stride);
            continue;
        }
        const int32_t width = rows[k].row.picture->picture->width;
        int32_t n = 1;
        while (n < kMostRows && k + n < count && rows[k + n].row.picture->picture->width == width &&
               (forms[n] = GroupFormOf(*rows[k + n].row.picture)))
            ++n;
        ShadeGroupsAvx512(rows + k, forms, n, stride);
        k += n;
    }
}

WIDE_TARGET void ShadeCellRowAvx512(const CellRow& row, int32_t stride) {
    const MaskedCellRow whole = {row, nullptr, 0};
    ShadeMaskedCellRowsAvx512(&whole, 1, stride);
}

WIDE_TARGET void PrepareAvx512(const StitchPicture& pic, PreparedShadeRows* out) {
    out->picture = &pic;
    int32_t registers = (pic.width * 3 + 31) / 32;
    out->registers = registers > kWideRegisters ? 0 : registers;
    if (!out->registers) return out->rows.clear();
    size_t count = size_t(registers) * size_t(pic.height);
    const size_t group = registers == 1 ? GroupFormBytes(pic) : 0;
    out->rows.assign(WideFormBytes(pic, registers) + group, 0);
    if (group) PrepareGroupForm(pic, out->rows.data() + WideFormBytes(pic, 1));
    auto* words = reinterpret_cast<uint16_t*>(out->rows.data());
    auto* lanes = reinterpret_cast<uint32_t*>(out->rows.data() + count * 64);
    int32_t cellBytes = pic.width * 3;
    for (int32_t r = 0; r < pic.height; ++r)
        for (int32_t b = 0; b < registers * 32; ++b, ++words) {
            if (b >= cellBytes) continue;
            size_t pixel = size_t(r) * size_t(pic.width) + size_t(b / 3);
            *words = pic.pixels[pixel * 3 + size_t(b % 3)];
            if (pic.mask[pixel] == kMaskStitch) lanes[r * registers + b / 32] |= 1u << (b % 32);
        }
}

#else

void ShadeSplitPortable(const StitchPicture& pic, uint8_t* cell, int32_t stride, int32_t maskOffset,
                        uint32_t colour) {
    for (int32_t r = 0; r < pic.height; ++r) {
        uint8_t* out = cell + int64_t(r) * stride;
        ShadeSplitPixels(pic.pixels + int64_t(r) * pic.width * 3, pic.mask + int64_t(r) * pic.width,
                         out, out + maskOffset, pic.width, colour);
    }
}

void ShadeRowsPortable(const StitchPicture& pic, uint8_t* cell, int32_t stride, uint32_t colour,
                       uint32_t below) {
    for (int32_t r = 0; r < pic.height; ++r)
        ShadePixels(pic.pixels + int64_t(r) * pic.width * 3, pic.mask + int64_t(r) * pic.width,
                    cell + int64_t(r) * stride, pic.width, colour, below);
}

void ShadeRunsPortable(const ShadeRun* runs, int32_t count, int32_t stride) {
    for (int32_t i = 0; i < count; ++i)
        ShadeRunPlain(runs[i], stride, ShadeRowsPortable);
}

void ShadeRowRunsPortable(const RowRuns& row, int32_t stride) {
    ShadeRowRunsWith(row, stride, ShadeRowsPortable);
}

void ShadeCellRowPortable(const CellRow& row, int32_t stride) {
    ShadeCellRowWith(row, stride, ShadeRowsPortable);
}

void ShadeMaskedCellRowsPortable(const MaskedCellRow* rows, int32_t count, int32_t stride) {
    ShadeMaskedCellRowsWith(rows, count, stride, ShadeRowsPortable);
}

#endif

struct KernelList {
    ShadeRowsKernelInfo kernels[2];
    int count = 0;
    KernelList() {
#if defined(__x86_64__)
        kernels[count++] = {"sse2",           ShadeRowsSse2,    ShadeSplitSse2,
                            PreparePlain,     ShadeRunsSse2,    RepeatCellPlain,
                            ShadeRowRunsSse2, ShadeCellRowSse2, ShadeMaskedCellRowsSse2};
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
            __builtin_cpu_supports("bmi2"))
            kernels[count++] = {"avx512bw",         ShadeRowsAvx512,    ShadeSplitAvx512,
                                PrepareAvx512,      ShadeRunsAvx512,    RepeatCellAvx512,
                                ShadeRowRunsAvx512, ShadeCellRowAvx512, ShadeMaskedCellRowsAvx512};
#else
        kernels[count++] = {
            "portable",           ShadeRowsPortable,    ShadeSplitPortable,
            PreparePlain,         ShadeRunsPortable,    RepeatCellPlain,
            ShadeRowRunsPortable, ShadeCellRowPortable, ShadeMaskedCellRowsPortable};
#endif
    }
};

const KernelList& Kernels() {
    static const KernelList list;
    return list;
}

} // namespace

const ShadeRowsKernelInfo* AvailableShadeRowsKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

void ShadeTwoColourRows(const StitchPicture& pic, uint8_t* cell, int32_t stride, uint32_t colour,
                        uint32_t below) {
    static const ShadeRowsKernel chosen = Kernels().kernels[Kernels().count - 1].shade;
    chosen(pic, cell, stride, colour, below);
}

void ShadeSplitRows(const StitchPicture& pic, uint8_t* cell, int32_t stride, int32_t maskOffset,
                    uint32_t colour) {
    static const ShadeSplitKernel chosen = Kernels().kernels[Kernels().count - 1].split;
    chosen(pic, cell, stride, maskOffset, colour);
}

void PrepareShadeRows(const StitchPicture& pic, PreparedShadeRows* out) {
    static const PrepareKernel chosen = Kernels().kernels[Kernels().count - 1].prepare;
    chosen(pic, out);
}

void ShadeRuns(const ShadeRun* runs, int32_t count, int32_t stride) {
    static const ShadeRunsKernel chosen = Kernels().kernels[Kernels().count - 1].shadeRuns;
    chosen(runs, count, stride);
}

void ShadeRowRuns(const RowRuns& row, int32_t stride) {
    static const ShadeRowRunsKernel chosen = Kernels().kernels[Kernels().count - 1].shadeRowRuns;
    chosen(row, stride);
}

void ShadeCellRow(const CellRow& row, int32_t stride) {
    static const ShadeCellRowKernel chosen = Kernels().kernels[Kernels().count - 1].shadeCellRow;
    chosen(row, stride);
}

void ShadeMaskedCellRows(const MaskedCellRow* rows, int32_t count, int32_t stride) {
    static const ShadeMaskedCellRowsKernel chosen =
        Kernels().kernels[Kernels().count - 1].shadeMaskedCellRows;
    chosen(rows, count, stride);
}

void RepeatCellAcross(uint8_t* cell, int32_t cellBytes, int32_t height, int32_t stride,
                      int32_t count) {
    // The wide kernel's tail mask would shift by its full width for no copies at all.
    if (count <= 0) return;
    static const RepeatCellKernel chosen = Kernels().kernels[Kernels().count - 1].repeat;
    chosen(cell, cellBytes, height, stride, count);
}
