// Changes a format needs in a saved file once every trailer block is appended to it, while
// it is still the temporary that takes the old file's place: header fields that count the
// whole file, blocks included.
#pragma once

#include <cstdint>

// The fix-up of the kit format (platform/imaging_save.h) on the file at the path; 1 when
// done or none is needed, 0 when the file could not be read or written.
int FixUpSavedFile(const char* path, int32_t format);
