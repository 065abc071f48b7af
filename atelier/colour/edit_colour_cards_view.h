// Where the Edit Color Cards dialog's panes, card boxes and buttons lie, how they are
// painted, and what a client point hits.
#pragma once

#include "colour/colour_cards.h"

#include "platform/types.h"

constexpr int kResidentRows = 5;
constexpr int kViewedRows = 4;

struct EditCardsLayout {
    Rect residentPane, viewedPane;
    Rect residentBox[kResidentRows], deleteButton[kResidentRows];
    Rect viewedBox[kViewedRows], addButton[kViewedRows];
};

extern EditCardsLayout g_EditCardsLayout;
extern int g_ViewedFirstRow; // the viewed card shown in the first row of the right pane

// Positions in units of a 1024 x 768 screen, scaled and truncated.
void LayoutEditColorCards();
// A rectangle at (x, y) of width x height units.
Rect EditCardsUnits(int x, int y, int width, int height);
void PaintEditColorCards(DcHandle dc, Point origin);
// Card k's box: outline, lettered tab, name and 40 chips.
void DrawEditCardBox(DcHandle dc, const Rect& box, const ColourCard* card, int k);
void DrawDeleteCardButton(DcHandle dc, int row, int pressed);
void DrawAddCardButton(DcHandle dc, int row, int pressed);

// The row of the button under the client point when first row + row is below the count.
int HitTestDeleteCardButton(int x, int y, int firstRow, int cardCount);
int HitTestAddCardButton(int x, int y, int firstRow, int cardCount);
// 1 with the card index, chip index and card box of the chip under the point, else 0.
int HitTestResidentChip(int x, int y, int* card, int* chip, Rect* box);
int HitTestViewedChip(int x, int y, int* card, int* chip, Rect* box);
