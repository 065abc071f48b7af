/*
 * Turns the fixed unit coordinates of the Colour Box Area into client pixels for a given width,
 * and maps points back to chips and tabs. Chips are derived from the card box passed in, so
 * drawing and hit testing agree when both pass the same box. Tab hits are recomputed from the
 * global scale, so a stored layout must be recomputed when the scale changes.
 */
#include "colour/colour_box_layout.h"

#include "shell/ui_metrics.h"

namespace {

int X(double units) {
    return int(units * g_UiScaleX);
}
int Y(double units) {
    return int(units * g_UiScaleY);
}
Rect Units(double left, double top, double right, double bottom) {
    return {X(left), Y(top), X(right), Y(bottom)};
}
// Left and right measured back from the right edge of the client area.
Rect FromRight(int width, double left, double top, double right, double bottom) {
    // Both distances count from the right edge, so left must be the larger: 64 and 51 give a width
    // of 13 units.
    return {int(width - left * g_UiScaleX), Y(top), int(width - right * g_UiScaleX), Y(bottom)};
}

Rect TabRect(int i) {
    return Units(7 + 20 * i, 65, 27 + 20 * i, 79);
}

double ColumnPitch(const Rect& box) {
    // A 1013 pixel box at scale 1 gives (1013 - 3) / 10 = 101 per column.
    return (box.right - box.left - 3 * g_UiScaleX) / 10;
}
double RowPitch(const Rect& box) {
    return (box.bottom - box.top - 21 * g_UiScaleY) / 4;
}

} // namespace

void ComputeColourBoxLayout(int w, ColourBoxLayout* l) {
    l->currentBox = Units(5, 4, 99, 52);
    l->prevButton = Units(99, 4, 117, 19);
    l->findButton = Units(99, 19, 117, 34);
    l->dropButton = Units(99, 34, 117, 52);
    l->getClrButton = Units(121, 10, 148, 40);
    l->librariesButton = Units(154, 10, 181, 40);
    l->rainbowButton = Units(187, 10, 214, 40);
    l->finderButton = Units(220, 10, 247, 40);
    l->tabLeftButton = FromRight(w, 64, 59, 51, 73);
    l->tabRightButton = FromRight(w, 49, 59, 36, 73);
    l->createCardButton = FromRight(w, 34, 59, 21, 73);
    l->editCardsButton = FromRight(w, 19, 59, 6, 73);
    for (int i = 0; i < kVisibleTabs; ++i)
        l->tabs[i] = TabRect(i);
    // The box starts one pixel above the tabs' bottom edge, so the two overlap there.
    l->cardBox = {X(5), Y(79) - 1, int(w - 6 * g_UiScaleX), Y(153)};
    l->nameField = {X(11), Y(81), int(w - 60 * g_UiScaleX), Y(81) + g_UiFontHeight};
    l->chipsPicture = {int(w - 26 * g_UiScaleX), Y(80)};
    l->penCaption = {(X(148) + X(165)) / 2, Y(160)};
    l->decPenButton = Units(133, 176, 148, 193);
    l->penField = {X(150), Y(178), X(164), Y(178) + g_UiFontHeight};
    l->penFrame = {X(148) - 1, Y(176), X(165) + 1, Y(193)};
    l->incPenButton = Units(165, 176, 180, 193);
    l->keyDefButton = Units(192, 162, 219, 192);
    l->separatorX[0] = X(125);
    l->separatorX[1] = X(186);
    l->separatorTop = Y(156);
    l->separatorBottom = Y(199);
}

Rect ColourChipRect(const Rect& box, int n) {
    double p = ColumnPitch(box), q = RowPitch(box);
    int column = n % 10, row = n / 10;
    // Only the offset is truncated, and the size separately, so chips stay equally large while
    // gaps may vary by a pixel.
    int left = box.left + int(4 * g_UiScaleX + p * column);
    int top = box.top + int(18 * g_UiScaleY + q * row);
    return {left, top, left + int(p - 4 * g_UiScaleX), top + int(q - 2 * g_UiScaleY)};
}

// By the drawn rectangles, so that every pixel of a chip or tab selects it: dividing by the
// real pitches instead misses the first column of some chips at scales other than 1.
int HitTestColourChip(Point pt, const Rect& box) {
    for (int n = 0; n < kEntriesPerCard; ++n)
        if (PointInRect(ColourChipRect(box, n), pt)) return n;
    return -1;
}

int HitTestColourCardTab(Point pt, const ColourCardSet* set) {
    for (int tab = 0; tab < kVisibleTabs; ++tab) {
        if (!PointInRect(TabRect(tab), pt)) continue;
        // Answers the position among the visible tabs, not the card index: with firstVisibleTab 5
        // and 8 cards, tab 2 is valid and tab 3 gives -1.
        return set->firstVisibleTab + tab < set->cardCount ? tab : -1;
    }
    return -1;
}
