// The Colour Box Area: the Current Color and the previous colour, the pen width, the
// current resident card as 40 chips behind nine lettered tabs, and the colour buttons.
#pragma once

#include "colour/colour_box_layout.h"
#include "shell/command_records.h"

#include "platform/types.h"

#include <cstdint>

constexpr int kCardNameField = 102;
constexpr int kPenWidthField = 103;
constexpr uintptr_t kHeldButtonTimer = 101;
constexpr uintptr_t kBlinkTimer = 105;
constexpr int kTextColourFound = 22;
constexpr int kTextColourNotFound = 23;

extern WindowHandle g_hColourBoxArea;
extern ColourBoxLayout g_ColourBoxLayout;
// The buttons that are command records; their rectangles are set at creation.
extern CommandRecord g_PrevCurClrRecord, g_FindCurClrRecord, g_DropCurClrRecord, g_GetClrRecord,
    g_RainbowRecord, g_ClrCardStoreRecord, g_ColourFinderRecord, g_EditColourCardRecord,
    g_KeyDefRecord;
// The sub-commands of Extract This Color outside the Weaving mode.
extern SubCommandTable<2> g_ExtractColourTable;

// Registers the class and creates the child window; null when the class cannot be had.
WindowHandle CreateColourBoxArea(WindowHandle parent, int left, int top, int right, int bottom);
LRESULT ColourBoxAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// base + "M" + class + "A" (pressed) or "I", the "A" picture when the other is missing.
BitmapHandle LoadButtonPicture(ModuleHandle module, const char* base, int pressed);
// Where the record buttons' pictures come from: the language module at class 1.
ModuleHandle RecordModule();
// Compares every chip of every card with the Current Color, asking at each match whether to
// search on.
void FindCurrentColourInCards(WindowHandle window, const Rect& cardBox);
