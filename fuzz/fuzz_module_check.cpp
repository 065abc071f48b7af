// The check that stands between a library file and the system loader, over any bytes.
#include <platform/module.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* reason = nullptr;
    int sound = CheckElfImage(data, size, &reason);
    // Every refusal says why; a sound image has nothing to say.
    if (sound != (reason == nullptr)) std::abort();
    return 0;
}
