// OpenWithDesktop against a recording xdg-open first on PATH. The test process is a child
// subreaper and reaps every descendant, so it knows the opener has finished without sleeping.
#include "platform/shell.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

class OpenTest : public ::testing::Test {
  protected:
    TempFolder dir;
    std::string record;
    std::string savedPath;

    void SetUp() override {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        record = dir / "record";
        fs::create_directory(dir.path / "bin");
        const char* path = getenv("PATH");
        savedPath = path ? path : "";
        setenv("PATH", (dir / "bin").c_str(), 1);
    }
    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

    void InstallFakeOpener() {
        std::string opener = dir / "bin/xdg-open";
        WriteBytes(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + record + "\"\n");
        fs::permissions(opener, fs::perms::owner_all);
    }

    // Either this loop or the layer's own reaper collects the opener; both mean it is done.
    static void WaitForDescendants() {
        int status;
        while (waitpid(-1, &status, 0) > 0) {
        }
    }
};

TEST_F(OpenTest, PathArrivesByteForByteAsOneArgument) {
    InstallFakeOpener();
    const std::string tricky = dir / "a b;$(x)'c\"|*.pdf";
    EXPECT_EQ(OpenWithDesktop(tricky.c_str()), 1);
    WaitForDescendants();
    EXPECT_EQ(ReadBytes(record), "1\n" + tricky + "\n");
}

TEST_F(OpenTest, LeadingDashIsNotTakenForAnOption) {
    InstallFakeOpener();
    EXPECT_EQ(OpenWithDesktop("--manual.pdf"), 1);
    WaitForDescendants();
    EXPECT_EQ(ReadBytes(record), "1\n./--manual.pdf\n");
}

TEST_F(OpenTest, NoOpenerOnPathAnswersZero) {
    EXPECT_EQ(OpenWithDesktop("manual.pdf"), 0);
    WaitForDescendants();
}

TEST_F(OpenTest, EmptyPathStartsNothing) {
    InstallFakeOpener();
    EXPECT_EQ(OpenWithDesktop(""), 0);
    EXPECT_EQ(OpenWithDesktop(nullptr), 0);
    WaitForDescendants();
    EXPECT_FALSE(fs::exists(record));
}

} // namespace
