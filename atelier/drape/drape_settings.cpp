/*
 * Storage for three folder paths, 259 characters plus terminator each.
 */
#include "drape/drape_settings.h"

char g_DrapeReadDirectory[260] = "";
char g_DrapeSaveDirectory[260] = "";
char g_DrapePatternDirectory[260] = "";
