// The Vector Mode Text tool: typed characters become outline text, each glyph's outline in the
// text font filled in the current colour, with Backspace, Enter and double-byte characters.
#pragma once

#include "layer/glyph_paths.h"
#include "shell/command_records.h"

#include <cstdint>

extern SubCommandTable<1> VectorTextSubCommands;
// Where the next character starts, on its baseline; x -1 before a start point is placed.
extern Point g_TextCaretPoint;
extern Point g_TextLineStart;
extern Point g_VectorTextPressPoint;
extern TextCharEntry* g_TextCharTable;
extern int32_t g_TextCharCount;

void FillVectorTextSubCommands(CommandRecord* table);
LRESULT VectorTextProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// "Select Font": the font dialog for the text font.
void VectorSelectFontCmd();
