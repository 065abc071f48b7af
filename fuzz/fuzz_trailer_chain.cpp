// The trailer chain walk with both blocks of the saved images, and the side-car thumbnail,
// all over the same bytes held in memory.
#include "file/trailer_blocks.h"
#include "file/window_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryByteSource source(data, int64_t(size));
    ImageBuffer thumbnail;
    if (ReadHeaderThumbnail(&source, &thumbnail)) FreeImage(&thumbnail);
    WindowShape shape;
    if (ReadWindowBlock(&source, &shape)) FreeWindowShape(&shape);
    TrailerRecord record;
    FindTrailerBlock(&source, "Weave Pattern Information", &record);
    if (ReadHdrSideCarThumbnail(&source, &thumbnail)) FreeImage(&thumbnail);
    return 0;
}
