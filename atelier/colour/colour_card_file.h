// The colour-card file (written in the current layout, read in it and in three older ones),
// the current user's resident card files and their rotating lettered backups.
#pragma once

#include "colour/colour_cards.h"

#include <string>

// A file of more cards than this is refused rather than allocated.
constexpr int kMaxColourCardsInFile = 10000;
constexpr int kTextCardsWillBeLost = 20;

// Answers of ReadColourCardFile.
constexpr int kCardReadRefused = 0;   // nothing loaded, the set unchanged
constexpr int kCardReadLoaded = 1;    // the set holds the file's cards
constexpr int kCardReadCancelled = 2; // the designer kept the cards; the set unchanged

// The current user's folder + name, e.g. "clrcards" or "color_cards/bak/round.ccb".
std::string ColourCardPath(const char* name);

// What a file cut short lacked: bytes missing at the end read as zeros, and cards that would
// begin after the end are left out.
struct CardFileShortfall {
    int cutShort = 0;
    int32_t read = 0;   // cards loaded
    int32_t stored = 0; // cards the file says it holds
};

// Loads a card file into the set, replacing its cards only when the file is accepted.
// acceptOld also takes the two oldest layouts; confirm asks the designer first; a shortfall,
// when asked for, tells what a file cut short lacked.
int ReadColourCardFile(const char* path, ColourCardSet* set, int acceptOld, int confirm,
                       CardFileShortfall* shortfall = nullptr);
// Writes the set in the current layout through a temporary file renamed over the old one;
// 0 when it could not be written, the old file then unchanged.
int WriteColourCardFile(const char* path, const ColourCardSet* set);
// 1 while "clrcards" is there but could not be read: nothing rewrites it until the designer
// changes the cards.
extern int g_ResidentCardFileUnread;
// g_ColourCards to "clrcards" after a change. A failure is shown once per change, naming the
// folder (failed writes following each other within a second count as one change), and the
// old file stays whole; 1 when written.
int WriteResidentColourCards();
// g_ColourCards to "clrcards", then that file copied over "clrcards.tmp".
int SaveResidentColourCards();
// The Colour Box Area's start: a lettered backup, then the cards from "clrcards" (a default
// card where there are none), written back in the current layout when the file was read or
// is missing. A file cut short or unreadable is told of once.
void LoadResidentColourCards();
// The resident cards written as the Colour Box Area closes, unless the file was never read.
void SaveResidentCardsOnClose();
// Copies "clrcards" to the next lettered backup and advances the letter in "round.ccb".
void BackupColourCardFile();
