#include "shell/alloc.h"

#include "shell/startup.h"

#include "platform/app.h"
#include "platform/msgbox.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Blocks this large come straight from the kernel: their pages are zero until written, so a
// cleared image costs nothing until it is drawn on, and freeing returns them at once.
constexpr size_t kMapThreshold = size_t(1) << 20;
// Blocks this large are image-sized planes, mostly written whole: huge pages make the first
// write of each 2 MB one fault instead of 512, which dominates filling a new image.
constexpr size_t kHugePageThreshold = size_t(8) << 20;
// Keeps the caller's bytes 64-byte aligned behind the bookkeeping.
constexpr size_t kHeaderSize = 64;

struct BlockHeader {
    size_t mappedBytes; // 0 = from malloc
};

void* AllocBlock(size_t size, int zero, int mapLarge = 1) {
    if (size > SIZE_MAX / 2) return nullptr;
    size_t total = size / 4 * 4 + 4 + kHeaderSize;
    uint8_t* base = nullptr;
    size_t mapped = 0;
    if (mapLarge && total >= kMapThreshold) {
        void* p = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return nullptr;
        if (total >= kHugePageThreshold) madvise(p, total, MADV_HUGEPAGE);
        base = static_cast<uint8_t*>(p);
        mapped = total;
    } else {
        base = static_cast<uint8_t*>(zero ? std::calloc(1, total) : std::malloc(total));
        if (!base) return nullptr;
    }
    reinterpret_cast<BlockHeader*>(base)->mappedBytes = mapped;
    return base + kHeaderSize;
}

} // namespace

void* AllocOrWarn(size_t size, int zero) {
    void* block = AllocBlock(size, zero);
    if (!block) HandleAllocFailure();
    return block;
}

void* AllocQuiet(size_t size, int zero) {
    return AllocBlock(size, zero);
}

void* AllocTransientOrWarn(size_t size, int zero) {
    void* block = AllocBlock(size, zero, 0);
    if (!block) HandleAllocFailure();
    return block;
}

void FreeBlock(void* block) {
    if (!block) return;
    uint8_t* base = static_cast<uint8_t*>(block) - kHeaderSize;
    size_t mapped = reinterpret_cast<BlockHeader*>(base)->mappedBytes;
    if (mapped) {
        munmap(base, mapped);
        return;
    }
    std::free(base);
}

// Callers never see null: after the message everything is released in order and the
// process ends, since the handler that asked cannot go on without its memory.
void HandleAllocFailure() {
    ReportAllocFailure();
    ShutDown();
    PlatformShutdown();
    std::exit(1);
}

void ReportAllocFailure() {
    std::fputs("memory error,please restart you PC!\n", stderr);
    ShowMessageBox(nullptr, "memory error,please restart you PC!", "", MB_OK);
}
