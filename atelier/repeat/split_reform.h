// Split & Reform: the split frame's content moved cyclically by half its width, half its height
// or both, wrapping through the repeat's neighbour copies. On no card of the normal set.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// Records of the strip, by position.
constexpr int kSplitHorizontal = 1;
constexpr int kSplitVertical = 2;
constexpr int kSplitFourSides = 3;
constexpr int kSplitLastFrame = 4;
constexpr int kSplitRegister = 5;
constexpr int kSplitShift = 6;
constexpr int kSplitDrop = 7;

constexpr int kSplitPercentBoxId = 100;

// Right and bottom exclusive; left -1 = none.
extern Rect g_SplitFrame;
extern Rect g_LastSplitFrame;
extern int32_t g_AskRegisterBeforeSplit;
extern int32_t g_SplitDropShiftValue;
extern double g_SplitShownPercent;
extern int32_t g_SplitSavedOverlayMode;
extern Colour g_SplitFrameColour;

extern SubCommandTable<7> SplitSubCommands;
void FillSplitSubCommands(CommandRecord* table);
// The "SPLIT" record, pointing at the table above.
void FillSplitRecord(CommandRecord* record);

// The amount for the split frame and its neighbour table, for the registered kind.
void RebuildSplitNeighbours();
// The toggle of `kind` flipped on a strip, the other one off; the kind follows and the view and
// the panel hear of it.
void ToggleRepeatKind(CommandRecord* strip, int record, int other, int32_t kind);
// Last Frame: the last split frame as frame and split frame again; text 4 when there is none.
void FrameLastSplit();
// Register Repeat Position: the frame as registration and split frame; text 1 without a frame.
void RegisterSplitFrame();
void SplitByHalfWidth();
void SplitByHalfHeight();
void SplitFourSides();

LRESULT SplitProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT SplitPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void DrawSplitPercent(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom);
intptr_t RegisterRepeatPositionDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                       LPARAM lParam);

void HorizontalSplitCmd();
void VerticalSplitCmd();
void FourSideSplitCmd();
void SplitLastSplitFrameCmd();
void SplitRegisterRepeatCmd();
void SplitHorizontalShiftCmd();
void SplitHalfDropCmd();
