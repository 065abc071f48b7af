// The percent box of the drop or shift repeat's panel: the amount of the mode in use, typed.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kRepeatPercentBoxId = 101;

// A typed percent, accepted only when 0 < v < 100 (text that is no number reads as 0).
int ParseRepeatPercent(const char* text, double* out);

// An edit box of the panel at a design rectangle of the panel area, in the interface font.
WindowHandle CreatePanelPercentBox(WindowHandle panel, int id, Rect design, uint32_t style,
                                   int limit);
void CreateRepeatPercentBox(WindowHandle panel);
void ShowRepeatPercent(WindowHandle panel);
// Enter: the box's text becomes the mode's percent when it is accepted; otherwise it is put back.
void EnterRepeatPercent(WindowHandle panel);
// A refused value and Esc put the current percent back.
void CancelRepeatPercent(WindowHandle panel);
// The box's colours, with its sunken bevel drawn around it.
LRESULT ColourRepeatPercentBox(WindowHandle panel, WPARAM dc, LPARAM box);
