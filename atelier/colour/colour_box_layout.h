// Where the Colour Box Area's elements lie, in client pixels: positions are given in units
// of 1/1024 of the screen width and 1/768 of its height, scaled and truncated once.
#pragma once

#include "colour/colour_cards.h"

#include "platform/types.h"

constexpr int kVisibleTabs = 9;

struct ColourBoxLayout {
    Rect currentBox;
    Rect prevButton, findButton, dropButton;
    Rect getClrButton, librariesButton, rainbowButton, finderButton;
    Rect tabLeftButton, tabRightButton, createCardButton, editCardsButton;
    Rect tabs[kVisibleTabs];
    Rect cardBox;
    Rect nameField;
    Point chipsPicture; // top-left; its size is the picture's
    Point penCaption;   // centre x, top
    Rect decPenButton, penField, penFrame, incPenButton;
    Rect keyDefButton;
    int separatorX[2], separatorTop, separatorBottom;
};

void ComputeColourBoxLayout(int clientWidth, ColourBoxLayout* layout);
// Chip n (0..39) of the card box; the gaps between chips belong to none.
Rect ColourChipRect(const Rect& cardBox, int n);
// The chip under a client point, -1 in a gap or outside.
int HitTestColourChip(Point p, const Rect& cardBox);
// The tab under a client point when it shows a card of the set, else -1.
int HitTestColourCardTab(Point p, const ColourCardSet* set);
