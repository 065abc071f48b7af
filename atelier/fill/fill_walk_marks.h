// The fill walks' sweeps over a row of run marks: finding a mark, clearing marks.
#pragma once

#include "fill/fill_engine.h"

#include "platform/pixel_rows.h"

#include <cstdint>

// The first x in from..to whose mark has `bit`, else to + 1.
inline int32_t FindMarkedPixel(const uint8_t* marks, int32_t from, int32_t to, uint8_t bit) {
    if (from > to) return from;
    return from + int32_t(FindMarkedByte(marks + from, size_t(to - from + 1), bit));
}

// Clears the run marks of marks[from..to].
inline void ClearRunMarks(uint8_t* marks, int32_t from, int32_t to) {
    for (int32_t x = from; x <= to; ++x)
        marks[x] &= uint8_t(~kRunMarks);
}

// Clears the run marks from `from` up to the first end mark in from..to, which it keeps; answers
// that mark's x, else to + 1 with every mark of the range cleared.
inline int32_t ClearToEndMark(uint8_t* marks, int32_t from, int32_t to) {
    int32_t end = FindMarkedPixel(marks, from, to, kRunEndMark);
    ClearRunMarks(marks, from, end - 1);
    return end;
}
