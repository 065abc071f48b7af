// The chip selection windows of Color Combo and Place Color Chips: a grid of 10 x 20 chips
// over the client area, and the Cycle All Colors (A) and Keep All Colors (B) buttons.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kChipGridNone = -1;
constexpr int kChipGridAll = -2;        // button A
constexpr int kChipGridNoneButton = -3; // button B

struct ChipGridButtons {
    Rect all, none;
};

// Computes both buttons for the client size.
ChipGridButtons LayoutChipGridButtons(const Rect& client);
// Chip i of the grid, its rectangle right and bottom exclusive.
Rect ColourChipGridRect(const Rect& client, int index);
// The chip under the point among the first `count`, else kChipGridNone.
int HitTestColourChipGrid(const Rect& client, int count, Point p);
// A chip with black top and left edges when `flagged` (white right and bottom), the reverse
// otherwise, filled inside with the 0x00BBGGRR colour and excluded from clipping.
void DrawGridChip(DcHandle dc, const Rect& chip, uint32_t colorref, int flagged);
// The two buttons' pictures, each excluded from clipping; `pressed` says which (0 none).
void DrawChipGridButtons(DcHandle dc, const ChipGridButtons& b, int pressed);
// The cursor and the two hints over the buttons.
void ShowChipGridHints(WindowHandle window, const ChipGridButtons& b, Point p);
// Clicks: a chip index, kChipGridAll, kChipGridNoneButton or kChipGridNone.
int HitTestChipGridClick(const Rect& client, const ChipGridButtons& b, int count, Point p);
// A click on the window: a chip toggles its flag, button A (drawn pressed) sets every flag,
// button B clears them. 1 when a flag changed.
int ApplyChipGridClick(WindowHandle window, const ChipGridButtons& b, int32_t* flags, int count,
                       Point p);
// The rest light grey and the double panel frame, after everything else was excluded.
void FinishChipGridPaint(DcHandle dc, const Rect& client);
