// The warning for a picture file that no reader accepts: it names the file and says what is
// wrong with it, from the reason the last load left in g_LoadFailure.
#pragma once

#include <string>

// The text of the warning for the file at path.
std::string UnreadableFileText(const char* path);
// Shows it as a task-modal warning owned by the main window.
void WarnUnreadableFile(const char* path);
