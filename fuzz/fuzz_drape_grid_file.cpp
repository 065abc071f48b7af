// A grid file read for a small picture whose size the first two bytes choose: whatever the
// bytes, the staged parts keep their counts inside the model's limits, or none are staged.
#include "support.h"

#include "drape/drape_grid_file.h"
#include "file/byte_source.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    int32_t width = 1 + data[0] % 8, height = 1 + data[1] % 8;
    MemoryByteSource source(data + 2, int64_t(size - 2));
    std::vector<DrapeStagedPart> parts;
    if (!StageDrapeGridFile(&source, width, height, &parts)) {
        if (!parts.empty()) std::abort();
        return 0;
    }
    if (parts.empty() || parts.size() > size_t(DRAPE_MAX_PARTS)) std::abort();
    for (const DrapeStagedPart& p : parts) {
        for (int32_t count : p.edges.counts)
            if (count < 0 || count > DRAPE_POINTS_PER_LINE) std::abort();
        if (p.segments.count < 0 || p.segments.count > DRAPE_MAX_SEGMENTS) std::abort();
        if ((p.grid != nullptr) != (p.columns != 0)) std::abort();
        if (p.grid &&
            (p.columns > DRAPE_MAX_GRID_CELLS || p.rows < 1 || p.rows > DRAPE_MAX_GRID_CELLS))
            std::abort();
    }
    FreeDrapeStagedParts(&parts);
    return 0;
}
