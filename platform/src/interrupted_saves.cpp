/*
 * Replaces files through a temporary beside the target and cleans up after runs that died halfway.
 * Before a temporary is made, a symlink to it, the note, goes into the program's "Temp" folder;
 * putting the temporary in place or discarding it drops the note again. Notes and backup folders
 * left by a dead process are recognised by the process id in their names.
 * SetInterruptedSavesFolder has to come first, as without it no notes or backups are made.
 * RemoveInterruptedSaves belongs before this process's own saves, because it takes entries with
 * its own id for leftovers.
 */
#include "platform/interrupted_saves.h"

#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

void (*g_SaveStepHook)(const char* step) = nullptr;

namespace {

constexpr char kNotePrefix[] = "saving.";
constexpr char kBackupPrefix[] = "backup.";
constexpr char kKeptPrefix[] = "kept.";
constexpr size_t kSuffixLength = 6;
constexpr int kNameTries = 100;

std::string g_NotesFolder;

// "" while no program folder is set, so that nothing lands in the working folder.
const std::string& TempFolder() {
    return g_NotesFolder;
}

std::string RandomSuffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 generator{std::random_device{}()};
    // Both ends are inclusive: sizeof is 63 with the closing NUL, so 61 is the last index that
    // picks a character.
    std::uniform_int_distribution<int> pick(0, int(sizeof kChars) - 2);
    std::string suffix;
    for (size_t i = 0; i < kSuffixLength; ++i)
        suffix += kChars[pick(generator)];
    return suffix;
}

// The name ends in '.' and six letters or digits after a non-empty name: the temporaries'
// pattern and no other.
bool HasTemporarySuffix(const std::string& name) {
    // The shortest match has eight characters, such as "a.Ab3xYz", where dot is 1.
    if (name.size() < kSuffixLength + 2) return false;
    size_t dot = name.size() - kSuffixLength - 1;
    if (name[dot] != '.') return false;
    return std::all_of(name.begin() + long(dot) + 1, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// "<prefix><pid>." and six letters or digits: the name of a note or backup folder of the
// process pid.
bool ParseEntryName(const std::string& name, const char* prefix, long* pid) {
    std::string p = prefix;
    if (name.size() < p.size() + kSuffixLength + 2 || name.compare(0, p.size(), p) != 0)
        return false;
    // Counted from the end: in "saving.123.Ab3xYz", 17 characters long, dot is 10 and the digits
    // start at 7.
    size_t dot = name.size() - kSuffixLength - 1;
    if (name[dot] != '.' || dot == p.size()) return false;
    std::string digits = name.substr(p.size(), dot - p.size());
    // At most nine digits, so that the number fits a 32-bit pid_t.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        digits.size() > 9)
        return false;
    *pid = std::atol(digits.c_str());
    return std::all_of(name.begin() + long(dot) + 1, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// A save of another running instance of the program is its own to finish.
bool OfAnotherLiveProcess(long pid) {
    // Signal 0 sends nothing and only tests whether the process exists; EPERM means it does but
    // may not be signalled by us. Pid 0 is ruled out because kill would take it for the whole
    // process group. An id since reused by another program counts as live, so its leftovers wait.
    return pid != long(getpid()) && pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

std::string OwnPrefix(const char* prefix) {
    return std::string(prefix) + std::to_string(getpid()) + ".";
}

// A replaced file keeps its permission bits; a new one gets those of a plain creation, 0644 with a
// umask of 022. The mask can only be read by setting it, hence the second call to restore it.
mode_t ModeForTarget(const std::string& target) {
    struct stat old;
    if (stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A link in "Temp" to the temporary about to be made; "" when "Temp" cannot hold one.
std::string MakeNote(const std::string& temporary) {
    if (TempFolder().empty() || !CreateFolder(TempFolder().c_str())) return "";
    std::error_code ec;
    // A relative link would be resolved from "Temp" and not from the working folder, so the path
    // is made absolute.
    std::string absolute = std::filesystem::absolute(temporary, ec).string();
    if (ec) return "";
    for (int i = 0; i < kNameTries; ++i) {
        std::string note = TempFolder() + "/" + OwnPrefix(kNotePrefix) + RandomSuffix();
        if (symlink(absolute.c_str(), note.c_str()) == 0) return note;
        if (errno != EEXIST) return "";
    }
    return "";
}

void DropNote(SaveTemporary* temporary) {
    if (!temporary->note.empty()) unlink(temporary->note.c_str());
    temporary->note.clear();
}

void RemoveNotedTemporary(const std::string& note, int* removed) {
    std::vector<char> target(4096, '\0');
    ssize_t length = readlink(note.c_str(), target.data(), target.size() - 1);
    if (length > 0) {
        std::string path(target.data(), size_t(length));
        std::string name = std::filesystem::path(path).filename().string();
        struct stat info;
        // Only a regular file whose name has the temporaries' pattern is deleted. If the rename
        // was already done, the path is gone, lstat fails and just the note is removed.
        if (HasTemporarySuffix(name) && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            unlink(path.c_str()) == 0)
            ++*removed;
    }
    unlink(note.c_str());
}

// A copy cut short is named "<name>.copy-<digits>-<digits>" (CopyFileReplacing).
bool IsPartialCopy(const std::string& name) {
    // For "a.txt.copy-12-3", at is 5 and rest is "12-3".
    size_t at = name.rfind(".copy-");
    if (at == std::string::npos || at == 0) return false;
    std::string rest = name.substr(at + 6);
    size_t dash = rest.find('-');
    auto digits = [](const std::string& s) {
        return !s.empty() &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string::npos && digits(rest.substr(0, dash)) &&
           digits(rest.substr(dash + 1));
}

void TrashLeftBackups(const std::string& folder, int* removed) {
    std::vector<std::string> names;
    ListFolder(folder.c_str(), LIST_ALL, names);
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        if (IsPartialCopy(name) ? RemoveFile(path.c_str()) : MoveToTrash(path.c_str())) ++*removed;
    }
    // rmdir takes only an empty folder, so files that could not be moved stay where they are.
    rmdir(folder.c_str());
}

} // namespace

void SetInterruptedSavesFolder(const char* programFolder) {
    std::string folder = programFolder ? programFolder : "";
    if (!folder.empty() && folder.back() != '/') folder += '/';
    g_NotesFolder = folder.empty() ? "" : folder + "Temp";
}

void ReachSaveStep(const char* step) {
    if (g_SaveStepHook) g_SaveStepHook(step);
}

// On 1 the caller writes to temporary->fd and then ends with PutSaveTemporaryInPlace or
// DiscardSaveTemporary. The file lies beside the target so that the rename stays within one
// folder. A missing note does not stop the save.
int CreateSaveTemporary(const std::string& target, SaveTemporary* temporary) {
    *temporary = SaveTemporary{};
    mode_t mode = ModeForTarget(target);
    for (int i = 0; i < kNameTries; ++i) {
        std::string path = target + "." + RandomSuffix();
        // The note comes before the file: a crash between the two leaves a link to nothing instead
        // of a temporary that cannot be found again.
        std::string note = MakeNote(path);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fchmod(fd, mode);
            temporary->path = path;
            temporary->note = note;
            temporary->fd = fd;
            ReachSaveStep("temporary created");
            return 1;
        }
        // Kept because unlink may change errno, which decides between another name and giving up.
        int error = errno;
        if (!note.empty()) unlink(note.c_str());
        if (error != EEXIST) return 0;
    }
    return 0;
}

int PutSaveTemporaryInPlace(SaveTemporary* temporary, const std::string& target) {
    // The data must be on disk before the rename, or a power cut could leave the target's name on
    // an incomplete file. If sync or close fails, the rename is skipped and the old target stays.
    int ok = temporary->fd >= 0 && fsync(temporary->fd) == 0;
    if (temporary->fd >= 0) ok = close(temporary->fd) == 0 && ok;
    temporary->fd = -1;
    ReachSaveStep("synced");
    ok = ok && std::rename(temporary->path.c_str(), target.c_str()) == 0;
    if (!ok) {
        DiscardSaveTemporary(temporary);
        return 0;
    }
    ReachSaveStep("in place");
    DropNote(temporary);
    return 1;
}

void DiscardSaveTemporary(SaveTemporary* temporary) {
    if (temporary->fd >= 0) close(temporary->fd);
    temporary->fd = -1;
    if (!temporary->path.empty()) unlink(temporary->path.c_str());
    DropNote(temporary);
}

std::string CreateBackupFolder() {
    if (TempFolder().empty() || !CreateFolder(TempFolder().c_str())) return "";
    std::string name = TempFolder() + "/" + OwnPrefix(kBackupPrefix) + "XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return "";
    return std::string(buffer.data()) + "/";
}

// Turns "backup.123.Ab3xYz" into "kept.123.Ab3xYz", a name RemoveInterruptedSaves passes over. The
// folder must be a non-empty result of CreateBackupFolder, as its last character, the slash, is
// cut off.
void KeepBackupFolder(const std::string& folder) {
    std::string from = folder.substr(0, folder.size() - 1);
    std::string name = std::filesystem::path(from).filename().string();
    std::string to = TempFolder() + "/" + kKeptPrefix + name.substr(sizeof kBackupPrefix - 1);
    std::rename(from.c_str(), to.c_str());
}

void RemoveBackupFolder(const std::string& folder) {
    if (!folder.empty()) rmdir(folder.c_str());
}

int RemoveInterruptedSaves() {
    std::vector<std::string> names;
    if (TempFolder().empty() || !ListFolder(TempFolder().c_str(), LIST_ALL, names)) return 0;
    int removed = 0;
    for (const std::string& name : names) {
        std::string path = TempFolder() + "/" + name;
        struct stat info;
        // With stat, a note whose temporary is gone would fail here and never be removed.
        if (lstat(path.c_str(), &info) != 0) continue;
        long pid = 0;
        if (ParseEntryName(name, kNotePrefix, &pid) && S_ISLNK(info.st_mode) &&
            !OfAnotherLiveProcess(pid))
            RemoveNotedTemporary(path, &removed);
        else if (ParseEntryName(name, kBackupPrefix, &pid) && S_ISDIR(info.st_mode) &&
                 !OfAnotherLiveProcess(pid))
            TrashLeftBackups(path, &removed);
    }
    return removed;
}
