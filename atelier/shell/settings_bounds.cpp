/*
 * Works out the memory a drawing area needs with its undo levels, and judges whether a size can be
 * used. The check goes from lower bounds to the image limit to physical memory, and the first
 * failure decides the answer.
 */
#include "shell/settings_bounds.h"

#include "drawarea/image_buffers.h"

#include <cstring>
#include <unistd.h>

namespace {

uint64_t PhysicalMemoryBytes() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    // When the system gives no figure, the largest value lets the memory test pass instead of
    // refusing every size.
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
    // Whole megabytes, rounded down, plus 5: 1000 x 1000 in True Colour with 9 undo levels is
    // 40000000 bytes, so 38 + 5 = 43.
    return int64_t(DrawingAreaBytesNeeded(depthName, width, height, undoCount) / 1048576) + 5;
}

int DrawingAreaSizeCheck(int32_t width, int32_t height, int32_t undoCount) {
    if (width < kMinDrawingAreaSide || height < kMinDrawingAreaSide) return SIZE_BELOW_BOUNDS;
    if (undoCount < kMinUndoCount || undoCount > kMaxUndoCount) return SIZE_BELOW_BOUNDS;
    if (width > kMaxImageSide || height > kMaxImageSide) return SIZE_PAST_IMAGE_LIMIT;
    uint64_t pixelBytes = uint64_t(width) * (uint64_t(height) + 1) * kBytesPerPixel;
    if (pixelBytes > kMaxImageBytes) return SIZE_PAST_IMAGE_LIMIT;
    // Counts 4 bytes a pixel, the costliest depth, so an accepted size fits at each depth.
    if (DrawingAreaBytesNeeded("True Colour", width, height, undoCount) > PhysicalMemoryBytes())
        return SIZE_PAST_MEMORY;
    return SIZE_ACCEPTED;
}

int DrawingAreaSizeAcceptable(int32_t width, int32_t height, int32_t undoCount) {
    return DrawingAreaSizeCheck(width, height, undoCount) == SIZE_ACCEPTED;
}

uint64_t PhysicalMemoryMB() {
    return PhysicalMemoryBytes() / 1048576;
}
