/*
 * Carries the save and read commands from the start message through the file dialog to the knit
 * pattern file. Saving always ends its own command. Reading may instead hand over to the placement
 * tool, in which case the end message is not sent here. Both commands remember the dialog's
 * filter, and where the shared-directory setting is on they copy the folder across, even after a
 * cancelled dialog.
 */
#include "knit/knit_pattern_commands.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/file_dialog_hook.h"
#include "file/file_settings.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "file/read_command.h"
#include "file/save_command.h"
#include "file/save_engine.h"
#include "file/unreadable_file.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/knit_pattern_file.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"

#include "platform/files.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kTextReadTitle = 234, kTextSaveTitle = 235;
constexpr int kPathSize = 4096;
constexpr uint32_t kDialogFlags =
    OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY | OFN_ENABLEINCLUDENOTIFY;

int SaveTypeIndex() {
    // Dialog filter indices start at 1, hence i + 1; a remembered pattern that matches no type
    // selects the first.
    for (int i = 0; i < kKnitSaveTypeCount; ++i)
        if (NamesEqualIgnoringCase(KnitSaveTypes()[i].pattern, g_SaveFilePattern)) return i + 1;
    return 1;
}

bool HasExtension(const std::string& path) {
    size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
    // A dot counts only after the last slash: "/a.b/pic" has no extension, "/a/pic.png" has one.
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

FileDialogRequest MakeRequest(const char* title, std::vector<char>* path, char* folder) {
    std::string name = DocumentFileName();
    // At most size - 1 bytes are copied, so the zero the caller filled the buffer with still ends
    // a long name. The request points into this vector, which must not be resized before the
    // dialog is done.
    std::memcpy(path->data(), name.c_str(), std::min(name.size(), path->size() - 1));
    FileDialogRequest r;
    r.owner = g_hMainWindow;
    r.flags = kDialogFlags;
    r.title = title;
    r.path = path->data();
    r.pathSize = int(path->size());
    r.initialFolder = folder;
    r.templateModule = g_hLanguageModule;
    r.templateName = "FILEOPENDIALOG";
    r.hook = FileOpenDialogDlgProc;
    return r;
}

void RunSaveKnit() {
    char title[256];
    GetUiString(kTextSaveTitle, title, sizeof title);
    std::vector<char> path(kPathSize, '\0');
    FileDialogRequest r = MakeRequest(title, &path, g_SaveDirectory);
    FileDialogParams params;
    params.dialogKind = kFileDialogSave;
    params.filterTable = KnitSaveTypes();
    params.filterCount = kKnitSaveTypeCount;
    r.filters = KnitSaveTypes();
    r.filterCount = kKnitSaveTypeCount;
    r.filterIndex = SaveTypeIndex();
    // The hook gets the address of a local, so params has to live until the dialog returns.
    r.hookData = LPARAM(&params);
    g_FileDialogReading = 0;
    int chosen = RunSaveFileDialog(&r);
    if (g_SameReadSaveDirectory)
        std::memcpy(g_ReadDirectory, g_SaveDirectory, sizeof g_ReadDirectory);
    // Clamping keeps the table access below in range whatever index the dialog leaves behind.
    int type = std::clamp(r.filterIndex, 1, kKnitSaveTypeCount);
    std::snprintf(g_SaveFilePattern, sizeof g_SaveFilePattern, "%s",
                  KnitSaveTypes()[type - 1].pattern);
    FreeListedFileNames();
    if (!chosen) return;
    // A negative left edge means there is no frame. The test comes after the dialog, so the filter
    // and folder are remembered even then.
    if (g_FrameRect.left < 0) return WarnNoFrame();
    SaveKnitPattern(path.data(), type);
}

void CommitWholeDrawing() {
    CommitFloatingImage(0, 0, g_ImageWidth - 1, g_ImageHeight - 1);
    FreeFloatingImage(1);
    RedrawViewInPlace();
    SendToMain(UM_SET_DOCUMENT_TITLE, 0, LPARAM(g_ReadFilePath.c_str()));
}

void RunReadKnit() {
    char title[256];
    GetUiString(kTextReadTitle, title, sizeof title);
    std::vector<char> path(kPathSize, '\0');
    FileDialogRequest r = MakeRequest(title, &path, g_ReadDirectory);
    FileDialogParams params;
    r.filters = kReadFilters;
    r.filterCount = kReadFilterCount;
    r.filterIndex = ReadFilterIndex(g_ReadFilePattern);
    r.hookData = LPARAM(&params);
    g_FileDialogReading = 1;
    int chosen = RunOpenFileDialog(&r);
    if (g_SameReadSaveDirectory)
        std::memcpy(g_SaveDirectory, g_ReadDirectory, sizeof g_SaveDirectory);
    int type = std::clamp(r.filterIndex, 1, kReadFilterCount);
    std::snprintf(g_ReadFilePattern, sizeof g_ReadFilePattern, "%s",
                  kReadFilters[type - 1].pattern);
    FreeListedFileNames();
    // On 1 the placement tool has taken over and the command must stay open. A cancelled dialog, a
    // failed read and a drawing committed at once all end it here.
    if (chosen && ReadKnitPattern(path.data())) return;
    SendToMain(UM_COMMAND_END, 0, 0);
}

} // namespace

const FileFilter* KnitSaveTypes() {
    static FileFilter types[kKnitSaveTypeCount];
    static int count = 0;
    // The table is built on the first call, and a nonzero count marks it as done; later calls
    // return the same array.
    if (count) return types;
    for (const FileFilter& type : kSaveTypes)
        if (count < kKnitSaveTypeCount && !NamesEqualIgnoringCase(type.pattern, "*.wmf"))
            types[count++] = type;
    return types;
}

int SaveKnitPattern(const char* chosen, int typeIndex) {
    std::string path = chosen;
    // The + 1 skips the pattern's star, so "*.bmp" adds ".bmp". typeIndex counts from 1 and must
    // lie within the table.
    if (!HasExtension(path)) path += KnitSaveTypes()[typeIndex - 1].pattern + 1;
    DescribeFrameSaveArea();
    // Without its block the file is no knit pattern: the block goes into the new file before
    // it replaces the old one, and a failure to write it fails the save.
    if (!SaveFrameWithBlocks(path.c_str(), WriteKnitInformation)) return 0;
    g_ImageChanged = 0;
    SendToMain(UM_SET_DOCUMENT_TITLE, 0, LPARAM(path.c_str()));
    return 1;
}

int ReadKnitPattern(const char* path) {
    g_ReadFilePath = path;
    g_ChangeBlackToNearBlack = 0;
    int result = LoadFileToFloatingImage(path);
    if (result == kLoadUnreadable) WarnUnreadableFile(path);
    if (result != kLoadRead) return 0;
    // This needs the loaded bitmap, whose size sets the size of the read planes. A damaged block
    // brings a warning, but the picture is still used.
    if (ReadKnitInformation(path) == kKnitReadDamagedBlock) WarnDamagedKnitInformation(path);
    // An image at least as large as the drawing both ways leaves nothing to position, so it is
    // committed at 0, 0. The answer is then 0, which makes the caller end the command.
    if (g_FloatBitmap.width >= g_ImageWidth && g_FloatBitmap.height >= g_ImageHeight) {
        CommitWholeDrawing();
        return 0;
    }
    g_ToolProc = PlaceFloatingImageProc;
    g_PlacingWithoutCommand = 0;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    return 1;
}

LRESULT SaveKnitProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    RunSaveKnit();
    // Sent whether the save worked, failed or was cancelled, as nothing goes on running after it.
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}

LRESULT ReadKnitProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    RunReadKnit();
    return 0;
}
