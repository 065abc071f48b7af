// Reading a vector image file: every pattern-layer block, the objects' raster and the frame
// shape, over bytes held in memory. Whatever was read is freed again.
#include "drawarea/image_buffers.h"
#include "layer/vector_file.h"

#include "platform/app.h"

#include <cstdlib>

namespace {

void StartOnce() {
    static bool started = [] {
        static int argc = 1;
        static char name[] = "fuzz_vector_image_file";
        static char* argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return PlatformInit(argc, argv);
    }();
    if (!started) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    g_ImageWidth = 200;
    g_ImageHeight = 120;
    MemoryByteSource source(data, int64_t(size));
    LoadVectorImageSource(&source);
    FreeLoadedLayers();
    return 0;
}
