// Extract This Color (the colour under the cursor becomes the Current Color) and All Colors
// Within Framed Area (every colour of the frame into new colour cards).
#pragma once

#include "platform/types.h"

#include <cstdint>

// Frames of more colours than this are refused: they would make too many cards.
constexpr int32_t kMaxExtractedColours = 200;

extern uint32_t g_GetClrColour;
extern int32_t g_GetClrFrameColourCount;

LRESULT GetClrProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT ColourToBeSelectedPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                    LPARAM lParam);
void PaintColourToBeSelectedPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                                  int bottom);
LRESULT SuckRectProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// The same for the whole image; no command reaches it.
LRESULT SuckFullImageProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Distinct colours of the framed pixels of the frame rectangle, or of the whole image.
int32_t CountFrameColours();
int32_t CountImageColours();
