// The hook of every open and save dialog that uses the "FILEOPENDIALOG" panel: twelve
// thumbnails of the listed files with their scroll bar and captions, the remembered folders,
// "Same directory for Read and Save" and the JPEG quality field of save dialogs.
#pragma once

#include "platform/file_dialog.h"
#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kFileDialogOpen = 1;
constexpr int32_t kFileDialogSave = 2;
constexpr char kJpegTypeText[] = "JPG - JPEG File Interchange Format";

// The dialog's custom data (FileDialogRequest::hookData points at it).
struct FileDialogParams {
    int32_t dialogKind = kFileDialogOpen;
    int32_t jpegQuality = 0;                 // set when a save dialog closes with the JPG type
    const FileFilter* filterTable = nullptr; // the save dialog's types, or none
    int32_t filterCount = 0;
};

extern FileDialogParams g_FileDialogParams;
// 1 while an open dialog runs, 0 while a save dialog runs; set by the code that opens it.
extern int32_t g_FileDialogReading;
// The full paths of the listed files, in the dialog's order, and the panel showing them.
extern std::vector<std::string> g_ListedFileNames;
extern WindowHandle g_hThumbnailDialog;
// Rows of four thumbnails scrolled past.
extern int32_t g_ThumbnailScrollRow;

intptr_t FileOpenDialogDlgProc(WindowHandle panel, uint32_t message, WPARAM wParam, LPARAM lParam);

// Rebuilds the list from the dialog's file list: the existing plain files among its items.
void ListDialogFiles(WindowHandle panel);
// The index-th listed path; empty past the end.
std::string GetListedFileName(int index);
void FreeListedFileNames();
// The highest scroll row for `count` files: the last position shows the last three rows.
int32_t ThumbnailScrollLimit(int32_t count);
