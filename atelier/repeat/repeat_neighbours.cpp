#include "repeat/repeat_neighbours.h"

// The table is built by the Repeat command, which comes with the repeats; until then the
// knit-mode swap's call has nothing to rebuild.
void BuildRepeatNeighbours(int32_t, int32_t, int32_t, int32_t) {}
