// A weave structure library file of any bytes: refused, or accepted with a grid exactly as large
// as its width and height, each cell the last stored copy of its row.
#include "support.h"

#include "weave/weave_structure_file.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WeaveStructureGrid grid;
    if (!DecodeWeaveStructure(data, int64_t(size), &grid)) return 0;
    if (grid.width < 1 || grid.height < 1) std::abort();
    size_t w = size_t(grid.width), h = size_t(grid.height);
    if (grid.cells.size() != w * h || size != 8 + h * w * w) std::abort();
    for (size_t r = 0; r < h; ++r)
        if (std::memcmp(&grid.cells[r * w], data + 8 + r * w * w + (w - 1) * w, w) != 0)
            std::abort();
    return 0;
}
