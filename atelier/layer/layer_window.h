// The layer window of the layered Drawing Area mode: the Layers Control dialog, kept in
// g_LayerWindow while it exists, and the keys and mode switches that reach it.
#pragma once

#include <cstdint>

// Closes the layered mode and its window when it is on; always repaints the Colour Box Area.
void CloseLayerWindow();
// G, U and W (modes 0, 1, 2): the first layer from the top whose pixel under the cursor is not
// the transparent colour (slot 0 when none) goes to the layer window. Nothing outside the
// layered mode.
void PickLayerUnderCursor(int32_t mode);
