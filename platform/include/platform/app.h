// The layer's life cycle and system services: screen metrics, pixels per inch, time.
#pragma once

#include "platform/types.h"

// Creates the toolkit application; argc must live as long as the layer. False when it
// cannot start (no display). A second call answers true.
bool PlatformInit(int& argc, char** argv);
// Destroys the remaining windows and frees everything the layer holds.
void PlatformShutdown();

// System metric indices.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16; // the work area
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXSIZE = 30; // caption buttons
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;

// 0 for an unknown index. Top-level windows here are frameless: the frame metrics are 0
// and the non-client area is the caption strip only.
int GetSystemMetric(int index);
// Logical pixels per inch of the primary screen (horizontal and vertical).
Size GetScreenPixelsPerInch();

// Milliseconds since the layer started; the time of messages.
uint32_t GetTickMilliseconds();
// Blocks without processing events.
void SleepMilliseconds(int ms);
