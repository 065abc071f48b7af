/*
 * Gives the stored settings their starting values, with inches outside the knit modes.
 */
#include "drawarea/drawarea_settings.h"

char g_DrawingAreaSizeName[52] = "11\" x 17\" - Ledger Size";
int32_t g_RulerUnit = 2;
int32_t g_RulerHandKnit = 1;
int32_t g_KnitRulerUnit = 1;
