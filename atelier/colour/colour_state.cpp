#include "colour/colour_state.h"

uint8_t g_CurrentColour[3] = {255, 255, 255};
