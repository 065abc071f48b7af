// The Vector Mode Line tool: open polylines of up to 200 points in the object layer, free,
// vertical or horizontal, with take-back of the last point and the hand-over to the Curve tool.
#pragma once

#include "layer/layer_table.h"
#include "shell/command_records.h"

#include <cstdint>

extern SubCommandTable<5> VectorLineSubCommands;
void FillVectorLineSubCommands(CommandRecord* table);

// Appends a two-point line; answers the rectangle to re-render (kept in
// g_LastObjectRefreshRect).
Rect AppendLineObject(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Moves the last point of the layer's last line; answers the rectangle to re-render.
Rect MoveLastLinePoint(LayerRecord* layer, int32_t x, int32_t y);
// add: one more point (refused with a message at 200). Remove: with three or more points the
// last is dropped and *anchor gets the new next-to-last point (answer 1); with fewer, nothing
// unless `discard`, which removes the line. Answers 1 when the point count changed.
int AddOrRemoveLinePoint(LayerRecord* layer, int add, int discard, Point* anchor);

LRESULT VectorDrawLineProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT VectorLineReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam);

void VectorLineBackstepCmd();
void VectorDrawNLCmd();
void VectorDrawVLCmd();
void VectorDrawHLCmd();
void VectorSwitchToCurveCmd();
