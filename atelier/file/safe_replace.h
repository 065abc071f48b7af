// Replacing an existing file on save: the designer's consent, a verified backup in the
// program folder's "Temp", and the old version sent to the trash once the new one is whole.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Result of the write step handed to ReplaceFileSafely.
enum SaveWriteResult {
    SAVE_WRITE_DONE = 0,
    SAVE_WRITE_FAILED = 1,
    SAVE_WRITE_STOPPED = 2, // Esc: no message, the old file as it was
};
typedef int (*SaveWriteStep)(const char* path, void* context);

// 1 when both are plain files of the same size and bytes.
int FilesEqual(const char* pathA, const char* pathB);
// Sends the file to the trash; 1 when it went.
int RecycleFile(const char* path);
// The replace question (template 126): ends with 0 to replace, 1 to keep the file.
intptr_t ReplaceFileDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
// "<program folder>Temp/<name>": one backup a file name, whatever its folder.
void MakeBackupPath(const char* path, char* out, size_t outSize);

// A header kind for a step that writes every block of its file itself.
constexpr int32_t kNoSaveBlocks = 0;
// Asks, backs up and verifies, writes the new file through the step and appends its trailer
// blocks (header of headerKind, window; none for kNoSaveBlocks), then trashes the backup. 1 when
// the new file was written; every failure has been shown and keeps the old file whole.
int ReplaceFileSafely(const char* path, SaveWriteStep write, void* context, int32_t headerKind);
// The trailer blocks of a save; 0 after text 1367 when they could not be appended.
int AppendSaveBlocks(const char* path, int32_t headerKind);
