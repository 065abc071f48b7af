// Colour library files (".lib"): named chips with a code, seven to a page, and the one
// library the program holds at a time.
#pragma once

#include "colour/library_tokens.h"

#include <cstdint>
#include <string>

struct ColourEntry;

constexpr int kLibraryCodeSize = 20;
constexpr int kLibraryNameSize = 50;
constexpr int kChipsPerLibraryPage = 7;
constexpr int kMaxLibraryPages = 800;

struct ColourLibraryChip {
    char code[kLibraryCodeSize];
    uint8_t colour[4];       // Blue, Green, Red, spare: the screen colour
    uint8_t secondColour[4]; // the printer colour
    char name[kLibraryNameSize];
};

struct ColourLibraryPage {
    ColourLibraryChip chips[kChipsPerLibraryPage];
};

extern ColourLibraryPage* g_ColourLibraryPages[kMaxLibraryPages];
extern int32_t g_ColourLibraryPageCount;
// 1 when the last reading did not reach the end mark (or found no file).
extern int32_t g_ColourLibraryNoEndMark;

// The file's form: the two-colour form starts with the bytes FF FF FF FF.
enum ColourLibraryForm { ONE_COLOUR_LIBRARY, TWO_COLOUR_LIBRARY };

// Reads the file into the loaded library; callers free the earlier pages first. Reading
// stops at kMaxLibraryPages pages; a missing or oversized file leaves an empty library.
void ReadColourLibraryFile(const char* path);
// Frees pages 0 .. count - 1 and answers the count; the count itself stays.
int32_t FreeColourLibrary();
// 1 when seven chips were parsed and stored as page `pageIndex`; 0 at the end mark (which
// clears g_ColourLibraryNoEndMark) or for a page the text ends inside.
int ParseColourLibraryPage(ColourLibraryForm form, LibraryTokens* tokens, int32_t pageIndex);
// 1 when the chip of `codeToken` and its remaining tokens were all present.
int ParseColourLibraryChip(ColourLibraryForm form, std::string_view codeToken,
                           LibraryTokens* tokens, ColourLibraryChip* chip);

// The user's library file `name`, its name matched without regard to case.
std::string UserLibraryPath(const char* name);

// Maintenance of library data; no command reaches them.
// Writes the loaded library in the one-colour form with its end mark; 1 when written.
int WriteColourLibraryText(const char* path);
// The first chip whose code equals the entry's PANTONE code takes its two colours: answers
// 0; without a match answers the page count.
int32_t SetLibraryChipFromEntry(const ColourEntry* entry);
// "temp.txt" (codes and names) and "RGB.txt" (colours) of `folder` paired line by line into
// its "output.txt" as one-colour chips without the end mark; 1 when written.
int MergeLibraryColourLists(const std::string& folder);
// The colours of "new pantone.txt" in `folder` (red, green, blue and one ignored token per
// chip) replace both colours of the loaded library's chips in order; 1 when it was read.
int ReplaceLibraryColoursFromList(const std::string& folder);
