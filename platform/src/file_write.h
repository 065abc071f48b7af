// Files the layer writes whole: a temporary file in the target's folder, noted as every save's
// is (interrupted_saves.h), synced and renamed over the path, so that neither a failed write
// nor a kill leaves a partial file or spoils the old one.
#pragma once

#include <cstddef>

// An ImagingResult: IMAGING_OK, or IMAGING_ERROR_OPEN when the file could not be written or
// the file there is protected or no plain file.
int WriteFileWhole(const char* path, const void* data, size_t size);
