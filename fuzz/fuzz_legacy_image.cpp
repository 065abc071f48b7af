// The legacy image reader over bytes held in memory.
#include "file/legacy_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryByteSource source(data, int64_t(size));
    ImageBuffer image;
    if (ReadLegacyImage(&source, &image)) FreeImage(&image);
    return 0;
}
