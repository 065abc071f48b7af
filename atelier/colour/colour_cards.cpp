/*
 * Builds, finds, fills and frees colour cards, which hang as a doubly linked list off a set. A
 * card is allocated zero-filled, given its 40 entries, linked behind the last node and counted
 * last, because lookup by index is bounded by cardCount. An entry keeps its colours as blue,
 * green, red bytes, and the conversions to and from COLORREF order sit here too.
 */
#include "colour/colour_cards.h"

#include "colour/colour_information.h"
#include "colour/colour_settings.h"
#include "shell/alloc.h"

#include <cstring>

ColourCardSet g_ColourCards = {kColourCardVersion, "PN48 Colour Files", 0, 0, 0, 0, nullptr, 0};

namespace {

constexpr uint8_t kDefaultChipRed = 215, kDefaultChipGreen = 216, kDefaultChipBlue = 222;

struct NamedChip {
    // Position among the card's 40 entries, row times ten plus column: 18 is row 1, column 8.
    int index;
    const char* name;
    uint8_t red, green, blue;
};

// The last two chips of each row of ten.
constexpr NamedChip kDefaultNamedChips[] = {
    {8, "Active White", 253, 253, 253},
    {9, "Active Black", 3, 3, 3},
    {18, "Light Gray", 230, 230, 230},
    {19, "Charcoal Gray", 72, 72, 72},
    {28, "Cream", 255, 255, 230},
    {29, "Medium Gray", 135, 135, 135},
    {38, "Background White", 255, 255, 255},
    {39, "Pitch Black", 0, 0, 0},
};

void FillDefaultEntry(ColourEntry* entry, int red, int green, int blue, const char* name) {
    // Clearing comes first, so every field not set below, such as the Pantone text, reads as
    // empty.
    std::memset(entry, 0, sizeof *entry);
    CopyCardText(entry->name, sizeof entry->name, name);
    SetEntryColour(entry->screen, red, green, blue);
    CopyCardText(entry->printerName, sizeof entry->printerName, g_LastPrinterName);
    std::memcpy(entry->printer, entry->screen, sizeof entry->printer);
}

} // namespace

void MakeEmptyColourEntry(ColourEntry* entry) {
    FillDefaultEntry(entry, kDefaultChipRed, kDefaultChipGreen, kDefaultChipBlue, "");
}

void InitColourCardSet(ColourCardSet* set) {
    std::memset(set, 0, sizeof *set);
    set->version = kColourCardVersion;
    CopyCardText(set->signature, sizeof set->signature, kColourCardSignature);
}

ColourCard* GetColourCardNode(const ColourCardSet* set, int n) {
    if (n < 0 || n >= set->cardCount) return nullptr;
    ColourCard* card = set->firstCard;
    for (int i = 0; i < n && card; ++i)
        card = card->next;
    return card;
}

void FreeColourCards(ColourCardSet* set) {
    // Colour Information edits a resident chip in place: it must not outlive the card.
    if (set == &g_ColourCards) CloseColourInformation();
    ColourCard* card = set->firstCard;
    for (int i = 0; i < set->cardCount && card; ++i) {
        // The link must be read before the card holding it is freed.
        ColourCard* next = card->next;
        FreeBlock(card->entries);
        FreeBlock(card);
        card = next;
    }
}

ColourCard* AllocColourCard() {
    auto* card = static_cast<ColourCard*>(AllocOrWarn(sizeof(ColourCard), 1));
    card->entries =
        static_cast<ColourEntry*>(AllocOrWarn(kEntriesPerCard * sizeof(ColourEntry), 1));
    card->entryCount = kEntriesPerCard;
    return card;
}

void LinkColourCard(ColourCardSet* set, ColourCard* card, ColourCard* prev) {
    card->next = nullptr;
    card->prev = prev;
    if (prev)
        prev->next = card;
    else
        set->firstCard = card;
}

int AppendDefaultColourCard() {
    ColourCardSet* set = &g_ColourCards;
    ColourCard* card = AllocColourCard();
    for (int i = 0; i < kEntriesPerCard; ++i)
        MakeEmptyColourEntry(&card->entries[i]);
    // These overwrite eight of the entries just made empty, so the loop above has to run first.
    for (const NamedChip& chip : kDefaultNamedChips)
        FillDefaultEntry(&card->entries[chip.index], chip.red, chip.green, chip.blue, chip.name);
    // With no cards yet the index is -1, the lookup gives null, and the new card becomes
    // firstCard.
    LinkColourCard(set, card, GetColourCardNode(set, set->cardCount - 1));
    set->currentCard = set->cardCount;
    ++set->cardCount;
    // Nine tabs show at once. With firstVisibleTab 0, a new card 8 is still in view, while card 9
    // makes the row start at 9.
    if (set->currentCard < set->firstVisibleTab || set->currentCard >= set->firstVisibleTab + 9)
        set->firstVisibleTab = set->currentCard;
    return 1;
}

// Cream, stored as bytes 230, 255, 255, 0, becomes 0x00E6FFFF.
uint32_t EntryColourRef(const uint8_t bgr[4]) {
    return uint32_t(bgr[2]) | uint32_t(bgr[1]) << 8 | uint32_t(bgr[0]) << 16;
}

void SetEntryColour(uint8_t bgr[4], int red, int green, int blue) {
    bgr[0] = uint8_t(blue);
    bgr[1] = uint8_t(green);
    bgr[2] = uint8_t(red);
    bgr[3] = 0;
}

void CopyCardText(char* field, int size, const char* text) {
    // Size must be at least 1. Stopping at size - 1 leaves one byte or more for the zero fill
    // below, which both terminates the text and wipes what the field held before.
    size_t n = strnlen(text, size_t(size - 1));
    std::memcpy(field, text, n);
    std::memset(field + n, 0, size_t(size) - n);
}
