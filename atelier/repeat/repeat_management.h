// Repeat Management: registering the repeat tile, its display, its drop or shift, the Repeated
// View, Shift Origin and framing the tile again. Its button stands on the knit cards.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// Records of the strip, by position.
constexpr int kMgmtRegister = 1;
constexpr int kMgmtDisplay = 2;
constexpr int kMgmtDropShift = 3;
constexpr int kMgmtView = 4;
constexpr int kMgmtShiftOrigin = 5;
constexpr int kMgmtFramePosition = 6;

extern SubCommandTable<6> RepeatManagementSubCommands;
void FillRepeatManagementSubCommands(CommandRecord* table);
// The "RepeatManagement" record of the knit cards' first card, pointing at the table above.
void FillRepeatManagementRecord(CommandRecord* record);

// The Repeat Position Display button shows g_RepeatPositionDisplayOn.
void ShowRepeatPositionDisplayState();
// Key R: opens or refreshes the Repeated View, or says that nothing is registered.
void ShowRepeatedView();
// UM_REPEAT_CHANGED to the main window: the Repeated View and the current tool follow.
void AnnounceRepeatChanged();
// The image was allocated anew, empty and perhaps smaller: the registered tile, its outline and
// the Repeated View, which shows it, go, so that nothing reads a tile of the old image.
void DropRepeatRegistration();

LRESULT RepeatManagementProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Register Drop/Shift (template #119), modal over the Drawing Area.
void RunRegisterDropShiftDialog();
intptr_t RegisterDropShiftDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);

void RegisterRepeatCmd();
void RepeatPositionOnOffCmd();
void RepeatManagementHalfDropCmd();
void RepeatViewCmd();
void ShiftOriginCmd();
void FrameRepeatPositionCmd();
