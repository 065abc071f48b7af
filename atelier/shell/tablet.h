// Pen pressure of a graphics tablet, as 0 to 32 for the Pencil. The platform layer reports
// the tablet's newest sample; without a tablet the context stays "none", every read answers
// 0 and the cursor name stays empty, which keeps the Pencil from using pressure.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Non-zero while a tablet context is open; 0 means no tablet.
extern intptr_t g_hTablet;
// The pointing device of the last sample read; the Pencil compares it with "Pressure Stylus".
extern char g_TabletCursorName[64];

struct TabletPressureScale {
    uint32_t pressureButton; // 0xFF when unknown
    int32_t minimum;
    int32_t range;      // axis maximum - minimum
    int32_t pressMark;  // the cursor's "press" mark
    int32_t pressRange; // axis maximum - press mark
};

// Non-zero when the system shows a tablet (or one has been used).
intptr_t OpenTablet(WindowHandle window);
void CloseTablet();
// The pressure of the newest sample since the last read scaled to 0..32, or 0 when none
// arrived (the cursor name then stays as it was).
int32_t ReadTabletPressure();

// A raw pressure scaled to 0..32: from the press mark while the tip button is down, else
// from the axis minimum; rounded, in 64 bits. Out-of-axis values are clamped.
int32_t ScaleTabletPressure(const TabletPressureScale& scale, uint32_t buttons, int32_t raw);
