// The disk clipboard browser's entry table: the folder's items newest first, and which of
// them the designer has highlighted. It lives while the browser is open.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

struct DiskClipEntry {
    std::string name;
    int64_t writeTime = 0; // the file's last-write time; 0 for a file that cannot be read
};

// Names are kept whole: an item named by hand may be longer than the time-stamped ones.
extern std::vector<std::string> g_DiskClipNames;
// One byte an entry, 1 while it is highlighted.
extern std::vector<uint8_t> g_DiskClipFlags;

// Newest first; of two items written in the same moment, the one with the later seconds in
// its name first; otherwise the given order stays.
void SortNewestFirst(std::vector<DiskClipEntry>& entries);
// The table from the names the dialog's file list holds in `folder`, sorted, none selected.
void BuildDiskClipList(WindowHandle dialog, const std::string& folder);
void FreeDiskClipLists();

int32_t DiskClipCount();
// The entry's name, or "" beyond the table.
std::string GetDiskClipName(int32_t index);
// The index of the entry of exactly that name; 0 when there is none.
int32_t FindDiskClipName(const std::string& name);

int IsDiskClipSelected(int32_t index);
void ToggleDiskClipSelected(int32_t index);
// Selects first to last, both included, in either order.
void SelectDiskClipRange(int32_t first, int32_t last);
void ClearDiskClipSelection();
int32_t CountSelectedDiskClips();
