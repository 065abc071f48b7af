/*
 * Checks the helpers of platform/files.h against real entries that the tests make in a TempFolder.
 * The tests look at the answer and then at the folder itself, because a refused operation must
 * leave the old entries in place and a finished one must leave no temporary names behind.
 * ListFolder serves as that witness in several copy and move tests, so a change to its order or
 * filtering shows there too. Symbolic links, a FIFO and a second file system cover the cases where
 * following, opening or renaming a path behaves differently.
 */
#include "platform/files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

TEST(PathTests, KindsOfEntries) {
    TempFolder dir;
    WriteBytes(dir / "file", "x");
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "folder", dir / "folderLink");
    fs::create_symlink(dir / "missing", dir / "brokenLink");
    struct Case {
        std::string path;
        // The expected answers are 0 or 1. A link to a folder counts as a folder, while a broken
        // link exists as an entry but is neither folder nor file, so PathExists must not follow
        // links the way the other two do.
        int exists, folder, file;
    } cases[] = {
        {dir / "file", 1, 0, 1},       {dir / "folder", 1, 1, 0}, {dir / "folderLink", 1, 1, 0},
        {dir / "brokenLink", 1, 0, 0}, {dir / "none", 0, 0, 0},   {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathExists(c.path.c_str()), c.exists);
        EXPECT_EQ(IsFolder(c.path.c_str()), c.folder);
        EXPECT_EQ(IsPlainFile(c.path.c_str()), c.file);
    }
    EXPECT_EQ(PathExists(nullptr), 0);
}

// A FIFO without a writer would block a plain open; it, a folder and a missing path are
// all refused at once, and a file reached through a link reads as itself.
TEST(OpenRegularFileTests, OnlyRegularFilesOpenAndNothingBlocks) {
    TempFolder dir;
    WriteBytes(dir / "file", "abc");
    fs::create_symlink(dir / "file", dir / "fileLink");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const char* name : {"file", "fileLink"}) {
        SCOPED_TRACE(name);
        FILE* file = OpenRegularFileForReading((dir / name).c_str());
        ASSERT_NE(file, nullptr);
        // The zeroed buffer is longer than the content, so the read stops at 3 bytes and the text
        // is still terminated for the string comparison.
        char bytes[8] = {};
        EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 3u);
        EXPECT_STREQ(bytes, "abc");
        std::fclose(file);
    }
    for (const char* name : {"fifo", "folder", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(OpenRegularFileForReading((dir / name).c_str()), nullptr);
    }
    EXPECT_EQ(OpenRegularFileForReading(nullptr), nullptr);
    EXPECT_EQ(OpenRegularFileForReading(""), nullptr);
}

TEST(CreateFolderTests, OneLevelAndExisting) {
    TempFolder dir;
    WriteBytes(dir / "file", "x");
    EXPECT_EQ(CreateFolder((dir / "new").c_str()), 1);
    EXPECT_TRUE(fs::is_directory(dir / "new"));
    // An existing folder counts as success, so callers need not check first. A file of that name
    // does not, and neither does a path whose parent is missing.
    EXPECT_EQ(CreateFolder((dir / "new").c_str()), 1);
    EXPECT_EQ(CreateFolder((dir / "file").c_str()), 0);
    EXPECT_EQ(CreateFolder((dir / "a/b").c_str()), 0);
}

TEST(ListFolderTests, SortedByByteOrderAndFilteredByKind) {
    TempFolder dir;
    for (const char* name : {"b", "B", "a.txt", "Z", "_x"})
        WriteBytes(dir / name, "x");
    fs::create_directory(dir / "sub");
    fs::create_directory(dir / "Dir2");
    fs::create_symlink(dir / "sub", dir / "subLink");
    Names names;
    ASSERT_EQ(ListFolder(dir.path.c_str(), LIST_ALL, names), 1);
    // Byte order puts capitals before the underscore (0x5F) and the underscore before small
    // letters. The same vector goes through all three calls, so each call has to replace the names
    // of the one before.
    EXPECT_EQ(names, (Names{"B", "Dir2", "Z", "_x", "a.txt", "b", "sub", "subLink"}));
    ASSERT_EQ(ListFolder(dir.path.c_str(), LIST_FILES, names), 1);
    EXPECT_EQ(names, (Names{"B", "Z", "_x", "a.txt", "b"}));
    ASSERT_EQ(ListFolder(dir.path.c_str(), LIST_FOLDERS, names), 1);
    // A link to a folder is listed among the folders and was left out of the files above: the kind
    // is that of the link's target.
    EXPECT_EQ(names, (Names{"Dir2", "sub", "subLink"}));
}

TEST(ListFolderTests, UnreadableFolderAnswersZeroAndNoNames) {
    TempFolder dir;
    WriteBytes(dir / "file", "x");
    fs::create_directory(dir / "empty");
    // The stale entry shows that a failed call empties the list too. Since an empty folder gives
    // the same empty list, only the return value tells the two apart.
    Names names{"stale"};
    EXPECT_EQ(ListFolder((dir / "missing").c_str(), LIST_ALL, names), 0);
    EXPECT_TRUE(names.empty());
    names = {"stale"};
    EXPECT_EQ(ListFolder((dir / "file").c_str(), LIST_ALL, names), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(ListFolder((dir / "empty").c_str(), LIST_ALL, names), 1);
    EXPECT_TRUE(names.empty());
}

TEST(NameCaseTests, EqualIgnoringAsciiCase) {
    EXPECT_EQ(NamesEqualIgnoringCase("pantSTY.lib", "PANTsty.LIB"), 1);
    EXPECT_EQ(NamesEqualIgnoringCase("clrcards", "clrcard"), 0);
    EXPECT_EQ(NamesEqualIgnoringCase("clrcard", "clrcards"), 0);
    EXPECT_EQ(NamesEqualIgnoringCase("[", "{"), 0); // 0x5B and 0x7B differ by the case bit only
    // These two bytes also differ by 0x20 alone, but they lie outside ASCII and so must not be
    // folded together.
    EXPECT_EQ(NamesEqualIgnoringCase("\xc9", "\xe9"), 0);
    EXPECT_EQ(NamesEqualIgnoringCase("", ""), 1);
    EXPECT_EQ(NamesEqualIgnoringCase(nullptr, ""), 0);
}

TEST(NameCaseTests, FindsRealNameInFolder) {
    TempFolder dir;
    // The first two names differ only in case, so this test needs a file system that keeps them as
    // two files.
    for (const char* name : {"pantSTY.lib", "PANTSTY.LIB", "Users"})
        WriteBytes(dir / name, "x");
    struct Case {
        const char* asked;
        int found;
        const char* real;
    } cases[] = {
        {"pantSTY.lib", 1, "pantSTY.lib"}, // the exact name wins
        {"pantsty.lib", 1, "PANTSTY.LIB"}, // else the first in byte order
        {"users", 1, "Users"},
        {"user", 0, ""},
        {"Users/x", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // A search that finds nothing has to clear the result, which the cases with an empty real
        // name check against this stale value.
        std::string real = "stale";
        EXPECT_EQ(FindNameIgnoringCase(dir.path.c_str(), c.asked, real), c.found);
        EXPECT_EQ(real, c.real);
    }
    std::string real;
    EXPECT_EQ(FindNameIgnoringCase((dir / "missing").c_str(), "users", real), 0);
}

TEST(CopyTests, ReplacingOverwritesAndLeavesNoTemporaries) {
    TempFolder dir;
    WriteBytes(dir / "from", "new");
    // The old content is longer than the new one on purpose: writing 3 bytes over these 14 without
    // truncating would leave "new and longer".
    WriteBytes(dir / "to", "old and longer");
    EXPECT_EQ(CopyFileReplacing((dir / "from").c_str(), (dir / "to").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "to"), "new");
    EXPECT_EQ(CopyFileReplacing((dir / "from").c_str(), (dir / "fresh").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "fresh"), "new");
    Names names;
    ListFolder(dir.path.c_str(), LIST_ALL, names);
    // Exactly three names means that a temporary file used on the way to either target is gone.
    EXPECT_EQ(names, (Names{"fresh", "from", "to"}));
}

TEST(CopyTests, RefusalsLeaveFilesAlone) {
    TempFolder dir;
    WriteBytes(dir / "file", "keep");
    fs::create_directory(dir / "folder");
    const std::string file = dir / "file", folder = dir / "folder", missing = dir / "missing";
    // Copying a file onto itself must be refused before the target is touched, because opening it
    // for writing could empty the source.
    EXPECT_EQ(CopyFileReplacing(file.c_str(), file.c_str()), 0);
    EXPECT_EQ(ReadBytes(file), "keep");
    EXPECT_EQ(CopyFileReplacing(missing.c_str(), (dir / "to").c_str()), 0);
    EXPECT_EQ(CopyFileReplacing(folder.c_str(), (dir / "to").c_str()), 0);
    EXPECT_EQ(CopyFileReplacing(file.c_str(), folder.c_str()), 0);
    EXPECT_EQ(CopyFileReplacing(file.c_str(), (dir / "no/such/folder").c_str()), 0);
    EXPECT_FALSE(fs::exists(dir / "to"));
    // A folder given as the target is refused. The file is not placed inside it under its own
    // name, as the cp command would do.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(CopyTests, IfMissingNeverOverwrites) {
    TempFolder dir;
    WriteBytes(dir / "from", "default");
    WriteBytes(dir / "mine", "user's own");
    EXPECT_EQ(CopyFileIfMissing((dir / "from").c_str(), (dir / "mine").c_str()), 0);
    EXPECT_EQ(ReadBytes(dir / "mine"), "user's own");
    EXPECT_EQ(CopyFileIfMissing((dir / "from").c_str(), (dir / "copy").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "copy"), "default");
}

TEST(MoveTests, FolderReplacesFolderWhole) {
    TempFolder dir;
    fs::create_directories(dir / "from/inner");
    WriteBytes(dir / "from/inner/a", "new");
    fs::create_directory(dir / "to");
    WriteBytes(dir / "to/old", "old");
    EXPECT_EQ(MoveReplacing((dir / "from").c_str(), (dir / "to").c_str()), 1);
    EXPECT_FALSE(fs::exists(dir / "from"));
    // The target is replaced and not merged: a file that was only in the old folder disappears
    // with it.
    EXPECT_FALSE(fs::exists(dir / "to/old"));
    EXPECT_EQ(ReadBytes(dir / "to/inner/a"), "new");
    Names names;
    ListFolder(dir.path.c_str(), LIST_ALL, names);
    // Neither the source nor an old target set aside under another name may remain next to the
    // result.
    EXPECT_EQ(names, (Names{"to"}));
}

TEST(MoveTests, ToMissingTargetAndFileOverFolder) {
    TempFolder dir;
    fs::create_directory(dir / "from");
    EXPECT_EQ(MoveReplacing((dir / "from").c_str(), (dir / "to").c_str()), 1);
    EXPECT_TRUE(fs::is_directory(dir / "to"));
    WriteBytes(dir / "file", "x");
    // The kinds need not match. A plain rename cannot put a file over a folder, so the folder has
    // to be out of the way first.
    EXPECT_EQ(MoveReplacing((dir / "file").c_str(), (dir / "to").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "to"), "x");
}

TEST(MoveTests, FailedMoveRestoresTarget) {
    TempFolder dir;
    fs::create_directories(dir / "from/to");
    WriteBytes(dir / "from/to/kept", "kept");
    // A folder cannot move into itself; the target set aside must come back.
    EXPECT_EQ(MoveReplacing((dir / "from").c_str(), (dir / "from/to").c_str()), 0);
    EXPECT_EQ(ReadBytes(dir / "from/to/kept"), "kept");
    Names names;
    ListFolder((dir / "from").c_str(), LIST_ALL, names);
    // The target is back under its own name, and nothing it was set aside as is left beside it.
    EXPECT_EQ(names, (Names{"to"}));
    EXPECT_EQ(MoveReplacing((dir / "missing").c_str(), (dir / "from/to").c_str()), 0);
    EXPECT_EQ(ReadBytes(dir / "from/to/kept"), "kept");
}

// /dev/shm is usually its own file system, so the move has to copy the tree.
TEST(MoveTests, AcrossFileSystemsReplacesTarget) {
    TempFolder dir;
    // This has to be a writable array, because mkdtemp replaces the X characters in place with the
    // name it chose.
    char templ[] = "/dev/shm/atelier-files-XXXXXX";
    if (!mkdtemp(templ)) GTEST_SKIP() << "no /dev/shm";
    const fs::path other = templ;
    struct stat here, there;
    if (stat(dir.path.c_str(), &here) != 0 || stat(templ, &there) != 0 ||
        here.st_dev == there.st_dev) {
        // GTEST_SKIP returns from the test, so the folder in /dev/shm has to go first.
        fs::remove_all(other);
        GTEST_SKIP() << "/dev/shm is on the same file system";
    }
    fs::create_directories(other / "from/inner");
    WriteBytes((other / "from/inner/a").string(), "new");
    fs::create_directory(dir / "to");
    WriteBytes(dir / "to/old", "old");
    EXPECT_EQ(MoveReplacing((other / "from").c_str(), (dir / "to").c_str()), 1);
    // A move made by copying has a second half: the source tree must be deleted once the copy
    // stands.
    EXPECT_FALSE(fs::exists(other / "from"));
    EXPECT_FALSE(fs::exists(dir / "to/old"));
    EXPECT_EQ(ReadBytes(dir / "to/inner/a"), "new");
    // This folder lies outside the TempFolder, so the test removes it itself.
    fs::remove_all(other);
}

TEST(MoveTests, OntoItselfChangesNothing) {
    TempFolder dir;
    WriteBytes(dir / "file", "x");
    // Unlike CopyFileReplacing, which answers 0 for the same path twice, a move onto itself counts
    // as done. Setting the target aside here would take the source away with it.
    EXPECT_EQ(MoveReplacing((dir / "file").c_str(), (dir / "file").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "file"), "x");
}

TEST(RemoveTests, FileAndFolderAreNotMixedUp) {
    TempFolder dir;
    WriteBytes(dir / "file", "x");
    fs::create_directories(dir / "tree/sub");
    WriteBytes(dir / "tree/sub/f", "x");
    fs::create_symlink(dir / "tree", dir / "treeLink");
    EXPECT_EQ(RemoveFile((dir / "tree").c_str()), 0);
    EXPECT_EQ(RemoveFolder((dir / "file").c_str()), 0);
    // A link to a folder is refused as a folder, and the check below shows that the tree behind it
    // was not emptied through the link.
    EXPECT_EQ(RemoveFolder((dir / "treeLink").c_str()), 0);
    EXPECT_TRUE(fs::exists(dir / "tree/sub/f"));
    EXPECT_EQ(RemoveFile((dir / "file").c_str()), 1);
    EXPECT_FALSE(fs::exists(dir / "file"));
    EXPECT_EQ(RemoveFile((dir / "file").c_str()), 0);
    EXPECT_EQ(RemoveFolder((dir / "tree").c_str()), 1);
    EXPECT_FALSE(fs::exists(dir / "tree"));
}

} // namespace
