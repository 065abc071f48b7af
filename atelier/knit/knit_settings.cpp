/*
 * Defines the Knit mode settings with their start values, such as 1000 x 1000 for Knit S1 and a
 * limit of two colours.
 */
#include "knit/knit_settings.h"

char g_KnitS1SizeName[52] = "User-defined";
int32_t g_KnitS1Width = 1000;
int32_t g_KnitS1Height = 1000;
int32_t g_TensionUnit = 0;
int32_t g_GraphHandKnit = 1;
int32_t g_GraphReversed = 1;
int32_t g_GraphFilledSquares = 0;
uint8_t g_GraphGridColour[3] = {0, 0, 0};
char g_LastUsedKnitStitchName[52] = "";
int32_t g_MaxNumberOfColours = 2;
int32_t g_MaxFloatNumber = 5;
char g_KnitReadDirectory[260] = "";
char g_KnitSaveDirectory[260] = "";
