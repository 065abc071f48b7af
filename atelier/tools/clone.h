// Clone: paints with pixels copied from a fixed offset, the source point minus the destination
// anchor. A yellow circle shows where the pen copies from. Strokes share one undo level until
// the next undo.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

extern SubCommandTable<1> CloneSubCommands;
extern Point g_CloneSource;
extern Point g_CloneAnchor;

LRESULT CloneProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void FillCloneSubCommands(CommandRecord* table);
// "BACKSTEP": choose the source point again.
void CloneRedefineSourcePointCmd();
// Copies into row y, columns left .. right (inside the image), from the clone offset; pixels
// whose source lies outside the image stay.
void CloneRowSpan(int32_t left, int32_t right, int32_t y);
