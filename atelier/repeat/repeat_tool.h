// Repeat: the framed motif tiled over a rectangle dragged out from the frame, regular or with
// every tile row shifted (Horizontal Shift) or every tile column dropped (Vertical Drop).
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

// The rectangle shown, inclusive on all four sides; left -1 = none yet.
extern Rect g_RepeatRect;
// 0 regular, 1 horizontal shift, 2 vertical drop: the mode a fresh Repeat resumes in.
extern int32_t g_RepeatDropShiftMode;
extern double g_RepeatShiftPercent;
extern double g_RepeatDropPercent;
// The shift or drop in pixels, and the percent of the mode in use as the panel shows it.
extern int32_t g_DropShiftValue;
extern double g_DropRepeatShownPercent;

// Records of the strip, by position.
constexpr int kReptTile = 1;
constexpr int kReptNormal = 2;
constexpr int kReptHori = 3;
constexpr int kReptVert = 4;
constexpr int kReptShift = 5;
constexpr int kReptHalfDrop = 6;

extern SubCommandTable<7> RepeatSubCommands;
void FillRepeatSubCommands(CommandRecord* table);

// "Vertical Drop On/Off" is on: the drop repeat, else the shift repeat.
int RepeatHalfDropOn();
// UM_REPEAT_CHANGED straight to the Repeated View, when it is open.
void NotifyRepeatArea();
// c wrapped into [low, low + size) with a never-negative modulo.
int32_t WrapIntoTile(int32_t c, int32_t low, int32_t size);
// The tile pixel that lands on image point (x, y) in the drop (HalfDrop on) or shift repeat.
Point MapToRepeatTile(int32_t x, int32_t y);
// The repeat rectangle (inclusive) for the pointer at image point (x, y).
Rect* ClampRepeatRect(Rect* out, int32_t x, int32_t y);
// g_DropShiftValue and g_DropRepeatShownPercent from the mode's percent and the frame.
void UpdateDropShiftValue();

// Previews over an inclusive rectangle; nothing is written into the image.
void DrawRepeat(WindowHandle window, Rect r);
void DrawDropRepeat(WindowHandle window, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Write the repeat over an inclusive rectangle as one undo step and make it the frame.
void CommitRepeat(int32_t left, int32_t top, int32_t right, int32_t bottom);
void CommitDropRepeat(int32_t left, int32_t top, int32_t right, int32_t bottom);

LRESULT RepeatProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT DropRepeatProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

void ReptTileCmd();
void ReptNormalCmd();
void ReptHoriCmd();
void ReptVertCmd();
void RepeatHorizontalShiftCmd();
void RepeatHalfDropCmd();
