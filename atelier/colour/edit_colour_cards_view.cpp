/*
 * Lays out, paints and hit-tests two panes of colour cards from one shared table of pixel
 * rectangles. LayoutEditColorCards fills g_EditCardsLayout from the current UI scale, so it has to
 * run before painting or hit testing, and again after a scale change. Rows are places on screen:
 * the card in a row is the pane's first row plus the row number. Rows past the last card are
 * painted as background and hit nothing.
 */
#include "colour/edit_colour_cards_view.h"

#include "colour/colour_box_area.h"
#include "colour/colour_drag.h"
#include "colour/edit_colour_cards.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/draw.h"
#include "platform/font.h"

#include <cstring>

EditCardsLayout g_EditCardsLayout;
int g_ViewedFirstRow = 0;

namespace {

int X(double units) {
    return int(units * g_UiScaleX);
}
int Y(double units) {
    return int(units * g_UiScaleY);
}

void FillBackground(DcHandle dc, const Rect& r) {
    BrushHandle brush = CreateSolidBrush(kUiBackground);
    FillRect(dc, r, brush);
    DeleteObject(brush);
}

void DrawCardButton(DcHandle dc, const Rect& r, const char* base, int pressed) {
    BitmapHandle bitmap = LoadButtonPicture(g_hLanguageModule, base, 1);
    if (bitmap)
        DrawScaledBitmap(dc, r, bitmap, pressed);
    else
        FillBackground(dc, r);
}

// At a scale of 1, a box at x 84 gives a tab from 91 to 111, a quarter of 5 and a top edge from 96
// to 106. The outline is left open at the bottom, where the tab joins the card.
void DrawEditCardTab(DcHandle dc, const Rect& box, int k) {
    Rect tab = {box.left + X(7), box.top, box.left + X(27), box.top + Y(14)};
    FillBackground(dc, tab);
    int quarter = (tab.right - tab.left) / 4;
    Point outline[] = {{tab.left, tab.bottom},
                       {tab.left + quarter, tab.top},
                       {tab.right - quarter, tab.top},
                       {tab.right, tab.bottom}};
    PenHandle pen = CreatePen(PS_SOLID, 1, MakeColour(0, 0, 0));
    GdiHandle oldPen = SelectObject(dc, pen);
    Polyline(dc, outline, 4);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    char letter[2] = {EditCardLetter(k), 0};
    if (!letter[0]) return;
    Size extent;
    GetTextExtent(dc, letter, 1, &extent);
    TextOut(dc, (tab.left + tab.right) / 2 - extent.cx / 2, tab.top + 1, letter, 1);
}

void DrawEditCardName(DcHandle dc, const Rect& box, const char* name) {
    Rect r = {box.left + X(5), box.top + Y(16), box.right - X(5), box.top + Y(16) + g_UiFontHeight};
    SetBackMode(dc, OPAQUE);
    SetBackColour(dc, kUiBackground);
    // strnlen stops at the array size, so a name that fills the array without a terminator is not
    // read past its end. DT_NOPREFIX shows an ampersand as itself.
    DrawText(dc, name, int(strnlen(name, kColourCardNameSize)), &r,
             DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    SetBackMode(dc, TRANSPARENT);
}

// Rows without a card show the background.
void PaintPane(DcHandle dc, const ColourCardSet& set, int firstRow, const Rect* boxes, int rows) {
    for (int row = 0; row < rows; ++row) {
        const ColourCard* card = GetColourCardNode(&set, firstRow + row);
        if (card)
            DrawEditCardBox(dc, boxes[row], card, firstRow + row);
        else
            FillBackground(dc, boxes[row]);
    }
}

int HitTestButtons(const Rect* buttons, int rows, Point p, int firstRow, int cardCount) {
    // A button whose row has no card counts as a miss: with first row 3 and 5 cards, row 1 returns
    // 1 but row 2 returns -1.
    for (int row = 0; row < rows; ++row)
        if (PointInRect(buttons[row], p)) return firstRow + row < cardCount ? row : -1;
    return -1;
}

int HitTestPane(const ColourCardSet& set, int firstRow, const Rect* boxes, int rows, Point p,
                int* card, int* chip, Rect* box) {
    // The loop ends at the last card, so blank rows cannot be hit. The outputs are written only on
    // a hit.
    for (int row = 0; row < rows && firstRow + row < set.cardCount; ++row) {
        const Rect& b = boxes[row];
        int n = HitTestCardChip(p.x, p.y, b.left, b.top, b.right - b.left, b.bottom - b.top);
        if (n < 0) continue;
        *card = firstRow + row, *chip = n, *box = b;
        return 1;
    }
    return 0;
}

} // namespace

// Size is scaled apart from position, so boxes of equal units get equal pixel sizes wherever they
// lie. At a scale of 1.25, x 6 and width 66 end at 7 + 82 = 89, where scaling the sum 72 would
// give 90.
Rect EditCardsUnits(int x, int y, int width, int height) {
    return {X(x), Y(y), X(x) + X(width), Y(y) + Y(height)};
}

void LayoutEditColorCards() {
    EditCardsLayout& l = g_EditCardsLayout;
    l.residentPane = {X(78), Y(50), X(376), Y(580)};
    l.viewedPane = {X(454), Y(100), X(752), Y(530)};
    // Rows repeat every 106 units: a box of 100 and a gap of 6. Buttons are 30 high and start 35
    // below the box top, which centres them on the card.
    for (int j = 0; j < kResidentRows; ++j) {
        l.residentBox[j] = EditCardsUnits(84, 56 + 106 * j, 260, 100);
        l.deleteButton[j] = EditCardsUnits(6, 91 + 106 * j, 66, 30);
    }
    for (int k = 0; k < kViewedRows; ++k) {
        l.viewedBox[k] = EditCardsUnits(460, 106 + 106 * k, 260, 100);
        l.addButton[k] = EditCardsUnits(382, 141 + 106 * k, 66, 30);
    }
}

void DrawEditCardBox(DcHandle dc, const Rect& box, const ColourCard* card, int k) {
    int width = box.right - box.left, height = box.bottom - box.top;
    // The outline is drawn before the tab because the tab's background fill reaches down to the
    // outline's top row and opens it there. In the other order a line would cut the tab off from
    // the card.
    DrawOutlineRect(dc, {box.left, box.top + Y(14) - 1, box.right, box.bottom},
                    MakeColour(0, 0, 0));
    GdiHandle oldFont = SelectObject(dc, g_hUiFont);
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetBackMode(dc, TRANSPARENT);
    DrawEditCardTab(dc, box, k);
    DrawEditCardName(dc, box, card->name);
    SelectObject(dc, oldFont);
    for (int n = 0; n < kEntriesPerCard; ++n) {
        Rect r = EditCardChipRect(box.left, box.top, width, height, n);
        FillColourRect(dc, r.left, r.top, r.right, r.bottom,
                       EntryColourRef(card->entries[n].screen));
    }
}

void DrawDeleteCardButton(DcHandle dc, int row, int pressed) {
    const Rect& r = g_EditCardsLayout.deleteButton[row];
    // The fill also wipes a button left from when this row still had a card.
    if (g_ResidentFirstRow + row >= g_ColourCards.cardCount) return FillBackground(dc, r);
    DrawCardButton(dc, r, "DeleteCard", pressed);
}

void DrawAddCardButton(DcHandle dc, int row, int pressed) {
    const Rect& r = g_EditCardsLayout.addButton[row];
    if (g_ViewedFirstRow + row >= g_ViewedColourCards.cardCount) return FillBackground(dc, r);
    DrawCardButton(dc, r, "ColourCardAdd", pressed);
}

void PaintEditColorCards(DcHandle dc, Point origin) {
    // The layout is in client coordinates; the origin shifts it for a DC that starts elsewhere,
    // and stays set on return.
    SetViewportOrigin(dc, origin.x, origin.y, nullptr);
    const EditCardsLayout& l = g_EditCardsLayout;
    for (int row = 0; row < kResidentRows; ++row)
        DrawDeleteCardButton(dc, row, 0);
    DrawOutlineRect(dc, l.residentPane, MakeColour(0, 0, 0));
    PaintPane(dc, g_ColourCards, g_ResidentFirstRow, l.residentBox, kResidentRows);
    for (int row = 0; row < kViewedRows; ++row)
        DrawAddCardButton(dc, row, 0);
    DrawOutlineRect(dc, l.viewedPane, MakeColour(0, 0, 0));
    PaintPane(dc, g_ViewedColourCards, g_ViewedFirstRow, l.viewedBox, kViewedRows);
}

int HitTestDeleteCardButton(int x, int y, int firstRow, int cardCount) {
    return HitTestButtons(g_EditCardsLayout.deleteButton, kResidentRows, {x, y}, firstRow,
                          cardCount);
}

int HitTestAddCardButton(int x, int y, int firstRow, int cardCount) {
    return HitTestButtons(g_EditCardsLayout.addButton, kViewedRows, {x, y}, firstRow, cardCount);
}

int HitTestResidentChip(int x, int y, int* card, int* chip, Rect* box) {
    return HitTestPane(g_ColourCards, g_ResidentFirstRow, g_EditCardsLayout.residentBox,
                       kResidentRows, {x, y}, card, chip, box);
}

int HitTestViewedChip(int x, int y, int* card, int* chip, Rect* box) {
    return HitTestPane(g_ViewedColourCards, g_ViewedFirstRow, g_EditCardsLayout.viewedBox,
                       kViewedRows, {x, y}, card, chip, box);
}
