// The fill pattern window "Map3DAdjustColour": the current part's base colour on three bars,
// value fields, spin arrows and a sample; Fill, Restore and Exit; the turned pattern; the
// transparency button; and the five sub-commands of the Fill Pattern group.
#pragma once

#include "shell/command_records.h"

#include "platform/types.h"

#include <cstdint>

// Control identifiers.
constexpr int kDrapeRedBar = 105, kDrapeGreenBar = 106, kDrapeBlueBar = 107;
constexpr int kDrapeRedField = 108, kDrapeGreenField = 109, kDrapeBlueField = 110;
constexpr int kDrapeFillButton = 111, kDrapeShowButton = 112, kDrapeExitButton = 113;
constexpr int kDrapeRestoreButton = 114, kDrapeTransparencyButton = 119;
constexpr uintptr_t kDrapeSpinTimer = 118;

// Head, then + 90 Degrees, Horizontal Shift, Vertical Drop, Shift Fill Pattern, Smoothen.
extern SubCommandTable<5> DrapeFillPatternSubCommands;
enum DrapeFillSubCommand {
    kDrapePlus90 = 1,
    kDrapeHorizontalShift,
    kDrapeVerticalDrop,
    kDrapeSetPosition,
    kDrapeResample
};

// The window's elements in client pixels.
struct DrapeFillLayout {
    Rect lighter, darker, bars[3], fields[3], sample, fill, show, restore, exit, patternBox;
    Rect transparency;
};
extern DrapeFillLayout g_DrapeFillLayout;

// Registers the class and has the Command Area create the window over its lower area.
WindowHandle RegisterDrapeFillWindowClass(WindowHandle parent);
LRESULT DrapeFillPatternWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam);
void PaintDrapeFillWindow(WindowHandle window, DcHandle dc);
void PaintDrapeFillPatternBox(DcHandle dc);
// The current part's base colour taken from the bars (red 105, green 106, blue 107).
void TakeDrapeBaseColourFromBars();

void DrapePlus90DegreesCmd();
void DrapeHorizontalShiftCmd();
void DrapeHalfDropCmd();
void DrapeSetPositionCmd();
void DrapeResampleCmd();
