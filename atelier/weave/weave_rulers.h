// The drag and pour rulers of both lists: the bands drawn at image scale over their yarns,
// and the mouse routed to the band edits, the pour, the colour pick or the band Copy and
// Delete commands.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Extract A Color From The Working Area runs: the pour rulers pick colours.
extern int32_t g_WeaveGetColourMode;

LRESULT HorizontalWeaveDragRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam);
LRESULT VerticalWeaveDragRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam);
LRESULT HorizontalWeavePourRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam);
LRESULT VerticalWeavePourRulerWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam);
