/*
 * Owns two byte arrays sized to the image and loads or saves them as one file. The arrays must be
 * allocated before a read or write does anything; both functions answer 1 at once without them.
 */
#include "shell/line_grid_mask.h"

#include "drawarea/image_buffers.h"
#include "platform/files.h"
#include "shell/alloc.h"
#include "shell/user_settings.h"

#include <cstdio>
#include <string>

uint8_t* g_AlignColumnFlags = nullptr;
uint8_t* g_AlignRowFlags = nullptr;
int32_t g_AlignColumnCount = 0;
int32_t g_AlignRowCount = 0;

namespace {

constexpr const char* kMaskFileName = "linegridmask.idx";

std::string MaskPath() {
    return g_ProgramDir + kMaskFileName;
}

} // namespace

void AllocAlignFlags() {
    FreeAlignFlags();
    g_AlignColumnFlags = static_cast<uint8_t*>(AllocOrWarn(size_t(g_ImageWidth), 1));
    g_AlignRowFlags = static_cast<uint8_t*>(AllocOrWarn(size_t(g_ImageHeight), 1));
    // If one allocation fails the other is freed too, so the pair is either complete or absent and
    // the counts stay 0 without it.
    if (!g_AlignColumnFlags || !g_AlignRowFlags) {
        FreeAlignFlags();
        return;
    }
    g_AlignColumnCount = g_ImageWidth;
    g_AlignRowCount = g_ImageHeight;
}

void FreeAlignFlags() {
    FreeBlock(g_AlignColumnFlags);
    FreeBlock(g_AlignRowFlags);
    g_AlignColumnFlags = nullptr;
    g_AlignRowFlags = nullptr;
    g_AlignColumnCount = g_AlignRowCount = 0;
}

int ReadLineGridMask() {
    if (!g_AlignColumnFlags || !g_AlignRowFlags) return 1;
    FILE* f = OpenRegularFileForReading(MaskPath().c_str());
    if (!f) return 1;
    size_t w = size_t(g_AlignColumnCount), h = size_t(g_AlignRowCount);
    // A failed ftell gives -1, which as size_t is a huge number and so cannot pass as a matching
    // length.
    bool sizeMatches = std::fseek(f, 0, SEEK_END) == 0 && size_t(std::ftell(f)) == w + h;
    if (sizeMatches && std::fseek(f, 0, SEEK_SET) == 0) {
        size_t got = std::fread(g_AlignColumnFlags, 1, w, f);
        // The rows follow the columns in the file, so they are read only after the columns came in
        // whole.
        if (got == w) std::fread(g_AlignRowFlags, 1, h, f);
    }
    std::fclose(f);
    return 1;
}

int WriteLineGridMask() {
    if (!g_AlignColumnFlags || !g_AlignRowFlags) return 1;
    std::string bytes(reinterpret_cast<const char*>(g_AlignColumnFlags),
                      size_t(g_AlignColumnCount));
    bytes.append(reinterpret_cast<const char*>(g_AlignRowFlags), size_t(g_AlignRowCount));
    return ReplaceFileContents(MaskPath(), bytes);
}

void RemoveInterruptedMaskSave() {
    RemoveInterruptedReplacements(g_ProgramDir, kMaskFileName);
}
