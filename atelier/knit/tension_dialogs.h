// Change Tension and Edit Tension: choosing the current tension from the built-in and the
// user's own ones, adding, replacing and deleting the user's, kept in knit.sys at once.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

// Control of both dialogs' parent: the tension list, its entries TensionRecords.
constexpr int kTensionList = 10039;

// Rewrites knit.sys from the list / adds its usable tensions to the list.
void WriteKnitSys(WindowHandle dialog);
void ReadKnitSys(WindowHandle dialog);
// The first entry whose name equals `name` (padded to 30, ignoring case); -1 when none.
int32_t FindTensionListEntry(WindowHandle dialog, const std::string& name);

intptr_t ChangeTensionDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t EditTensionDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
// "ChangeTension": runs the dialog over the Drawing Area and ends itself.
LRESULT ChangeTensionProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
