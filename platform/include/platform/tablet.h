// Pen-tablet samples. The layer watches the toolkit's tablet events of every window and keeps
// the newest one; the pen still moves the pointer like a mouse, so windows get their usual
// mouse messages as well.
#pragma once

#include <cstdint>

enum class TabletPointer { Pen, Eraser, Other };

// Button bits of a sample: the tip (or the eraser touching) and the barrel buttons.
constexpr uint32_t kTabletTip = 0x1;
constexpr uint32_t kTabletBarrel1 = 0x2;
constexpr uint32_t kTabletBarrel2 = 0x4;

struct TabletSample {
    double pressure = 0; // 0 to 1
    TabletPointer pointer = TabletPointer::Other;
    uint32_t buttons = 0;      // kTablet* bits
    uint64_t milliseconds = 0; // the toolkit's event time
};

// True when the system lists a tablet device or a tablet event has arrived.
bool IsTabletPresent();
// The newest sample not taken before; false when none arrived since the last take.
bool TakeTabletSample(TabletSample* out);
