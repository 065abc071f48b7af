/*
 * Keeps the browser's entries as two parallel vectors, names and highlight bytes, which must stay
 * equally long because IsIndex checks an index against the names alone. BuildDiskClipList fills
 * both from the dialog's file list, and the selection functions then change just the flags. An
 * index outside the table reads as empty or unselected and toggles nothing, so callers may ask
 * about slots without an entry.
 */
#include "frame/disk_clip_list.h"

#include "platform/controls.h"
#include "platform/dialog.h"

#include <algorithm>
#include <filesystem>

std::vector<std::string> g_DiskClipNames;
std::vector<uint8_t> g_DiskClipFlags;

namespace {

constexpr int kFileList = 1120;
constexpr size_t kSecondsAt = 4;
constexpr size_t kSecondsLength = 2;

// In a name such as 140507_090324.bmp characters 4 and 5 are the seconds, here 07. A name of four
// characters or fewer gives "".
std::string SecondsOf(const std::string& name) {
    return name.size() > kSecondsAt ? name.substr(kSecondsAt, kSecondsLength) : "";
}

// The count is in ticks of the file clock, good for comparing files with each other and not for
// showing a time.
int64_t WriteTimeOf(const std::string& path) {
    std::error_code error;
    auto time = std::filesystem::last_write_time(path, error);
    if (error) return 0;
    return int64_t(time.time_since_epoch().count());
}

std::string ListedName(WindowHandle dialog, int32_t index) {
    LRESULT length = SendDialogItemMessage(dialog, kFileList, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length < 0) return "";
    // One byte more for the terminator the control writes; the text is then cut at the first zero
    // byte.
    std::string name(size_t(length) + 1, '\0');
    SendDialogItemMessage(dialog, kFileList, LB_GETTEXT, WPARAM(index), LPARAM(name.data()));
    name.resize(name.find('\0'));
    return name;
}

int IsIndex(int32_t index) {
    return index >= 0 && index < DiskClipCount();
}

} // namespace

void SortNewestFirst(std::vector<DiskClipEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DiskClipEntry& a, const DiskClipEntry& b) {
                         if (a.writeTime != b.writeTime) return a.writeTime > b.writeTime;
                         // Comparing as text works because the seconds have two digits: "12" comes
                         // before "07", as the later one.
                         return SecondsOf(a.name) > SecondsOf(b.name);
                     });
}

// The folder must end in a slash, as names are appended directly. A failed count is negative, so
// the loop does not run and the table ends up empty.
void BuildDiskClipList(WindowHandle dialog, const std::string& folder) {
    LRESULT count = SendDialogItemMessage(dialog, kFileList, LB_GETCOUNT, 0, 0);
    std::vector<DiskClipEntry> entries;
    for (int32_t i = 0; i < int32_t(count); ++i) {
        std::string name = ListedName(dialog, i);
        entries.push_back({name, WriteTimeOf(folder + name)});
    }
    SortNewestFirst(entries);
    g_DiskClipNames.clear();
    for (DiskClipEntry& entry : entries)
        g_DiskClipNames.push_back(std::move(entry.name));
    g_DiskClipFlags.assign(g_DiskClipNames.size(), 0);
}

void FreeDiskClipLists() {
    g_DiskClipNames = {};
    g_DiskClipFlags = {};
}

int32_t DiskClipCount() {
    return int32_t(g_DiskClipNames.size());
}

std::string GetDiskClipName(int32_t index) {
    return IsIndex(index) ? g_DiskClipNames[size_t(index)] : "";
}

int32_t FindDiskClipName(const std::string& name) {
    auto found = std::find(g_DiskClipNames.begin(), g_DiskClipNames.end(), name);
    return found == g_DiskClipNames.end() ? 0 : int32_t(found - g_DiskClipNames.begin());
}

int IsDiskClipSelected(int32_t index) {
    return IsIndex(index) && g_DiskClipFlags[size_t(index)];
}

void ToggleDiskClipSelected(int32_t index) {
    // Flipping the lowest bit keeps the byte at 0 or 1; CountSelectedDiskClips counts the ones.
    if (IsIndex(index)) g_DiskClipFlags[size_t(index)] ^= 1;
}

// The ends are cut to the table: (5, 2) selects 2 to 5, and in an empty table the upper end is -1,
// so the loop does nothing.
void SelectDiskClipRange(int32_t first, int32_t last) {
    int32_t from = std::max(std::min(first, last), 0);
    int32_t to = std::min(std::max(first, last), DiskClipCount() - 1);
    for (int32_t i = from; i <= to; ++i)
        g_DiskClipFlags[size_t(i)] = 1;
}

void ClearDiskClipSelection() {
    std::fill(g_DiskClipFlags.begin(), g_DiskClipFlags.end(), 0);
}

int32_t CountSelectedDiskClips() {
    return int32_t(std::count(g_DiskClipFlags.begin(), g_DiskClipFlags.end(), 1));
}
