// Top Stitch: clicks chain straight stitch lines in the current stitch style, colour and pen
// width, one undo level a run, with the line to the cursor shown as a rubber band.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

extern Point g_TopStitchStart;
extern Point g_TopStitchEnd;
extern Point g_TopStitchCursor;
extern RowSpanPair* g_TopStitchSpans;
extern int32_t g_TopStitchPreviewShown;
extern int32_t g_TopStitchUndoTaken;

// Head "Switch to Line", Switch To Curve, Change Stitch Type.
extern SubCommandTable<2> DotlineSubCommands;
// Also fills the three records on no card below.
void FillDotlineSubCommands(CommandRecord* table);
// Records on no card: the key T's, the Stitch Curve tool's way back, and the Stitch Curve
// command that Switch To Curve starts.
extern CommandRecord TopStitchKeyRecord;
extern CommandRecord TopStitchSwitchToLineRecord;
extern CommandRecord StitchCurveRecord;

LRESULT DotlineProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void SwitchToDotCurveCmd();
void ChangeStitchTypeCmd();
void StartTopStitchCommand(WindowHandle window);
