#include "knit/knit_planes.h"

// The knit planes and stitches come with the knit editing engine; a new knit image size
// already calls these at the place where they belong.
void FreeKnitPlanes() {}

void AllocKnitPlanes() {}

void BuildStitchTable() {}
