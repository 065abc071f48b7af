// The messages that tell the designer when settings cannot be kept.
#pragma once

#include "platform/types.h"

#include <string>

// UI texts, each naming a folder or a size through its "%s".
constexpr int kTextSettingsNotSaved = 1450;
constexpr int kTextSettingsFolderReadOnly = 1452;
constexpr int kTextStoredSizeRefused = 1453;

// One message for a save that failed: the settings could not be saved in the folder, and
// the files saved before are kept.
void ReportSettingsNotSaved(WindowHandle owner, const std::string& folder);
// Once at start-up, after the settings were read: a program or user folder in which no
// settings can be saved, and a stored drawing area size this machine cannot hold (which
// the default size replaced).
void ReportStartUpSettingsProblems(WindowHandle owner);
