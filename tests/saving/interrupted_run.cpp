/*
 * Runs a save under observation or under a forced failure. One run records the names passed to
 * g_SaveStepHook, in order, which shows how many steps there are to stop at. The other two fork,
 * so that the kill or the file size limit strikes only the child, and the parent learns the
 * outcome from its exit status and, for the limited run, from message texts sent through a pipe.
 */
#include "interrupted_run.h"

#include "save_fixture.h"

#include "platform/interrupted_saves.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<std::string>* s_Steps = nullptr;
int s_StopAt = 0;
int s_Reached = 0;

void RecordStep(const char* step) {
    s_Steps->push_back(step);
}

// Steps count from 1. If stopAt exceeds the number of steps, the child ends normally and
// RunKilledAtStep returns 0.
void KillAtStep(const char*) {
    if (++s_Reached == s_StopAt) raise(SIGKILL);
}

} // namespace

std::vector<std::string> SaveStepsOf(const std::function<void()>& save) {
    std::vector<std::string> steps;
    s_Steps = &steps;
    g_SaveStepHook = RecordStep;
    save();
    g_SaveStepHook = nullptr;
    s_Steps = nullptr;
    return steps;
}

int RunKilledAtStep(const std::function<void()>& save, int stopAt) {
    pid_t child = fork();
    if (child == 0) {
        s_StopAt = stopAt;
        s_Reached = 0;
        g_SaveStepHook = KillAtStep;
        save();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::vector<std::string> RunWithFileSizeLimit(const std::function<int()>& save, long limit,
                                              int* exitCode) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // With the signal ignored, a write past the limit fails with an error instead of ending
        // the child.
        signal(SIGXFSZ, SIG_IGN);
        rlimit size = {rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_FSIZE, &size);
        int result = save();
        std::string texts;
        for (const std::string& text : g_BoxTexts)
            texts += text + '\0';
        ssize_t written = write(channel[1], texts.data(), texts.size());
        _exit(written == ssize_t(texts.size()) ? result : 100);
    }
    // The parent must close its own write end, or the read loop would never see the end. It reads
    // before waiting, since a full pipe would block the child.
    close(channel[1]);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::vector<std::string> texts;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\0', start);
        texts.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return texts;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
