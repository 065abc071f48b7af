// The Reshape command: the frame becomes a quadrilateral; a click picks the nearest corner, the
// drag shows its moving edges, the next click maps the content as it was at the start into the
// new shape and frames it. Moves repeat until the command ends; Undo toggles the last two.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

void FillReshapeSubCommands(CommandRecord* table);
LRESULT ReshapeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

void ReshapeBackStepCmd();
void NormalReshapeCmd();
void ParallelReshapeCmd();
void TrapezoidalReshapeCmd();
void ReshapeHorizontalCmd();
void ReshapeVerticalCmd();

// The corner of ReshapeQuad nearest to (x, y); a tie keeps the lower index.
int NearestReshapeCorner(int32_t x, int32_t y);
// Where k's partner goes when k is dragged to (x, y): the same offset (a shear) or the
// opposite one (a trapezium). x -1 when it would leave the image.
Point ParallelPartnerCorner(int k, int32_t x, int32_t y);
Point TrapezoidPartnerCorner(int k, int32_t x, int32_t y);
