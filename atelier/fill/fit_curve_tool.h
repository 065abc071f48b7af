// The Fit Pattern To Curve command: three clicks draw a curve (a line follows the pointer to the
// second point, the curve to the third), and the third click lays the framed content along it
// as a band, then ends the command. On no card of the normal set.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

constexpr int kFitBackStepRecord = 1;
constexpr int kFitMiddlePointRecord = 2;
constexpr int kFitEndPointRecord = 3;
constexpr int kFitFromBeginningRecord = 4;
constexpr int kFitFromEndRecord = 5;
constexpr int kFitWithResizeRecord = 6;
extern SubCommandTable<6> FitPatternCurveSubCommands;
void FillFitPatternCurveSubCommands(CommandRecord* table);
// The "FitPatternCurve" record, pointing at the table above.
void FillFitPatternCurveRecord(CommandRecord* record);

LRESULT FitPatternCurveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

void FitPatternCurveBackStepCmd();
void FitPatternCurveDrawCurveMPCmd();
void FitPatternCurveDrawCurveEPCmd();
void FitFromBeginningCmd();
void FitFromEndCmd();
void FitWithResizeCmd();
