// The ".lib" reader on any bytes: every page it keeps is whole and zero-terminated.
#include "support.h"

#include "colour/colour_library_file.h"
#include "shell/user_settings.h"

#include <cstring>

// Each input becomes the user's library file, is read into the global pages and has the code and
// name of every chip searched for a terminating zero; the pages are freed before the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int ready =
        (SetProgramDir(FuzzFolder().c_str()), g_UserName = "Fuzz", MakeUserFolder(g_UserName));
    if (!ready) return 0;
    std::string path = UserLibraryPath("pantsty.lib");
    WriteFuzzFile(path, data, size);
    ReadColourLibraryFile(path.c_str());
    // The count is checked first, since the loop below indexes the page table with it.
    if (g_ColourLibraryPageCount < 0 || g_ColourLibraryPageCount > kMaxLibraryPages)
        __builtin_trap();
    for (int32_t p = 0; p < g_ColourLibraryPageCount; ++p)
        for (const ColourLibraryChip& chip : g_ColourLibraryPages[p]->chips)
            if (!memchr(chip.code, 0, sizeof chip.code) || !memchr(chip.name, 0, sizeof chip.name))
                __builtin_trap();
    FreeColourLibrary();
    return 0;
}
