// The imaging kit's readers over any bytes: the header read, then the 24-bit load.
#include "support.h"

#include <platform/imaging.h>

#include <cstdlib>

// Read by ImageMagick when the kit first starts it, and never raised by the kit: a claimed
// size stays far below the run's memory limit, pixel cache included.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("MAGICK_AREA_LIMIT", "16MP", 1);
    setenv("MAGICK_MEMORY_LIMIT", "256MiB", 1);
    setenv("MAGICK_MAP_LIMIT", "512MiB", 1);
    setenv("MAGICK_DISK_LIMIT", "256MiB", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzFolder() + "picture";
    if (!WriteFuzzFile(path, data, size)) return 0;
    ImageFileInfo info;
    ReadImageFileInfo(path.c_str(), &info);
    ImageBuffer image;
    if (LoadImageBgr24(path.c_str(), &image) == IMAGING_OK &&
        (image.width <= 0 || image.height <= 0 || !image.bits))
        std::abort();
    FreeImage(&image);
    return 0;
}
