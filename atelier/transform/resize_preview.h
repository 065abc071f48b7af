// The live Resize preview: the image as it will look once the resized copy is written, drawn
// over the target at the current zoom level without touching the image.
#pragma once

#include "platform/types.h"

#include <cstdint>

// target is inclusive; source holds the resize's source and the background shown around it,
// sourcePlane its frame plane.
void DrawResize(WindowHandle window, Rect target, const uint8_t* source,
                const uint8_t* sourcePlane);
// The same into the preview engine's buffer only; 1 with the window rectangle it belongs at.
int RenderResize(Rect target, const uint8_t* source, const uint8_t* sourcePlane, Rect* place);
