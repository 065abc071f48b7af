// HOME and XDG_DATA_HOME point into the test's folder, so nothing reaches the real trash.
#include "platform/files.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class TrashTest : public ::testing::Test {
  protected:
    TempFolder dir;
    fs::path trash;
    std::string savedHome, savedDataHome;

    // dir already exists here, being built with the fixture object. Both variables must change
    // before a test calls MoveToTrash.
    void SetUp() override {
        savedHome = Getenv("HOME");
        savedDataHome = Getenv("XDG_DATA_HOME");
        setenv("HOME", dir.path.c_str(), 1);
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        trash = dir.path / "data/Trash";
    }
    void TearDown() override {
        setenv("HOME", savedHome.c_str(), 1);
        setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    }
    // A string can't be built from the null that getenv gives for an unset variable, so that case
    // becomes "".
    static std::string Getenv(const char* name) {
        const char* value = getenv(name);
        return value ? value : "";
    }
};

// The content lands under files/ and its record under info/, with the same name plus ".trashinfo".
TEST_F(TrashTest, FileGoesToTrashWithRestoreInformation) {
    WriteBytes(dir / "page.pcx", "pixels");
    EXPECT_EQ(MoveToTrash((dir / "page.pcx").c_str()), 1);
    EXPECT_FALSE(fs::exists(dir / "page.pcx"));
    EXPECT_EQ(ReadBytes((trash / "files/page.pcx").string()), "pixels");
    std::string info = ReadBytes((trash / "info/page.pcx.trashinfo").string());
    EXPECT_NE(info.find("[Trash Info]"), std::string::npos);
    // The path is compared as plain text, which works because the folder and file names hold no
    // characters that a trash record would escape.
    EXPECT_NE(info.find("Path=" + (dir / "page.pcx")), std::string::npos);
    EXPECT_NE(info.find("DeletionDate="), std::string::npos);
}

// The second "a" meets a files/a that is already there. The name it gets instead is left open;
// what counts is two entries, each with a record under its own name.
TEST_F(TrashTest, SameNameTwiceKeepsBoth) {
    WriteBytes(dir / "a", "first");
    EXPECT_EQ(MoveToTrash((dir / "a").c_str()), 1);
    WriteBytes(dir / "a", "second");
    EXPECT_EQ(MoveToTrash((dir / "a").c_str()), 1);
    int count = 0;
    for (const auto& entry : fs::directory_iterator(trash / "files")) {
        ++count;
        EXPECT_TRUE(fs::exists(trash / "info" / (entry.path().filename().string() + ".trashinfo")));
    }
    EXPECT_EQ(count, 2);
}

// The folder moves as one entry, with the nested file still at its relative place.
TEST_F(TrashTest, FolderGoesWhole) {
    fs::create_directories(dir.path / "page/sub");
    WriteBytes(dir / "page/sub/f", "x");
    EXPECT_EQ(MoveToTrash((dir / "page").c_str()), 1);
    EXPECT_FALSE(fs::exists(dir / "page"));
    EXPECT_EQ(ReadBytes((trash / "files/page/sub/f").string()), "x");
}

// A path that doesn't exist, an empty one and a null one all answer 0.
TEST_F(TrashTest, MissingPathAnswersZero) {
    EXPECT_EQ(MoveToTrash((dir / "missing").c_str()), 0);
    EXPECT_EQ(MoveToTrash(""), 0);
    EXPECT_EQ(MoveToTrash(nullptr), 0);
}

} // namespace
