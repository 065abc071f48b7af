// Explode fed in chunks of random sizes: the first four bytes seed the chunk sizes, the rest
// is the stream. The writer checks that no more comes out than a copy could make.
#include <platform/explode.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Chunks {
    const uint8_t* data;
    size_t size;
    size_t at;
    uint32_t random;
};

unsigned ReadRandomChunk(void* context, const unsigned char** bytes) {
    Chunks& c = *static_cast<Chunks*>(context);
    c.random = c.random * 1103515245u + 12345u;
    size_t n = 1 + (c.random >> 16) % 97;
    if (n > c.size - c.at) n = c.size - c.at;
    *bytes = c.data + c.at;
    c.at += n;
    return unsigned(n);
}

struct Count {
    uint64_t bytes;
    uint64_t limit;
};

int CountBytes(void* context, const unsigned char*, unsigned count) {
    Count& c = *static_cast<Count*>(context);
    c.bytes += count;
    if (count == 0 || count > 4096) std::abort();
    return c.bytes < c.limit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t seed = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                    uint32_t(data[3]) << 24;
    Chunks chunks{data + 4, size - 4, 0, seed};
    // Each bit of input yields at most 519 bytes, so stop runaway output early.
    Count count{0, 1 << 22};
    int result = Explode(ReadRandomChunk, &chunks, CountBytes, &count);
    if (result < EXPLODE_OK || result > EXPLODE_STOPPED_BY_WRITER) std::abort();
    return 0;
}
