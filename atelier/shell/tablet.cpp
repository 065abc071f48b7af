#include "shell/tablet.h"

#include "platform/tablet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

intptr_t g_hTablet = 0;
char g_TabletCursorName[64] = "";

namespace {

// The layer's pressure is already 0..1 over the device's axis, with 0 until the tip
// touches; it is read as a raw value on this axis with the tip (bit 0) as the pressure button.
constexpr int32_t kPressureAxis = 65535;
constexpr TabletPressureScale kSampleScale = {0, 0, kPressureAxis, 0, kPressureAxis};

const char* PointerName(TabletPointer pointer) {
    switch (pointer) {
    case TabletPointer::Pen:
        return "Pressure Stylus";
    case TabletPointer::Eraser:
        return "Eraser";
    default:
        return "Puck";
    }
}

} // namespace

intptr_t OpenTablet(WindowHandle) {
    g_hTablet = IsTabletPresent() ? 1 : 0;
    return g_hTablet;
}

void CloseTablet() {
    g_hTablet = 0;
}

int32_t ReadTabletPressure() {
    TabletSample sample;
    if (!TakeTabletSample(&sample)) return 0;
    auto raw = int32_t(std::lround(std::clamp(sample.pressure, 0.0, 1.0) * kPressureAxis));
    std::strncpy(g_TabletCursorName, PointerName(sample.pointer), sizeof g_TabletCursorName - 1);
    return ScaleTabletPressure(kSampleScale, sample.buttons, raw);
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
