// The command of the vectorised metafile: a save dialog of one type, then the metafile of the
// frame rectangle under the chosen name.
#include "drawarea/image_buffers.h"
#include "file/file_dialog_hook.h"
#include "file/file_settings.h"
#include "file/save_command.h"
#include "file/vector_metafile.h"
#include "frame/frame_state.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"

#include "platform/files.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <cstring>
#include <string>

namespace {

constexpr int kTextNoFrame = 1;
constexpr int kTextSaveTitle = 235;
constexpr char kMetafilePattern[] = "*.wmf";
const FileFilter kMetafileType[] = {{"WMF - Microsoft Windows Metafile", kMetafilePattern}};

// The chosen name travels through g_SaveFileName: the caller puts the suggestion there first and
// reads the answer from it afterwards. A zero result ends the command.
int AskMetafilePath() {
    char title[256];
    GetUiString(kTextSaveTitle, title, sizeof title);
    FileDialogParams params;
    params.dialogKind = kFileDialogSave;
    FileDialogRequest request;
    request.owner = g_hMainWindow;
    request.flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY |
                    OFN_ENABLEINCLUDENOTIFY | OFN_OVERWRITEPROMPT;
    request.title = title;
    request.filters = kMetafileType;
    request.filterCount = 1;
    request.path = g_SaveFileName;
    request.pathSize = sizeof g_SaveFileName;
    request.initialFolder = g_SaveDirectory;
    request.templateModule = g_hLanguageModule;
    request.templateName = "FILEOPENDIALOG";
    request.hook = FileOpenDialogDlgProc;
    // The hook gets the address of a local, which is valid because params lives until the dialog
    // call below has returned.
    request.hookData = LPARAM(&params);
    g_FileDialogReading = 0;
    int ok = RunSaveFileDialog(&request);
    // This copy and the pattern below run before ok is looked at, so a cancelled dialog updates
    // them as well.
    if (g_SameReadSaveDirectory)
        std::memcpy(g_ReadDirectory, g_SaveDirectory, sizeof g_ReadDirectory);
    std::strcpy(g_SaveFilePattern, kMetafilePattern);
    return ok;
}

void RunGenerateVwmf() {
    std::string name = DocumentFileName();
    std::strncpy(g_SaveFileName, name.c_str(), sizeof g_SaveFileName - 1);
    if (!AskMetafilePath()) return;
    std::string path = g_SaveFileName;
    size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
    // A dot counts as an extension when it comes after the last slash. "out.v2/plan" has its dot
    // at 3 and its slash at 6 and gains ".wmf", while "plan.emf" stays as typed.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += ".wmf";
    // A negative left means no frame is set. The test follows the dialog, so the warning appears
    // after a name was chosen but before anything is written.
    if (g_FrameRect.left < 0) {
        ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kTextNoFrame, "");
        return;
    }
    DescribeFrameSaveArea();
    // Only a written file makes the image saved and gives the window its name.
    if (!WriteVectorizedMetafile(path.c_str())) return;
    g_ImageChanged = 0;
    SendMessage(g_hMainWindow, UM_SET_DOCUMENT_TITLE, 0, LPARAM(path.c_str()));
}

} // namespace

// The whole command runs inside UM_COMMAND_START. RunGenerateVwmf reports no result, so the main
// window gets UM_COMMAND_END after a cancel or a failed write too.
LRESULT GenerateVWMFProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    RunGenerateVwmf();
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    return 0;
}
