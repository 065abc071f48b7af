// The Draping tool: the mode's lifetime (its manager window opens when the command starts; the
// end asks whether to save), and the clicks, rubber bands and messages of the tool states that
// the mode's windows set.
#pragma once

#include "drape/drape_placement.h"
#include "drape/drape_state.h"
#include "drawarea/undo.h"

#include "platform/types.h"

#include <cstdint>

extern RowSpanPair* g_DrapeShapeSpans;
extern WindowHandle g_DrapeViewWindow;
// Column and row of the grid point dragged in tool state 8, and where it is drawn now.
extern Point g_DrapeDragGridIndex;
extern DrapePoint g_DrapeDragPosition;
extern char g_DrapeHintText[256];
extern DrapePoint g_DrapeLastMousePoint;
extern Point g_DrapeAreaCurrentPoint;

LRESULT DrapingProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Column (x) and row (y) of the current part's grid point nearest to the image point; the first
// visited wins a tie.
Point FindNearestGridPoint(int32_t x, int32_t y);
// Ends View Single and View All: the working image shows again and the manager is at rest.
void ReturnToDrapeManager();
intptr_t MessageBoxFor3StatesDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                     LPARAM lParam);
void CloseDrapingMode();
// The "Turn Transparency On/Off" button of the normal set shows g_TransparencyOn again.
void ShowTransparencyButtonState();
