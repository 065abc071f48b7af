// Files and folders. Paths are plain strings with '/' separators. Every function answers
// 1 for success and 0 for failure (or a count) and never throws.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// 1 when something (file, folder or other entry) exists at the path.
int PathExists(const char* path);
int IsFolder(const char* path);
int IsPlainFile(const char* path);

// Opens a regular file for reading in binary mode; null when the path is missing, is not a
// regular file (a folder, FIFO, device or socket) or cannot be read. The open never blocks.
FILE* OpenRegularFileForReading(const char* path);

// Creates one folder level; 1 also when the folder is already there.
int CreateFolder(const char* path);

// Copies a plain file, replacing the target when it exists.
int CopyFileReplacing(const char* from, const char* to);
// Copies a plain file only when nothing exists at the target; 0 when something does.
int CopyFileIfMissing(const char* from, const char* to);

// Moves a file or folder to a new path, replacing whatever is there; the old target is only
// removed once the move has succeeded. Works across file systems by copying.
int MoveReplacing(const char* from, const char* to);

// Removes a file (never a folder).
int RemoveFile(const char* path);
// Removes a folder and everything in it.
int RemoveFolder(const char* path);

enum ListKind {
    LIST_FILES = 1,   // plain files (links followed)
    LIST_FOLDERS = 2, // folders (links followed), never "." or ".."
    LIST_ALL = 3,     // every entry
};

// Fills names with the entry names of a folder, sorted by byte order. Answers 0 and leaves
// names empty when the folder cannot be read.
int ListFolder(const char* folder, ListKind kind, std::vector<std::string>& names);

// 1 when the two names are equal after ASCII case folding.
int NamesEqualIgnoringCase(const char* a, const char* b);

// Finds the entry of a folder whose name matches without regard to ASCII case and answers
// its real name. An exact match wins; among others the first in byte order does.
int FindNameIgnoringCase(const char* folder, const char* name, std::string& realName);

// Moves a file or folder to the desktop's trash (the freedesktop trash), without asking.
int MoveToTrash(const char* path);
