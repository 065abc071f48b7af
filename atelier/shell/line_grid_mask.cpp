#include "shell/line_grid_mask.h"

#include "drawarea/image_buffers.h"
#include "shell/alloc.h"
#include "shell/user_settings.h"

#include <cstdio>
#include <string>

uint8_t* g_AlignColumnFlags = nullptr;
uint8_t* g_AlignRowFlags = nullptr;

static std::string MaskPath() {
    return g_ProgramDir + "linegridmask.idx";
}

void AllocAlignFlags() {
    FreeAlignFlags();
    g_AlignColumnFlags = static_cast<uint8_t*>(AllocOrWarn(size_t(g_ImageWidth), 1));
    g_AlignRowFlags = static_cast<uint8_t*>(AllocOrWarn(size_t(g_ImageHeight), 1));
}

void FreeAlignFlags() {
    FreeBlock(g_AlignColumnFlags);
    FreeBlock(g_AlignRowFlags);
    g_AlignColumnFlags = nullptr;
    g_AlignRowFlags = nullptr;
}

int ReadLineGridMask() {
    if (!g_AlignColumnFlags || !g_AlignRowFlags) return 1;
    FILE* f = std::fopen(MaskPath().c_str(), "rb");
    if (!f) return 1;
    size_t w = size_t(g_ImageWidth), h = size_t(g_ImageHeight);
    bool sizeMatches = std::fseek(f, 0, SEEK_END) == 0 && size_t(std::ftell(f)) == w + h;
    if (sizeMatches && std::fseek(f, 0, SEEK_SET) == 0) {
        size_t got = std::fread(g_AlignColumnFlags, 1, w, f);
        if (got == w) std::fread(g_AlignRowFlags, 1, h, f);
    }
    std::fclose(f);
    return 1;
}

int WriteLineGridMask() {
    if (!g_AlignColumnFlags || !g_AlignRowFlags) return 1;
    FILE* f = std::fopen(MaskPath().c_str(), "wb");
    if (!f) return 1;
    std::fwrite(g_AlignColumnFlags, 1, size_t(g_ImageWidth), f);
    std::fwrite(g_AlignRowFlags, 1, size_t(g_ImageHeight), f);
    std::fclose(f);
    return 1;
}
