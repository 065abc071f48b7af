// The Rotate command: an upright copy of the framed content follows the pointer until click 1
// fixes its centre; the copy turns towards the pointer (or by an angle typed into the panel)
// until click 2; the rotated copy follows the pointer, hung from a drag point, and click 3 writes
// it and makes its outline the new frame.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// The strip: BACKSTEP, Last Angle, Step in 15 Degrees Increments, Mirrored Last Angle. The
// normal, knit and Vector Mode sets share the table.
constexpr int kRotateBackStepRecord = 1;
constexpr int kRotateLastAngleRecord = 2;
constexpr int kRotateStepRecord = 3;
constexpr int kRotateMirrorRecord = 4;
extern SubCommandTable<4> RotateCmdSubCommands;
void FillRotateCmdSubCommands(CommandRecord* table);

LRESULT RotateCmdProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

void RotateBackStepCmd();
void RotateLastCentreCmd();
void RotateStepCmd();
void MirrorRotateCmd();

// The panel of state 2: the angle both ways, each in an edit field where an angle can be typed
// and taken with Enter.
LRESULT RotateAnglePanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintRotateAnglePanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                           int bottom);
// The angle a typed text gives, clockwise in 0 .. 360: the leading decimal number (no
// exponent, "inf", "nan" or hex; none reads as 0) without its sign, reduced modulo 360;
// anticlockwise the rest of the full turn.
double TypedRotationAngle(const char* text, int anticlockwise);
// Takes a typed clockwise angle (unsnapped, angleDegrees left alone) and starts placing.
void ApplyTypedRotationAngle(double clockwise);
