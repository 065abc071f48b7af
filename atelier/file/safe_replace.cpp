#include "file/safe_replace.h"

#include "file/trailer_blocks.h"
#include "file/window_block.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/msgbox.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kReplaceFileTemplate = 126;
constexpr int kReplaceQuestionId = 1088;
constexpr int kTextReplaceQuestion = 1368;
constexpr int kTextReplace = 1369;
constexpr int kTextKeep = 1370;
constexpr int kTextNotWritten = 1367;
constexpr int kTextBackupFailed = 1371;
constexpr int kTextBackupDiffers = 1373;
constexpr int kTextNotOverwritten = 1375;
constexpr int kTextBackupGone = 1376;
constexpr int kTextBackupKept = 1377;
constexpr uint32_t kWarningStyle = MB_TASKMODAL | MB_ICONWARNING;
constexpr size_t kCompareBlock = 1 << 20;

void ShowSaveText(int text) {
    ShowUiTextMessage(nullptr, kWarningStyle, text, "");
}

int SameBytes(FILE* a, FILE* b) {
    std::vector<char> blockA(kCompareBlock), blockB(kCompareBlock);
    for (;;) {
        size_t readA = fread(blockA.data(), 1, kCompareBlock, a);
        size_t readB = fread(blockB.data(), 1, kCompareBlock, b);
        if (ferror(a) || ferror(b) || readA != readB) return 0;
        if (readA == 0) return 1;
        if (std::memcmp(blockA.data(), blockB.data(), readA) != 0) return 0;
    }
}

long FileSize(FILE* file) {
    if (fseek(file, 0, SEEK_END) != 0) return -1;
    long size = ftell(file);
    rewind(file);
    return size;
}

// The backup folder exists and holds a verified copy; otherwise its text has been shown.
int BackUpFile(const char* path, const char* backup) {
    std::string folder = g_ProgramDir + "Temp";
    if (!CreateFolder(folder.c_str()) || !CopyFileReplacing(path, backup)) {
        ShowSaveText(kTextBackupFailed);
        return 0;
    }
    if (!FilesEqual(path, backup)) {
        ShowSaveText(kTextBackupDiffers);
        return 0;
    }
    return 1;
}

void RecycleBackup(const char* backup) {
    if (RecycleFile(backup)) return;
    ShowSaveText(PathExists(backup) ? kTextBackupKept : kTextBackupGone);
}

} // namespace

int FilesEqual(const char* pathA, const char* pathB) {
    FILE* a = OpenRegularFileForReading(pathA);
    FILE* b = a ? OpenRegularFileForReading(pathB) : nullptr;
    int equal = 0;
    if (a && b) {
        long sizeA = FileSize(a);
        equal = sizeA >= 0 && sizeA == FileSize(b) && SameBytes(a, b);
    }
    if (a) fclose(a);
    if (b) fclose(b);
    return equal;
}

int RecycleFile(const char* path) {
    return MoveToTrash(path);
}

intptr_t ReplaceFileDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDialogItemUiText(dialog, kReplaceQuestionId, kTextReplaceQuestion);
        SetDialogItemUiText(dialog, IDOK, kTextReplace);
        SetDialogItemUiText(dialog, IDCANCEL, kTextKeep);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    int id = int(wParam & 0xFFFF);
    if (id == IDOK) EndDialog(dialog, 0);
    if (id == IDCANCEL) EndDialog(dialog, 1);
    return id == IDOK || id == IDCANCEL;
}

void MakeBackupPath(const char* path, char* out, size_t outSize) {
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    std::snprintf(out, outSize, "%sTemp/%s", g_ProgramDir.c_str(), name);
}

int AppendSaveBlocks(const char* path, int32_t headerKind) {
    if (AppendHeaderBlock(path, headerKind) && AppendWindowBlock(path)) return 1;
    ShowSaveText(kTextNotWritten);
    return 0;
}

// The kit writes a whole new file and renames it over the old one, so after a failed or
// stopped write the old file is still the one the backup was verified against.
int ReplaceFileSafely(const char* path, SaveWriteStep write, void* context, int32_t headerKind) {
    if (RunModalDialog(g_hLanguageModule, kReplaceFileTemplate, g_hMainWindow, ReplaceFileDlgProc,
                       0) != 0)
        return 0;
    char backup[1024];
    MakeBackupPath(path, backup, sizeof backup);
    if (!BackUpFile(path, backup)) return 0;
    int result = write(path, context);
    if (result == SAVE_WRITE_STOPPED) {
        RemoveFile(backup);
        return 0;
    }
    if (result != SAVE_WRITE_DONE) {
        ShowSaveText(kTextNotOverwritten);
        return 0;
    }
    if (headerKind != kNoSaveBlocks && !AppendSaveBlocks(path, headerKind)) return 0;
    RecycleBackup(backup);
    return 1;
}
