// The Resize tool: an anchor click, a target dragged out with a live preview and read-out, and a
// click that writes the resized copy; or Drag Side(s), which re-samples each side or corner drag
// from the content as it was when the mode was entered.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// Records of the strip, by position.
constexpr int kResizeBackStep = 1;
constexpr int kResizeAspectRatio = 2;
constexpr int kResizeHorizontal = 3;
constexpr int kResizeVertical = 4;
constexpr int kResizeChangeUnit = 5;
constexpr int kResizeFrameDimension = 6;
constexpr int kResizeDragSides = 7;
constexpr int kResizeResample = 8;

extern SubCommandTable<8> ResizeSubCommands;
void FillResizeSubCommands(CommandRecord* table);

// The side or corner under the cursor in drag-sides mode: 0 left, 1 right, 2 top, 3 bottom,
// 4 top-left, 5 top-right, 6 bottom-left, 7 bottom-right, 9 nothing.
extern int32_t g_ResizeHitCode;
int32_t HitTestFrameSide(int32_t x, int32_t y);
// For codes 0 to 7: the anchor becomes the fixed side or corner, the cursor follows, and the
// point comes back with the coordinate the drag does not move replaced.
Point AnchorOppositeSide(WindowHandle window, int32_t code, int32_t x, int32_t y);

LRESULT ResizeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The Resize of the Layers dialog's panel: the same anchor, drag and click, with its own three
// size toggles and ChangeUnit, and no Drag Side(s).
constexpr int kResizeBarAspectRatio = 1;
constexpr int kResizeBarHorizontal = 2;
constexpr int kResizeBarVertical = 3;
constexpr int kResizeBarChangeUnit = 4;
extern SubCommandTable<4> ResizeBarSubCommands;
void FillResizeBarSubCommands(CommandRecord* table);
LRESULT ResizeBarProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void ResizeBarAspectRatioCmd();
void ResizeBarHorizontalCmd();
void ResizeBarVerticalCmd();

void ResizeBackStepCmd();
void ResizeAspectRatioCmd();
void ResizeHorizontalCmd();
void ResizeVerticalCmd();
void ResizeChangeUnitCmd();
void ResizeFrameDimensionCmd();
void ResizeDragSidesCmd();
void ResampleCmd();
