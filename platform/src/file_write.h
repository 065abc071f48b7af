// Files the layer writes whole: a temporary file in the target's folder, synced and renamed
// over the path, so that a failed write never leaves a partial file nor spoils the old one.
#pragma once

#include <cstddef>

// An ImagingResult: IMAGING_OK, or IMAGING_ERROR_OPEN when the file could not be written or
// the file there is protected or no plain file.
int WriteFileWhole(const char* path, const void* data, size_t size);
