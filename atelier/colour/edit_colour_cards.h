// Editing the resident colour cards: deleting a card, copying in a card of a viewed set,
// and the chip geometry of a card box.
#pragma once

#include "colour/colour_cards.h"

#include "platform/types.h"

extern ColourCardSet g_ViewedColourCards;
extern int g_ResidentFirstRow; // the resident card shown in the first row of the left pane

// 1 when the resident card with this index was deleted; the set is never left empty.
int DeleteResidentCard(int index);
// 1 when a copy of the viewed card was linked in after the resident card of this row
// (the last card when the row shows none).
int InsertViewedCard(int viewedIndex, int row);
// The chip (0..39) under (x, y) in the card box at (left, top) of width by height, or -1.
int HitTestCardChip(int x, int y, int left, int top, int width, int height);
// Chip n's rectangle in that card box.
Rect EditCardChipRect(int left, int top, int width, int height, int n);
// The tab letter of the card with this index, 0 from the 53rd card on.
char EditCardLetter(int index);
