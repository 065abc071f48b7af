// A stitch file or stitch page file of any bytes: refused, or read with sizes in range and
// pictures whose rows are all there.
#include "support.h"

#include "file/byte_source.h"
#include "knit/stitch_file.h"

#include "platform/bitmap.h"

#include <cstdlib>

namespace {

void CheckPicture(const DibPixels& p) {
    if (p.width < 1 || p.width > kStitchDibMaxSide || p.height < 1 || p.height > kStitchDibMaxSide)
        std::abort();
    // The rows must fill exactly height times the byte length of one 24-bit row. The product is
    // taken in size_t, so two large sides cannot wrap a 32-bit result.
    if (p.rows.size() != size_t(BitmapRowBytes(p.width, 24)) * size_t(p.height)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* markers[2][2] = {{kS1StitchMarker, kS2StitchMarker},
                                 {kS1PageStitchMarker, kS2PageStitchMarker}};
    // Both marker pairs are tried on the same bytes, each with a new source and content, so
    // nothing left by one decode reaches the next. A refusal only skips to the next pair.
    for (const auto& pair : markers) {
        MemoryByteSource source(data, int64_t(size));
        StitchFileContent content;
        if (!DecodeStitchFile(&source, pair[0], pair[1], &content)) continue;
        if (content.stitches < 1 || content.stitches > kMaxStitchCells || content.rows < 1 ||
            content.rows > kMaxStitchCells)
            std::abort();
        CheckPicture(content.small);
        CheckPicture(content.large);
        CheckPicture(content.print);
    }
    // The thumbnail block is decoded from its own source, whether or not a pair above was
    // accepted.
    MemoryByteSource source(data, int64_t(size));
    DibPixels thumbnail;
    if (DecodeStitchBlock(&source, kStitchThumbnailMarker, &thumbnail)) CheckPicture(thumbnail);
    return 0;
}
