#include "shell/settings_bounds.h"

#include "drawarea/image_buffers.h"

#include <cstring>
#include <unistd.h>

namespace {

uint64_t PhysicalMemoryBytes() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return UINT64_MAX;
    return uint64_t(pages) * uint64_t(pageSize);
}

} // namespace

uint64_t DrawingAreaBytesNeeded(const char* depthName, int32_t width, int32_t height,
                                int32_t undoCount) {
    uint64_t perPixel = 2;
    if (std::strcmp(depthName, "True Colour") == 0) perPixel = 4;
    if (std::strcmp(depthName, "Hi Colour") == 0) perPixel = 3;
    if (width <= 0 || height <= 0 || undoCount < 0) return 0;
    return uint64_t(width) * uint64_t(height) * (uint64_t(undoCount) + 1) * perPixel;
}

int64_t MemoryRequirementMB(const char* depthName, int32_t width, int32_t height,
                            int32_t undoCount) {
    return int64_t(DrawingAreaBytesNeeded(depthName, width, height, undoCount) / 1048576) + 5;
}

int DrawingAreaSizeAcceptable(int32_t width, int32_t height, int32_t undoCount) {
    if (width < kMinDrawingAreaSide || height < kMinDrawingAreaSide) return 0;
    if (width > kMaxImageSide || height > kMaxImageSide) return 0;
    if (undoCount < kMinUndoCount || undoCount > kMaxUndoCount) return 0;
    uint64_t pixelBytes = uint64_t(width) * (uint64_t(height) + 1) * kBytesPerPixel;
    if (pixelBytes > kMaxImageBytes) return 0;
    return DrawingAreaBytesNeeded("True Colour", width, height, undoCount) <= PhysicalMemoryBytes();
}
