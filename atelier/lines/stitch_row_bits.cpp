/*
 * Shapes a bitmap of 64-column words per row and empties it by zeroing only the words between each
 * row's first and last marks.
 */
#include "lines/stitch_row_bits.h"

#include <algorithm>

int BeginRowBits(RowBits* b, int32_t top, int32_t bottom, int32_t left, int32_t right) {
    if (bottom < top || right < left) return 0;
    b->top = top, b->rows = bottom - top + 1;
    b->left = left, b->right = right;
    // Columns 0 to 63 take one word, 0 to 64 two.
    b->words = (right - left) / 64 + 1;
    size_t size = size_t(b->rows) * size_t(b->words);
    // Every word read is emptied, so what the vector holds is all zero whatever its last shape.
    if (b->bits.size() < size) b->bits.resize(size, 0);
    b->first.assign(size_t(b->rows), b->words);
    b->last.assign(size_t(b->rows), -1);
    return 1;
}

// Run this before BeginRowBits sets another shape, since the current rows and words locate what to
// zero.
void EmptyRowBits(RowBits* b) {
    for (int32_t row = 0; row < b->rows; ++row) {
        int32_t& first = b->first[size_t(row)];
        int32_t& last = b->last[size_t(row)];
        if (first <= last) {
            uint64_t* words = b->bits.data() + int64_t(row) * b->words;
            std::fill(words + first, words + last + 1, 0);
        }
        first = b->words, last = -1;
    }
}
