// The drawing file reader and its preview over bytes held in memory.
#include "file/drawing_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryByteSource source(data, int64_t(size));
    ImageBuffer image;
    int stopped = 0;
    uint16_t status = 0;
    ReadDrawingFile(&source, &image, nullptr, &stopped, &status);
    FreeImage(&image);
    MemoryByteSource again(data, int64_t(size));
    if (ReadDrawingFileThumbnail(&again, &image)) FreeImage(&image);
    return 0;
}
