// Temporary files of saves in progress and the backups of files being replaced. Each
// temporary is noted in the program folder's "Temp" (a link to it) before it is made, so
// that the start-up after a kill removes it wherever the designer saved; each backup lives
// in a folder of its own there, so that no two saves share one.
#pragma once

#include <string>

// The program folder whose "Temp" holds the notes and backups. Until one is set nothing is
// noted and no backup folder is made.
void SetInterruptedSavesFolder(const char* programFolder);

struct SaveTemporary {
    std::string path; // "<target>.XXXXXX", six letters or digits
    std::string note; // its link in "Temp"; empty when none could be made
    int fd = -1;
};

// Creates an empty temporary beside the target, open for writing, with the mode the target
// will have: the old file's, else what the umask allows. 1 when made.
int CreateSaveTemporary(const std::string& target, SaveTemporary* temporary);
// Syncs and closes the temporary and renames it over the target; 1 when the new file is in
// place. Otherwise the temporary is removed and the target is as it was.
int PutSaveTemporaryInPlace(SaveTemporary* temporary, const std::string& target);
// Closes and removes the temporary and its note.
void DiscardSaveTemporary(SaveTemporary* temporary);

// A new folder "<program folder>Temp/backup.<pid>.XXXXXX/" for one save's backup; "" when
// it cannot be made.
std::string CreateBackupFolder();
// The folder of a backup the designer has been told to rescue: the start-up leaves it.
void KeepBackupFolder(const std::string& folder);
// Removes an emptied backup folder.
void RemoveBackupFolder(const std::string& folder);

// At start-up: removes the noted temporaries of killed saves (only names of the temporary
// pattern, only plain files) and their notes, and sends the backups left in backup folders
// to the trash, where a completed save would have put them; what another running instance
// of the program is writing is left to it. Answers how many were removed.
int RemoveInterruptedSaves();

// Called between the steps of every save; null except in tests, which stop a save there.
extern void (*g_SaveStepHook)(const char* step);
void ReachSaveStep(const char* step);
