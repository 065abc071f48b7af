// The 19 settings sections: each fills the globals of the subsystem that uses it from one
// settings file of a user and writes them back whole.
#pragma once

#include <cstdint>
#include <string>

// 1 while the main window is to cover the whole screen, taskbar included.
extern int32_t g_HideTaskbar;
// Logical pixels per inch of the screen, for the default height of the text font; start-up
// sets it before ReadAllSettings.
extern int32_t g_ScreenPixelsPerInch;
// The normal mode's image size and size name while a knit mode runs; the work-mode switch
// keeps them so that SystemSettings always stores the normal mode's size.
extern int32_t g_NormalModeWidth;
extern int32_t g_NormalModeHeight;
extern char g_NormalModeSizeName[52];

// Every reader sets its globals to their defaults, then takes each key the user's file
// names; a value out of its bounds keeps what the key had. Every writer writes the whole
// section from the globals as they are.
void ReadSystemSettings(const std::string& user);
void WriteSystemSettings(const std::string& user);
void ReadSystemSettingsForKnit(const std::string& user);
void WriteSystemSettingsForKnit(const std::string& user);
void ReadSystemSettingsForKnit1(const std::string& user);
void WriteSystemSettingsForKnit1(const std::string& user);
void ReadDrawAreaUnitSettings(const std::string& user);
void WriteDrawAreaUnitSettings(const std::string& user);
void ReadBackgroundAndTransparencySettings(const std::string& user);
void WriteBackgroundAndTransparencySettings(const std::string& user);
void ReadReadAndSaveSettings(const std::string& user);
void WriteReadAndSaveSettings(const std::string& user);
void ReadReadAndSaveForKnitSettings(const std::string& user);
void WriteReadAndSaveForKnitSettings(const std::string& user);
void ReadReadAndSaveForWeaveSettings(const std::string& user);
void WriteReadAndSaveForWeaveSettings(const std::string& user);
void ReadReadAndSaveForDrapeSettings(const std::string& user);
void WriteReadAndSaveForDrapeSettings(const std::string& user);
void ReadWindowFrameColourSettings(const std::string& user);
void WriteWindowFrameColourSettings(const std::string& user);
void ReadStitchLineSettings(const std::string& user);
void WriteStitchLineSettings(const std::string& user);
void ReadZigZagLineSettings(const std::string& user);
void WriteZigZagLineSettings(const std::string& user);
void ReadKnitGraphPrintSettings(const std::string& user);
void WriteKnitGraphPrintSettings(const std::string& user);
void ReadKnitStitchLibrarySettings(const std::string& user);
void WriteKnitStitchLibrarySettings(const std::string& user);
void ReadFloatColourCheckSettings(const std::string& user);
void WriteFloatColourCheckSettings(const std::string& user);
void ReadRulerSettings(const std::string& user);
void WriteRulerSettings(const std::string& user);
void ReadRulerForKnitSettings(const std::string& user);
void WriteRulerForKnitSettings(const std::string& user);
void ReadUserColoursSettings(const std::string& user);
void WriteUserColoursSettings(const std::string& user);
void ReadTextSettings(const std::string& user);
void WriteTextSettings(const std::string& user);

// WriteSystemSettings with the normal mode's size in place of a knit image's (work modes 2
// and 3), restored afterwards.
void WriteNormalModeSystemSettings(const std::string& user);

// Writes the built-in text of the 17 sections that have one into DefaultUser where its file
// is missing, then furnishes DefaultUser's colour files (PrepareDefaultUserLibraries).
void WriteDefaultSettingsFiles();
// The 19 sections of g_UserName, read at start-up and written at exit.
void ReadAllSettings();
void SaveAllSettings();
