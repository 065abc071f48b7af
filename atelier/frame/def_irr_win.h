// Define Irregular Frame: clicked points or a free-hand drag draw an outline of region marks;
// closing it traces the outline's outer contour and frames everything inside.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>
#include <vector>

// One edge: its first point and its end point, image coordinates.
struct PolygonEdge {
    int32_t x1, y1, x2, y2;
};
// The edges drawn so far; the list grows as a long free-hand drag needs.
extern std::vector<PolygonEdge> g_PolygonEdges;
extern Point g_PolygonFirstPoint; // x -1 until the command's first click
extern Point g_PolygonLastPoint;
extern Point g_PolygonCurrentPoint;
// Inclusive boxes of the outline being drawn and of the closed ones (left -1 = none closed).
extern Rect g_PolygonBox;
extern Rect g_PolygonClosedBox;

extern SubCommandTable<2> DefIrrWinSubCommands;
void FillDefIrrWinSubCommands(CommandRecord* table);

LRESULT DefIrrWinProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT CloseLoopPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void DefIrrWinRedefineLastPointCmd();
void DefIrrWinFrameColourCmd();

// The marked outline inside the inclusive box becomes the frame; its rows are saved for undo.
void CloseIrregularFrame(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Traces and fills one outline from a marked pixel.
void TraceMarkedOutline(int32_t x, int32_t y);
