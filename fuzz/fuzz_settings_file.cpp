// Every settings section read from the same bytes: the line splitter, the key tables and the
// bounds that keep a stored value from sizing a buffer or indexing a table.
#include "support.h"

#include "shell/settings_sections.h"
#include "shell/user_settings.h"

#include <platform/files.h>

#include <vector>

namespace {

const char kFuzzUser[] = "Fuzz";

std::vector<std::string> SectionFileNames() {
    SetProgramDir(FuzzFolder().c_str());
    WriteDefaultSettingsFiles();
    std::vector<std::string> names;
    ListFolder(UserFolderPath(kDefaultUserName).c_str(), LIST_FILES, names);
    std::vector<std::string> sections;
    for (const std::string& name : names) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
            sections.push_back(name);
    }
    return sections;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> sections = SectionFileNames();
    MakeUserFolder(kFuzzUser);
    std::string folder = UserFolderPath(kFuzzUser);
    for (const std::string& section : sections)
        WriteFuzzFile(folder + section, data, size);
    g_UserName = kFuzzUser;
    ReadAllSettings();
    return 0;
}
