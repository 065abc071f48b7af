/*
 * Gives the colour settings their starting values: RGB display, no printer name.
 */
#include "colour/colour_settings.h"

int32_t g_CmykColourModel = 0;
char g_LastPrinterName[32] = "";
