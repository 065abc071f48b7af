// Knit S1 view geometry read by the Drawing Area's mapping.
#pragma once

#include <cstdint>

// Window pixels of one stitch cell at zoom levels 4 and 5 in Knit S1.
extern int32_t g_KnitCellWidth;
extern int32_t g_KnitCellHeight;
