// The knit planes and the stitch table of the knit image, renewed when its size changes.
#pragma once

// Frees the four knit planes.
void FreeKnitPlanes();
// Allocates the four knit planes, zeroed, for the current image size.
void AllocKnitPlanes();
// Empties the stitch table and builds the two built-in stitches.
void BuildStitchTable();
