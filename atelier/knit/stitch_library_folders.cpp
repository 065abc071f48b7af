/*
 * Keeps the stitch library as plain folders and files, with no index beside them: listings read
 * the disk anew, and pages are made, renamed and trashed directly there. New names pass
 * IsValidStitchName before they are joined to the library path. Deleting works from the sorted
 * page list, since the renumbering that follows depends on its order.
 */
#include "knit/stitch_library_folders.h"

#include "shell/user_settings.h"

#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr size_t kMaxNameBytes = 51;

bool BeforeIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The cast keeps bytes above 127 from reaching tolower as negative values, which it does
        // not accept.
        return std::tolower(uint8_t(x)) < std::tolower(uint8_t(y));
    });
}

std::vector<std::string> SortedList(const std::string& folder, ListKind kind) {
    std::vector<std::string> names;
    ListFolder(folder.c_str(), kind, names);
    std::stable_sort(names.begin(), names.end(), BeforeIgnoringCase);
    return names;
}

bool IsOneDigit(const std::string& name) {
    return name.size() == 1 && name[0] >= '1' && name[0] <= '9';
}

} // namespace

std::string StitchLibraryFolder() {
    return g_ProgramDir + "knit_stitch/";
}

int IsValidStitchName(const char* name) {
    size_t length = std::strlen(name);
    if (length == 0 || length > kMaxNameBytes) return 0;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return 0;
    return !std::strpbrk(name, "/\\");
}

std::vector<std::string> ListStitchLibraryPages() {
    return SortedList(StitchLibraryFolder(), LIST_FOLDERS);
}

std::vector<std::string> ListPageStitches(const std::string& page) {
    return SortedList(StitchLibraryFolder() + page, LIST_FILES);
}

int CreateStitchPage(const char* name) {
    if (!IsValidStitchName(name)) return 0;
    // The result is ignored because the library folder may already exist; creating the page inside
    // it decides the outcome.
    CreateFolder(StitchLibraryFolder().c_str());
    std::string path = StitchLibraryFolder() + name;
    return !PathExists(path.c_str()) && CreateFolder(path.c_str());
}

int RenameStitchPage(const std::string& page, const char* name) {
    // An empty page would make the library folder itself the source of the rename.
    if (!IsValidStitchName(name) || page.empty()) return 0;
    std::string to = StitchLibraryFolder() + name;
    if (PathExists(to.c_str())) return 0;
    return std::rename((StitchLibraryFolder() + page).c_str(), to.c_str()) == 0;
}

int DeleteStitchPage(const std::string& page) {
    std::vector<std::string> pages = ListStitchLibraryPages();
    auto at = std::find(pages.begin(), pages.end(), page);
    if (page.empty() || at == pages.end()) return 0;
    if (!MoveToTrash((StitchLibraryFolder() + page).c_str())) return 0;
    // Ascending order matters, as each rename can free the digit the next page needs: deleting 2
    // from 2, 3, 5 turns 3 into 2, then 5 into 4.
    for (auto later = at + 1; later != pages.end(); ++later) {
        if (!IsOneDigit(*later)) continue;
        std::string target(1, char((*later)[0] - 1));
        if (PathExists((StitchLibraryFolder() + target).c_str())) continue;
        std::rename((StitchLibraryFolder() + *later).c_str(),
                    (StitchLibraryFolder() + target).c_str());
    }
    return 1;
}
