// The imaging kit's readers over any bytes: the header read, then the 24-bit load. The
// input's size picks the file's extension, so the coders chosen by extension for files
// without a signature are reached too.
#include "support.h"

#include <platform/imaging.h>

#include <cstdlib>
#include <iterator>

namespace {

const char* const kExtensions[] = {"", ".tga", ".pct", ".ico", ".mac", ".wpg", ".wmf"};

struct RowCount {
    int64_t rows = 0;
};

// The calls of one load add up to at most the picture's height.
int CountRows(void* user, int32_t rows, int32_t height) {
    auto* count = static_cast<RowCount*>(user);
    count->rows += rows;
    if (rows <= 0 || count->rows > height) std::abort();
    return 1;
}

} // namespace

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
    const std::string path = FuzzFolder() + "picture" + kExtensions[size % std::size(kExtensions)];
    if (!WriteFuzzFile(path, data, size)) return 0;
    ImageFileInfo info;
    ReadImageFileInfo(path.c_str(), &info);
    ImageBuffer image;
    RowCount count;
    if (LoadImageBgr24(path.c_str(), &image, CountRows, &count) == IMAGING_OK &&
        (image.width <= 0 || image.height <= 0 || !image.bits || count.rows != image.height))
        std::abort();
    FreeImage(&image);
    return 0;
}
