/*
 * Builds the warning boxes about settings that cannot be saved or a stored size that was refused;
 * the start-up report must follow the settings read, which sets g_StoredSizeRefused and the
 * refused width and height.
 */
#include "shell/settings_notices.h"

#include "shell/message_box.h"
#include "shell/settings_sections.h"
#include "shell/user_settings.h"

#include "platform/msgbox.h"

namespace {

constexpr uint32_t kNoticeStyle = MB_OK | MB_ICONWARNING | MB_TASKMODAL;

// The folder of the two in which nothing can be created, the program folder first; empty
// when settings can be saved.
std::string UnwritableSettingsFolder() {
    if (!CanCreateFilesIn(g_ProgramDir)) return g_ProgramDir;
    std::string user = UserFolderPath(g_UserName);
    if (!CanCreateFilesIn(user)) return user;
    return "";
}

} // namespace

void ReportSettingsNotSaved(WindowHandle owner, const std::string& folder) {
    ShowUiTextMessage(owner, kNoticeStyle, kOwnTextSettingsNotSaved, folder);
}

void ReportStartUpSettingsProblems(WindowHandle owner) {
    std::string folder = UnwritableSettingsFolder();
    if (!folder.empty())
        ShowUiTextMessage(owner, kNoticeStyle, kOwnTextSettingsFolderReadOnly, folder);
    if (g_StoredSizeRefused) {
        std::string size =
            std::to_string(g_RefusedStoredWidth) + " x " + std::to_string(g_RefusedStoredHeight);
        // Cleared before the message is shown, so a later call stays silent about the size until
        // another read refuses one.
        g_StoredSizeRefused = 0;
        ShowUiTextMessage(owner, kNoticeStyle, kOwnTextStoredSizeRefused, size);
    }
}
