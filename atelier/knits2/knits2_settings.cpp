/*
 * Gives the stored Knit S2 size its values at program start.
 */
#include "knits2/knits2_settings.h"

char g_KnitS2SizeName[52] = "User-defined";
int32_t g_KnitS2Width = 1000;
int32_t g_KnitS2Height = 1000;
