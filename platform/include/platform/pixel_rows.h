// The program's pixel-row kernels: the loops that every tool, preview and transform runs over
// rows of pixels. Each has a plain form and at most one AVX2 form; the form this processor runs
// is chosen once. Pixels are three bytes (blue, green, red) unless a word is named; a colour is
// 0x00RRGGBB, its low byte the first in memory. A kernel reads and writes only the bytes its
// arguments name, so a span may end at the end of its buffer, unless it says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

// Fraction bits of the fixed-point coordinates lineOffsets24 steps.
constexpr int kLineFractionBits = 24;

struct PixelRowKernels {
    const char* name;
    // dst[0 .. count) pixels become `colour`.
    void (*fill24)(uint8_t* dst, size_t count, uint32_t colour);
    // `bytes` bytes copied into memory that is not read again soon (undo copies): long spans
    // bypass the caches, so the copy neither reads its target first nor pushes the caller's
    // working rows out. The spans do not overlap.
    void (*copy)(uint8_t* dst, const uint8_t* src, size_t bytes);
    // Pixel i of src copied to dst where plane[i] has one of `bits`.
    void (*copyMarked24)(uint8_t* dst, const uint8_t* src, const uint8_t* plane, uint8_t bits,
                         size_t count);
    // Pixel i of src copied to dst where it is not the `transparent` colour (a layer's ground).
    void (*copyOpaque24)(uint8_t* dst, const uint8_t* src, size_t count, uint32_t transparent);
    // The bits of word i of src where select[i] has them set, those of dst elsewhere.
    void (*copySelected)(uint32_t* dst, const uint32_t* src, const uint32_t* select, size_t count);
    // out[i] = (a[i] (100 - weight) + b[i] weight) / 100, rounded down, weight 0 .. 100; out may
    // be a or b.
    void (*blend)(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t bytes, int32_t weight);
    // dst pixel i = the src pixel at byte offset offsets[i]. Each pixel may be read as a 4-byte
    // word: the byte after every source pixel must be readable.
    void (*gather24)(uint8_t* dst, const uint8_t* src, const int32_t* offsets, size_t count);
    // offsets[i] = 3 (⌊u_i⌋ - ⌊v_i⌋ width), the byte offsets of the pixels along a line stepped
    // in fixed point: u_i = u + i du and v_i = v + i dv with kLineFractionBits fraction bits,
    // which the caller keeps within 32 bits. Answers whether some u_i or v_i lies within
    // `margin` of a whole number ((x + margin) mod 2^kLineFractionBits < 2 margin), where
    // another rounding of the line might give other pixels.
    int (*lineOffsets24)(int32_t* offsets, size_t count, int32_t u, int32_t v, int32_t du,
                         int32_t dv, int32_t width, int32_t margin);
    // dst word i = high | the colour of src pixel i.
    void (*spread24)(uint32_t* dst, const uint8_t* src, size_t count, uint32_t high);
    // dst pixel i = the low three bytes of src word i.
    void (*pack24)(uint8_t* dst, const uint32_t* src, size_t count);
    // The first i below count with marks[i] & bits, else count.
    size_t (*findMarked)(const uint8_t* marks, size_t count, uint8_t bits);
    // dst[i] = table[src[i]]; dst may be src.
    void (*shade)(uint8_t* dst, const uint8_t* src, size_t bytes, const uint8_t table[256]);
    // out[i] = ⌊k × values[i] / 255⌋, the level k taking the bits of own[i] where picks[i] has
    // them set and those of under[i] elsewhere (a yarn's levels over a grey picture); out
    // overlaps none of the inputs.
    void (*shadePicked)(uint8_t* out, const uint8_t* own, const uint8_t* under,
                        const uint8_t* picks, const uint8_t* values, size_t bytes);
};

// The forms this processor runs, the plain one first; count receives their number.
const PixelRowKernels* AvailablePixelRowKernels(int* count);
// The fastest of them, chosen once.
const PixelRowKernels& ChosenPixelRowKernels();

inline void FillRow24(uint8_t* dst, size_t count, uint32_t colour) {
    ChosenPixelRowKernels().fill24(dst, count, colour);
}
inline void CopyRowBypassingCaches(uint8_t* dst, const uint8_t* src, size_t bytes) {
    ChosenPixelRowKernels().copy(dst, src, bytes);
}
inline void CopyMarkedRow24(uint8_t* dst, const uint8_t* src, const uint8_t* plane, uint8_t bits,
                            size_t count) {
    ChosenPixelRowKernels().copyMarked24(dst, src, plane, bits, count);
}
inline void CopyOpaqueRow24(uint8_t* dst, const uint8_t* src, size_t count, uint32_t transparent) {
    ChosenPixelRowKernels().copyOpaque24(dst, src, count, transparent);
}
inline void CopySelectedRow(uint32_t* dst, const uint32_t* src, const uint32_t* select,
                            size_t count) {
    ChosenPixelRowKernels().copySelected(dst, src, select, count);
}
inline void BlendRows(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t bytes,
                      int32_t weight) {
    ChosenPixelRowKernels().blend(out, a, b, bytes, weight);
}
inline void GatherRow24(uint8_t* dst, const uint8_t* src, const int32_t* offsets, size_t count) {
    ChosenPixelRowKernels().gather24(dst, src, offsets, count);
}
inline int LineOffsets24(int32_t* offsets, size_t count, int32_t u, int32_t v, int32_t du,
                         int32_t dv, int32_t width, int32_t margin) {
    return ChosenPixelRowKernels().lineOffsets24(offsets, count, u, v, du, dv, width, margin);
}
inline void SpreadRow24(uint32_t* dst, const uint8_t* src, size_t count, uint32_t high) {
    ChosenPixelRowKernels().spread24(dst, src, count, high);
}
inline void PackRow24(uint8_t* dst, const uint32_t* src, size_t count) {
    ChosenPixelRowKernels().pack24(dst, src, count);
}
inline size_t FindMarkedByte(const uint8_t* marks, size_t count, uint8_t bits) {
    return ChosenPixelRowKernels().findMarked(marks, count, bits);
}
inline void ShadeRow(uint8_t* dst, const uint8_t* src, size_t bytes, const uint8_t table[256]) {
    ChosenPixelRowKernels().shade(dst, src, bytes, table);
}
// Asks the caches for the pixels at src + offsets[i] + ahead, which a later pass reads: a hint
// that reads nothing, so the addresses need not lie in any buffer.
inline void PrefetchPixels(const uint8_t* src, const int32_t* offsets, size_t count,
                           ptrdiff_t ahead) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(src) + uintptr_t(ahead);
    for (size_t i = 0; i < count; ++i)
        __builtin_prefetch(reinterpret_cast<const void*>(base + uintptr_t(intptr_t(offsets[i]))));
}
// Asks the caches for bytes [row, row + bytes), which a later pass reads and writes at
// scattered places: a hint that reads nothing.
inline void PrefetchRow(const uint8_t* row, size_t bytes) {
    for (size_t i = 0; i < bytes; i += 64)
        __builtin_prefetch(row + i, 1);
}
inline void ShadePickedRow(uint8_t* out, const uint8_t* own, const uint8_t* under,
                           const uint8_t* picks, const uint8_t* values, size_t bytes) {
    ChosenPixelRowKernels().shadePicked(out, own, under, picks, values, bytes);
}
