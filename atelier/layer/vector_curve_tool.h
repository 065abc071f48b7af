// The Vector Mode Curve tool: cubic curves chained end to start in the object layer, the third
// click placing the control point ("Drag Middle Point") or the end point ("Drag End Point").
#pragma once

#include "layer/layer_table.h"
#include "shell/command_records.h"

#include <cstdint>

extern SubCommandTable<4> VectorCurveSubCommands;
void FillVectorCurveSubCommands(CommandRecord* table);

// Appends a curve of stage 1 from (x1, y1) to (x2, y2) and re-renders it.
void AppendCurveObject(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Puts the point of the last curve's stage (1: p1, 2: p2) at (x, y) and re-renders.
void MoveCurvePoint(LayerRecord* layer, int32_t x, int32_t y);
void AdjustCurveStage(LayerRecord* layer, int up);
// The end point of the layer's last object when it is a curve, else (-1, 0).
Point GetCurveEndPoint(const LayerRecord* layer);

LRESULT VectorCurveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

void VectorCurveBackstepCmd();
void VectorDragMiddlePointCmd();
void VectorDragEndPointCmd();
void VectorSwitchToLineCmd();
