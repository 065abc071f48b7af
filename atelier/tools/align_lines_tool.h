// The Alignment Lines command: clicks place full-length vertical or horizontal lines on image
// columns and rows, a dashed guide follows the cursor, and a read-out shows the distance to the
// nearest line. The renderers show the lines in green in the normal work mode.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

extern int32_t g_AlignPlaceVertical;
extern int32_t g_AlignPlaceHorizontal;
extern Point g_AlignCursorPoint;
// The guide drawn into the guide mask (x0, y0, x1, y1); left -1 when none.
extern Rect g_AlignGuideLine;
extern int32_t g_AlignSavedOverlayMode;

// The head record and five sub-commands of the "MeasurementLines" button.
extern SubCommandTable<5> MeasurementLinesSubCommands;
void FillMeasurementLinesSubCommands(CommandRecord* table);

LRESULT MeasurementLinesProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT AlignmentReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);
void PaintAlignmentReadout(WindowHandle window, DcHandle dc, int left, int top, int right,
                           int bottom);

void MeasLinesDrawVLCmd();
void MeasLinesDrawHLCmd();
void MeasLinesChangeUnitCmd();
void MeasLinesClearCmd();
void MeasLinesOnOffCmd();
