// The Rotate Pattern Fill command: an upright copy of the framed content follows the pointer
// until a click picks its centre; the copy turns towards the pointer (or by a typed or the last
// angle) until a click fixes the angle; then each click fills the one-colour area under it with
// the turned pattern tiled without end, and Position Filled Pattern slides the last fill.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

constexpr int kRotateFillBackStepRecord = 1;
constexpr int kRotateFillLastAngleRecord = 2;
constexpr int kRotateFillStepRecord = 3;
constexpr int kRotateFillShiftRecord = 4;
constexpr int kRotateFillDropRecord = 5;
constexpr int kRotateFillMirrorRecord = 6;
constexpr int kRotateFillPositionRecord = 7;
extern SubCommandTable<7> RotateFillCmdSubCommands;
void FillRotateFillCmdSubCommands(CommandRecord* table);

LRESULT RotateFillCmdProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The "Half Drop Rotate Pattern Fill" strip, which no card holds: the same centre, angle and
// fills, tiled in the present shift mode, without the fill mask and the position mode.
constexpr int kHalfDropRotateFillBackStepRecord = 1;
constexpr int kHalfDropRotateFillLastAngleRecord = 2;
constexpr int kHalfDropRotateFillStepRecord = 3;
extern SubCommandTable<3> HalfDropRotateFillSubCommands;
extern CommandRecord g_HalfDropRotateFillRecord;
void FillHalfDropRotateFillSubCommands(CommandRecord* table);
LRESULT HalfDropRotateFillCmdProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);
void HalfDropRotateFillBackStepCmd();
void HalfDropRotateFillLastCentreCmd();
void HalfDropRotateFillRotateStepCmd();

void RotateFillBackStepCmd();
void RotateFillLastCentreCmd();
void RotateFillMirrorRotateCmd();
void RotateFillRotateStepCmd();
void RotateFillHorizontalShiftCmd();
void RotateFillHalfDropCmd();
void RotateFillSetPositionCmd();

// Takes a typed angle in degrees, clockwise from upright, and starts placing.
void ApplyTypedRotateFillAngle(double degrees);
// The placing panel of the present shift mode.
WindowProc RotateFillPlacingPanel();

// State 2's panel: the angle in an edit field, taken with Enter.
LRESULT RotateFillPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// State 3's panel while shift or drop is on: the mode's percent in an edit field.
LRESULT RotateFillShiftPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                 LPARAM lParam);
// The angle a typed text gives in degrees: its leading number, 0 without one.
double TypedRotateFillAngle(const char* text);
// The shift or drop percent a typed text gives; 0 when it is not strictly between 0 and 100.
int TypedShiftPercent(const char* text, double* percent);
