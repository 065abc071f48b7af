// The "syslib.cod" reader on any bytes: at most 100 ramps, each ending where it should.
#include "support.h"

#include "colour/colour_library_file.h"
#include "colour/system_colour_library.h"
#include "shell/user_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression runs once per process. The folder and user name are set first, and
    // ready keeps only the result of MakeUserFolder.
    static const int ready =
        (SetProgramDir(FuzzFolder().c_str()), g_UserName = "Fuzz", MakeUserFolder(g_UserName));
    if (!ready) return 0;
    WriteFuzzFile(UserLibraryPath("syslib.cod"), data, size);
    int32_t count = ReadSystemColourLibrary();
    // The count is checked before the loop uses it as an index bound.
    if (count != g_SystemColourRampCount || count < 0 || count > kMaxSystemColourRamps)
        __builtin_trap();
    for (int32_t i = 0; i < count; ++i)
        if (g_SystemColourRamps[i]->colours[kSystemRampColours - 1][3] != 0) __builtin_trap();
    // Freed so that ramps do not pile up over runs.
    FreeSystemColourLibrary();
    return 0;
}
