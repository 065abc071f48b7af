// The built program started as a child: where it cannot start, it says why and exits 1.
#include "platform/module.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare environ itself.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The defaults stand for a run that never happened: when the pipe or the spawn fails, exited stays
// false, and the tests stop at their ASSERT_TRUE.
struct Outcome {
    bool exited = false; // rather than killed by a signal
    int code = -1;
    std::string errors;
};

// This process's environment without the display variables, plus the given settings.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& settings) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool display = false;
        // The names carry their "=" and must match at position 0, so "DISPLAY=" does not match
        // inside "WAYLAND_DISPLAY=:0".
        for (const char* name : {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="})
            display = display || entry.rfind(name, 0) == 0;
        if (!display) env.push_back(entry);
    }
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

// Runs the program to its end and gathers what it writes to stderr; its stdout is left alone.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& settings) {
    Outcome outcome;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return outcome;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> env = ChildEnvironment(settings);
    std::vector<char*> envp;
    // envp points into the strings of env, so env must not change until the spawn is done.
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the reading starts: read reports the end only once
    // no write end is open, and the loop would wait forever on our own.
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t n;
    // Reading to the end before waitpid keeps a child with much to say from blocking on a full
    // pipe.
    while (spawned == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        outcome.errors.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child) return outcome;
    outcome.exited = WIFEXITED(status);
    // WEXITSTATUS means something only after a normal exit, so a signal gives -1.
    outcome.code = outcome.exited ? WEXITSTATUS(status) : -1;
    return outcome;
}

// The search resumes one character on, so overlapping matches count too: "aa" is found twice in
// "aaa".
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(Program, WithoutADisplaySaysSoAndExits) {
    Outcome outcome = RunProgram(ATELIER_PATH, {"DISPLAY=", "WAYLAND_DISPLAY="});
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(Count(outcome.errors, "atelier: no display"), 1) << outcome.errors;
}

// A program folder of its own beside the test, so the program can be linked rather than
// copied; removed afterwards.
struct ProgramFolder {
    fs::path path;
    ProgramFolder() {
        // mkdtemp replaces the X's in place, so the template is a writable string.
        std::string templ = std::string(GetProgramFolder()) + "program-XXXXXX";
        path = mkdtemp(templ.data());
        std::error_code ec;
        // A hard link cannot cross file systems; then the program is copied.
        fs::create_hard_link(ATELIER_PATH, path / "atelier", ec);
        if (ec) fs::copy_file(ATELIER_PATH, path / "atelier");
    }
    ~ProgramFolder() {
        // With an error code remove_all does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

TEST(Program, ADamagedLanguageModuleIsReportedBeforeItIsLoaded) {
    ProgramFolder folder;
    std::ifstream in(TEXTPACK_PATH, std::ios::binary);
    std::string module((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(module.size(), 4096u);
    // The unnamed stream closes at the end of this statement, so the half module is on disk before
    // the program starts.
    std::ofstream(folder.path / "textpack.so", std::ios::binary)
        << module.substr(0, module.size() / 2);
    Outcome outcome = RunProgram((folder.path / "atelier").string(), {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(Count(outcome.errors, "textpack.so is damaged (segment outside the file)"), 1)
        << outcome.errors;
}

} // namespace
