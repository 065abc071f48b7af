#include "drape/drape_state.h"

uint8_t* g_DrapePatternBits = nullptr;
int32_t g_DrapePatternWidth = 0;
int32_t g_DrapePatternHeight = 0;
uint8_t* g_DrapePartColours = nullptr;
int32_t g_DrapeCurrentPart = 0;
int32_t g_DrapeTransparency = 0;
int32_t g_DrapeDropOn = 0;
double g_DrapeDropPercent = 0.0;
int32_t g_DrapeShiftOn = 0;
double g_DrapeShiftPercent = 0.0;
int32_t g_DrapeSmoothen = 0;
