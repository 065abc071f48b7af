#include "file/unreadable_file.h"

#include "file/floating_image.h"
#include "shell/main_window.h"
#include "shell/message_box.h"

#include "platform/imaging.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

std::string FileName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Only a plain file can hold a picture: a folder or a pipe named like one is none.
bool IsUnopenablePlainFile(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

std::string TooLargeText(const std::string& name) {
    ImagingLimits limits = GetImagingLimits();
    char size[96] = "";
    if (g_LoadFailure.width > 0 && g_LoadFailure.height > 0)
        std::snprintf(size, sizeof size, " (%d x %d pixels)", g_LoadFailure.width,
                      g_LoadFailure.height);
    char text[512];
    std::snprintf(text, sizeof text,
                  "\"%s\" is too large to read%s, not damaged.\n\nThe program reads pictures of "
                  "at most %lld x %lld pixels and %lld million pixels in all.",
                  name.c_str(), size, static_cast<long long>(limits.maxWidth),
                  static_cast<long long>(limits.maxHeight),
                  static_cast<long long>(limits.maxPixels / 1000000));
    return text;
}

} // namespace

std::string UnreadableFileText(const char* path) {
    std::string name = FileName(path);
    switch (g_LoadFailure.result) {
    case IMAGING_ERROR_DAMAGED:
        return "\"" + name + "\" cannot be read: the file is damaged or cut short.";
    case IMAGING_ERROR_TOO_LARGE:
        return TooLargeText(name);
    case IMAGING_ERROR_NO_MEMORY:
        return "\"" + name + "\" cannot be read: there is not enough memory for it.";
    case IMAGING_ERROR_OPEN:
        if (IsUnopenablePlainFile(path))
            return "\"" + name + "\" cannot be opened: check that you may read it.";
        break;
    }
    return "\"" + name + "\" is not a picture the program reads.";
}

void WarnUnreadableFile(const char* path) {
    ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s",
                   UnreadableFileText(path).c_str());
}
