// A layer file of any bytes: refused whole, or read into at most twelve loaded layers whose
// bits, bounds and sizes agree and stay inside the image. Whatever was read is freed again.
#include "support.h"

#include "drawarea/image_buffers.h"
#include "layer/layer_files.h"

#include "platform/app.h"

#include <cstdlib>

namespace {

void StartOnce() {
    static bool started = [] {
        static int argc = 1;
        static char name[] = "fuzz_layer_file";
        static char* argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return PlatformInit(argc, argv);
    }();
    if (!started) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    g_ImageWidth = 64;
    g_ImageHeight = 48;
    const std::string path = FuzzFolder() + "layers.lyr";
    if (!WriteFuzzFile(path, data, size)) return 0;
    int refused = ReadLayerFileLayers(path.c_str());
    const LoadedLayerSet& set = g_LoadedLayers;
    if ((refused && set.loaded != 0) || set.loaded < 0 || set.loaded > kLayerSlots) std::abort();
    for (int32_t i = 0; i < set.loaded; ++i) {
        const LayerRecord& l = set.records[i];
        const Rect& b = l.bounds;
        if (!l.bits || !l.info || b.left < 0 || b.top < 0 || b.right > g_ImageWidth ||
            b.bottom > g_ImageHeight || b.right <= b.left || b.bottom <= b.top ||
            l.info->header.width != b.right - b.left || l.info->header.height != b.bottom - b.top ||
            l.index < 0 || l.index >= kLayerSlots)
            std::abort();
    }
    FreeLoadedLayerSet(&g_LoadedLayers);
    return 0;
}
