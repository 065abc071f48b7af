// The Save command: the Save Preview, the save dialog with its sixteen types, and the save of
// the framed area under the chosen name.
#pragma once

#include "platform/file_dialog.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

constexpr int kSaveTypeCount = 16;
extern const FileFilter kSaveTypes[kSaveTypeCount];

// The dialog's file buffer: the name offered, then the path chosen.
extern char g_SaveFileName[1024];

LRESULT SaveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The document's name and extension without its folder; empty while the image is untitled.
std::string DocumentFileName();
// The 1-based type whose pattern is g_SaveFilePattern (letter case ignored), else 1.
int SaveTypeIndexOfPattern();
// A name whose extension is none of the sixteen types' gets the chosen type's after it.
void GiveSaveTypeExtension(std::string& path, int typeIndex);
// The save area at the frame rectangle of the working image.
void DescribeFrameSaveArea();
