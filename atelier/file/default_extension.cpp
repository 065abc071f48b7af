/*
 * Looks up the chosen file type by its description and rebuilds the file name with that type's
 * extension.
 */
#include "file/default_extension.h"

#include <cstring>

void AppendDefaultExtension(const FileFilter* table, int count, const char* typeText,
                            std::string* fileName) {
    if (!table) return;
    const FileFilter* entry = nullptr;
    for (int i = 0; i < count && !entry; ++i)
        if (std::strcmp(table[i].description, typeText) == 0) entry = &table[i];
    if (!entry) return;
    size_t slash = fileName->find_last_of('/');
    std::string name = slash == std::string::npos ? *fileName : fileName->substr(slash + 1);
    // Only the last extension goes: "/a.b/cloth.v2.bmp" with "*.gif" becomes "cloth.v2.gif". The
    // folder is cut first so that its dots do not count.
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    if (name.empty()) return;
    const char* pattern = entry->pattern;
    *fileName = name + (pattern[0] == '*' ? pattern + 1 : pattern);
}
