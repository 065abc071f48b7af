// Pen pressure of a graphics tablet, as 0 to 32 for the Pencil. The platform layer reads no
// tablet yet, so the context stays "none": every read answers 0 and the cursor name stays
// empty, which keeps the Pencil from using pressure.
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

intptr_t OpenTablet(WindowHandle window);
void CloseTablet();
// The newest sample's pressure scaled to 0..32, or 0 when there is none.
int32_t ReadTabletPressure();

// A raw pressure scaled to 0..32: from the press mark while the tip button is down, else
// from the axis minimum; rounded, in 64 bits. Out-of-axis values are clamped.
int32_t ScaleTabletPressure(const TabletPressureScale& scale, uint32_t buttons, int32_t raw);
