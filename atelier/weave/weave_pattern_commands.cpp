/*
 * Runs the Read and Save commands for weave pattern files. Each does all its work on the start
 * message: it shows a file dialog, reads or writes the file, then sends the main window the end
 * message. A read decodes the file and allocates the new grid before touching the live design,
 * which it then replaces behind an undo snapshot. Both dialogs share g_WeaveFileName, and
 * FolderChangeHookProc stores the folder browsed to while they are open.
 */
#include "weave/weave_pattern_commands.h"

#include "file/file_settings.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "weave/weave_document.h"
#include "weave/weave_pattern_file.h"
#include "weave/weave_render.h"
#include "weave/weave_settings.h"
#include "weave/weave_status.h"
#include "weave/weave_structure_file.h"
#include "weave/weave_windows.h"

#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

char g_WeaveFileName[300] = "";

namespace {

constexpr int kTextWriteError = 97;
constexpr int kTextReadTitle = 236;
constexpr int kTextSaveTitle = 237;
// Whole buffers of this length are copied between the folder settings, so g_WeaveReadDirectory and
// g_WeaveSaveDirectory must each hold at least 260 bytes.
constexpr size_t kFolderSize = 260;
const FileFilter kWeaveType[] = {{"WVE - Weave Files", "*.wve"}};

// Set when a dialog initialises and used by its later notifications. A single pointer serves one
// open dialog at a time.
char* g_FolderChangeTarget = nullptr;

// Takes ownership of grid. The band tables must already be allocated, and the pattern's counts
// must not exceed kMaxWeaveBands, since the bands are copied straight into those tables.
void ApplyWeavePattern(const WeavePattern& p, uint8_t* grid) {
    // The snapshot has to come first, because everything below overwrites the live design.
    SaveWeaveUndo();
    WeaveDocument& d = g_WeaveDocument;
    d.unit = p.unit;
    d.warpCount = p.warpCount;
    d.weftCount = p.weftCount;
    d.totalWarpYarns = p.totalWarpYarns;
    d.totalWeftYarns = p.totalWeftYarns;
    d.warpDensity = p.warpDensity;
    d.weftDensity = p.weftDensity;
    std::memcpy(d.warpBands, p.warpBands, size_t(p.warpCount) * sizeof(WeaveBand));
    std::memcpy(d.weftBands, p.weftBands, size_t(p.weftCount) * sizeof(WeaveBand));
    // A pattern without a name leaves the present structure name standing.
    if (p.hasName) std::memcpy(d.structureName, p.structureName, sizeof d.structureName);
    // The old grid can go, as the snapshot made its own copy of the cells.
    FreeBlock(d.structureGrid);
    d.structureGrid = grid;
    d.structureWidth = p.structureWidth;
    d.structureHeight = p.structureHeight;
    d.selectedWarp = 1;
    d.selectedWeft = 0;
}

std::string BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int RunWeaveDialog(int reading) {
    char title[256];
    GetUiString(reading ? kTextReadTitle : kTextSaveTitle, title, sizeof title);
    char path[sizeof g_WeaveFileName] = {};
    // The dialog works on a local copy holding just the file name, so cancelling leaves
    // g_WeaveFileName as it was. The zeroed buffer and the size less one guarantee the terminator.
    std::strncpy(path, BaseName(g_WeaveFileName).c_str(), sizeof path - 1);
    char* folder = reading ? g_WeaveReadDirectory : g_WeaveSaveDirectory;
    FileDialogRequest request;
    request.owner = g_hMainWindow;
    request.flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
    request.title = title;
    request.filters = kWeaveType;
    request.filterCount = 1;
    request.path = path;
    request.pathSize = sizeof path;
    request.initialFolder = folder;
    request.hook = FolderChangeHookProc;
    request.hookData = LPARAM(folder);
    int ok = reading ? RunOpenFileDialog(&request) : RunSaveFileDialog(&request);
    // This runs after a cancel too, because the hook has already stored any folder browsed to.
    if (g_SameReadSaveDirectory) {
        if (reading)
            std::memcpy(g_WeaveSaveDirectory, g_WeaveReadDirectory, kFolderSize);
        else
            std::memcpy(g_WeaveReadDirectory, g_WeaveSaveDirectory, kFolderSize);
    }
    if (ok) std::memcpy(g_WeaveFileName, path, sizeof path);
    return ok;
}

void ReadChosenFile() {
    // A cancelled dialog or a refused file returns before the rulers, cloth and title are touched.
    if (!RunWeaveDialog(1)) return;
    if (!ReadWeavePatternFile(g_WeaveFileName)) return;
    InvalidateWeaveBandRulers();
    RenderWeaveClothAndRefresh();
    SendMessage(g_hMainWindow, UM_SET_DOCUMENT_TITLE, 0, LPARAM(g_WeaveFileName));
}

void SaveChosenFile() {
    if (!RunWeaveDialog(0)) return;
    // The extension is forced on the global itself, so the next dialog offers the name actually
    // written.
    ForceWeaveExtension(g_WeaveFileName, sizeof g_WeaveFileName);
    SaveWeavePatternFile(g_WeaveFileName);
}

// Both commands come here even after a cancel or a failure, so the command ends in each case.
void EndWeaveFileCommand() {
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    if (g_hWeaveStatus) InvalidateRect(g_hWeaveStatus, nullptr, true);
}

} // namespace

void ForceWeaveExtension(char* path, size_t size) {
    std::string p = path;
    // A dot counts as an extension only after the last slash: "my.dir/cloth" becomes
    // "my.dir/cloth.wve", and "cloth.old.txt" becomes "cloth.old.wve".
    size_t slash = p.find_last_of('/'), dot = p.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.resize(dot);
    p += ".wve";
    // A result that does not fit with its terminator leaves the path unchanged.
    if (p.size() < size) std::memcpy(path, p.c_str(), p.size() + 1);
}

int ReadWeavePatternFile(const char* path) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, INT64_MAX, &bytes)) return 0;
    WeavePattern pattern;
    if (!DecodeWeavePattern(bytes.data(), int64_t(bytes.size()), &pattern)) {
        ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kTextInvalidInput, "");
        return 0;
    }
    size_t gridSize = size_t(pattern.structureWidth) * size_t(pattern.structureHeight);
    // Allocating before the design is changed means a failure here needs no rollback.
    uint8_t* grid = static_cast<uint8_t*>(AllocOrWarn(gridSize, 0));
    if (!grid) return 0;
    std::memcpy(grid, pattern.grid, gridSize);
    ApplyWeavePattern(pattern, grid);
    return 1;
}

int SaveWeavePatternFile(const char* path) {
    std::vector<uint8_t> bytes = EncodeWeavePattern(g_WeaveDocument);
    if (ReplaceFileContents(path, std::string(bytes.begin(), bytes.end()))) return 1;
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kTextWriteError, "");
    return 0;
}

intptr_t FolderChangeHookProc(WindowHandle dialog, uint32_t message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Here lParam points to the dialog request, but in WM_NOTIFY it points to a notification
        // header, so the folder buffer's address is kept now for later.
        g_FolderChangeTarget =
            reinterpret_cast<char*>(reinterpret_cast<FileDialogRequest*>(lParam)->hookData);
        return 1;
    }
    if (message != WM_NOTIFY || !g_FolderChangeTarget) return 0;
    if (reinterpret_cast<const NotifyHeader*>(lParam)->code != CDN_FOLDERCHANGE) return 0;
    // The first CDM_GETFOLDERPATH call, with size 0, asks only for the length needed; the second
    // fetches the text.
    char folder[kFolderSize];
    // A folder too long for the setting keeps the one stored before.
    if (SendMessage(dialog, CDM_GETFOLDERPATH, 0, 0) <= LRESULT(sizeof folder) &&
        SendMessage(dialog, CDM_GETFOLDERPATH, sizeof folder, LPARAM(folder)) > 0)
        std::memcpy(g_FolderChangeTarget, folder, sizeof folder);
    return 0;
}

LRESULT YarnReadProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // Nothing is left to end, since the start message completes the whole command before
    // returning.
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    ReadChosenFile();
    EndWeaveFileCommand();
    return 0;
}

LRESULT YarnSaveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    SaveChosenFile();
    EndWeaveFileCommand();
    return 0;
}
