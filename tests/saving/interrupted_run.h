// Runs a save in a child process that is killed with SIGKILL at one of its steps, as a
// designer's machine may stop it, or that writes under a file-size limit, as on a full disk.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The steps a save passes, by their names, found by running it here once.
std::vector<std::string> SaveStepsOf(const std::function<void()>& save);
// Runs the save in a child killed when it reaches step `stopAt` (1 = the first); 1 when the
// child died of that kill.
int RunKilledAtStep(const std::function<void()>& save, int stopAt);
// Runs the save in a child whose files may not grow past `limit` bytes. Answers the texts of
// the message boxes the child showed, and its exit code in *exitCode (the save's answer).
std::vector<std::string> RunWithFileSizeLimit(const std::function<int()>& save, long limit,
                                              int* exitCode);
// The entries of a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);
