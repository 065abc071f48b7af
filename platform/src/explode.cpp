/*
 * Expands a stream of literals and back-references, pulling input through one callback and pushing
 * output through another. Explode checks the two header bytes, then ExplodeBody reads items until
 * the end code, each a flag bit followed by a literal or a length and distance. All reading goes
 * through one bit buffer, and all output through a 4096-byte ring that is both the write buffer
 * and the dictionary for copies. The Exploder carries this state between the helpers, so they must
 * run in stream order.
 */
#include "platform/explode.h"

#include <cstdint>

namespace {

constexpr int kMaxCodeBits = 13;
constexpr unsigned kWindowSize = 4096; // the largest dictionary
// The last length symbol with all eight extra bits set, 264 + 255, so the longest real copy is 518
// bytes.
constexpr unsigned kEndOfStreamLength = 519;

// The fixed code lengths of the format, in symbol order. Codes are canonical (shorter codes
// first, equal lengths in symbol order) and travel in the stream with every bit inverted.
constexpr uint8_t kLiteralCodeBits[256] = {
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
constexpr uint8_t kLengthCodeBits[16] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
constexpr uint8_t kDistanceCodeBits[64] = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, //
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, //
    7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,       //
};
// A length is the base plus the extra bits: symbol 8 has base 10 and one extra bit, covering 10
// and 11, and symbol 9 starts at 12.
constexpr uint16_t kLengthBase[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
constexpr uint8_t kLengthExtraBits[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

struct HuffmanCode {
    uint16_t countOfLength[kMaxCodeBits + 1] = {};
    uint16_t symbols[256] = {}; // ordered by code
};

// A counting sort by code length. It keeps symbol order within a length, which is the order
// canonical codes are assigned in, so Decode needs no stored codes.
HuffmanCode BuildCode(const uint8_t* bits, int symbolCount) {
    HuffmanCode code;
    for (int s = 0; s < symbolCount; ++s)
        ++code.countOfLength[bits[s]];
    // next[n] is the place of the first symbol with an n-bit code. For the length code, one 2-bit
    // and three 3-bit codes give next[3] = 1 and next[4] = 4. The loop below also fills the entry
    // past the longest length, hence the extra slot.
    uint16_t next[kMaxCodeBits + 2] = {};
    for (int length = 1; length <= kMaxCodeBits; ++length)
        next[length + 1] = uint16_t(next[length] + code.countOfLength[length]);
    for (int s = 0; s < symbolCount; ++s)
        code.symbols[next[bits[s]]++] = uint16_t(s);
    return code;
}

struct Codes {
    HuffmanCode literal = BuildCode(kLiteralCodeBits, 256);
    HuffmanCode length = BuildCode(kLengthCodeBits, 16);
    HuffmanCode distance = BuildCode(kDistanceCodeBits, 64);
};

struct Exploder {
    ExplodeReadFn read = nullptr;
    void* readContext = nullptr;
    ExplodeWriteFn write = nullptr;
    void* writeContext = nullptr;
    // Points into the reader's own buffer, which must stay valid until the next read.
    const unsigned char* input = nullptr;
    unsigned inputLeft = 0;
    // Bits fetched but not yet used, the next one lowest; bitCount says how many are valid.
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    unsigned char window[kWindowSize];
    unsigned windowFill = 0;
    // Counts past the ring's size, so CopyMatch can tell how much history really exists.
    uint64_t totalOut = 0;
};

// Asks the reader for more only when the last piece is used up; an empty piece or a null pointer
// counts as the end of input.
int NextByte(Exploder& e, unsigned* byte) {
    if (e.inputLeft == 0) {
        e.inputLeft = e.read(e.readContext, &e.input);
        if (e.inputLeft == 0 || !e.input) return 0;
    }
    *byte = *e.input++;
    --e.inputLeft;
    return 1;
}

// Answers 1 and the next count bits (at most 16), first stream bit lowest.
int ReadBits(Exploder& e, int count, unsigned* value) {
    // Bytes are fetched only when needed. At most 15 bits are waiting when one is added, so the
    // buffer never holds more than 23. A count of 0 reads nothing and gives 0, as lengths without
    // extra bits need.
    while (e.bitCount < count) {
        unsigned byte;
        if (!NextByte(e, &byte)) return 0;
        e.bitBuffer |= uint32_t(byte) << e.bitCount;
        e.bitCount += 8;
    }
    *value = e.bitBuffer & ((1u << count) - 1);
    e.bitBuffer >>= count;
    e.bitCount -= count;
    return 1;
}

// Walks the canonical code one bit at a time: first is the lowest code of the current length and
// index the place of its symbol. With the length code, stream bits 0, 1, 1 invert to 100; at
// length 3 first is 2 and index is 1, so 4 - 2 = 2 picks symbols[3], a length of 5.
int Decode(Exploder& e, const HuffmanCode& h, unsigned* symbol) {
    unsigned code = 0, first = 0, index = 0;
    for (int length = 1; length <= kMaxCodeBits; ++length) {
        unsigned bit;
        if (!ReadBits(e, 1, &bit)) return 0;
        code |= bit ^ 1;
        unsigned count = h.countOfLength[length];
        if (code - first < count) {
            *symbol = h.symbols[index + code - first];
            return 1;
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return 0; // unreachable: the fixed codes are complete
}

// Leaves windowFill alone, so PutByte resets it; an empty window does not reach the writer.
int FlushWindow(Exploder& e) {
    if (e.windowFill == 0) return 1;
    int goOn = e.write(e.writeContext, e.window, e.windowFill);
    return goOn != 0;
}

// The window is a ring: once it is handed to the writer, it is overwritten from its start,
// while its old bytes remain the dictionary that copies reach back into.
int PutByte(Exploder& e, unsigned char byte) {
    e.window[e.windowFill++] = byte;
    ++e.totalOut;
    if (e.windowFill < kWindowSize) return 1;
    int goOn = FlushWindow(e);
    e.windowFill = 0;
    return goOn;
}

int CopyMatch(Exploder& e, unsigned distance, unsigned length) {
    // Checked before any byte is copied, so a copy cannot read window bytes that were not yet
    // written.
    if (distance > e.totalOut) return EXPLODE_DISTANCE_TOO_FAR;
    // Steps back around the ring: with windowFill 10, a distance of 20 starts at 4086.
    unsigned from = (e.windowFill + kWindowSize - distance) % kWindowSize;
    // One byte at a time, because source and destination may overlap: distance 1 and length 5
    // repeat the last byte five times. At distance 4096 each old byte is read just before it is
    // overwritten.
    for (unsigned i = 0; i < length; ++i) {
        if (!PutByte(e, e.window[from])) return EXPLODE_STOPPED_BY_WRITER;
        from = (from + 1) % kWindowSize;
    }
    return EXPLODE_OK;
}

// Answers the match length, kEndOfStreamLength at the end, or 0 when the input ran dry.
unsigned ReadLength(Exploder& e, const Codes& codes) {
    // The shortest length is 2, which leaves 0 free to report the end of input.
    unsigned symbol, extra;
    if (!Decode(e, codes.length, &symbol)) return 0;
    if (!ReadBits(e, kLengthExtraBits[symbol], &extra)) return 0;
    return kLengthBase[symbol] + extra;
}

// Answers 0 when the input ran dry.
unsigned ReadDistance(Exploder& e, const Codes& codes, unsigned length, int dictionaryBits) {
    // Two-byte copies carry only two low bits and so reach back at most 256 bytes. Longer ones
    // reach 4096 with six bits, exactly the window.
    int lowBits = length == 2 ? 2 : dictionaryBits;
    unsigned high, low;
    if (!Decode(e, codes.distance, &high)) return 0;
    if (!ReadBits(e, lowBits, &low)) return 0;
    // The added 1 keeps 0 free for failure: high 3 and low 5 with four low bits give 48 + 5 + 1 =
    // 54.
    return (high << lowBits) + low + 1;
}

int ExplodeBody(Exploder& e, int codedLiterals, int dictionaryBits) {
    // Built on the first call and shared by later ones; nothing changes it afterwards.
    static const Codes codes;
    for (;;) {
        unsigned isMatch;
        if (!ReadBits(e, 1, &isMatch)) return EXPLODE_INPUT_ENDED;
        if (!isMatch) {
            unsigned literal;
            int ok = codedLiterals ? Decode(e, codes.literal, &literal) : ReadBits(e, 8, &literal);
            if (!ok) return EXPLODE_INPUT_ENDED;
            if (!PutByte(e, (unsigned char)literal)) return EXPLODE_STOPPED_BY_WRITER;
            continue;
        }
        unsigned length = ReadLength(e, codes);
        if (length == 0) return EXPLODE_INPUT_ENDED;
        // Must be tested before the distance is read, since the end code has none.
        if (length == kEndOfStreamLength) return EXPLODE_OK;
        unsigned distance = ReadDistance(e, codes, length, dictionaryBits);
        if (distance == 0) return EXPLODE_INPUT_ENDED;
        int result = CopyMatch(e, distance, length);
        if (result != EXPLODE_OK) return result;
    }
}

} // namespace

int Explode(ExplodeReadFn read, void* readContext, ExplodeWriteFn write, void* writeContext) {
    Exploder e;
    e.read = read;
    e.readContext = readContext;
    e.write = write;
    e.writeContext = writeContext;
    unsigned literalCoding, dictionaryBits;
    if (!ReadBits(e, 8, &literalCoding) || !ReadBits(e, 8, &dictionaryBits))
        return EXPLODE_INPUT_ENDED;
    if (literalCoding > 1) return EXPLODE_BAD_LITERAL_CODING;
    // The value is the number of low distance bits: 4, 5 or 6 for a reach of 1024, 2048 or 4096
    // bytes.
    if (dictionaryBits < 4 || dictionaryBits > 6) return EXPLODE_BAD_DICTIONARY;
    int result = ExplodeBody(e, int(literalCoding), int(dictionaryBits));
    // Full windows were written along the way, and this hands over the remainder. On a failure the
    // bytes still in the window are not delivered.
    if (result == EXPLODE_OK && !FlushWindow(e)) return EXPLODE_STOPPED_BY_WRITER;
    return result;
}
