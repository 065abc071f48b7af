// Magic Wand: a click samples the colours in a circle of radius Step and frames the 4-connected
// region of pixels within Deviation of one of them, with all it encloses.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <vector>

extern int32_t g_WandDeviation; // 30 at start; typed values fold into -99 .. 255
extern int32_t g_WandStep;      // 5 at start; typed values 1 .. 40
// Blue, Green, Red and 0 in the low bytes up, in the order found.
extern std::vector<uint32_t> g_WandColours;
extern Point g_WandSeed; // x -1 until the command's first click
extern Point g_WandCursorPoint;

// 1 when at least one colour was found around image point (x, y).
int CollectWandColours(int32_t x, int32_t y, int32_t radius);
int IsWandPixel(int32_t x, int32_t y);
// Frames from g_WandSeed with the reference colours; g_FrameRect is written directly, so the
// previous frame stays. One undo step of the frame plane.
void RunMagicWand();
// 1 when the text is a whole number 0 to 255, which becomes the Deviation; else 0.
int SetWandDeviationText(const char* text);
// A typed Step: taken only from 1 to 40; answers 0 when ignored.
int SetWandStepText(const char* text);

LRESULT MagicWandProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintMagicWandPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                         int bottom);
LRESULT MagicWandOptionsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
