#include "knit/knit_cell_size.h"

// The stitch pictures are not loaded yet: these are the built-in pictures' sizes.
int KnitS1CellSize(int32_t level, int32_t* width, int32_t* height) {
    *width = level == 4 ? 8 : level == 5 ? 20 : 0;
    *height = level == 4 ? 5 : level == 5 ? 13 : 0;
    return *width != 0;
}
