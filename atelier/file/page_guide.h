// The Page Guide command: a paper-sized red outline over the Drawing Area, chosen from the
// guide lists or made from the frame, placed and moved with the mouse, hidden and framed.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// The size in image pixels of the guide being placed or moved.
extern int32_t g_PageGuideWidth;
extern int32_t g_PageGuideHeight;
// The band of the guide following the mouse, inclusive; left -1: none drawn yet.
extern Rect g_PageGuideBand;

extern SubCommandTable<5> PageGuideSubCommands;
void FillPageGuideSubCommands(CommandRecord* table);

LRESULT PageGuideProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// A g_PageGuideWidth x g_PageGuideHeight rectangle centred on the image point (anchor 0),
// kept inside the image; right and bottom inclusive.
Rect PlaceGuideRect(int32_t x, int32_t y, int anchor);

// 1 when a guide was chosen (g_PageGuideWidth and g_PageGuideHeight hold its size).
int OpenPageGuideDialog();
intptr_t PageGuideDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);

void ReadInPageGuideCmd();
void FramePageGuideCmd();
void PageGuideOnOffCmd();
void DeletePageGuideCmd();
void MovePageGuideCmd();
