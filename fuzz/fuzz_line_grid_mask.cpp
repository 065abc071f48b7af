// The alignment-line mask read from the bytes for a small image whose size the first two
// bytes choose; a file of another length must leave the flags untouched.
#include "support.h"

#include "drawarea/image_buffers.h"
#include "shell/line_grid_mask.h"
#include "shell/user_settings.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    SetProgramDir(FuzzFolder().c_str());
    g_ImageWidth = 1 + data[0] % 64;
    g_ImageHeight = 1 + data[1] % 64;
    AllocAlignFlags();
    WriteFuzzFile(g_ProgramDir + "linegridmask.idx", data + 2, size - 2);
    ReadLineGridMask();
    size_t w = size_t(g_ImageWidth), h = size_t(g_ImageHeight);
    if (size - 2 == w + h) {
        if (std::memcmp(g_AlignColumnFlags, data + 2, w) != 0) std::abort();
        if (std::memcmp(g_AlignRowFlags, data + 2 + w, h) != 0) std::abort();
    } else {
        for (size_t i = 0; i < w; ++i)
            if (g_AlignColumnFlags[i]) std::abort();
    }
    FreeAlignFlags();
    return 0;
}
