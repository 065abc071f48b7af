// The messages that tell the designer when settings cannot be kept.
#pragma once

#include "shell/program_texts.h"

#include "platform/types.h"

#include <string>

// UI texts, each naming a folder or a size through its "%s".

// One message for a save that failed: the settings could not be saved in the folder, and
// the files saved before are kept.
void ReportSettingsNotSaved(WindowHandle owner, const std::string& folder);
// Once at start-up, after the settings were read: a program or user folder in which no
// settings can be saved, and a stored drawing area size this machine cannot hold (which
// the default size replaced).
void ReportStartUpSettingsProblems(WindowHandle owner);
