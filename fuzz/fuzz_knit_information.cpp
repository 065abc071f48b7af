// A Knit Information payload and a .knt side file of any bytes: refused, or taken apart with
// planes inside the payload, indices 2..255 and pictures whose rows are all there; the side
// file never writes outside planes of a fixed size.
#include "support.h"

#include "file/byte_source.h"
#include "knit/knit_pattern_file.h"

#include "platform/bitmap.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KnitInformation k;
    if (DecodeKnitInformation(data, int64_t(size), &k)) {
        int64_t cells = int64_t(k.width) * k.height;
        if (k.width < 1 || k.height < 1 || k.stitchRows < data ||
            k.valueRows + 2 * cells > data + size)
            std::abort();
        if (k.stitches.size() > 254) std::abort();
        for (const KnitBlockStitch& s : k.stitches) {
            if (s.index < 2 || s.index > 255 || s.stitches < 1 || s.stitches > 256) std::abort();
            if (s.small.rows.size() !=
                size_t(BitmapRowBytes(s.small.width, 24)) * size_t(s.small.height))
                std::abort();
        }
    }
    constexpr int32_t kW = 7, kH = 5;
    std::vector<uint8_t> stitch(kW * kH), value(2 * kW * kH);
    ReadKnitTension tension = {};
    MemoryByteSource source(data, int64_t(size));
    DecodeKntFile(&source, kW, kH, stitch.data(), value.data(), &tension);
    if (tension.name[30] != 0) std::abort();
    return 0;
}
