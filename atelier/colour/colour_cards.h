// Colour cards: pages of 40 chips kept as a doubly linked list in a set. The resident set is
// g_ColourCards; other sets exist only while a card file is viewed or edited.
#pragma once

#include "colour/colour_entry.h"

#include <cstdint>

constexpr int kEntriesPerCard = 40;
constexpr int kColourCardSignatureSize = 52;
constexpr int kColourCardNameSize = 52;
constexpr int32_t kColourCardVersion = -3;
inline constexpr char kColourCardSignature[] = "PN48 Colour Files";

struct ColourCard {
    char name[kColourCardNameSize];
    int32_t entryCount;   // 40 for every card in memory
    ColourEntry* entries; // 40 entries, owned by the card
    ColourCard* prev;
    ColourCard* next;
};

struct ColourCardSet {
    int32_t version;
    char signature[kColourCardSignatureSize];
    int32_t currentCard;
    int32_t firstVisibleTab;
    int32_t spare;
    int32_t cardCount;
    ColourCard* firstCard;
    uint32_t savedColour; // COLORREF of the Current Color
};

extern ColourCardSet g_ColourCards;

// An empty set of the current version with the signature and no cards.
void InitColourCardSet(ColourCardSet* set);
// The card with index n (0 <= n < cardCount), null outside.
ColourCard* GetColourCardNode(const ColourCardSet* set, int n);
// Frees every card and its entries; cardCount and firstCard are left for the caller.
void FreeColourCards(ColourCardSet* set);
// A zero-filled card with its zero-filled block of 40 entries, not linked.
ColourCard* AllocColourCard();
// Links a card behind prev, or as the first card when prev is null; cardCount is not changed.
void LinkColourCard(ColourCardSet* set, ColourCard* card, ColourCard* prev);
// Appends the default card to g_ColourCards and makes it current; neither saves nor repaints.
int AppendDefaultColourCard();

// The empty chip: no name, the UI background colour, printer g_LastPrinterName.
void MakeEmptyColourEntry(ColourEntry* entry);
// Chip colours as 0x00BBGGRR (red in the low byte), from and to the BGR bytes of an entry.
uint32_t EntryColourRef(const uint8_t bgr[4]);
void SetEntryColour(uint8_t bgr[4], int red, int green, int blue);
// Copies text into a fixed field of `size` bytes, cut to size - 1 characters.
void CopyCardText(char* field, int size, const char* text);
