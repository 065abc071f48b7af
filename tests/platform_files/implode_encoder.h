// A test-only implode encoder: literals (uncoded or with the fixed ASCII code) and greedy
// copies found by a plain search, so the tests can make streams of every coding and
// dictionary size. It keeps its own copy of the format's code lengths, written out from the
// published format, so a slip in the decoder's tables shows up as a mismatch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace implode_test {

// Indexed by byte value. Only code lengths are kept, because PutSymbol derives the codes from
// them; they run from 4 bits for a space to 13, the limit of its loop.
inline const uint8_t kLiteralBits[256] = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12, //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12, //
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,  //
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11, //
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,  //
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,  //
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,  //
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12, //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, //
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13, //
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, //
};
inline const uint8_t kLengthBits[16] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
// Code lengths for the upper six bits of distance - 1; PutCopy writes the remaining low bits
// plainly after the code.
inline const uint8_t kDistanceBits[64] = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
};
// Symbol s covers the lengths from kLengthBase[s] to kLengthBase[s] + 2^kLengthExtra[s] - 1, so
// symbol 8 means 10 or 11 and symbol 15 means 264 to 519.
inline const unsigned kLengthBase[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
inline const unsigned kLengthExtra[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

// Between calls buffer holds the count pending bits, fewer than eight; full bytes move to bytes at
// once.
struct BitWriter {
    std::string bytes;
    uint32_t buffer = 0;
    int count = 0;
    void Put(unsigned value, int bits) { // first bit lowest
        // Zero bits write nothing, which PutLength relies on for symbols 0 to 7, as they have no
        // extra bits.
        for (int i = 0; i < bits; ++i) {
            buffer |= ((value >> i) & 1u) << count;
            if (++count == 8) {
                bytes += char(buffer);
                buffer = 0;
                count = 0;
            }
        }
    }
    std::string Finish() {
        // The last byte's unused high bits stay zero. No Put may follow, since buffer keeps its
        // bits.
        if (count) bytes += char(buffer);
        count = 0;
        return bytes;
    }
};

// Canonical codes: shorter first, equal lengths in symbol order; sent MSB first, inverted.
inline void PutSymbol(BitWriter& w, const uint8_t* bits, int symbolCount, int symbol) {
    // Walks the codes in order until it meets the symbol. With kLengthBits, symbol 0 gets 00; the
    // next code, 01, is shifted to 010 for symbol 1, which goes out inverted as 101.
    unsigned code = 0;
    for (int length = 1; length <= 13; ++length) {
        for (int s = 0; s < symbolCount; ++s) {
            if (bits[s] != length) continue;
            if (s == symbol) {
                // Put sends the lowest bit first, so the code goes out one bit a call to get its
                // highest bit first.
                for (int i = length - 1; i >= 0; --i)
                    w.Put(((code >> i) & 1u) ^ 1u, 1);
                return;
            }
            ++code;
        }
        code <<= 1;
    }
}

inline void PutLength(BitWriter& w, unsigned length) {
    // Finds the largest base not above length, which must be at least 2 for the search to stop.
    // Length 20 gives symbol 10 (base 16) and the value 4 in three extra bits.
    int symbol = 15;
    while (kLengthBase[symbol] > length)
        --symbol;
    PutSymbol(w, kLengthBits, 16, symbol);
    w.Put(length - kLengthBase[symbol], int(kLengthExtra[symbol]));
}

inline void PutCopy(BitWriter& w, unsigned length, unsigned distance, int dictionaryBits) {
    w.Put(1, 1);
    PutLength(w, length);
    // A copy of two bytes has only two low distance bits, so it reaches back 256 bytes at most.
    // Otherwise, with dictionaryBits 4, distance 300 gives d = 299: symbol 18, low bits 11.
    int lowBits = length == 2 ? 2 : dictionaryBits;
    unsigned d = distance - 1;
    PutSymbol(w, kDistanceBits, 64, int(d >> lowBits));
    w.Put(d & ((1u << lowBits) - 1), lowBits);
}

// dictionaryBits 4, 5 or 6 (1024, 2048, 4096); copies of 3 to 518 bytes when allowCopies.
inline std::string Implode(const std::string& data, int coded, int dictionaryBits,
                           bool allowCopies = true) {
    BitWriter w;
    w.Put(unsigned(coded), 8);
    w.Put(unsigned(dictionaryBits), 8);
    // The 64 distance symbols times 2^dictionaryBits low values: 1024 bytes for 4.
    size_t window = size_t(64) << dictionaryBits;
    for (size_t at = 0; at < data.size();) {
        size_t bestLength = 0, bestDistance = 0;
        // Nearest distance first, and only a longer match replaces the best, so ties keep the
        // shorter distance.
        for (size_t d = 1; allowCopies && d <= window && d <= at; ++d) {
            size_t n = 0;
            // The source may run into the copy itself: "aaaa" becomes one literal and a copy of 3
            // at distance 1. The cap is 518 because length 519 ends the stream.
            while (n < 518 && at + n < data.size() && data[at + n] == data[at - d + n])
                ++n;
            if (n > bestLength) bestLength = n, bestDistance = d;
        }
        if (bestLength >= 3) {
            PutCopy(w, unsigned(bestLength), unsigned(bestDistance), dictionaryBits);
            at += bestLength;
            continue;
        }
        w.Put(0, 1);
        unsigned char c = (unsigned char)data[at++];
        if (coded)
            PutSymbol(w, kLiteralBits, 256, c);
        else
            w.Put(c, 8);
    }
    // The end mark is a copy flag and length 519 (symbol 15, extra bits 255), with no distance
    // after it.
    w.Put(1, 1);
    PutLength(w, 519);
    return w.Finish();
}

} // namespace implode_test
