// The covered columns of a band of image rows as bits, one word per 64 columns: the union of
// thousands of small runs (the dots of a long stitch line) costs a few word operations per run,
// and comes out merged and in column order without a list of runs or a sort.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

struct RowBits {
    int32_t top, rows;   // the image rows kept
    int32_t left, right; // the columns kept, inclusive
    int32_t words;       // per row
    std::vector<uint64_t> bits;
    // Per row the first and last word written; first > last: none.
    std::vector<int32_t> first, last;
};

// Rows top .. bottom and columns left .. right (inclusive) empty; answers 0 when there is none.
// The words are kept between calls and emptied as they are read.
int BeginRowBits(RowBits* b, int32_t top, int32_t bottom, int32_t left, int32_t right);

// Columns a .. b of row y (a row of the band) marked, cut to the kept columns.
inline void AddRowBitsRun(RowBits* b, int32_t y, int32_t a, int32_t c) {
    a = a < b->left ? b->left : a;
    c = c > b->right ? b->right : c;
    if (c < a) return;
    int32_t row = y - b->top, from = a - b->left, to = c - b->left;
    int32_t w0 = from >> 6, w1 = to >> 6;
    uint64_t* words = b->bits.data() + int64_t(row) * b->words;
    int32_t& first = b->first[size_t(row)];
    int32_t& last = b->last[size_t(row)];
    first = w0 < first ? w0 : first;
    last = w1 > last ? w1 : last;
    uint64_t head = ~0ull << (from & 63), tail = ~0ull >> (63 - (to & 63));
    if (w0 == w1) {
        words[w0] |= head & tail;
        return;
    }
    words[w0] |= head;
    for (int32_t w = w0 + 1; w < w1; ++w)
        words[w] = ~0ull;
    words[w1] |= tail;
}

// Columns x + i of row y (a row of the band) marked for each bit i of word, the bits of columns
// beyond the kept ones dropped first, then laid into one or two words with shifts.
inline void AddRowBitsWord(RowBits* b, int32_t y, int32_t x, uint64_t word) {
    int64_t column = int64_t(x) - b->left;
    if (column < 0) {
        word = -column < 64 ? word >> -column : 0;
        column = 0;
    }
    // The kept columns past the word's first.
    int64_t room = int64_t(b->right) - b->left - column;
    if (room < 63) word = room < 0 ? 0 : word & ~0ull >> (63 - room);
    if (!word) return;
    int32_t high = 63 - std::countl_zero(word);
    int32_t row = y - b->top, w0 = int32_t(column >> 6), w1 = int32_t((column + high) >> 6);
    uint64_t* words = b->bits.data() + int64_t(row) * b->words;
    words[w0] |= word << (column & 63);
    if (w1 != w0) words[w1] |= word >> (64 - (column & 63));
    int32_t& first = b->first[size_t(row)];
    int32_t& last = b->last[size_t(row)];
    first = w0 < first ? w0 : first;
    last = w1 > last ? w1 : last;
}

// f(y, left, right) for every run of marked columns, rows top first, each row's runs left to
// right, runs that touch as one; the rows are left empty.
template <typename F> void TakeRowBitsRuns(RowBits* b, F f) {
    for (int32_t row = 0; row < b->rows; ++row) {
        int32_t& first = b->first[size_t(row)];
        int32_t& last = b->last[size_t(row)];
        uint64_t* words = b->bits.data() + int64_t(row) * b->words;
        int32_t y = b->top + row, start = 0;
        int open = 0;
        for (int32_t w = first; w <= last; ++w) {
            uint64_t x = words[w];
            words[w] = 0;
            int32_t base = b->left + w * 64;
            if (open) {
                if (x == ~0ull) continue;
                int e = std::countr_zero(~x);
                f(y, start, base + e - 1);
                open = 0;
                x &= ~0ull << e;
            }
            while (x) {
                int s = std::countr_zero(x);
                uint64_t zeros = ~x & (~0ull << s);
                if (!zeros) {
                    start = base + s, open = 1;
                    break;
                }
                int e = std::countr_zero(zeros);
                f(y, base + s, base + e - 1);
                x &= ~0ull << e;
            }
        }
        if (open) f(y, start, b->left + last * 64 + 63);
        first = b->words, last = -1;
    }
}

// Every row emptied without reading it, for a caller that took the words themselves.
void EmptyRowBits(RowBits* b);
