// Stored settings of the colour subsystem.
#pragma once

#include <cstdint>

// 0 colours shown and edited as RGB, 1 as CMYK.
extern int32_t g_CmykColourModel;
// Printer name last entered for a colour chip.
extern char g_LastPrinterName[32];
