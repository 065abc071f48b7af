/*
 * Keeps each user's files in a folder under Users and reads and writes settings as short key=value
 * text files. User names are validated before they become paths, and existing entries are found
 * without regard to case. Writes go through a temporary file that replaces the target once
 * complete; reading a section first copies DefaultUser's file when the user has none. The
 * furnishing functions pass files from the program folder to DefaultUser and from there to the
 * current user. The program folder and current user name are shared state behind these paths, so
 * the start-up order matters.
 */
#include "shell/user_settings.h"

#include "platform/files.h"
#include "platform/interrupted_saves.h"
#include "platform/module.h"
#include "shell/settings_sections.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::string g_ProgramDir;
std::string g_UserName = kDefaultUserName;

namespace {

const char* const kLibraryFiles[] = {"pantSTY.lib", "pantSTY_1.lib", "pantBJC.lib", "syslib.cod"};

// The entry of folder (ending in '/') spelled as it exists when a name matching without
// regard to case is there, else as given.
std::string EntryPath(const std::string& folder, const std::string& name) {
    std::string real;
    if (FindNameIgnoringCase(folder.c_str(), name.c_str(), real)) return folder + real;
    return folder + name;
}

// A relative path resolved component by component as EntryPath does.
std::string ResolvePath(const std::string& folder, const std::string& relative) {
    std::string path = folder;
    size_t start = 0;
    for (;;) {
        size_t slash = relative.find('/', start);
        // At the last part slash is npos and the count runs past the end, so substr takes the
        // rest. For "color_cards/bak" the first turn resolves "color_cards" and the second looks
        // for "bak" inside that folder as really spelled.
        std::string part = relative.substr(start, slash - start);
        path = EntryPath(path, part);
        if (slash == std::string::npos) return path;
        path += '/';
        start = slash + 1;
    }
}

int EntryExists(const std::string& folder, const std::string& relative) {
    return PathExists(ResolvePath(folder, relative).c_str());
}

// Makes the subfolder (one level) when missing and answers its path, ending in '/'.
std::string MakeSubFolder(const std::string& folder, const char* name) {
    std::string path = EntryPath(folder, name);
    CreateFolder(path.c_str());
    return path + '/';
}

// Copies from one folder to another when the source is there and, unless overwrite is
// set, the target is not.
void CopyEntry(const std::string& fromFolder, const std::string& toFolder, const std::string& name,
               int overwrite) {
    std::string from = ResolvePath(fromFolder, name);
    if (!IsPlainFile(from.c_str())) return;
    std::string to = ResolvePath(toFolder, name);
    if (!overwrite && PathExists(to.c_str())) return;
    CopyFileReplacing(from.c_str(), to.c_str());
}

// Every plain file of one folder into another; folders inside are skipped.
void CopyFolderFiles(const std::string& fromFolder, const std::string& toFolder, int overwrite) {
    std::vector<std::string> names;
    ListFolder(fromFolder.c_str(), LIST_FILES, names);
    for (const std::string& name : names)
        CopyEntry(fromFolder, toFolder, name, overwrite);
}

// Colour cards, backups and libraries from one folder into a user's folder where missing.
// A user who lost the colour cards keeps the backups that can restore them: none is
// deleted or replaced.
void FurnishColourFiles(const std::string& fromFolder, const std::string& toFolder) {
    // This is the case when the current user is DefaultUser, who would otherwise be furnished from
    // their own folder.
    if (fromFolder == toFolder) return;
    // The missing card file is what triggers the backup copy: while it is present, missing backups
    // are not looked for. The libraries below are each tested on their own.
    if (!EntryExists(toFolder, "clrcards")) {
        CopyEntry(fromFolder, toFolder, "clrcards", 0);
        std::string backups = MakeSubFolder(MakeSubFolder(toFolder, "color_cards"), "bak");
        CopyFolderFiles(ResolvePath(fromFolder, "color_cards/bak") + '/', backups, 0);
    }
    for (const char* library : kLibraryFiles)
        CopyEntry(fromFolder, toFolder, library, 0);
}

int IsFolderSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

void SetProgramDir(const char* folder) {
    g_ProgramDir = folder ? folder : "";
    // An empty folder stays empty; adding '/' would turn it into the root of the file system.
    if (!g_ProgramDir.empty() && g_ProgramDir.back() != '/') g_ProgramDir += '/';
    SetInterruptedSavesFolder(g_ProgramDir.c_str());
}

std::string UsersFolder() {
    if (g_ProgramDir.empty()) SetProgramDir(GetProgramFolder());
    return g_ProgramDir + "Users/";
}

std::string UserFolderPath(const std::string& user) {
    // MakeUserFolder and the copy functions test for this empty answer; a file name appended to it
    // would give a path outside Users.
    if (!IsValidUserName(user.c_str())) return "";
    return EntryPath(UsersFolder(), user) + '/';
}

int MakeUserFolder(const std::string& user) {
    std::string folder = UserFolderPath(user);
    if (folder.empty()) return 0;
    CreateFolder(UsersFolder().c_str());
    CreateFolder(folder.c_str());
    // The folder itself is tested instead of CreateFolder's answer, so one that already existed
    // counts as success.
    return IsFolder(folder.c_str());
}

int IsValidUserName(const char* name) {
    if (!name || !*name) return 0;
    if (std::strlen(name) > size_t(kMaxUserNameLength)) return 0;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return 0;
    for (const char* p = name; *p; ++p) {
        // As a signed char, a byte above 127 would be negative and fail the c < 32 test; unsigned,
        // the bytes of accented and other multi-byte characters pass.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 32 || c == 127 || IsFolderSeparator(*p)) return 0;
    }
    return 1;
}

int ListUsers(std::vector<std::string>& users) {
    return ListFolder(UsersFolder().c_str(), LIST_FOLDERS, users);
}

int CheckNewUserName(const char* name) {
    if (!IsValidUserName(name)) return kTextInvalidInput;
    std::string real;
    if (!FindNameIgnoringCase(UsersFolder().c_str(), name, real)) return 0;
    // Another kind of entry of that name (the pointer file) can never be a user's folder.
    return IsFolder((UsersFolder() + real).c_str()) ? kTextUserExists : kTextInvalidInput;
}

int CreateNewUser(const char* name, int* refusalText) {
    int refusal = CheckNewUserName(name);
    if (refusalText) *refusalText = refusal;
    if (refusal) return 0;
    // The copy functions below write to g_UserName's folder, so the new name is put there while
    // the work lasts and `current` becomes the source. It must be restored before either return.
    std::string current = g_UserName;
    int made = MakeUserFolder(name);
    g_UserName = name;
    int saved = made && SaveAllSettings();
    if (saved) {
        CopyUserColourFiles(current);
        CopyUserPageGuides(current);
    }
    g_UserName = current;
    if (saved) return 1;
    // A folder without all its sections would still be listed as a user.
    if (made) RemoveFolder(UserFolderPath(name).c_str());
    if (refusalText) *refusalText = kOwnTextUserNotCreated;
    return 0;
}

int SplitSettingsLine(const std::string& line, std::string& key, std::string& value) {
    // "==Size=12" gives key "Size" and value "12", "Size=a=b" gives value "a=b", and "Size="
    // answers 0. When 0 is answered, key and value keep what they held.
    size_t start = line.find_first_not_of('=');
    if (start == std::string::npos) return 0;
    size_t equals = line.find('=', start);
    if (equals == std::string::npos || equals + 1 == line.size()) return 0;
    key = line.substr(start, equals - start);
    value = line.substr(equals + 1);
    return 1;
}

int32_t ParseSettingsInteger(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    int negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        // Holding n at 2147483648 after each digit keeps the 64-bit product from overflowing
        // however many digits follow. That one value past INT32_MAX is needed for the minus sign:
        // "-2147483648" converts exactly, while "2147483648" gives 2147483647.
        if (n > int64_t(INT32_MAX) + 1) n = int64_t(INT32_MAX) + 1;
    }
    if (negative) return int32_t(-n);
    return n > INT32_MAX ? INT32_MAX : int32_t(n);
}

void ParseSettingsColour(const char* text, uint8_t rgb[3]) {
    const char* p = text;
    for (int i = 0; i < 3; ++i) {
        // "300,-1" gives 44, 255 and 0: 300 and -1 keep their low 8 bits, and with no second comma
        // p becomes null, so the third number is 0.
        rgb[i] = p ? uint8_t(ParseSettingsInteger(p)) : 0;
        if (p) p = std::strchr(p, ',');
        if (p) ++p;
    }
}

int ReplaceFileByWriter(const std::string& path, int (*writeContents)(int fd, void* context),
                        void* context) {
    // The writer works on the temporary, and the target is replaced in the last step alone. When
    // the writer answers 0 the temporary is discarded and the old file stays as it was.
    SaveTemporary temporary;
    if (!CreateSaveTemporary(path, &temporary)) return 0;
    int written = writeContents(temporary.fd, context);
    ReachSaveStep("written");
    if (written) return PutSaveTemporaryInPlace(&temporary, path);
    DiscardSaveTemporary(&temporary);
    return 0;
}

int WriteFileDescriptorFully(int fd, const void* bytes, size_t count) {
    const auto* p = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t n = write(fd, p, count);
        // A signal that arrives before any byte is written just repeats the call. A short write
        // moves p on and goes round for the rest; a count of 0 is taken as failure, so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        p += n;
        count -= size_t(n);
    }
    return 1;
}

namespace {

int WriteWholeString(int fd, void* context) {
    const std::string& bytes = *static_cast<const std::string*>(context);
    return WriteFileDescriptorFully(fd, bytes.data(), bytes.size());
}

} // namespace

int ReplaceFileContents(const std::string& path, const std::string& bytes) {
    return ReplaceFileByWriter(path, WriteWholeString, const_cast<std::string*>(&bytes));
}

int WriteSettingsLines(const std::string& path, const SettingsLines& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return ReplaceFileContents(path, bytes);
}

int ReadSettingsLines(const std::string& path, SettingsLines& lines) {
    lines.clear();
    FILE* file = OpenRegularFileForReading(path.c_str());
    if (!file) return 0;
    std::string line;
    bool tooLong = false;
    // CR and LF each end a line, so the LF of a CR LF pair ends an empty one, which is dropped
    // here. An overlong line is dropped whole and the flag cleared for the next.
    auto endLine = [&] {
        if (!line.empty() && !tooLong) lines.push_back(line);
        line.clear();
        tooLong = false;
    };
    char chunk[4096];
    bool ended = false;
    while (!ended && lines.size() < size_t(kMaxSettingsLines)) {
        size_t n = std::fread(chunk, 1, sizeof chunk, file);
        if (n == 0) break;
        for (size_t i = 0; i < n && lines.size() < size_t(kMaxSettingsLines); ++i) {
            char c = chunk[i];
            // The text ends at a zero byte, as a C string would.
            if (c == '\0') {
                ended = true;
                break;
            }
            if (c == '\r' || c == '\n') {
                endLine();
            } else if (line.size() < size_t(kMaxSettingsLineLength)) {
                line += c;
            } else {
                tooLong = true;
            }
        }
    }
    // Stores a last line that has no line end; the count is tested again so that it cannot become
    // the 51st.
    if (lines.size() < size_t(kMaxSettingsLines)) endLine();
    std::fclose(file);
    return int(lines.size());
}

int RemoveInterruptedReplacements(const std::string& folder, const char* fileName) {
    std::string prefix = std::string(fileName) + ".";
    std::vector<std::string> names;
    ListFolder(folder.c_str(), LIST_FILES, names);
    int removed = 0;
    for (const std::string& name : names) {
        // For "grid.txt" the prefix is "grid.txt." with 9 characters, so only names of 15, such as
        // "grid.txt.aB3xY9", go on to the next tests.
        if (name.size() != prefix.size() + 6) continue;
        if (!NamesEqualIgnoringCase(name.substr(0, prefix.size()).c_str(), prefix.c_str()))
            continue;
        // mkstemp fills the six places with letters and digits only.
        if (!std::all_of(name.begin() + prefix.size(), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        removed += RemoveFile((folder + name).c_str());
    }
    return removed;
}

int CanCreateFilesIn(const std::string& folder) {
    std::string name = folder + "write-test.XXXXXX";
    // mkstemp writes the chosen name over the six X's, so it needs a writable, terminated array;
    // the same array then names the file to unlink.
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    int fd = mkstemp(path.data());
    if (fd < 0) return 0;
    close(fd);
    unlink(path.data());
    return 1;
}

int FindSectionName(const SettingsLines& lines, std::string& section) {
    for (const std::string& line : lines) {
        std::string key, value;
        if (!SplitSettingsLine(line, key, value) || key != "FileName") continue;
        // "FileName=Grid=2" gives "Grid". A value that opens with '=' gives an empty section with
        // answer 1, which WriteSectionFile refuses through IsValidUserName.
        section = value.substr(0, value.find('='));
        return 1;
    }
    return 0;
}

int WriteSectionFile(const std::string& user, const SettingsLines& lines, int overwrite) {
    if (!MakeUserFolder(user)) return 0;
    std::string section;
    // The section name becomes a file name inside the user's folder; it is held to the
    // same rules as a user name.
    if (!FindSectionName(lines, section) || !IsValidUserName(section.c_str())) return 0;
    std::string path = EntryPath(UserFolderPath(user), section + ".txt");
    // An existing file kept because overwrite is 0 answers 0, the same as a failed write.
    if (!overwrite && PathExists(path.c_str())) return 0;
    return WriteSettingsLines(path, lines);
}

int ReadSectionFile(const std::string& user, const char* section, SettingsLines& lines) {
    lines.clear();
    std::string file = std::string(section) + ".txt";
    if (!MakeUserFolder(user)) return 0;
    std::string path = EntryPath(UserFolderPath(user), file);
    if (!PathExists(path.c_str())) {
        std::string fallback = EntryPath(UserFolderPath(kDefaultUserName), file);
        // For DefaultUser both paths are the same and nothing is copied. For others the copy
        // stays, so later changes to DefaultUser's file do not reach them.
        if (fallback != path) CopyFileReplacing(fallback.c_str(), path.c_str());
    }
    return ReadSettingsLines(path, lines);
}

int UserFileExists(const std::string& user, const char* file) {
    if (!MakeUserFolder(user)) return 0;
    return EntryExists(UserFolderPath(user), file);
}

void ReadCurrentUser() {
    std::string users = UsersFolder();
    CreateFolder(users.c_str());
    std::string name;
    if (FILE* file = OpenRegularFileForReading((users + kPointerFileName).c_str())) {
        char bytes[kMaxUserNameLength];
        size_t n = std::fread(bytes, 1, sizeof bytes, file);
        std::fclose(file);
        std::string text(bytes, strnlen(bytes, n));
        size_t start = text.find_first_not_of("\r\n");
        if (start != std::string::npos)
            name = text.substr(start, text.find_first_of("\r\n", start) - start);
    }
    std::string real;
    if (IsValidUserName(name.c_str())) {
        // A name that matches an existing entry without regard to case means that entry.
        if (FindNameIgnoringCase(users.c_str(), name.c_str(), real)) name = real;
        // A name with no entry yet is accepted and its folder made. A plain file of that name
        // cannot serve as a folder, so DefaultUser is taken instead.
        if (!PathExists((users + name).c_str()) || IsFolder((users + name).c_str())) {
            g_UserName = name;
            MakeUserFolder(g_UserName);
            return;
        }
    }
    g_UserName = kDefaultUserName;
    WriteCurrentUser();
    MakeUserFolder(g_UserName);
}

int WriteCurrentUser() {
    std::string users = UsersFolder();
    CreateFolder(users.c_str());
    return ReplaceFileContents(users + kPointerFileName, g_UserName + "\r\n");
}

void PrepareDefaultUserFolder() {
    std::string user = UserFolderPath(kDefaultUserName);
    // dskclip.brd is moved out of the program folder, while the two files below are copied and
    // stay there. Each is tested by itself, so a partly furnished folder is completed.
    if (!EntryExists(user, "dskclip.brd")) {
        std::string source = EntryPath(g_ProgramDir, "dskclip.brd");
        MakeUserFolder(kDefaultUserName);
        if (PathExists(source.c_str())) {
            MoveReplacing(source.c_str(), EntryPath(user, "dskclip.brd").c_str());
        }
    }
    if (!EntryExists(user, "knit.sys")) {
        MakeUserFolder(kDefaultUserName);
        CopyEntry(g_ProgramDir, user, "knit.sys", 0);
    }
    if (!EntryExists(user, "pageGuides/pageGuides.txt")) {
        MakeUserFolder(kDefaultUserName);
        CopyEntry(g_ProgramDir, MakeSubFolder(user, "pageGuides"), "pageGuides.txt", 0);
    }
}

void PrepareDefaultUserLibraries() {
    if (!MakeUserFolder(kDefaultUserName)) return;
    FurnishColourFiles(g_ProgramDir, UserFolderPath(kDefaultUserName));
}

// What DefaultUser lacks cannot be passed on, so PrepareDefaultUserLibraries has to run before
// this.
void PrepareUserLibraries() {
    if (!MakeUserFolder(g_UserName)) return;
    FurnishColourFiles(UserFolderPath(kDefaultUserName), UserFolderPath(g_UserName));
}

void CopyUserColourFiles(const std::string& source) {
    std::string from = UserFolderPath(source);
    std::string to = UserFolderPath(g_UserName);
    // An invalid source name gives an empty path, and the same folder on both sides would copy
    // files onto themselves; both cases end here, before anything is made.
    if (from.empty() || from == to || !MakeUserFolder(g_UserName)) return;
    // Existing files are overwritten from here on, but what the source lacks is left alone in the
    // target: nothing is deleted.
    CopyEntry(from, to, "clrcards", 1);
    std::string backups = MakeSubFolder(MakeSubFolder(to, "color_cards"), "bak");
    CopyFolderFiles(ResolvePath(from, "color_cards/bak") + '/', backups, 1);
    for (const char* library : kLibraryFiles)
        CopyEntry(from, to, library, 1);
}

void CopyUserPageGuides(const std::string& source) {
    std::string from = UserFolderPath(source);
    std::string to = UserFolderPath(g_UserName);
    if (from.empty() || from == to || !MakeUserFolder(g_UserName)) return;
    CopyFolderFiles(ResolvePath(from, "pageGuides") + '/', MakeSubFolder(to, "pageGuides"), 1);
}
