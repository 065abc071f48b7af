// Flip Right & Over: the frame with a mirror copy to its right, an upside-down copy below and a
// half-turned copy diagonally below-right, framed as one 2 x 2 block, cut at the image's edges.
#pragma once

void CopyFlipRightOverCmd();
