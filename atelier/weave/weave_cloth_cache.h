// What the last cloth was rendered from, so that a redraw of an unchanged design keeps it.
#pragma once

// Saves a copy of the inputs of the cloth just rendered.
void RememberWeaveClothInputs();
// 1 when the design, the view kind and the image size equal the copy of the last render.
int WeaveClothInputsUnchanged();
