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
// 1 when the stored drawing area size (kept in the two below) could not be used here and the
// default size was taken instead.
extern int32_t g_StoredSizeRefused;
extern int32_t g_RefusedStoredWidth;
extern int32_t g_RefusedStoredHeight;

// Every reader sets its globals to their defaults, then takes each key the user's file
// names; a value out of its bounds keeps what the key had. Every writer writes the whole
// section from the globals as they are and answers 1 when the file was replaced.
void ReadSystemSettings(const std::string& user);
int WriteSystemSettings(const std::string& user);
void ReadSystemSettingsForKnit(const std::string& user);
int WriteSystemSettingsForKnit(const std::string& user);
void ReadSystemSettingsForKnit1(const std::string& user);
int WriteSystemSettingsForKnit1(const std::string& user);
void ReadDrawAreaUnitSettings(const std::string& user);
int WriteDrawAreaUnitSettings(const std::string& user);
void ReadBackgroundAndTransparencySettings(const std::string& user);
int WriteBackgroundAndTransparencySettings(const std::string& user);
void ReadReadAndSaveSettings(const std::string& user);
int WriteReadAndSaveSettings(const std::string& user);
void ReadReadAndSaveForKnitSettings(const std::string& user);
int WriteReadAndSaveForKnitSettings(const std::string& user);
void ReadReadAndSaveForWeaveSettings(const std::string& user);
int WriteReadAndSaveForWeaveSettings(const std::string& user);
void ReadReadAndSaveForDrapeSettings(const std::string& user);
int WriteReadAndSaveForDrapeSettings(const std::string& user);
void ReadWindowFrameColourSettings(const std::string& user);
int WriteWindowFrameColourSettings(const std::string& user);
void ReadStitchLineSettings(const std::string& user);
int WriteStitchLineSettings(const std::string& user);
void ReadZigZagLineSettings(const std::string& user);
int WriteZigZagLineSettings(const std::string& user);
void ReadKnitGraphPrintSettings(const std::string& user);
int WriteKnitGraphPrintSettings(const std::string& user);
void ReadKnitStitchLibrarySettings(const std::string& user);
int WriteKnitStitchLibrarySettings(const std::string& user);
void ReadFloatColourCheckSettings(const std::string& user);
int WriteFloatColourCheckSettings(const std::string& user);
void ReadRulerSettings(const std::string& user);
int WriteRulerSettings(const std::string& user);
void ReadRulerForKnitSettings(const std::string& user);
int WriteRulerForKnitSettings(const std::string& user);
void ReadUserColoursSettings(const std::string& user);
int WriteUserColoursSettings(const std::string& user);
void ReadTextSettings(const std::string& user);
int WriteTextSettings(const std::string& user);

// WriteSystemSettings with the normal mode's size in place of a knit image's (work modes 2
// and 3), restored afterwards.
int WriteNormalModeSystemSettings(const std::string& user);

// Writes the built-in text of the 17 sections that have one into DefaultUser where its file
// is missing, then furnishes DefaultUser's colour files (PrepareDefaultUserLibraries).
void WriteDefaultSettingsFiles();
// Removes the temporary files that saves of the pointer file and of every user's section
// files left behind when they were interrupted.
void RemoveInterruptedSettingsSaves();
// The 19 sections of g_UserName, read at start-up and written at exit. SaveAllSettings
// writes every section even after a failure and answers 1 only when all were written.
void ReadAllSettings();
int SaveAllSettings();
