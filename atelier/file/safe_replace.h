// Replacing an existing file on save: the designer's consent, a verified backup in the
// program folder's "Temp", and the old version sent to the trash once the new one is whole.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct SaveTemporary;

// Result of a write step, and of the writers below that show no message.
enum SaveWriteResult {
    SAVE_WRITE_DONE = 0,
    SAVE_WRITE_FAILED = 1,
    SAVE_WRITE_STOPPED = 2, // Esc: no message, the old file as it was
};
// Writes the whole new file, trailer blocks included, into the open temporary (its path and
// its descriptor); answers a SaveWriteResult.
typedef int (*SaveWriteStep)(const SaveTemporary& temporary, void* context);

// 1 when both are plain files of the same size and bytes.
int FilesEqual(const char* pathA, const char* pathB);
// Sends the file to the trash; 1 when it went.
int RecycleFile(const char* path);
// The replace question (template 126): ends with 0 to replace, 1 to keep the file.
intptr_t ReplaceFileDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);

// Writes the file into a temporary beside the path, put in its place only when whole.
// Answers a SaveWriteResult and shows nothing; after a failure the path is as it was.
int WriteFileBeside(const char* path, SaveWriteStep write, void* context);
// Asks, keeps a verified backup in a folder of its own in "Temp", writes the new file beside
// the old one and puts it in place, then trashes the backup. 1 when the new file is in
// place; every failure has been shown, and leaves the old file whole and no backup.
int ReplaceFileSafely(const char* path, SaveWriteStep write, void* context);
// The same without the question and the messages, for the writers that replace without
// asking; answers a SaveWriteResult. The old file goes to the trash once the new one is in
// place, through a link or copy kept in "Temp" meanwhile; where none can be kept, it is
// replaced without going to the trash.
int ReplaceFileTrashingOld(const char* path, SaveWriteStep write, void* context);
