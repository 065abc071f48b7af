/*
 * Wraps std::filesystem and a few POSIX calls so that file-system errors come back as 0 or null
 * rather than as exceptions. Replacing a target goes through a free name beside it: a copy is
 * completed there and renamed over the target, while a move puts the old target there and tries to
 * bring it back on failure. The name lookup builds on the folder listing and depends on its
 * bytewise order.
 */
#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool EntryExists(const fs::path& path) {
    // The link itself is examined, so a dangling link counts as an existing entry.
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A free name beside `path` for a temporary file or a target moved out of the way.
fs::path FreeSiblingName(const fs::path& path, const char* purpose) {
    static std::atomic<unsigned> counter{0};
    for (;;) {
        // For "/a/b.txt" and "copy" in process 812 the first name tried is "/a/b.txt.copy-812-0".
        // Staying in the same folder keeps the later rename within one file system.
        fs::path candidate = path;
        candidate += "." + std::string(purpose) + "-" + std::to_string(getpid()) + "-" +
                     std::to_string(counter++);
        if (!EntryExists(candidate)) return candidate;
    }
}

// Rename when possible; across file systems copy the whole tree, then remove the source.
bool MoveToFreePath(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    if (ec != std::errc::cross_device_link) return false;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        // The target has to be free on entry, because a failed copy deletes whatever is there.
        fs::remove_all(to, ec);
        return false;
    }
    fs::remove_all(from, ec);
    return true;
}

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool WantedEntry(const fs::directory_entry& entry, ListKind kind) {
    if (kind == LIST_ALL) return true;
    std::error_code ec;
    if (kind == LIST_FOLDERS) return entry.is_directory(ec);
    return entry.is_regular_file(ec);
}

} // namespace

int PathExists(const char* path) {
    return path && *path && EntryExists(path);
}

int IsFolder(const char* path) {
    std::error_code ec;
    return path && *path && fs::is_directory(path, ec);
}

int IsPlainFile(const char* path) {
    std::error_code ec;
    return path && *path && fs::is_regular_file(path, ec);
}

FILE* OpenRegularFileForReading(const char* path) {
    if (!path || !*path) return nullptr;
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // Checked on the open descriptor, so the answer concerns the very file that will be read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (!file) close(fd);
    return file;
}

int CreateFolder(const char* path) {
    if (!path || !*path) return 0;
    std::error_code ec;
    // The result is judged by IsFolder, so a folder that already exists is a success. Missing
    // parents are not created.
    fs::create_directory(path, ec);
    return IsFolder(path);
}

// Copied to a temporary sibling first, so a failed copy never leaves a half-written target.
int CopyFileReplacing(const char* from, const char* to) {
    if (!IsPlainFile(from) || !to || !*to || IsFolder(to)) return 0;
    std::error_code ec;
    if (fs::equivalent(from, to, ec)) return 0;
    fs::path temporary = FreeSiblingName(to, "copy");
    fs::copy_file(from, temporary, ec);
    if (!ec) fs::rename(temporary, to, ec);
    if (!ec) return 1;
    fs::remove(temporary, ec);
    return 0;
}

int CopyFileIfMissing(const char* from, const char* to) {
    if (!IsPlainFile(from) || !to || !*to || EntryExists(to)) return 0;
    std::error_code ec;
    // With copy_options::none, a target that has appeared since the check is an error and is not
    // overwritten.
    return fs::copy_file(from, to, fs::copy_options::none, ec) && !ec;
}

int MoveReplacing(const char* from, const char* to) {
    if (!from || !*from || !to || !*to || !EntryExists(from)) return 0;
    std::error_code ec;
    if (fs::equivalent(from, to, ec)) return 1;
    if (!EntryExists(to)) return MoveToFreePath(from, to);
    // A rename cannot replace a folder that has contents, so the old target is moved aside, and
    // deleted once the new one is in place.
    fs::path aside = FreeSiblingName(to, "replaced");
    fs::rename(to, aside, ec);
    if (ec) return 0;
    if (!MoveToFreePath(from, to)) {
        fs::rename(aside, to, ec);
        return 0;
    }
    fs::remove_all(aside, ec);
    return 1;
}

int RemoveFile(const char* path) {
    if (!path || !*path) return 0;
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) return 0;
    return fs::remove(path, ec) && !ec;
}

int RemoveFolder(const char* path) {
    if (!path || !*path) return 0;
    std::error_code ec;
    // A link to a folder is refused here; RemoveFile removes the link itself.
    if (!fs::is_directory(fs::symlink_status(path, ec))) return 0;
    fs::remove_all(path, ec);
    return !ec;
}

int ListFolder(const char* folder, ListKind kind, std::vector<std::string>& names) {
    names.clear();
    if (!folder || !*folder) return 0;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (WantedEntry(*it, kind)) names.push_back(it->path().filename().string());
    }
    // An error while reading ends the loop early; the names gathered so far are dropped, so that a
    // partial list is not taken for the whole.
    if (ec) {
        names.clear();
        return 0;
    }
    std::sort(names.begin(), names.end());
    return 1;
}

int NamesEqualIgnoringCase(const char* a, const char* b) {
    if (!a || !b) return 0;
    for (; *a && *b; ++a, ++b) {
        if (FoldAscii(*a) != FoldAscii(*b)) return 0;
    }
    return *a == *b;
}

int FindNameIgnoringCase(const char* folder, const char* name, std::string& realName) {
    realName.clear();
    if (!name || !*name || std::string_view(name).find('/') != std::string_view::npos) return 0;
    std::vector<std::string> names;
    if (!ListFolder(folder, LIST_ALL, names)) return 0;
    // The exact spelling wins: with "A.txt" and "a.txt" present, "a.txt" finds itself, while
    // "A.TXT" finds "A.txt", the first in byte order.
    if (std::binary_search(names.begin(), names.end(), std::string(name))) {
        realName = name;
        return 1;
    }
    for (const std::string& candidate : names) {
        if (NamesEqualIgnoringCase(candidate.c_str(), name)) {
            realName = candidate;
            return 1;
        }
    }
    return 0;
}
