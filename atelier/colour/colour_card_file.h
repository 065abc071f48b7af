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

// Loads a card file into the set, replacing its cards only when the whole file is accepted.
// acceptOld also takes the two oldest layouts; confirm asks the designer first.
int ReadColourCardFile(const char* path, ColourCardSet* set, int acceptOld, int confirm);
// Writes the set in the current layout through a temporary file renamed over the old one;
// 0 when it could not be written, the old file then unchanged.
int WriteColourCardFile(const char* path, const ColourCardSet* set);
// g_ColourCards to "clrcards", then that file copied over "clrcards.tmp".
int SaveResidentColourCards();
// Copies "clrcards" to the next lettered backup and advances the letter in "round.ccb".
void BackupColourCardFile();
