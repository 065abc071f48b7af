#include "colour/colour_card_file.h"

#include "colour/colour_settings.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/app.h"
#include "platform/files.h"
#include "platform/loop.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr int kEntrySize = 220;
constexpr int kOldEntrySize = 140;
constexpr int kColourOnlyEntrySize = 4;
constexpr int kCardRecordSize = 68;
constexpr int kOldCardRecordSize = 60;
constexpr int kCardEntryCountOffset = 52;
constexpr int kSetHeaderSize = 80;
// The oldest layout has no version word; the next adds one in front of the same header.
constexpr int kOldHeaderSize = 3140;

enum CardLayout { LAYOUT_V3, LAYOUT_V2, LAYOUT_V1, LAYOUT_UNVERSIONED };

struct LayoutSizes {
    int header, card, entry;
};

LayoutSizes SizesOf(CardLayout layout) {
    switch (layout) {
    case LAYOUT_V3:
        return {kSetHeaderSize, kCardRecordSize, kEntrySize};
    case LAYOUT_V2:
        return {kSetHeaderSize, kCardRecordSize, kOldEntrySize};
    case LAYOUT_V1:
        return {kOldHeaderSize + 4, kOldCardRecordSize, kOldEntrySize};
    default:
        return {kOldHeaderSize, kOldCardRecordSize, kColourOnlyEntrySize};
    }
}

// Bytes past the end of the file read as zeros.
struct CardFileReader {
    FILE* file;
    int64_t size;
};

void ReadAt(const CardFileReader& r, int64_t offset, void* out, size_t n) {
    std::memset(out, 0, n);
    if (offset >= r.size || fseeko(r.file, off_t(offset), SEEK_SET) != 0) return;
    size_t got = fread(out, 1, n, r.file);
    (void)got;
}

int32_t ReadInt32At(const CardFileReader& r, int64_t offset) {
    uint8_t b[4];
    ReadAt(r, offset, b, sizeof b);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                   uint32_t(b[3]) << 24);
}

int LayoutOf(int32_t version, int acceptOld, CardLayout* layout) {
    if (version == -3 || version == -2) {
        *layout = version == -3 ? LAYOUT_V3 : LAYOUT_V2;
        return 1;
    }
    if (!acceptOld) return 0;
    *layout = version == -1 ? LAYOUT_V1 : LAYOUT_UNVERSIONED;
    return 1;
}

// The number of cards whose record begins inside the file, checked before anything is
// allocated, so a huge count in a tiny file costs nothing; -1 for a negative entry count.
// *cutShort tells whether the file ends before the last of them does.
int32_t CountPresentCards(const CardFileReader& r, CardLayout layout, int32_t cardCount,
                          bool* cutShort) {
    LayoutSizes sizes = SizesOf(layout);
    int64_t offset = sizes.header;
    int32_t present = 0;
    for (; present < cardCount && offset < r.size; ++present) {
        int32_t entryCount = ReadInt32At(r, offset + kCardEntryCountOffset);
        if (entryCount < 0) return -1;
        offset += sizes.card + int64_t(entryCount) * sizes.entry;
    }
    *cutShort = present < cardCount || offset > r.size;
    return present;
}

// A text field read from a file always ends inside itself.
void TerminateField(char* field, size_t size) {
    if (!memchr(field, 0, size)) field[size - 1] = 0;
}

void FillOldEntry(ColourEntry* entry, const uint8_t colour[4]) {
    std::memset(entry, 0, sizeof *entry);
    std::memcpy(entry->screen, colour, 4);
    std::memcpy(entry->printer, colour, 4);
    CopyCardText(entry->printerName, sizeof entry->printerName, g_LastPrinterName);
}

void ReadEntry(const CardFileReader& r, int64_t offset, CardLayout layout, ColourEntry* entry) {
    if (layout == LAYOUT_V3) {
        ReadAt(r, offset, entry, kEntrySize);
        TerminateField(entry->name, sizeof entry->name);
        TerminateField(entry->pantone, sizeof entry->pantone);
        TerminateField(entry->printerName, sizeof entry->printerName);
        return;
    }
    uint8_t raw[kOldEntrySize];
    ReadAt(r, offset, raw, SizesOf(layout).entry);
    if (layout == LAYOUT_UNVERSIONED) return FillOldEntry(entry, raw);
    FillOldEntry(entry, raw + 104);
    char name[101] = {}, pantone[33] = {};
    std::memcpy(name, raw + 4, 100);
    std::memcpy(pantone, raw + 108, 32);
    CopyCardText(entry->name, sizeof entry->name, name);
    CopyCardText(entry->pantone, sizeof entry->pantone, pantone);
}

// Reads the card at offset and answers the offset of the next one; entries beyond 40 are
// skipped in step with the stored count.
int64_t ReadCard(const CardFileReader& r, int64_t offset, CardLayout layout, ColourCard* card) {
    LayoutSizes sizes = SizesOf(layout);
    ReadAt(r, offset, card->name, sizeof card->name);
    TerminateField(card->name, sizeof card->name);
    int32_t entryCount = ReadInt32At(r, offset + kCardEntryCountOffset);
    int64_t entries = offset + sizes.card;
    int kept = entryCount < kEntriesPerCard ? entryCount : kEntriesPerCard;
    for (int i = 0; i < kept; ++i)
        ReadEntry(r, entries + int64_t(i) * sizes.entry, layout, &card->entries[i]);
    card->entryCount = kEntriesPerCard;
    return entries + int64_t(entryCount) * sizes.entry;
}

// The header fields of a set; the signature only in the layouts that have one.
void ReadSetHeader(const CardFileReader& r, CardLayout layout, ColourCardSet* set) {
    if (layout == LAYOUT_V3 || layout == LAYOUT_V2) {
        ReadAt(r, 4, set->signature, sizeof set->signature);
        set->currentCard = ReadInt32At(r, 56);
        set->firstVisibleTab = ReadInt32At(r, 60);
        set->spare = ReadInt32At(r, 64);
        set->cardCount = ReadInt32At(r, 68);
        set->savedColour = uint32_t(ReadInt32At(r, 76));
    } else {
        int base = layout == LAYOUT_V1 ? 4 : 0;
        set->currentCard = ReadInt32At(r, base);
        set->firstVisibleTab = ReadInt32At(r, base + 4);
        set->spare = ReadInt32At(r, base + 8);
        set->cardCount = ReadInt32At(r, base + 12);
        set->savedColour = uint32_t(ReadInt32At(r, base + 3136));
    }
    set->version = kColourCardVersion;
}

int ClampIndex(int32_t value, int32_t count) {
    return value < 0 ? 0 : value >= count ? count - 1 : value;
}

int IsSignedLayout(CardLayout layout) {
    return layout == LAYOUT_V3 || layout == LAYOUT_V2;
}

// Parses the whole file into `parsed`, which keeps the old signature for layouts without one.
// Nothing is allocated unless the file is accepted.
int ParseCardFile(const CardFileReader& r, int acceptOld, ColourCardSet* parsed, CardLayout* found,
                  bool* cutShort, int32_t* storedCount) {
    CardLayout layout;
    if (!LayoutOf(ReadInt32At(r, 0), acceptOld, &layout)) return 0;
    ReadSetHeader(r, layout, parsed);
    if (IsSignedLayout(layout) &&
        strncmp(parsed->signature, kColourCardSignature, sizeof parsed->signature) != 0)
        return 0;
    if (parsed->cardCount < 1 || parsed->cardCount > kMaxColourCardsInFile) return 0;
    // Bytes missing at the end read as zeros; cards that would begin after the end are left
    // out.
    int32_t present = CountPresentCards(r, layout, parsed->cardCount, cutShort);
    if (present < 1) return 0;
    *storedCount = parsed->cardCount;
    parsed->cardCount = present;
    int64_t offset = SizesOf(layout).header;
    ColourCard* last = nullptr;
    parsed->firstCard = nullptr;
    for (int32_t i = 0; i < parsed->cardCount; ++i) {
        ColourCard* card = AllocColourCard();
        offset = ReadCard(r, offset, layout, card);
        LinkColourCard(parsed, card, last);
        last = card;
    }
    parsed->currentCard = ClampIndex(parsed->currentCard, parsed->cardCount);
    parsed->firstVisibleTab = ClampIndex(parsed->firstVisibleTab, parsed->cardCount);
    *found = layout;
    return 1;
}

int AskToReplaceCards() {
    char text[1024];
    GetUiString(kTextCardsWillBeLost, text, sizeof text);
    return ShowMessageBox(g_hMainWindow, MB_OKCANCEL | MB_ICONWARNING | MB_TASKMODAL, nullptr, "%s",
                          text) != IDCANCEL;
}

void PutInt32(std::string& out, int32_t value) {
    uint32_t v = uint32_t(value);
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.append(b, 4);
}

void PutSetHeader(std::string& out, const ColourCardSet* set) {
    PutInt32(out, kColourCardVersion);
    out.append(set->signature, sizeof set->signature);
    PutInt32(out, set->currentCard);
    PutInt32(out, set->firstVisibleTab);
    PutInt32(out, set->spare);
    PutInt32(out, set->cardCount);
    PutInt32(out, 0); // the card pointer means nothing in a file
    PutInt32(out, int32_t(set->savedColour));
}

void PutCard(std::string& out, const ColourCard* card) {
    out.append(card->name, sizeof card->name);
    PutInt32(out, card->entryCount);
    out.append(12, '\0'); // entries, prev and next
    out.append(reinterpret_cast<const char*>(card->entries),
               size_t(card->entryCount) * sizeof(ColourEntry));
}

void TellCutShort(const char* path, int32_t read, int32_t stored) {
    std::string text = UiTextWithInserts(kOwnTextCardFileCutShort,
                                         {path, std::to_string(read), std::to_string(stored)});
    ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s", text.c_str());
}

constexpr uint32_t kSameChangeMilliseconds = 1000;
int s_FailureShown = 0;
uint32_t s_LastFailureTick = 0;

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

int g_ResidentCardFileUnread = 0;

std::string ColourCardPath(const char* name) {
    return UserFolderPath(g_UserName) + name;
}

int ReadColourCardFile(const char* path, ColourCardSet* set, int acceptOld, int confirm,
                       CardFileShortfall* shortfall) {
    // Read from a copy: saving the resident cards below may rewrite the file being read.
    std::string copy = ColourCardPath("clrcards.$$$");
    if (!IsPlainFile(path) || !CopyFileReplacing(path, copy.c_str())) return kCardReadRefused;
    FILE* file = fopen(copy.c_str(), "rb");
    struct stat info;
    if (!file || fstat(fileno(file), &info) != 0) {
        if (file) fclose(file);
        RemoveFile(copy.c_str());
        return kCardReadRefused;
    }
    ColourCardSet parsed = *set;
    CardLayout layout;
    bool cutShort = false;
    int32_t storedCount = 0;
    int ok = ParseCardFile({file, int64_t(info.st_size)}, acceptOld, &parsed, &layout, &cutShort,
                           &storedCount);
    fclose(file);
    RemoveFile(copy.c_str());
    if (!ok) return kCardReadRefused;
    if (shortfall) *shortfall = {cutShort, parsed.cardCount, storedCount};
    if (IsSignedLayout(layout) && confirm && !AskToReplaceCards()) {
        FreeColourCards(&parsed);
        return kCardReadCancelled;
    }
    // Resident cards are saved (and so can be undone) before a signed file replaces them.
    if (IsSignedLayout(layout) && set == &g_ColourCards && g_hMainWindow)
        SendMessage(g_hMainWindow, UM_COLOURBOX_BACKUP_CARDS, 0, 0);
    FreeColourCards(set);
    *set = parsed;
    return kCardReadLoaded;
}

int WriteColourCardFile(const char* path, const ColourCardSet* set) {
    std::string bytes;
    PutSetHeader(bytes, set);
    const ColourCard* card = set->firstCard;
    for (int i = 0; i < set->cardCount && card; ++i, card = card->next)
        PutCard(bytes, card);
    return ReplaceFileContents(path, bytes);
}

int WriteResidentColourCards() {
    std::string resident = ColourCardPath("clrcards");
    if (WriteColourCardFile(resident.c_str(), &g_ColourCards)) {
        g_ResidentCardFileUnread = 0;
        s_FailureShown = 0;
        return 1;
    }
    // One change may write many times in a row (a colour extraction writes once a chip): a
    // failure within a moment of the last failed write belongs to the same change.
    uint32_t now = GetTickMilliseconds();
    bool sameChange = s_FailureShown && now - s_LastFailureTick < kSameChangeMilliseconds;
    s_LastFailureTick = now;
    if (sameChange) return 0;
    s_FailureShown = 1;
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kOwnTextCardsNotSaved,
                      FolderOf(resident));
    s_LastFailureTick = GetTickMilliseconds();
    return 0;
}

int SaveResidentColourCards() {
    if (!WriteResidentColourCards()) return 0;
    std::string resident = ColourCardPath("clrcards");
    return CopyFileReplacing(resident.c_str(), ColourCardPath("clrcards.tmp").c_str());
}

void LoadResidentColourCards() {
    InitColourCardSet(&g_ColourCards);
    BackupColourCardFile();
    std::string resident = ColourCardPath("clrcards");
    CardFileShortfall shortfall;
    int read =
        ReadColourCardFile(resident.c_str(), &g_ColourCards, 1, 0, &shortfall) == kCardReadLoaded;
    if (read && shortfall.cutShort)
        TellCutShort(resident.c_str(), shortfall.read, shortfall.stored);
    if (!read) AppendDefaultColourCard();
    g_ResidentCardFileUnread = !read && PathExists(resident.c_str());
    if (g_ResidentCardFileUnread) {
        ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kOwnTextCardFileUnreadable,
                          resident);
        return;
    }
    // An older layout becomes the current one at once (its backup keeps the old). No change
    // of the designer's: a failure here is the program folder's, which the settings tell of.
    WriteColourCardFile(resident.c_str(), &g_ColourCards);
}

// Every change was written, and told of when it failed, as it was made.
void SaveResidentCardsOnClose() {
    if (!g_ResidentCardFileUnread)
        WriteColourCardFile(ColourCardPath("clrcards").c_str(), &g_ColourCards);
}

void BackupColourCardFile() {
    std::string folder = ColourCardPath("color_cards");
    CreateFolder(folder.c_str());
    folder += "/bak/";
    CreateFolder(folder.c_str());
    std::string round = folder + "round.ccb";
    char letter = 0;
    if (FILE* f = fopen(round.c_str(), "rb")) {
        if (fread(&letter, 1, 1, f) != 1) letter = 0;
        fclose(f);
    }
    if (letter < 'a' || letter > 'z') letter = 'a';
    CopyFileReplacing(ColourCardPath("clrcards").c_str(), (folder + letter + ".bak").c_str());
    char next = letter == 'z' ? 'a' : char(letter + 1);
    ReplaceFileContents(round, std::string(1, next));
}
