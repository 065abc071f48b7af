/*
 * Keeps the stitch library as pages of buttons, one page for each folder of the stitch bank.
 * BuildStitchLibraryPages lists the folders and lays out blank buttons; LoadStitchLibraryPage then
 * fills one page from the files whose names give a row and column. A filled button carries its
 * thumbnail handle and its index in g_StitchFilePaths as decimal text in its two names, which
 * StitchThumbnail and StitchPathIndex read back. That path list is rebuilt at each page load, so
 * an index counts only while its page is the one loaded last.
 */
#include "knits2/stitch_pages.h"

#include "file/byte_source.h"
#include "knit/stitch_file.h"
#include "knit/stitch_placement.h"
#include "knit/stitch_table.h"
#include "knits2/knits2_images.h"
#include "shell/alloc.h"
#include "shell/command_area.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/user_settings.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// The records own their thumbnails, so pages are emptied through FreeStitchPages and not by
// clearing the vector alone.
std::vector<StitchPage> g_StitchPages;
std::vector<std::string> g_StitchFilePaths;
int32_t g_TabFirstPage = 0;

namespace {

// Matches the light grey stock brush, so a thumbnail's border blends with the button's background.
constexpr uint8_t kLightGrey = 192;

bool FolderBefore(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts keep bytes above 127 from reaching tolower as negative values, which it does
        // not allow.
        return std::tolower(uint8_t(x)) < std::tolower(uint8_t(y));
    });
}

// A button without a stitch: no pictures, no action.
void MakeBlank(CommandRecord* record) {
    SetCommandRecord(record, kBlankText, 0, "", "", kKindMomentary, 0, 0, 0, 0);
}

// The whole text must be a decimal number; false for anything else.
bool ParseDecimal(const char* text, unsigned long long* value) {
    // strtoull itself would accept leading spaces and a sign, so the first character must be a
    // digit.
    if (!std::isdigit(uint8_t(*text))) return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtoull(text, &end, 10);
    // Refuses overflow, and text such as 12a, where end stops at the letter.
    return errno == 0 && *end == 0;
}

// The records keep the text of the deleted handles, so the caller must blank or drop them at once.
void DeleteThumbnails(StitchPage* page) {
    for (CommandRecord& r : page->records)
        if (BitmapHandle thumbnail = StitchThumbnail(r)) DeleteObject(thumbnail);
}

void FillLightGrey(DcHandle dc, const Rect& r) {
    FillRect(dc, r, GetStockObject(LTGRAY_BRUSH));
}

// Copied to the inner rectangle's top-left corner, cut at its edges.
void CopyThumbnail(DcHandle dc, const Rect& inner, BitmapHandle thumbnail) {
    BitmapInfo info;
    if (!GetBitmapInfo(thumbnail, &info)) return;
    int width = std::min(info.width, inner.right - inner.left);
    int height = std::min(info.height, inner.bottom - inner.top);
    DcHandle mem = CreateMemoryDc(dc);
    GdiHandle old = SelectObject(mem, thumbnail);
    BitBlt(dc, inner.left, inner.top, width, height, mem, 0, 0, SRCCOPY);
    // The old bitmap goes back first, since a bitmap still selected into a device context cannot
    // be deleted.
    SelectObject(mem, old);
    DeleteDc(mem);
}

std::string StitchBankFolder() {
    return g_ProgramDir + "stitchbank/";
}

// Sides rounded half up when the picture must shrink; the rest of the box is light grey.
BitmapHandle FitThumbnail(const DibPixels& picture, int width, int height) {
    int w = picture.width, h = picture.height;
    if (w > width || h > height) {
        // The smaller factor keeps the proportions: 200 by 100 into 60 by 60 gives 0.3, so 60 by
        // 30, placed 15 rows down. The clamp keeps very thin pictures at least one pixel thick.
        double f = std::min(double(width) / w, double(height) / h);
        w = std::clamp(int(std::floor(w * f + 0.5)), 1, width);
        h = std::clamp(int(std::floor(h * f + 0.5)), 1, height);
    }
    uint8_t* bits = nullptr;
    // The negative height asks for a top-down bitmap, so row 0 is the top one.
    BitmapHandle box = CreateDibSection(width, -height, 24, &bits);
    if (!box) return nullptr;
    int64_t stride = BitmapRowBytes(width, 24), from = BitmapRowBytes(picture.width, 24);
    std::memset(bits, kLightGrey, size_t(stride * height));
    int x0 = (width - w) / 2, y0 = (height - h) / 2;
    for (int y = 0; y < h; ++y) {
        // The picture's rows are bottom-up, the box's top-down.
        int sy = picture.height - 1 - int(int64_t(y) * picture.height / h);
        uint8_t* to = bits + (y0 + y) * stride + x0 * 3;
        // Takes the nearest source pixel, without blending. The division comes before the times 3,
        // so the offset falls on a pixel's first byte: from 200 to 60 columns, x = 1 reads column
        // 3, byte 9.
        for (int x = 0; x < w; ++x, to += 3)
            std::memcpy(to, picture.rows.data() + sy * from + int64_t(x) * picture.width / w * 3,
                        3);
    }
    return box;
}

} // namespace

void SetStitchPageFolders(std::vector<std::string> folders) {
    // Frees the old pages' bitmaps while their records still hold the handles.
    FreeStitchPages();
    // Stable, so names that differ only in case keep the order they came in.
    std::stable_sort(folders.begin(), folders.end(), FolderBefore);
    g_StitchPages.resize(folders.size());
    for (size_t i = 0; i < folders.size(); ++i) {
        g_StitchPages[i].folder = std::move(folders[i]);
        for (CommandRecord& r : g_StitchPages[i].records) {
            r = {};
            MakeBlank(&r);
        }
    }
    g_TabFirstPage = 0;
}

void FreeStitchPages() {
    for (StitchPage& page : g_StitchPages)
        DeleteThumbnails(&page);
    g_StitchPages.clear();
    g_StitchFilePaths.clear();
}

int StitchPageCount() {
    return int(g_StitchPages.size());
}

// The pointer holds only until the page list is set or freed again.
StitchPage* FindStitchPage(int page) {
    return page >= 0 && page < StitchPageCount() ? &g_StitchPages[size_t(page)] : nullptr;
}

// The text belongs to the list, so a caller that needs it past the next page load must copy it.
const char* StitchFilePath(int index) {
    if (index < 0 || size_t(index) >= g_StitchFilePaths.size()) return nullptr;
    return g_StitchFilePaths[size_t(index)].c_str();
}

BitmapHandle StitchThumbnail(const CommandRecord& record) {
    unsigned long long handle = 0;
    // Zero counts as no thumbnail, like text that is not a number.
    if (!ParseDecimal(record.nameUp, &handle) || handle == 0) return nullptr;
    return reinterpret_cast<BitmapHandle>(uintptr_t(handle));
}

int StitchPathIndex(const CommandRecord& record) {
    unsigned long long index = 0;
    if (!ParseDecimal(record.nameDown, &index) || index >= g_StitchFilePaths.size()) return -1;
    return int(index);
}

int LayoutStitchPageButtons(int left, int top, int right) {
    // Whole pixels only: a width of 500 gives buttons of 71 and leaves 3 pixels free at the right.
    int w = (right - left) / 7;
    int h = ScaleY(40);
    for (StitchPage& page : g_StitchPages) {
        for (int p = 0; p < kCardRecords; ++p) {
            // Filled row by row: p = 9 is row 1, column 2, both counted from 0.
            int row = p / 7, column = p % 7;
            page.records[p].rect = {left + column * w, top + row * h, left + (column + 1) * w,
                                    top + (row + 1) * h};
        }
    }
    return h;
}

void LoadStitchLibraryPage(int page) {
    StitchPage* shown = FindStitchPage(page);
    if (!shown) return;
    // Must come before the blanking, which overwrites the only copy of the handles.
    DeleteThumbnails(shown);
    for (CommandRecord& r : shown->records)
        MakeBlank(&r);
    g_StitchFilePaths.clear();
    const CommandAreaLayout& l = g_CommandAreaLayout;
    // Laid out before the files are read, because each thumbnail is made to its button's size.
    LayoutStitchPageButtons(l.gridLeft, l.gridTop, l.gridRight);
    std::string folder = StitchBankFolder() + shown->folder + "/";
    std::vector<std::string> files;
    ListFolder(folder.c_str(), LIST_FILES, files);
    for (const std::string& name : files) {
        int k = StitchPageButtonOfName(name);
        if (k < 0) continue;
        CommandRecord& r = shown->records[k];
        std::string path = folder + name;
        BitmapHandle thumbnail = ReadStitchThumbnail(path.c_str(), r.rect.right - r.rect.left,
                                                     r.rect.bottom - r.rect.top);
        if (!thumbnail) continue;
        // Two files can name the same button; the later one listed wins and the earlier bitmap is
        // deleted here. The earlier path stays in the list, which keeps the other indexes right.
        if (StitchThumbnail(r)) DeleteObject(StitchThumbnail(r));
        g_StitchFilePaths.push_back(path);
        char up[kCommandNameSize], down[kCommandNameSize];
        std::snprintf(up, sizeof up, "%llu", (unsigned long long)uintptr_t(thumbnail));
        // The path is already appended, so its index is the size less one.
        std::snprintf(down, sizeof down, "%zu", g_StitchFilePaths.size() - 1);
        SetCommandRecord(&r, kBlankText, 0, up, down, kKindTool, 0, 2, 0,
                         TableAction(KnitS2FillStitchSubCommands));
    }
}

void BuildStitchLibraryPages() {
    std::vector<std::string> folders;
    ListFolder(StitchBankFolder().c_str(), LIST_FOLDERS, folders);
    SetStitchPageFolders(std::move(folders));
    const CommandAreaLayout& l = g_CommandAreaLayout;
    // Needed after the folders are set, as that resets each record, its rectangle included.
    LayoutStitchPageButtons(l.gridLeft, l.gridTop, l.gridRight);
}

int StitchPageButtonOfName(const std::string& name) {
    std::string stem = name;
    size_t dot = stem.find_last_of('.');
    // Cuts the last extension only; a dot in first place is part of the name.
    if (dot != std::string::npos && dot > 0) stem = stem.substr(0, dot);
    char word[8] = {};
    int row = 0, column = 0, used = 0;
    // The %n is not counted in the result, so 3 means the word and both numbers were read. The 7
    // in %7s leaves room for the closing zero.
    if (std::sscanf(stem.c_str(), "%7s %d %d%n", word, &row, &column, &used) != 3) return -1;
    if (strcasecmp(word, "row") != 0 || row < 1 || row > 7 || column < 1 || column > 7) return -1;
    // After the column only the end or a space may follow: "row 2 3 cable" is button 9, "row 2 3b"
    // is none.
    if (stem[size_t(used)] != 0 && stem[size_t(used)] != ' ') return -1;
    return (row - 1) * 7 + (column - 1);
}

// The caller owns the bitmap returned. Null stands for a size below 1, a file that does not open,
// or one where no thumbnail is found.
BitmapHandle ReadStitchThumbnail(const char* path, int width, int height) {
    if (width < 1 || height < 1) return nullptr;
    FILE* file = OpenRegularFileForReading(path);
    if (!file) return nullptr;
    FileByteSource source(file);
    DibPixels picture;
    int found = DecodeStitchBlock(&source, kStitchThumbnailMarker, &picture);
    std::fclose(file);
    if (!found) return nullptr;
    return FitThumbnail(picture, width, height);
}

void LoadLibraryStitch(const char* path) {
    char name[52];
    StitchNameOfPath(path, name);
    int32_t slot = FindStitchByName(name);
    // A stitch already in the table under this name is selected again without reading the file.
    if (slot >= 0) {
        g_CurrentStitch = slot;
        return;
    }
    slot = FindFreeStitchSlot();
    // With the table full the current stitch stays as it was, whereas an unusable file below sets
    // it to -1.
    if (slot < 0) return;
    StitchRecord record = ReadStitchFile(path, kS1PageStitchMarker, kS2PageStitchMarker);
    if (record.state == kStitchUnusable) {
        g_CurrentStitch = -1;
        return;
    }
    auto* kept = static_cast<StitchRecord*>(AllocOrWarn(sizeof(StitchRecord), 0));
    *kept = record;
    g_StitchTable[slot] = kept;
    g_CurrentStitch = slot;
    // Gets only the slot number, so the record is put into the table first.
    BuildKnitS2StitchImages(slot);
}

void DrawStitchPageButton(DcHandle dc, const CommandRecord& record) {
    const Rect& r = record.rect;
    BitmapHandle thumbnail = StitchThumbnail(record);
    if (!thumbnail) return FillLightGrey(dc, r);
    // The thumbnail was made for the whole button, so CopyThumbnail cuts it to this area, 4 pixels
    // less each way. The frame is drawn last, over the edges.
    Rect inner = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    FillLightGrey(dc, inner);
    CopyThumbnail(dc, inner, thumbnail);
    DrawButtonFrame(dc, r, record.state);
}
