// A layer file of any bytes: refused whole, or read into at most twelve loaded layers whose
// bits, bounds and sizes agree and stay inside the image.
#include "support.h"

#include "drawarea/image_buffers.h"
#include "layer/layer_files.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("MAGICK_AREA_LIMIT", "16MP", 1);
    setenv("MAGICK_MEMORY_LIMIT", "256MiB", 1);
    setenv("MAGICK_MAP_LIMIT", "512MiB", 1);
    setenv("MAGICK_DISK_LIMIT", "256MiB", 1);
    g_ImageWidth = 64;
    g_ImageHeight = 48;
    static ImageInfoBlock info;
    WriteImageHeader(&info);
    g_ImageInfo = &info;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzFolder() + "layers.lyr";
    if (!WriteFuzzFile(path, data, size)) return 0;
    const char* reason = nullptr;
    int refused = ReadLayerFileLayers(path.c_str(), nullptr, &reason);
    const LoadedLayerSet& set = g_LoadedLayerSet;
    if (refused && (set.loadedCount != 0 || !reason)) std::abort();
    if (set.loadedCount < 0 || set.loadedCount > kMaxLayerFileBlocks) std::abort();
    for (int32_t i = 0; i < set.loadedCount; ++i) {
        const LayerRecord& l = set.layers[i];
        const Rect& b = l.bounds;
        if (!l.bits || !l.info || b.left < 0 || b.top < 0 || b.right > g_ImageWidth ||
            b.bottom > g_ImageHeight || b.right <= b.left || b.bottom <= b.top ||
            l.info->header.width != b.right - b.left || l.info->header.height != b.bottom - b.top)
            std::abort();
        if (l.index < 0 || l.index >= kLayerSlots) std::abort();
    }
    FreeLoadedLayerSet();
    return 0;
}
