// Stitch Curve: clicks chain dotted three-point curves with 1 to 5 tracks in the current colour,
// pen width and stitch parameters, each starting where the last ended, one undo level a run;
// the committed curves are kept so that the last can be taken back.
#pragma once

#include "lines/stitch_curve_passes.h"
#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

extern Point g_DotCurvePoint1;
extern Point g_DotCurvePoint2;
extern Point g_DotCurvePoint3;
extern Point g_DotCurveCursor;
extern int32_t g_DotCurveLineShown;
extern int32_t g_DotCurveNeedSnapshot;
// The curves committed since the command started or since the last Undo; grows as needed.
extern DotCurveRecord* g_DotCurveRecords;
extern int32_t g_DotCurveRecordCount;

// Head, Re-Define Last Point, Drag Middle Point, Drag End Point, Switch to Line.
extern SubCommandTable<4> DotCurveSubCommands;
// The drag mode: the states of Drag Middle Point and Drag End Point, exactly one of them 1.
extern int32_t& g_DotCurveDragMiddle;
extern int32_t& g_DotCurveDragEnd;
void FillDotCurveSubCommands(CommandRecord* table);

LRESULT DotCurveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// The straight dotted rubber band of the second point; sets g_DotCurveLineShown.
void PreviewDotCurveLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

void DotCurveRedefineLastPointCmd();
void DotCurveDrawCurveMPCmd();
void DotCurveDrawCurveEPCmd();
void SwitchToDotLineCmd();
