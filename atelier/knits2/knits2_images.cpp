#include "knits2/knits2_images.h"

// The stitch images come with Knit S2's renderer; a new knit image size already calls these
// at the place where they belong.
void FreeKnitS2StitchImages() {}

void BuildKnitS2FixedStitchImages() {}
