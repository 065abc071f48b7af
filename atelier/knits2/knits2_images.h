// Knit S2's stitch images, renewed when the knit image changes size.
#pragma once

// Frees the whole stitch image cache.
void FreeKnitS2StitchImages();
// Fills the cell sizes of the zoom steps and builds the images of the built-in stitches.
void BuildKnitS2FixedStitchImages();
