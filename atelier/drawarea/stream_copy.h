// Copies into memory that is not read again soon (undo copies): long runs bypass the caches,
// so the copy neither reads its target first nor pushes the caller's working rows out.
#pragma once

#include <cstddef>
#include <cstdint>

void CopyBypassingCaches(uint8_t* to, const uint8_t* from, size_t bytes);
