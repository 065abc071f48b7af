#include "knit/knit_view.h"

// Knit S1 sets its own cell size when it is entered; 12 keeps the mapping defined before that.
int32_t g_KnitCellWidth = 12;
int32_t g_KnitCellHeight = 12;
