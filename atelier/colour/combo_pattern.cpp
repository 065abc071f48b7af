/*
 * Holds borrowed pointers to the combo base, which the generator owns and publishes.
 */
#include "colour/combo_pattern.h"

uint8_t* g_ComboPatternIndices = nullptr;
int32_t g_ComboPatternWidth = 0;
int32_t g_ComboPatternHeight = 0;
uint32_t* g_CurrentComboColours = nullptr;
