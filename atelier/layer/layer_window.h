// The layer window of the layered Drawing Area mode.
#pragma once

// Closes the layered mode when it is on; always repaints the Colour Box Area.
void CloseLayerWindow();
