// The program's own allocators for images, planes and tables.
#pragma once

#include <cstddef>

// Gives (size / 4) * 4 + 4 usable bytes, cleared when `zero` is set. Never answers null:
// a failure ends the program through HandleAllocFailure.
void* AllocOrWarn(size_t size, int zero);
// The same allocation; null on failure, nothing shown.
void* AllocQuiet(size_t size, int zero);
// The same for a block that lives for one operation, whatever its size: from the heap, whose
// freed memory the next such block takes over warm, instead of fresh pages that each fault
// on their first write.
void* AllocTransientOrWarn(size_t size, int zero);
// Releases a block of either allocator whole; null is ignored.
void FreeBlock(void* block);

// Reports that memory ran out and ends the process.
[[noreturn]] void HandleAllocFailure();
// The same report for a caller that goes on without the block.
void ReportAllocFailure();
