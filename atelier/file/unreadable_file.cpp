#include "file/unreadable_file.h"

#include "file/floating_image.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/program_texts.h"

#include "platform/imaging.h"

#include <cstring>
#include <sys/stat.h>

namespace {

std::string FileName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Only a plain file can hold a picture: a folder or a pipe named like one is none.
bool IsPlainFile(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

std::string TooLargeText(const std::string& name) {
    ImagingLimits limits = GetImagingLimits();
    std::string size;
    if (g_LoadFailure.width > 0 && g_LoadFailure.height > 0)
        size = " (" + std::to_string(g_LoadFailure.width) + " x " +
               std::to_string(g_LoadFailure.height) + " pixels)";
    return UiTextWithInserts(kOwnTextPictureTooLarge, {name, size, std::to_string(limits.maxWidth),
                                                       std::to_string(limits.maxHeight),
                                                       std::to_string(limits.maxPixels / 1000000)});
}

} // namespace

std::string UnreadableFileText(const char* path) {
    std::string name = FileName(path);
    switch (g_LoadFailure.result) {
    case IMAGING_ERROR_DAMAGED:
        return UiTextWithInserts(kOwnTextPictureDamaged, {name});
    case IMAGING_ERROR_TOO_LARGE:
        return TooLargeText(name);
    case IMAGING_ERROR_NO_MEMORY:
        return UiTextWithInserts(kOwnTextPictureNoMemory, {name});
    case IMAGING_ERROR_OPEN:
        if (IsPlainFile(path)) return UiTextWithInserts(kOwnTextPictureNotOpened, {name});
        break;
    }
    return UiTextWithInserts(kOwnTextNotAPicture, {name});
}

void WarnUnreadableFile(const char* path) {
    ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, nullptr, "%s",
                   UnreadableFileText(path).c_str());
}
