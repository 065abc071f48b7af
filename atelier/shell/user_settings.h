// Per-user settings files: the folder layout under Users, the format of one settings file,
// the current-user pointer, the furnishing of DefaultUser and the current user, and users.
#pragma once

#include "shell/program_texts.h"

#include <cstdint>
#include <string>
#include <vector>

// A settings file holds at most this many lines of at most this many characters; further
// lines are ignored and longer lines are skipped whole, so no cut value is ever taken.
constexpr int kMaxSettingsLines = 50;
constexpr int kMaxSettingsLineLength = 1023;
// The pointer file is read up to this many bytes, so no longer name survives a restart.
constexpr int kMaxUserNameLength = 50;
inline constexpr char kDefaultUserName[] = "DefaultUser";
inline constexpr char kPointerFileName[] = "PointerToCurrentUser.txt";

// UI texts shown when a new user name is refused.
constexpr int kTextInvalidInput = 5;
constexpr int kTextUserExists = 1341;
// kOwnTextUserNotCreated is shown with the Users folder when the new user's folder or files
// could not be written.

// One text line per entry, without its line end.
using SettingsLines = std::vector<std::string>;

// The program folder, ending in '/'; every path of the program starts with it.
extern std::string g_ProgramDir;
// The current user: the folder under Users that holds their files.
extern std::string g_UserName;

// Sets g_ProgramDir, adding the final '/' when it is missing.
void SetProgramDir(const char* folder);
// g_ProgramDir + "Users/".
std::string UsersFolder();
// The user's folder, ending in '/', under the real spelling of an existing folder that
// matches without regard to case; empty for a name IsValidUserName refuses.
std::string UserFolderPath(const std::string& user);
// Makes Users and the user's folder when missing; 1 when the folder exists afterwards.
int MakeUserFolder(const std::string& user);

// Non-empty, at most kMaxUserNameLength bytes, no '/' or '\\', not "." or "..", no control
// characters: a name that can only ever mean one folder directly inside Users.
int IsValidUserName(const char* name);
// The names of the folders inside Users, sorted; every folder counts as a user.
int ListUsers(std::vector<std::string>& users);
// 0 when a new user may have this name, else the UI text to show: kTextInvalidInput for a
// name IsValidUserName refuses, kTextUserExists when a user of that name exists, compared
// without regard to case.
int CheckNewUserName(const char* name);
// Creates the user: the folder, the 19 sections of the settings in effect, and copies of the
// current user's colour files and page guides. Answers 0 and sets *refusalText (see
// CheckNewUserName) when the name is refused, or to kOwnTextUserNotCreated when the folder or
// any section file could not be written; a half-made folder is removed again. g_UserName is
// unchanged afterwards.
int CreateNewUser(const char* name, int* refusalText);

// Key and value of a line: split at the first '=' after any '=' that opens the line.
// Answers 0 for a line without '=' or with an empty value, which changes nothing.
int SplitSettingsLine(const std::string& line, std::string& key, std::string& value);
// Decimal conversion: blanks skipped, optional sign, digits to the first non-digit; no
// digits give 0, and numbers beyond the 32-bit range stop at its ends.
int32_t ParseSettingsInteger(const char* text);
// "r,g,b": a missing number is 0 and each number keeps its low 8 bits.
void ParseSettingsColour(const char* text, uint8_t rgb[3]);

// Replaces a file's contents through a temporary file in the same folder renamed over it,
// so that no crash leaves half a file. 1 when the new contents are in place.
int ReplaceFileContents(const std::string& path, const std::string& bytes);
// The same for contents too large to hold twice: `write` puts them into the open temporary
// file and answers 1 when all of it was written.
int ReplaceFileByWriter(const std::string& path, int (*write)(int fd, void* context),
                        void* context);
// 1 when all `count` bytes went to the file descriptor.
int WriteFileDescriptorFully(int fd, const void* bytes, size_t count);
// Writes each line followed by CR LF, the whole file replaced as above.
int WriteSettingsLines(const std::string& path, const SettingsLines& lines);
// Reads a settings file: lines split at every run of CR and LF, blank lines dropped, at most
// kMaxSettingsLines lines kept. Answers the number of lines; 0 when it cannot be read or is
// not a regular file.
int ReadSettingsLines(const std::string& path, SettingsLines& lines);
// Removes what an interrupted ReplaceFileContents of folder + fileName left behind: the
// plain files named fileName, '.' and six letters or digits (names compared without regard
// to case). Answers how many were removed.
int RemoveInterruptedReplacements(const std::string& folder, const char* fileName);
// 1 when a file can be created (and is removed again) in the folder.
int CanCreateFilesIn(const std::string& folder);

// The value of the first "FileName" line, up to any further '='.
int FindSectionName(const SettingsLines& lines, std::string& section);
// Writes the lines as Users/<user>/<Section>.txt, the section named by the FileName line;
// with overwrite 0 an existing file is left unchanged. 1 when the file was written.
int WriteSectionFile(const std::string& user, const SettingsLines& lines, int overwrite);
// Reads Users/<user>/<section>.txt, copying DefaultUser's file there first when the user has
// none. Answers the number of lines, 0 when there is nothing to read.
int ReadSectionFile(const std::string& user, const char* section, SettingsLines& lines);
// Makes Users and the user's folder when missing, then tests the file in it.
int UserFileExists(const std::string& user, const char* file);

// Sets g_UserName from the pointer file (its first line, ending at a zero byte like any
// text); a missing, empty or unusable name makes it DefaultUser and rewrites the pointer file.
void ReadCurrentUser();
// 1 when the pointer file names g_UserName.
int WriteCurrentUser();

// Start-up, in this order: PrepareDefaultUserFolder, WriteDefaultSettingsFiles (which ends
// with PrepareDefaultUserLibraries), ReadCurrentUser, ReadAllSettings, PrepareUserLibraries.
void PrepareDefaultUserFolder();
void PrepareDefaultUserLibraries();
void PrepareUserLibraries();
// Copies the source user's colour cards, backups and libraries into the current user's
// folder, overwriting.
void CopyUserColourFiles(const std::string& source);
// Copies every file of the source user's pageGuides folder into the current user's.
void CopyUserPageGuides(const std::string& source);
