#include "shell/tablet.h"

intptr_t g_hTablet = 0;
char g_TabletCursorName[64] = "";

intptr_t OpenTablet(WindowHandle) {
    g_hTablet = 0;
    return g_hTablet;
}

void CloseTablet() {
    g_hTablet = 0;
}

int32_t ReadTabletPressure() {
    return 0;
}

static int32_t MulDivRounded(int64_t a, int64_t b, int64_t c) {
    if (c <= 0) return 0;
    return int32_t((a * b + c / 2) / c);
}

int32_t ScaleTabletPressure(const TabletPressureScale& s, uint32_t buttons, int32_t raw) {
    bool tipDown = s.pressureButton != 0xFF && (buttons & (1u << (s.pressureButton % 32)));
    int64_t offset = tipDown ? int64_t(raw) - s.pressMark : int64_t(raw) - s.minimum;
    int64_t range = tipDown ? s.pressRange : s.range;
    if (offset < 0) offset = 0;
    if (offset > range) offset = range;
    return MulDivRounded(offset, 32, range);
}
