// The extension a save dialog gives a file name when the designer picks another file type.
#pragma once

#include "platform/file_dialog.h"

#include <string>

// The name part of `fileName` (no folder, no extension) followed by the extension of the
// first entry described exactly as `typeText` ("*.gif" gives ".gif"). The name stays as it is
// without a table, without such an entry, or when its name part is empty.
void AppendDefaultExtension(const FileFilter* table, int count, const char* typeText,
                            std::string* fileName);
