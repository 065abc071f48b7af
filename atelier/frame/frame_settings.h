// Stored settings of frames and copy/move.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Pixels of this colour are skipped when a floating image is put down transparently.
extern Colour g_TransparentColour;
// Colour of the frame outline in every renderer and of the frame tools' rubber band.
extern Colour g_FrameColour;

// The current colour becomes the frame colour: the view is redrawn and the user's section
// WindowFrameColour rewritten. The caller releases its button first.
void ApplyFrameColour();
