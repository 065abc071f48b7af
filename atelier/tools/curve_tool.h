// The Curve tool: one three-click curve after another, each starting where the last ended,
// optionally joined with a common tangent, with take-back of the last point and the hand-over
// to the Line tool.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"
#include "tools/curve_strokes.h"

#include <cstdint>

extern Point g_CurveSecondPoint;
extern Point g_CurveThirdPoint;
extern Point g_CurveCursorPoint;
// The committed strokes since the start or the last Undo; the list grows as needed.
extern CurveStroke* g_CurveStrokes;
extern int32_t g_CurveStrokeCount;
extern int32_t g_CurveNeedsUndo;
extern RowSpanPair* g_CurvePreviewSpans;

// The head record and five sub-commands of the "Curve" button; their states are the options.
extern SubCommandTable<5> CurveSubCommands;
extern int32_t& g_DrawCurveMPState;
extern int32_t& g_ContinuousCurveState;
void FillCurveSubCommands(CommandRecord* table);

LRESULT CurveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

void CurveRedefineLastPointCmd();
void DrawCurveMPCmd();
void DrawCurveEPCmd();
void ContinuousCurveCmd();
void SwitchToLineCmd();
