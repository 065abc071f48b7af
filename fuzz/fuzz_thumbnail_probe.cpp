// The browsers' thumbnail probe over a library file and its side-car: the first two bytes
// say where the file's bytes end and the side-car's begin.
#include "file/file_thumbnail.h"
#include "file/trailer_blocks.h"

#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t split = 2 + (size_t(data[0]) | size_t(data[1]) << 8) % (size - 1);
    std::string path = FuzzFolder() + "probe.bmp";
    std::string sideCar = path;
    MakeHdrFileName(sideCar);
    if (!WriteFuzzFile(path, data + 2, split - 2)) return 0;
    if (!WriteFuzzFile(sideCar, data + split, size - split)) return 0;
    ImageBuffer thumbnail;
    if (FindFileThumbnail(path.c_str(), &thumbnail)) FreeImage(&thumbnail);
    return 0;
}
