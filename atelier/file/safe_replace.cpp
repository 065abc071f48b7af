/*
 * Writes a save into a temporary and swaps it in, keeping the old file as a backup meanwhile.
 * ReplaceFileSafely asks first and insists on a verified backup; ReplaceFileTrashingOld asks
 * nothing and goes on without a backup if none can be made. Both hand the writing to
 * WriteFileBeside, and only after it answers SAVE_WRITE_DONE does the backup go to the trash. The
 * order matters: backup, write, swap, trash, so that the old version exists somewhere until the
 * new one is in place.
 */
#include "file/safe_replace.h"

#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/interrupted_saves.h"
#include "platform/messages.h"
#include "platform/msgbox.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kReplaceFileTemplate = 126;
constexpr int kReplaceQuestionId = 1088;
constexpr int kTextReplaceQuestion = 1368;
constexpr int kTextReplace = 1369;
constexpr int kTextKeep = 1370;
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

// Compares from the current positions, block by block. Two files of 1.5 MiB take three rounds: a
// full block, half a block, then an empty read from both, which without an error means the end and
// equality.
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

// Leaves the file at its start again, where SameBytes needs it; -1 means that the size could not
// be found.
long FileSize(FILE* file) {
    if (fseek(file, 0, SEEK_END) != 0) return -1;
    long size = ftell(file);
    rewind(file);
    return size;
}

// A file that is there must be writable: its protection is the designer's, and a rename
// would pass it by.
int MayReplace(const char* path) {
    struct stat old;
    // A path that stat cannot find counts as a new file.
    if (stat(path, &old) != 0) return 1;
    return S_ISREG(old.st_mode) && access(path, W_OK) == 0;
}

const char* NameOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// One save's backup: the old file under its own name in a folder of its own.
struct Backup {
    std::string folder;
    std::string path;
};

int StartBackup(const char* path, Backup* backup) {
    backup->folder = CreateBackupFolder();
    if (backup->folder.empty()) return 0;
    // The name is added without a slash, so the folder's path must end in one.
    backup->path = backup->folder + NameOf(path);
    return 1;
}

// Also takes a backup that was never started or whose file has already gone: an empty path skips
// the removal of the file. The file goes before the folder that holds it.
void DropBackup(Backup* backup) {
    if (!backup->path.empty()) RemoveFile(backup->path.c_str());
    RemoveBackupFolder(backup->folder);
    *backup = Backup{};
}

// The backup exists and is a verified copy; otherwise its text has been shown.
int BackUpFile(const char* path, Backup* backup) {
    if (!StartBackup(path, backup) || !CopyFileReplacing(path, backup->path.c_str())) {
        DropBackup(backup);
        ShowSaveText(kTextBackupFailed);
        return 0;
    }
    // Both files are read in full here, so a copy that reported success but differs does not count
    // as a backup.
    if (!FilesEqual(path, backup->path.c_str())) {
        DropBackup(backup);
        ShowSaveText(kTextBackupDiffers);
        return 0;
    }
    ReachSaveStep("backed up");
    return 1;
}

// The new file is in place by now, so the backup holds the old version. If the trash refuses it
// and it is still there, its folder is kept and the designer told; if it has vanished, only the
// empty folder is removed and another text shown.
void RecycleBackup(Backup* backup) {
    if (RecycleFile(backup->path.c_str())) {
        ReachSaveStep("backup trashed");
        RemoveBackupFolder(backup->folder);
        return;
    }
    if (!PathExists(backup->path.c_str())) {
        RemoveBackupFolder(backup->folder);
        ShowSaveText(kTextBackupGone);
        return;
    }
    KeepBackupFolder(backup->folder);
    ShowSaveText(kTextBackupKept);
}

} // namespace

int FilesEqual(const char* pathA, const char* pathB) {
    FILE* a = OpenRegularFileForReading(pathA);
    FILE* b = a ? OpenRegularFileForReading(pathB) : nullptr;
    int equal = 0;
    if (a && b) {
        long sizeA = FileSize(a);
        // The test for sizeA >= 0 keeps two failed size queries, both -1, from passing as equal.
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

int WriteFileBeside(const char* path, SaveWriteStep write, void* context) {
    if (!MayReplace(path)) return SAVE_WRITE_FAILED;
    SaveTemporary temporary;
    if (!CreateSaveTemporary(path, &temporary)) return SAVE_WRITE_FAILED;
    int result = write(temporary, context);
    // A swap that fails turns the result into a failure, so the next line discards the temporary
    // as it does after a failed or stopped write.
    if (result == SAVE_WRITE_DONE && !PutSaveTemporaryInPlace(&temporary, path))
        result = SAVE_WRITE_FAILED;
    if (result != SAVE_WRITE_DONE) DiscardSaveTemporary(&temporary);
    return result;
}

int ReplaceFileSafely(const char* path, SaveWriteStep write, void* context) {
    // Any answer but 0 leaves the file alone, before a backup is made.
    if (RunModalDialog(g_hLanguageModule, kReplaceFileTemplate, g_hMainWindow, ReplaceFileDlgProc,
                       0) != 0)
        return 0;
    Backup backup;
    if (!BackUpFile(path, &backup)) return 0;
    int result = WriteFileBeside(path, write, context);
    if (result != SAVE_WRITE_DONE) {
        DropBackup(&backup);
        // A save stopped with Esc drops the backup as well, but shows no text.
        if (result == SAVE_WRITE_FAILED) ShowSaveText(kTextNotOverwritten);
        return 0;
    }
    RecycleBackup(&backup);
    return 1;
}

int ReplaceFileTrashingOld(const char* path, SaveWriteStep write, void* context) {
    Backup backup;
    // A hard link costs no copying but works only within one file system, hence the copy as second
    // choice. The link keeps the old contents because the new ones are written to a separate
    // temporary; writing into the old file would change the link too.
    int kept =
        PathExists(path) && StartBackup(path, &backup) &&
        (link(path, backup.path.c_str()) == 0 || CopyFileReplacing(path, backup.path.c_str()));
    if (kept) ReachSaveStep("backed up");
    int result = WriteFileBeside(path, write, context);
    if (result == SAVE_WRITE_DONE && kept && RecycleFile(backup.path.c_str())) {
        ReachSaveStep("backup trashed");
        // With the path cleared, DropBackup removes just the folder; otherwise it deletes the link
        // or copy as well.
        backup.path.clear();
    }
    DropBackup(&backup);
    return result;
}
