// The "Stitch Line" dialog: the stitch style from a list with its picture, and the six stitch
// parameters; OK takes all of them together and writes both settings sections.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr const char* kStitchSettingTemplate = "STITCHSETTING";

intptr_t StitchSettingDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
