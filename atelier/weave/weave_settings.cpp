/*
 * Gives the weave dialogs' folders their storage, 260 bytes each, terminator included.
 */
#include "weave/weave_settings.h"

char g_WeaveReadDirectory[260] = "";
char g_WeaveSaveDirectory[260] = "";
