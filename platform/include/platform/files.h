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

// Opens a file for reading in binary mode only when it is a regular file (links followed),
// so that a FIFO, device or folder at the path never blocks or feeds the reader: the open
// itself does not wait, and anything but a regular file is closed again. Answers the open
// stream, to be closed with fclose, or null.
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

// Names on disk are UTF-8 and the texts of windows Windows-1252. A name shown in a window
// takes the Windows-1252 bytes of its characters, '?' for one the code page lacks; a text
// typed or shown in a window takes its UTF-8 form to become a name on disk.
std::string WindowTextFromFileName(const char* name);
std::string FileNameFromWindowText(const char* text);

// 1 when the two names are equal after ASCII case folding.
int NamesEqualIgnoringCase(const char* a, const char* b);

// Finds the entry of a folder whose name matches without regard to ASCII case and answers
// its real name. An exact match wins; among others the first in byte order does.
int FindNameIgnoringCase(const char* folder, const char* name, std::string& realName);

// Moves a file or folder to the desktop's trash (the freedesktop trash), without asking.
int MoveToTrash(const char* path);
