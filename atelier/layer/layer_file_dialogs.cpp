/*
 * Runs the dialogs that read and save layer files. Both fill the same request and differ in the
 * dialog parameters, the title and g_FileDialogReading, which is set before the dialog opens. A
 * file that was read goes on to the placement tool, while a chosen save path goes straight to
 * SaveLayerFile.
 */
#include "drawarea/default_tool.h"
#include "drawarea/draw_area.h"
#include "file/file_dialog_hook.h"
#include "file/read_command.h"
#include "frame/frame_messages.h"
#include "layer/layer_files.h"
#include "layer/layered_placement.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"

#include "platform/file_dialog.h"
#include "platform/loop.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kTextReadTitle = 234;
constexpr int kLayerPathSize = 1024;
const FileFilter kLayerFilter[] = {{"LYR - Layer Bitmap File", "*.LYR"}};

// The request only points to `path`, `title` and `params`, so they must outlive the dialog, and
// `path` must have room for kLayerPathSize bytes.
FileDialogRequest LayerFileRequest(char* path, char* title, FileDialogParams* params) {
    FileDialogRequest r;
    r.owner = g_hMainWindow;
    r.flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY;
    r.title = title;
    r.filters = kLayerFilter;
    r.filterCount = 1;
    r.path = path;
    r.pathSize = kLayerPathSize;
    r.defaultExtension = "LYR";
    r.templateModule = g_hLanguageModule;
    r.templateName = "FILEOPENDIALOG";
    r.hook = FileOpenDialogDlgProc;
    r.hookData = LPARAM(params);
    return r;
}

} // namespace

void ReadLayerFileDialog() {
    std::vector<char> path(kLayerPathSize, '\0');
    char title[kMessageScratchOffset];
    GetUiString(kTextReadTitle, title, sizeof title);
    FileDialogParams params;
    FileDialogRequest r = LayerFileRequest(path.data(), title, &params);
    g_FileDialogReading = 1;
    int chosen = RunOpenFileDialog(&r);
    FreeListedFileNames();
    // A nonzero answer means the file was refused and the user has been told, so the current tool
    // stays.
    if (!chosen || LoadLayerFile(path.data()) != 0) return;
    // The order matters: the main window gets the end message while g_ToolProc is still the former
    // tool, and the placement procedure is in place before the drawing area gets the start
    // message.
    SendToMain(UM_COMMAND_END, 0, 0);
    g_ToolProc = PlaceLayerFileProc;
    if (g_hDrawArea) SendMessage(g_hDrawArea, UM_COMMAND_START, 0, LPARAM(DefaultToolProc));
}

void SaveLayerPatternDialog() {
    std::vector<char> path(kLayerPathSize, '\0');
    FileDialogParams params;
    params.dialogKind = kFileDialogSave;
    FileDialogRequest r = LayerFileRequest(path.data(), nullptr, &params);
    g_FileDialogReading = 0;
    int chosen = RunSaveFileDialog(&r);
    FreeListedFileNames();
    if (!chosen) return;
    char pattern[16];
    std::strcpy(pattern, kLayerFilter[0].pattern);
    SaveLayerFile(path.data(), pattern);
}
