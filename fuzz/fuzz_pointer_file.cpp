// The current-user pointer file read from the bytes: the name it yields must always be one
// folder directly inside Users.
#include "support.h"

#include "shell/user_settings.h"

#include <platform/files.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetProgramDir(FuzzFolder().c_str());
    WriteFuzzFile(UsersFolder() + kPointerFileName, data, size);
    ReadCurrentUser();
    if (!IsValidUserName(g_UserName.c_str())) std::abort();
    // Every run may name another user; their folders would pile up.
    if (g_UserName != kDefaultUserName) RemoveFolder(UserFolderPath(g_UserName).c_str());
    return 0;
}
