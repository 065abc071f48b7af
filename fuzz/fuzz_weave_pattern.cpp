// A weave pattern file of any bytes: refused, or accepted with counts, sizes and pointers that
// stay inside the tables and inside the bytes read.
#include "support.h"

#include "weave/weave_pattern_file.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WeavePattern p;
    if (!DecodeWeavePattern(data, int64_t(size), &p)) return 0;
    if (p.warpCount < 0 || p.warpCount > kMaxWeaveBands || p.weftCount < 0 ||
        p.weftCount > kMaxWeaveBands || p.structureWidth < 1 || p.structureHeight < 1)
        std::abort();
    if (!(p.warpDensity > 0) || !std::isfinite(p.weftDensity)) std::abort();
    const uint8_t* end = data + size;
    size_t gridSize = size_t(p.structureWidth) * size_t(p.structureHeight);
    if (p.grid < data || p.grid + gridSize > end) std::abort();
    if (p.weftBands + size_t(p.weftCount) * sizeof(WeaveBand) > p.grid) std::abort();
    if (p.structureName[31] != 0) std::abort();
    return 0;
}
