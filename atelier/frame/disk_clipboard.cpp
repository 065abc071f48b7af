/*
 * Saves the framed part of the drawing as time-stamped bitmaps in a folder of the user and pastes
 * them back through a browsing dialog. The three tool procedures do their work on
 * UM_COMMAND_START. The two that save then end the command themselves; reading ends it too, unless
 * the paste hands over to the placement tool. Saving and choosing both go through
 * MakeDiskClipboardFolder, so a missing folder is made on first use, and an empty path from it
 * stops either one.
 */
#include "frame/disk_clipboard.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "file/save_command.h"
#include "file/save_engine.h"
#include "file/trailer_blocks.h"
#include "frame/disk_clip_list.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/knit_pattern_file.h"
#include "shell/command_records.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/cursor.h"
#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kBrowserTemplate = 110;
constexpr int kTextCaption = 1249;
constexpr int kTextUnwritable = 1367;
constexpr uint32_t kWarningStyle = MB_TASKMODAL | MB_ICONWARNING;
constexpr int kPathSize = 4096;
const char* const kFolderName = "dskclip.brd";
// The file-name field is never left empty, so that Paste never takes the list's choice.
const char* const kNoDocumentName = "        ";
const FileFilter kDiskClipFilter[] = {{"  ", "*.bmp"}};

WindowHandle MainWindow() {
    return g_hDrawArea ? GetParent(g_hDrawArea) : nullptr;
}

// The folder, made one level at a time where it is missing; "" when it cannot be.
std::string MakeDiskClipboardFolder() {
    std::string folder = DiskClipboardFolder();
    if (folder.empty()) return "";
    // The results for the parent levels are not looked at; the last call decides whether the
    // folder can be used.
    CreateFolder(g_ProgramDir.c_str());
    CreateFolder(UsersFolder().c_str());
    CreateFolder(UserFolderPath(g_UserName).c_str());
    return CreateFolder(folder.c_str()) ? folder : "";
}

void CopyFrameToDiskClip(int withKnit) {
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        return;
    }
    CursorHandle cursor = ShowWaitCursor();
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    int saved = SaveFrameToDiskClip(local, withKnit);
    // The cursor is put back before the message box, which would otherwise come up under the wait
    // cursor.
    SetCursor(cursor);
    // A copy the designer believes kept but that is not there would be lost work.
    if (!saved) ShowUiTextMessage(MainWindow(), kWarningStyle, kTextUnwritable, "");
}

// "/a/b.bmp" gives "b.bmp"; a path without a slash is returned whole.
std::string NameOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The document keeps its own name: the placement titles the window with g_ReadFilePath.
void KeepDocumentName() {
    std::vector<char> name(kPathSize, '\0');
    SendToMain(UM_GET_DOCUMENT_FILESPEC, name.size(), LPARAM(name.data()));
    g_ReadFilePath = name.data();
}

// 1 when the placement tool now runs and ends the command itself.
int PasteDiskClip(const char* path) {
    g_ChangeBlackToNearBlack = 0;
    int result = LoadFileToFloatingImage(path);
    if (result == kLoadUnreadable)
        ShowUiTextMessage(MainWindow(), kWarningStyle, kOwnTextImageUnreadable, NameOf(path));
    // Other failures end here without a message; the 0 makes RunDiskClipboard end the command.
    if (result != kLoadRead) return 0;
    if (KnitWorkMode() && ReadKnitInformation(path) == kKnitReadDamagedBlock)
        WarnDamagedKnitInformation(path);
    // A clip smaller than the drawing in either direction goes to the placement tool: on a 200 by
    // 100 drawing that is one of 200 by 80. A clip of 200 by 100 or larger is committed at once
    // with the inclusive corners (0, 0) and (199, 99).
    if (g_FloatWidth < g_ImageWidth || g_FloatHeight < g_ImageHeight) {
        KeepDocumentName();
        g_ToolProc = PlaceFloatingImageProc;
        g_PlacingWithoutCommand = 0;
        SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
        return 1;
    }
    CommitFloatingImage(0, 0, g_ImageWidth - 1, g_ImageHeight - 1);
    FreeFloatingImage(1);
    RedrawViewInPlace();
    return 0;
}

void RunDiskClipboard() {
    std::vector<char> path(kPathSize, '\0');
    bool chosen = ChooseDiskClipFile(path.data(), int(path.size()));
    // After a handover the command must stay open, or the placement that has just begun would be
    // ended.
    if (chosen && PasteDiskClip(path.data())) return;
    SendToMain(UM_COMMAND_END, 0, 0);
}

} // namespace

// The path buffer serves both ways: it goes in with the document's name, cut to pathSize - 1 bytes
// so that a zero from memset still ends it, and comes back with the chosen file. Title and folder
// are handed over as bare pointers, so both must live until the dialog returns.
int ChooseDiskClipFile(char* path, int pathSize) {
    if (pathSize < 1) return 0;
    std::memset(path, 0, size_t(pathSize));
    std::string name = DocumentFileName();
    if (name.empty()) name = kNoDocumentName;
    std::memcpy(path, name.c_str(), std::min(name.size(), size_t(pathSize - 1)));
    std::string folder = MakeDiskClipboardFolder();
    char title[kMessageScratchOffset];
    GetUiString(kTextCaption, title, sizeof title);
    FileDialogRequest r;
    r.owner = MainWindow();
    r.flags = OFN_NONETWORKBUTTON | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY |
              OFN_OVERWRITEPROMPT;
    r.title = title;
    r.filters = kDiskClipFilter;
    r.filterCount = 1;
    r.path = path;
    r.pathSize = pathSize;
    r.initialFolder = folder.c_str();
    r.templateModule = g_hLanguageModule;
    r.templateId = kBrowserTemplate;
    r.hook = DiskClipboardDlgProc;
    // Without a folder the dialog is not opened, and the caller sees the same 0 as for a cancelled
    // choice.
    bool chosen = !folder.empty() && RunOpenFileDialog(&r);
    // Done here for whatever way the dialog closed; the hook itself clears the handle just on
    // acceptance and Cancel.
    g_hDiskClipDialog = nullptr;
    FreeDiskClipLists();
    return chosen;
}

// An empty user path stays empty instead of turning into a folder relative to the current
// directory. The closing slash lets callers append a file name.
std::string DiskClipboardFolder() {
    std::string user = UserFolderPath(g_UserName);
    return user.empty() ? "" : user + kFolderName + "/";
}

// tm_mon counts from 0 and tm_year from 1900, so 2 becomes 03 and 124 becomes 24. The time of day
// leads, so names do not sort by age across days; the browser goes by write time instead.
std::string DiskClipName(const std::tm& when) {
    char name[64];
    std::snprintf(name, sizeof name, "%02d%02d%02d_%02d%02d%02d.bmp", when.tm_hour, when.tm_min,
                  when.tm_sec, when.tm_mday, when.tm_mon + 1, when.tm_year % 100);
    return name;
}

int SaveFrameToDiskClip(const std::tm& when, int withKnit) {
    std::string folder = MakeDiskClipboardFolder();
    if (folder.empty()) return 0;
    // The save calls get just a path, so the area to write has to be described before them.
    DescribeFrameSaveArea();
    std::string path = folder + DiskClipName(when);
    return withKnit ? SaveFrameAsBmpKnit(path.c_str()) : SaveFrameAsBmp(path.c_str());
}

// Names are matched without regard to case, and the folder's own spelling is used for the move.
// The side-car file goes first and its result is ignored, so the return value speaks for the image
// alone. When the image is not found, a side-car is left where it is.
int DeleteDiskClipEntry(const std::string& folder, const std::string& name) {
    std::string found;
    if (!FindNameIgnoringCase(folder.c_str(), name.c_str(), found)) return 0;
    std::string sideCar = found;
    MakeHdrFileName(sideCar);
    std::string sideCarFound;
    if (FindNameIgnoringCase(folder.c_str(), sideCar.c_str(), sideCarFound))
        MoveToTrash((folder + sideCarFound).c_str());
    return MoveToTrash((folder + found).c_str());
}

LRESULT SaveDiskClipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // The work is finished within UM_COMMAND_START, so the end message has nothing left to clean
    // up.
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    CopyFrameToDiskClip(0);
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}

LRESULT SaveDiskClipKnitProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    CopyFrameToDiskClip(1);
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}

LRESULT ReadDiskClipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    // RunDiskClipboard sends UM_COMMAND_END itself where it is due, so sending it here as well
    // would cut off a placement.
    RunDiskClipboard();
    return 0;
}
