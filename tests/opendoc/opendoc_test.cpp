// Runs the real opendoc with a recording xdg-open first on PATH. The test process is a
// child subreaper, so the opener that opendoc leaves running is reaped here too and the
// test knows when it has finished without sleeping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// exitCode is -1 when opendoc ended by a signal instead of exiting, so a crash cannot pass as exit
// code 0.
struct OpenerRun {
    int exitCode = -1;
    std::string stdoutText;
    std::string stderrText;
};

class OpendocTest : public ::testing::Test {
  protected:
    fs::path dir;
    fs::path record;
    fs::path binDir;

    void SetUp() override {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a string literal.
        char templ[] = "/tmp/opendoc-test-XXXXXX";
        dir = mkdtemp(templ);
        record = dir / "record";
        binDir = dir / "bin";
        fs::create_directory(binDir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void InstallFakeOpener() {
        fs::path opener = binDir / "xdg-open";
        // The record holds the argument count on its first line, then one argument per line, so a
        // single doc.pdf gives "1\ndoc.pdf\n". The temporary stream closes at the end of this
        // statement, so the script is complete before it can be run.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << record.string()
                              << "\"\n";
        fs::permissions(opener, fs::perms::owner_all);
    }

    // Runs opendoc with the given arguments and PATH, waiting for every descendant.
    OpenerRun RunOpendoc(const std::vector<std::string>& args) {
        fs::path out = dir / "stdout", err = dir / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<char*> argv{const_cast<char*>(OPENDOC_PATH)};
        for (auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // This is the child's whole environment. With binDir as the sole PATH entry, an xdg-open
        // installed on the machine cannot be picked up by mistake.
        std::string pathVar = "PATH=" + binDir.string();
        char* envp[] = {pathVar.data(), nullptr};
        pid_t pid;
        OpenerRun run;
        EXPECT_EQ(posix_spawn(&pid, OPENDOC_PATH, &actions, nullptr, argv.data(), envp), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status;
        // Wait for opendoc by its pid first: the catch-all loop below would otherwise reap it and
        // lose its exit status.
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Runs until waitpid fails because no children are left. By then the opener has exited, so
        // the record and both output files are complete when they are read.
        while (waitpid(-1, &status, 0) > 0) {
        }
        run.stdoutText = ReadFile(out);
        run.stderrText = ReadFile(err);
        return run;
    }

    // A file that does not exist reads as an empty string, so a missing record fails a comparison
    // instead of throwing.
    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(OpendocTest, NoArgumentStartsNothing) {
    InstallFakeOpener();
    OpenerRun run = RunOpendoc({});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(OpendocTest, PathArrivesByteForByteAsOneArgument) {
    InstallFakeOpener();
    // A shell would split or expand this name at the blank, the semicolon, the $(x) and the
    // quotes.
    const std::string tricky = "a b;$(x)'c\".pdf";
    OpenerRun run = RunOpendoc({tricky});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFile(record), "1\n" + tricky + "\n");
}

TEST_F(OpendocTest, UnquotedWordsAreJoinedWithBlanks) {
    InstallFakeOpener();
    OpenerRun run = RunOpendoc({"/docs/My", "Manual.pdf"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFile(record), "1\n/docs/My Manual.pdf\n");
}

TEST_F(OpendocTest, MissingFileIsStillHandedOver) {
    InstallFakeOpener();
    OpenerRun run = RunOpendoc({(dir / "missing.pdf").string()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFile(record), "1\n" + (dir / "missing.pdf").string() + "\n");
}

// InstallFakeOpener is left out on purpose: binDir stays empty, so the search for xdg-open finds
// nothing.
TEST_F(OpendocTest, NoOpenerOnPathIsSilent) {
    OpenerRun run = RunOpendoc({"doc.pdf"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stdoutText, "");
    EXPECT_EQ(run.stderrText, "");
}

} // namespace
