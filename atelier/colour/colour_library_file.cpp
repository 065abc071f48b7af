/*
 * Holds one colour library as pages of seven chips in a global array and turns it to and from
 * text. A read loads the whole file, cuts it into tokens and parses page after page; a page enters
 * the array only when complete, and the page count grows after it, so each index below the count
 * has a page. The pages are heap blocks owned by the array: FreeColourLibrary must run before the
 * next read, which resets the count without freeing. The remaining functions walk the loaded pages
 * or build library text from plain lists.
 */
#include "colour/colour_library_file.h"

#include "colour/colour_entry.h"
#include "shell/alloc.h"
#include "shell/user_settings.h"

#include "platform/files.h"

#include <cstdio>
#include <cstring>
#include <vector>

ColourLibraryPage* g_ColourLibraryPages[kMaxLibraryPages];
int32_t g_ColourLibraryPageCount = 0;
int32_t g_ColourLibraryNoEndMark = 1;

namespace {

constexpr char kEndMark = 7;
constexpr int kMaxMergedLines = 2000;

// Copies as much of the text as the field holds, always zero-terminated.
void CopyField(char* field, size_t fieldSize, std::string_view text) {
    size_t n = text.size() < fieldSize - 1 ? text.size() : fieldSize - 1;
    memcpy(field, text.data(), n);
    field[n] = 0;
}

// The one-colour form ends its codes and names with the carriage return of a CR LF line.
std::string_view CutLineEnd(ColourLibraryForm form, std::string_view token) {
    // The last character goes without being looked at, so each code and name must still carry its
    // carriage return here. The empty test matters because remove_suffix on an empty view is
    // undefined.
    if (form == ONE_COLOUR_LIBRARY && !token.empty()) token.remove_suffix(1);
    return token;
}

// The code without its hyphen: its first two characters and everything after the third.
std::string CodeWithoutHyphen(const char* code) {
    std::string text(code);
    // Undoes the hyphen that ParseColourLibraryChip puts in: "18-1234" becomes "181234". The
    // length test also keeps erase from throwing on a text shorter than two characters.
    if (text.size() > 2) text.erase(2, 1);
    return text;
}

std::string ChipText(const ColourLibraryChip& chip) {
    char colour[40];
    // The bytes lie as blue, green, red, so they are taken backwards: 10, 20, 200 is written
    // "200,20,10".
    snprintf(colour, sizeof colour, "%d%s%d%s%d", chip.colour[2], ",", chip.colour[1], ",",
             chip.colour[0]);
    // Only the screen colour is written; the printer colour does not survive a write and a new
    // read. The CR before each LF is the character CutLineEnd takes off again.
    return CodeWithoutHyphen(chip.code) + "\r\n" + colour + "\r\n" + chip.name + "\r\n";
}

// The file's lines split at CR and LF, blank ones dropped; 0 when it cannot be read.
int ReadTextLines(const std::string& path, std::vector<std::string>* lines) {
    size_t size = 0;
    char* text = ReadLibraryText(path.c_str(), 0, &size);
    if (!text) return 0;
    std::string line;
    for (size_t i = 0; i <= size; ++i) {
        // One step past the end acts as a line feed, so a last line without a line end is still
        // stored.
        char c = i < size ? text[i] : '\n';
        if (c != '\r' && c != '\n') {
            line += c;
        } else if (!line.empty()) {
            lines->push_back(line);
            line.clear();
        }
    }
    FreeBlock(text);
    return 1;
}

} // namespace

std::string UserLibraryPath(const char* name) {
    std::string folder = UserFolderPath(g_UserName);
    std::string real;
    // The folder and the name are joined without a separator, so the folder text must already end
    // in one. When no file matches, the name as given is used, which still yields a path.
    if (!folder.empty() && FindNameIgnoringCase(folder.c_str(), name, real)) return folder + real;
    return folder + name;
}

int ParseColourLibraryChip(ColourLibraryForm form, std::string_view codeToken,
                           LibraryTokens* tokens, ColourLibraryChip* chip) {
    // A code token "181234" plus its carriage return is stored as "18-1234". A code of two
    // characters becomes "18-", which CodeWithoutHyphen turns back into "18".
    std::string_view code = CutLineEnd(form, codeToken);
    std::string hyphenated(code.substr(0, 2));
    hyphenated += '-';
    if (code.size() > 2) hyphenated += code.substr(2);
    CopyField(chip->code, sizeof chip->code, hyphenated);
    if (!ParseRgbTriple(tokens, chip->colour)) return 0;
    if (form == TWO_COLOUR_LIBRARY) {
        if (!ParseRgbTriple(tokens, chip->secondColour)) return 0;
    } else {
        // The single colour fills both fields, so code that reads the printer colour finds a value
        // in either form.
        memcpy(chip->secondColour, chip->colour, 4);
    }
    std::string_view name;
    if (!NextLibraryToken(tokens, &name)) return 0;
    CopyField(chip->name, sizeof chip->name, CutLineEnd(form, name));
    return 1;
}

int ParseColourLibraryPage(ColourLibraryForm form, LibraryTokens* tokens, int32_t pageIndex) {
    std::string_view token;
    if (!NextLibraryToken(tokens, &token)) return 0;
    // The mark counts only where a page would begin; inside a page the same byte is read as chip
    // data.
    if (token[0] == kEndMark) {
        g_ColourLibraryNoEndMark = 0;
        return 0;
    }
    // Parsed into a local first, so text that ends inside a page leaves the array untouched.
    ColourLibraryPage page = {};
    for (int chip = 0; chip < kChipsPerLibraryPage; ++chip) {
        // The first chip's code token was already taken for the end mark test above, so only later
        // chips fetch their own.
        if (chip > 0 && !NextLibraryToken(tokens, &token)) return 0;
        if (!ParseColourLibraryChip(form, token, tokens, &page.chips[chip])) return 0;
    }
    auto* stored = static_cast<ColourLibraryPage*>(AllocOrWarn(sizeof(ColourLibraryPage), 1));
    // A failed allocation ends the reading as the end of the text does, with
    // g_ColourLibraryNoEndMark still 1.
    if (!stored) return 0;
    *stored = page;
    g_ColourLibraryPages[pageIndex] = stored;
    return 1;
}

void ReadColourLibraryFile(const char* path) {
    g_ColourLibraryNoEndMark = 1;
    g_ColourLibraryPageCount = 0;
    size_t size = 0;
    char* text = ReadLibraryText(path, 0, &size);
    if (!text) return;
    static const char kTwoColourPrefix[4] = {'\xff', '\xff', '\xff', '\xff'};
    ColourLibraryForm form = ONE_COLOUR_LIBRARY;
    const char* start = text;
    // The size test keeps the comparison inside the text. The four prefix bytes are then skipped,
    // or they would become part of the first code.
    if (size >= 4 && memcmp(text, kTwoColourPrefix, 4) == 0) {
        form = TWO_COLOUR_LIBRARY;
        start += 4;
        size -= 4;
    }
    LibraryTokens tokens = StartLibraryTokens(start, size);
    // The count is also the index of the next page, so the limit must be tested before parsing. A
    // library that fills all pages stops here without looking for the end mark, and the flag stays
    // 1.
    while (g_ColourLibraryPageCount < kMaxLibraryPages &&
           ParseColourLibraryPage(form, &tokens, g_ColourLibraryPageCount))
        ++g_ColourLibraryPageCount;
    FreeBlock(text);
}

// Because the count stays while the pointers become null, the pages must not be walked again until
// a new read has reset the count.
int32_t FreeColourLibrary() {
    for (int32_t i = 0; i < g_ColourLibraryPageCount; ++i) {
        FreeBlock(g_ColourLibraryPages[i]);
        g_ColourLibraryPages[i] = nullptr;
    }
    return g_ColourLibraryPageCount;
}

int WriteColourLibraryText(const char* path) {
    std::string bytes;
    for (int32_t p = 0; p < g_ColourLibraryPageCount; ++p)
        for (const ColourLibraryChip& chip : g_ColourLibraryPages[p]->chips)
            bytes += ChipText(chip);
    bytes += kEndMark;
    return ReplaceFileContents(path, bytes);
}

int32_t SetLibraryChipFromEntry(const ColourEntry* entry) {
    for (int32_t p = 0; p < g_ColourLibraryPageCount; ++p)
        for (ColourLibraryChip& chip : g_ColourLibraryPages[p]->chips) {
            // Chip codes are stored with their hyphen, so the entry's code must have it too. The
            // comparison stops at the size of the entry's field.
            if (strncmp(chip.code, entry->pantone, sizeof entry->pantone) != 0) continue;
            memcpy(chip.colour, entry->screen, 4);
            memcpy(chip.secondColour, entry->printer, 4);
            return 0;
        }
    return g_ColourLibraryPageCount;
}

int MergeLibraryColourLists(const std::string& folder) {
    std::vector<std::string> names, colours;
    if (!ReadTextLines(folder + "/temp.txt", &names) ||
        !ReadTextLines(folder + "/RGB.txt", &colours))
        return 0;
    std::string bytes;
    // Pairing ends with the shorter list, or after kMaxMergedLines pairs.
    for (size_t i = 0; i < names.size() && i < colours.size() && i < kMaxMergedLines; ++i) {
        const std::string& line = names[i];
        // The code is the first eight characters, the ninth is skipped and the rest is the name:
        // "ABCDEFGH Rose" gives "ABCDEFGH" and "Rose".
        std::string code = line.substr(0, 8);
        std::string name = line.size() > 9 ? line.substr(9) : "";
        bytes += code + "\r\n" + colours[i] + "\r\n" + name + "\r\n";
    }
    return ReplaceFileContents(folder + "/output.txt", bytes);
}

int ReplaceLibraryColoursFromList(const std::string& folder) {
    size_t size = 0;
    char* text = ReadLibraryText((folder + "/new pantone.txt").c_str(), 0, &size);
    if (!text) return 0;
    // Carriage returns separate here too: the list is plain lines of numbers.
    for (size_t i = 0; i < size; ++i)
        if (text[i] == '\r') text[i] = '\n';
    LibraryTokens tokens = StartLibraryTokens(text, size);
    std::string_view ignored;
    for (int32_t p = 0; p < g_ColourLibraryPageCount; ++p)
        for (ColourLibraryChip& chip : g_ColourLibraryPages[p]->chips) {
            uint8_t colour[4];
            // Read into a local, so a list that ends inside a group leaves this chip as it was.
            if (!ParseRgbTriple(&tokens, colour) || !NextLibraryToken(&tokens, &ignored)) {
                // The break leaves only the inner loop; raising p ends the outer one too. Chips
                // not reached keep their colours, and the answer is still 1.
                p = g_ColourLibraryPageCount;
                break;
            }
            memcpy(chip.colour, colour, 4);
            memcpy(chip.secondColour, colour, 4);
        }
    FreeBlock(text);
    return 1;
}
