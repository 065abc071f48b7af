#include "platform/shell.h"

#include <cerrno>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

// A detached thread waits for the opener, so it never stays behind as a zombie and no
// process-wide SIGCHLD handling is needed. xdg-open may live as long as the viewer it runs.
// Without a thread to spare the opener stays a zombie until the program ends; it was still
// started, so the open counts as done.
void ReapWhenDone(pid_t pid) {
    try {
        std::thread([pid] {
            int status;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
}

} // namespace

int OpenWithDesktop(const char* path) {
    if (!path || !*path) return 0;
    // xdg-open would take a leading '-' for one of its options.
    std::string target = path[0] == '-' ? std::string("./") + path : std::string(path);
    char opener[] = "xdg-open";
    char* args[] = {opener, target.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, args, environ) != 0) return 0;
    ReapWhenDone(pid);
    return 1;
}

void SleepMilliseconds(uint32_t milliseconds) {
    timespec rest{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) < 0 && errno == EINTR) {
    }
}
