// Placing the cloth in the drawing: the Repeat Factor dialog, the real-size cloth floating
// under the mouse until a click drops it, and Whole Drawing Area, which fills the image
// with it. Either way the design ends in the normal work mode; ending the command instead goes back
// to Weaving mode as it was.
#pragma once

#include "shell/command_records.h"

#include "platform/types.h"

#include <cstdint>

// The factors of the last confirmed Repeat Factor dialog; the weave print shares them.
extern int32_t g_WeaveRepeatFactorH;
extern int32_t g_WeaveRepeatFactorV;
// The placement's sub-commands: Whole Drawing Area.
extern SubCommandTable<1> g_PlaceWeaveSubCommands;

// The real-size cloth of factorH x factorV repeats of the live design, computed in 64 bits;
// 1 when both sides are at least 1 and the cloth fits a bitmap, else 0 and nothing set.
int WeaveRepeatClothSize(int32_t factorH, int32_t factorV, int32_t* width, int32_t* height);

LRESULT YarnToBitmapProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t RepeatFactorDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT PlaceWeaveRepeatProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void RepeatWeaveCmd();
