// Copy and Move of the layered mode: the framed area of every layer floats at once over the
// composite, and a click puts it down on each layer in turn. Only the frame's change is an undo
// step: the layers' pixels are not recorded.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// 1 while Layered Copy or the layer-file placement runs; the Repeated View window follows it.
extern int32_t g_LayeredPlacementActive;

LRESULT LayeredCopyProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT LayeredMoveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The floating frame of every layer at the target (right and bottom inclusive) drawn straight
// onto the window; nothing for a left of -1.
void DrawLayeredCopyMovePreview(WindowHandle window, Rect target);
// Put-downs on the layer the image buffer holds now, at the target (inclusive).
void CommitLayeredCopy(Rect target);
void CommitLayeredMove(Rect target);
// The commit across every layer at g_CopyTargetRect, then the frame at the target.
void CommitLayeredCopyMove(int move);

// The two command records of the layers panel.
void FillLayeredCopyMoveRecords(CommandRecord* copy, CommandRecord* move);
