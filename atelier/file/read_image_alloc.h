// The picture buffer of the program's own image readers.
#pragma once

#include "platform/imaging.h"

#include <cstdint>

// A zeroed 24-bit bottom-up picture of this size. A size from a file may be refused here, so
// the allocation is quiet: 0 when it is past the kit's limit or memory is short, and the
// reader reports that in its own words.
int AllocReadImage(ImageBuffer* image, int32_t width, int32_t height);
