// The backward walk of the trailer chain that finds pattern-layer blocks, alone: from every
// offset it reaches, into a set whose next slot the first byte chooses (some outside it).
#include "layer/pattern_layer_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    LoadedLayerSet set = {};
    set.nextSlot = int32_t(data[0] % 16) - 2;
    MemoryByteSource source(data + 1, int64_t(size - 1));
    int64_t offset = 0;
    TrailerRecord trailer;
    // Each find either moves the offset on or ends the walk.
    for (int i = 0; i < 64; ++i) {
        int64_t before = offset;
        if (FindTrailerBlockFrom(&source, kPatternLayerMarker, &trailer, &offset, &set) !=
                kBlockRead ||
            offset == before)
            break;
        if (set.nextSlot >= 0 && set.nextSlot < kLayerSlots - 1) ++set.nextSlot;
    }
    FreeLoadedLayerSet(&set);
    return 0;
}
