#include "knits2/stitch_pages.h"

#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

std::vector<StitchPage> g_StitchPages;
std::vector<std::string> g_StitchFilePaths;
int32_t g_TabFirstPage = 0;

namespace {

bool FolderBefore(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(uint8_t(x)) < std::tolower(uint8_t(y));
    });
}

// A button without a stitch: no pictures, no action.
void MakeBlank(CommandRecord* record) {
    SetCommandRecord(record, kBlankText, 0, "", "", kKindMomentary, 0, 0, 0, 0);
}

// The whole text must be a decimal number; false for anything else.
bool ParseDecimal(const char* text, unsigned long long* value) {
    if (!std::isdigit(uint8_t(*text))) return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtoull(text, &end, 10);
    return errno == 0 && *end == 0;
}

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
    SelectObject(mem, old);
    DeleteDc(mem);
}

} // namespace

void SetStitchPageFolders(std::vector<std::string> folders) {
    FreeStitchPages();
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

StitchPage* FindStitchPage(int page) {
    return page >= 0 && page < StitchPageCount() ? &g_StitchPages[size_t(page)] : nullptr;
}

const char* StitchFilePath(int index) {
    if (index < 0 || size_t(index) >= g_StitchFilePaths.size()) return nullptr;
    return g_StitchFilePaths[size_t(index)].c_str();
}

BitmapHandle StitchThumbnail(const CommandRecord& record) {
    unsigned long long handle = 0;
    if (!ParseDecimal(record.nameUp, &handle) || handle == 0) return nullptr;
    return reinterpret_cast<BitmapHandle>(uintptr_t(handle));
}

int StitchPathIndex(const CommandRecord& record) {
    unsigned long long index = 0;
    if (!ParseDecimal(record.nameDown, &index) || index >= g_StitchFilePaths.size()) return -1;
    return int(index);
}

int LayoutStitchPageButtons(int left, int top, int right) {
    int w = (right - left) / 7;
    int h = ScaleY(40);
    for (StitchPage& page : g_StitchPages) {
        for (int p = 0; p < kCardRecords; ++p) {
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
    DeleteThumbnails(shown);
    for (CommandRecord& r : shown->records)
        MakeBlank(&r);
    g_StitchFilePaths.clear();
}

void DrawStitchPageButton(DcHandle dc, const CommandRecord& record) {
    const Rect& r = record.rect;
    BitmapHandle thumbnail = StitchThumbnail(record);
    if (!thumbnail) return FillLightGrey(dc, r);
    Rect inner = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    FillLightGrey(dc, inner);
    CopyThumbnail(dc, inner, thumbnail);
    DrawButtonFrame(dc, r, record.state);
}
