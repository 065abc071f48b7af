// Start of a process up to its first painted main window: atelier against an empty toolkit
// main window, both measured the same way in the same run. Each iteration starts this program
// again as a child that reports through a pipe once its window is on the screen.
#include "shell/startup.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/messages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kChildFlag = "--startup-child";

void ReportPainted(int fd) {
    char done = 1;
    if (write(fd, &done, 1) != 1) _exit(3);
    close(fd);
}

int RunAtelierChild(int fd, const char* folder, int argc, char** argv) {
    if (!PlatformInit(argc, argv)) return 2;
    WindowHandle main = StartAtelier(folder, 0, "");
    if (!main) return 2;
    QCoreApplication::processEvents(); // the surface reaches the screen
    ReportPainted(fd);
    PostMessage(main, WM_CLOSE, 0, 0);
    RunMessageLoop();
    PlatformShutdown();
    return 0;
}

int RunReferenceChild(int fd, int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Reference");
    window.resize(QGuiApplication::primaryScreen()->size());
    window.show();
    window.repaint();
    QCoreApplication::processEvents();
    ReportPainted(fd);
    return 0;
}

// Starts the child and answers the seconds until it reported its first paint, or -1.
double TimeChildStart(const std::string& kind, const std::string& folder) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string fd = std::to_string(fds[1]);
    const char* args[] = {self.c_str(), kChildFlag,     kind.c_str(),
                          fd.c_str(),   folder.c_str(), nullptr};
    Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, const_cast<char**>(args), environ)) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    close(fds[1]);
    char done = 0;
    bool painted = read(fds[0], &done, 1) == 1;
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return painted && clean ? seconds : -1;
}

void RunChildStarts(benchmark::State& state, const std::string& kind) {
    fs::path dir = fs::temp_directory_path() / ("atelier-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string folder = dir.string() + "/";
    // The first start writes the default user's files; the measured ones read them.
    if (TimeChildStart(kind, folder) < 0) state.SkipWithError("the child did not start");
    for (auto _ : state) {
        double seconds = TimeChildStart(kind, folder);
        if (seconds < 0) {
            state.SkipWithError("the child did not start");
            break;
        }
        state.SetIterationTime(seconds);
    }
    fs::remove_all(dir);
}

void BM_StartAtelier(benchmark::State& state) {
    RunChildStarts(state, "atelier");
}
BENCHMARK(BM_StartAtelier)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EmptyMainWindowReference(benchmark::State& state) {
    RunChildStarts(state, "reference");
}
BENCHMARK(BM_EmptyMainWindowReference)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], kChildFlag) == 0) {
        int fd = std::atoi(argv[3]);
        int childArgc = 1;
        if (std::strcmp(argv[2], "atelier") == 0)
            return RunAtelierChild(fd, argv[4], childArgc, argv);
        return RunReferenceChild(fd, childArgc, argv);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
