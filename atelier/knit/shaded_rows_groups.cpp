#include "knit/shaded_rows_groups.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kMostCells = 8, kMostPairs = 3, kPairBytes = 64;

// Each part 64 bytes from the form's start, which the rows put on a 64-byte boundary.
struct GroupHead {
    int32_t cells, pairs; // a group's cells, and its 64-byte parts of a row
    int32_t unused[14];
};

// For each lane, the word of the group's colours (four words a cell, Blue first) its level is.
struct PairLevels {
    uint16_t even[32], odd[32];
};

// 64 bytes of a picture row of the group: its even and its odd bytes as words, their lanes of
// stitch pixels, and its bytes of stitch pixels.
struct PairRow {
    uint16_t even[32], odd[32];
    uint32_t evenStitch, oddStitch;
    uint64_t stitch;
    uint8_t unused[48];
};
static_assert(sizeof(GroupHead) == 64 && sizeof(PairLevels) % 64 == 0 && sizeof(PairRow) % 64 == 0);

int32_t CellsOf(const StitchPicture& pic) {
    const int32_t cellBytes = pic.width * 3;
    if (pic.width < 1 || pic.height < 1 || cellBytes > 32) return 0;
    return std::min(kMostCells, kMostPairs * kPairBytes / cellBytes);
}

int32_t PairsOf(const StitchPicture& pic, int32_t cells) {
    return (cells * pic.width * 3 + kPairBytes - 1) / kPairBytes;
}

// The form starts on the first 64-byte boundary past its first byte, which says how far on:
// a copy of the rows finds it as far on, where it is read as quickly but for the boundaries.
constexpr size_t kFormSlack = 64;

struct GroupParts {
    const GroupHead* head;
    const PairLevels* levels;
    const PairRow* rows; // `pairs` a picture row
};

GroupParts PartsAt(const uint8_t* at) {
    const uint8_t* form = at + *at;
    const auto* head = reinterpret_cast<const GroupHead*>(form);
    const auto* levels = reinterpret_cast<const PairLevels*>(form + sizeof(GroupHead));
    return {head, levels, reinterpret_cast<const PairRow*>(levels + head->pairs)};
}

} // namespace

size_t GroupFormBytes(const StitchPicture& pic) {
    const int32_t cells = CellsOf(pic);
    if (!cells) return 0;
    const size_t pairs = size_t(PairsOf(pic, cells));
    return kFormSlack + sizeof(GroupHead) +
           pairs * (sizeof(PairLevels) + size_t(pic.height) * sizeof(PairRow));
}

void PrepareGroupForm(const StitchPicture& pic, uint8_t* at) {
    const int32_t cells = CellsOf(pic);
    if (!cells) return;
    const int32_t pairs = PairsOf(pic, cells), cellBytes = pic.width * 3, used = cells * cellBytes;
    const uintptr_t past = reinterpret_cast<uintptr_t>(at + 1);
    uint8_t* form = at + 1 + (kFormSlack - past % kFormSlack) % kFormSlack;
    *at = uint8_t(form - at);
    std::memset(form, 0, GroupFormBytes(pic) - kFormSlack);
    auto* head = reinterpret_cast<GroupHead*>(form);
    head->cells = cells, head->pairs = pairs;
    auto* levels = reinterpret_cast<PairLevels*>(form + sizeof(GroupHead));
    auto* rows = reinterpret_cast<PairRow*>(levels + pairs);
    for (int32_t l = 0; l < used; ++l) {
        const int32_t p = l / kPairBytes, lane = l % kPairBytes / 2, odd = l % 2;
        (odd ? levels[p].odd : levels[p].even)[lane] = uint16_t(l / cellBytes * 4 + l % 3);
        const int32_t x = l % cellBytes / 3;
        for (int32_t r = 0; r < pic.height; ++r) {
            PairRow& row = rows[r * pairs + p];
            const size_t pixel = size_t(r) * size_t(pic.width) + size_t(x);
            (odd ? row.odd : row.even)[lane] =
                uint16_t(pic.pixels[pixel * 3 + size_t(l % 3)] << 8 | 1);
            if (pic.mask[pixel] != kMaskStitch) continue;
            (odd ? row.oddStitch : row.evenStitch) |= 1u << lane;
            row.stitch |= uint64_t(1) << (l % kPairBytes);
        }
    }
}

#if defined(__x86_64__)

namespace {

#define WIDE_TARGET __attribute__((target("avx512bw,avx512vl,bmi2")))

// The colours `take` picks of eight a step apart; the others 0. Words a record of two apart
// are the low halves of eight quadwords.
WIDE_TARGET inline __m256i GatherColours(const uint32_t* colours, int32_t step, __m256i offsets,
                                         __mmask8 take) {
    if (step == 2)
        return _mm512_maskz_cvtepi64_epi32(__mmask8(0xFF), _mm512_maskz_loadu_epi64(take, colours));
    return _mm256_mmask_i32gather_epi32(_mm256_setzero_si256(), take, offsets, colours, 4);
}

// Each channel byte k of the colours as the word k × 257.
WIDE_TARGET inline __m512i LevelWords(__m256i colours) {
    const __m512i words = _mm512_cvtepu8_epi16(colours);
    return _mm512_or_si512(words, _mm512_slli_epi16(words, 8));
}

// The bytes of part p among a group's first n.
WIDE_TARGET inline uint64_t PartBytesUpTo(int32_t n, int32_t p) {
    return _bzhi_u64(~uint64_t(0), uint32_t(std::clamp(n - kPairBytes * p, 0, kPairBytes)));
}

// The bytes of part p among a group's bytes from .. to - 1.
WIDE_TARGET inline uint64_t PartBytes(int32_t from, int32_t to, int32_t p) {
    return PartBytesUpTo(to, p) & ~PartBytesUpTo(from, p);
}

// The stitch-only bits of the `cells` cells from cell k of the row on.
inline uint32_t StitchOnlyBits(const MaskedCellRow& m, int32_t k, int32_t cells) {
    if (!m.stitchOnly) return 0;
    const int32_t at = m.first + k, shift = at % 64;
    uint64_t bits = m.stitchOnly[at / 64] >> shift;
    if (shift + cells > 64) bits |= m.stitchOnly[at / 64 + 1] << (64 - shift);
    return uint32_t(bits) & ((1u << cells) - 1);
}

// A part of a picture row shaded: each lane's level (its own colour's at stitch pixels) times
// its picture word, the even lanes' result bytes moved down and the odd lanes' blended in.
WIDE_TARGET inline __m512i ShadePart(const PairRow& row, const __m512i* own, const __m512i* under) {
    const __m512i even = _mm512_mulhi_epu16(
        _mm512_mask_blend_epi16(row.evenStitch, under[0], own[0]), _mm512_loadu_si512(row.even));
    const __m512i odd = _mm512_mulhi_epu16(_mm512_mask_blend_epi16(row.oddStitch, under[1], own[1]),
                                           _mm512_loadu_si512(row.odd));
    return _mm512_mask_blend_epi8(__mmask64(0xAAAAAAAAAAAAAAAAull), _mm512_srli_epi16(even, 8),
                                  odd);
}

// A group's levels over the lanes of each part: its own colours' and those below.
template <int32_t kPairs> struct GroupLevels { __m512i own[kPairs][2], under[kPairs][2]; };

// The rows of a group of `bytes` bytes a row without stitch-only cells: whole parts stored
// plainly, the last part's bytes by a mask.
template <int32_t kPairs>
WIDE_TARGET inline void ShadeWholeCells(const PairRow* parts, int32_t height, uint8_t* out,
                                        int32_t stride, const GroupLevels<kPairs>& v,
                                        int32_t bytes) {
    const int32_t whole = bytes / kPairBytes;
    const uint64_t tail = PartBytesUpTo(bytes, whole);
    for (int32_t r = 0; r < height; ++r, out += stride, parts += kPairs)
        for (int32_t p = 0; p < kPairs; ++p) {
            if (p < whole)
                _mm512_storeu_si512(out + kPairBytes * p,
                                    ShadePart(parts[p], v.own[p], v.under[p]));
            else if (p == whole && tail)
                _mm512_mask_storeu_epi8(out + kPairBytes * p, tail,
                                        ShadePart(parts[p], v.own[p], v.under[p]));
        }
}

// The rows of a group of `bytes` bytes a row whose `only` cells are stitch-only: their
// see-through bytes left out of the stores.
template <int32_t kPairs>
WIDE_TARGET inline void ShadeMaskedCells(const PairRow* parts, int32_t height, uint8_t* out,
                                         int32_t stride, const GroupLevels<kPairs>& v,
                                         int32_t bytes, int32_t cellBytes, uint32_t only) {
    uint64_t store[kPairs], kept[kPairs] = {};
    for (int32_t p = 0; p < kPairs; ++p)
        store[p] = PartBytes(0, bytes, p);
    for (; only; only &= only - 1) {
        const int32_t k = __builtin_ctz(only);
        for (int32_t p = 0; p < kPairs; ++p)
            kept[p] |= PartBytes(k * cellBytes, (k + 1) * cellBytes, p);
    }
    for (int32_t r = 0; r < height; ++r, out += stride, parts += kPairs)
        for (int32_t p = 0; p < kPairs; ++p) {
            const uint64_t lanes = store[p] & ~(kept[p] & ~parts[p].stitch);
            if (lanes)
                _mm512_mask_storeu_epi8(out + kPairBytes * p, lanes,
                                        ShadePart(parts[p], v.own[p], v.under[p]));
        }
}

// A group of cells a step, their colours gathered and spread over the lanes once for all rows;
// a short last group stores only its own cells. `index` spreads a group's colour words over the
// lanes of each part.
template <int32_t kPairs>
WIDE_TARGET inline void ShadeGroups(const MaskedCellRow& m, const GroupParts& g,
                                    const __m512i (&index)[kPairs][2], int32_t stride) {
    const CellRow& row = m.row;
    const StitchPicture& pic = *row.picture->picture;
    const int32_t cellBytes = pic.width * 3, groupCells = g.head->cells;
    const __m256i offsets =
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(row.step));
    for (int32_t i = 0; i < row.count; i += groupCells) {
        const int32_t cells = std::min(groupCells, row.count - i);
        const __mmask8 take = __mmask8((1u << cells) - 1);
        const size_t c = size_t(i) * size_t(row.step);
        const __m512i ownWords =
            LevelWords(GatherColours(row.colours + c, row.step, offsets, take));
        const __m512i underWords =
            LevelWords(GatherColours(row.belows + c, row.step, offsets, take));
        GroupLevels<kPairs> v;
        for (int32_t p = 0; p < kPairs; ++p)
            for (int32_t h = 0; h < 2; ++h) {
                v.own[p][h] = _mm512_permutexvar_epi16(index[p][h], ownWords);
                v.under[p][h] = _mm512_permutexvar_epi16(index[p][h], underWords);
            }
        uint8_t* out = row.cell + size_t(i) * size_t(cellBytes);
        const int32_t bytes = cells * cellBytes;
        if (const uint32_t only = StitchOnlyBits(m, i, cells))
            ShadeMaskedCells(g.rows, pic.height, out, stride, v, bytes, cellBytes, only);
        else
            ShadeWholeCells(g.rows, pic.height, out, stride, v, bytes);
    }
}

// Rows of pictures of one width share their groups' lane spread.
template <int32_t kPairs>
WIDE_TARGET void ShadeRowsOfGroups(const MaskedCellRow* rows, const uint8_t* const* forms,
                                   int32_t count, int32_t stride) {
    const GroupParts first = PartsAt(forms[0]);
    __m512i index[kPairs][2];
    for (int32_t p = 0; p < kPairs; ++p) {
        index[p][0] = _mm512_loadu_si512(first.levels[p].even);
        index[p][1] = _mm512_loadu_si512(first.levels[p].odd);
    }
    for (int32_t k = 0; k < count; ++k)
        ShadeGroups<kPairs>(rows[k], PartsAt(forms[k]), index, stride);
}

} // namespace

WIDE_TARGET void ShadeGroupsAvx512(const MaskedCellRow* rows, const uint8_t* const* forms,
                                   int32_t count, int32_t stride) {
    switch (PartsAt(forms[0]).head->pairs) {
    case 1:
        return ShadeRowsOfGroups<1>(rows, forms, count, stride);
    case 2:
        return ShadeRowsOfGroups<2>(rows, forms, count, stride);
    default:
        return ShadeRowsOfGroups<3>(rows, forms, count, stride);
    }
}

#endif
