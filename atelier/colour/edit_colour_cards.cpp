/*
 * Adds and removes cards in g_ColourCards, a doubly linked list with a count, and computes where
 * the 40 chips of a card box lie. Both edits check their card first, then ask the main window for
 * a backup, change the list, keep the current card in range and its tab visible, and write the
 * resident file. The chip functions share CardChipGrid, so that the hit test and the rectangles
 * agree.
 */
#include "colour/edit_colour_cards.h"

#include "colour/colour_card_file.h"
#include "colour/colour_information.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"

#include "platform/loop.h"

#include <cstring>

ColourCardSet g_ViewedColourCards;
int g_ResidentFirstRow = 0;

namespace {

constexpr int kVisibleTabs = 9;

void RequestCardBackup() {
    if (g_hMainWindow) SendMessage(g_hMainWindow, UM_COLOURBOX_BACKUP_CARDS, 0, 0);
}

// Nine tabs show from firstVisibleTab on; when the current card lies outside them, it becomes the
// first: with 0 to 8 shown, card 9 moves the start to 9.
void ShowCurrentTab(ColourCardSet* set) {
    if (set->currentCard < set->firstVisibleTab ||
        set->currentCard >= set->firstVisibleTab + kVisibleTabs)
        set->firstVisibleTab = set->currentCard;
}

int WriteResidentFile() {
    return WriteResidentColourCards();
}

void UnlinkColourCard(ColourCardSet* set, ColourCard* card) {
    if (card->prev)
        card->prev->next = card->next;
    else
        set->firstCard = card->next;
    if (card->next) card->next->prev = card->prev;
}

struct ChipGrid {
    double left, top, columnPitch, rowPitch;
    int chipWidth, chipHeight;
};

// At scale 1 a box of 303 by 195 has pitches of 30 and 40 and chips of 26 by 38, which start 4
// right of and 32 below its corner.
ChipGrid CardChipGrid(int left, int top, int width, int height) {
    ChipGrid grid;
    grid.columnPitch = (width - 3 * g_UiScaleX) / 10;
    grid.rowPitch = (height - 35 * g_UiScaleY) / 4;
    grid.left = left + 4 * g_UiScaleX;
    grid.top = top + 32 * g_UiScaleY;
    grid.chipWidth = int(grid.columnPitch - 4 * g_UiScaleX);
    grid.chipHeight = int(grid.rowPitch - 2 * g_UiScaleY);
    return grid;
}

} // namespace

int DeleteResidentCard(int index) {
    ColourCardSet* set = &g_ColourCards;
    ColourCard* card = GetColourCardNode(set, index);
    if (!card) return 0;
    RequestCardBackup();
    // Colour Information may be editing a chip of this card.
    CloseColourInformation();
    UnlinkColourCard(set, card);
    --set->cardCount;
    FreeBlock(card->entries);
    FreeBlock(card);
    if (set->cardCount > 0) {
        if (set->currentCard >= set->cardCount) set->currentCard = set->cardCount - 1;
        ShowCurrentTab(set);
    } else {
        AppendDefaultColourCard();
    }
    WriteResidentFile();
    return 1;
}

int InsertViewedCard(int viewedIndex, int row) {
    const ColourCard* viewed = GetColourCardNode(&g_ViewedColourCards, viewedIndex);
    if (!viewed) return 0;
    RequestCardBackup();
    ColourCardSet* set = &g_ColourCards;
    int target = g_ResidentFirstRow + row;
    if (target >= set->cardCount) target = set->cardCount - 1;
    ColourCard* after = GetColourCardNode(set, target);
    auto* copy = static_cast<ColourCard*>(AllocOrWarn(sizeof(ColourCard), 1));
    *copy = *viewed;
    size_t bytes = size_t(viewed->entryCount) * sizeof(ColourEntry);
    // The struct copy took over the viewed card's entries pointer, so the copy gets its own block;
    // otherwise freeing one card's chips would take them from the other.
    copy->entries = static_cast<ColourEntry*>(AllocOrWarn(bytes, 1));
    std::memcpy(copy->entries, viewed->entries, bytes);
    ColourCard* next = after ? after->next : set->firstCard;
    LinkColourCard(set, copy, after);
    copy->next = next;
    if (next) next->prev = copy;
    ++set->cardCount;
    // With five cards, first row 2 and row 1, the copy follows card 3 and becomes current as card
    // 4.
    set->currentCard = target + 1;
    ShowCurrentTab(set);
    WriteResidentFile();
    return 1;
}

int HitTestCardChip(int x, int y, int left, int top, int width, int height) {
    ChipGrid grid = CardChipGrid(left, top, width, height);
    double dx = x - grid.left, dy = y - grid.top;
    if (dx < 0 || dy < 0 || dx >= 10 * grid.columnPitch || dy >= 4 * grid.rowPitch) return -1;
    int n = int(dy / grid.rowPitch) * 10 + int(dx / grid.columnPitch);
    // The cell is found first and then the chip in it, so the gap between chips gives -1: in a 303
    // by 195 box at 0, 0, x 62 lies in column 1 but beyond that chip's right edge at 60.
    Rect chip = EditCardChipRect(left, top, width, height, n);
    return PointInRect(chip, {x, y}) ? n : -1;
}

Rect EditCardChipRect(int left, int top, int width, int height, int n) {
    ChipGrid grid = CardChipGrid(left, top, width, height);
    int chipLeft = int(grid.left + (n % 10) * grid.columnPitch);
    int chipTop = int(grid.top + (n / 10) * grid.rowPitch);
    return {chipLeft, chipTop, chipLeft + grid.chipWidth, chipTop + grid.chipHeight};
}

char EditCardLetter(int index) {
    if (index >= 0 && index < 26) return char('A' + index);
    if (index >= 26 && index < 52) return char('a' + index - 26);
    return 0;
}
