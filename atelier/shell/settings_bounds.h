// Bounds of the stored system settings, shared by the settings readers and the System
// Settings window, and the window's memory estimate.
#pragma once

#include <cstdint>

constexpr int32_t kMinDrawingAreaSide = 1000;
constexpr int32_t kMinResolution = 11;
constexpr int32_t kMinUndoCount = 1;
constexpr int32_t kMaxUndoCount = 10;
// A stored UndoCount up to the undo ring's size reads as kMaxUndoCount.
constexpr int32_t kMaxStoredUndoCount = 100;

// Bytes the image, its frame plane and `undoCount` undo copies need at 4 bytes per pixel
// ("True Colour"), 3 ("Hi Colour") or 2 (any other depth).
uint64_t DrawingAreaBytesNeeded(const char* depthName, int32_t width, int32_t height,
                                int32_t undoCount);
// The estimate the window shows: the bytes above in MB, rounded down, plus 5.
int64_t MemoryRequirementMB(const char* depthName, int32_t width, int32_t height,
                            int32_t undoCount);
// 1 when a drawing area of that size with that many undo levels is within the bounds above
// and the image buffers accept it, and its "True Colour" memory fits into the machine's
// physical memory, so that a stored size can never make every start fail.
int DrawingAreaSizeAcceptable(int32_t width, int32_t height, int32_t undoCount);

enum DrawingAreaSizeAnswer {
    SIZE_ACCEPTED = 0,
    SIZE_BELOW_BOUNDS = 1,     // a side under kMinDrawingAreaSide, or the undo count
    SIZE_PAST_IMAGE_LIMIT = 2, // a side past kMaxImageSide, or a buffer past 4 GiB
    SIZE_PAST_MEMORY = 3,      // more than the machine's physical memory
};
// Why DrawingAreaSizeAcceptable answers 0: a DrawingAreaSizeAnswer.
int DrawingAreaSizeCheck(int32_t width, int32_t height, int32_t undoCount);
// The machine's physical memory in MB.
uint64_t PhysicalMemoryMB();
