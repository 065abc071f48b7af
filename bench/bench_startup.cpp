// Start of a whole process up to its main window's first paint, as a user sees it: atelier
// (with its splash wait) against an empty toolkit main window, both started the same way in the
// same run. Each reports "first paint" on its standard output, which the benchmark reads
// through a pipe, and then exits. The budget: atelier's start beyond the designed splash wait
// takes at most twice the empty window's start.
#include "bench_ratio.h"

#include "shell/startup.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudget = 2.0;
constexpr const char* kSplashPicture = "splash screen/Atelier splash screen.pcx";
constexpr const char* kAtelierRun = "BM_StartAtelier/iterations:5/manual_time";
constexpr const char* kReferenceRun = "BM_EmptyMainWindowReference/iterations:5/manual_time";

fs::path BuildFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// Starts the program and answers the seconds until it reported its first paint, or -1 when it
// did not report it or did not end cleanly.
double TimeFirstPaint(const fs::path& program) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string path = program.string();
    char* args[] = {path.data(), nullptr};
    Clock::time_point start = Clock::now();
    pid_t pid = 0;
    int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed) {
        close(fds[0]);
        return -1;
    }
    std::string said;
    char c = 0;
    while (said.find("first paint\n") == std::string::npos && read(fds[0], &c, 1) == 1)
        said += c;
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    while (read(fds[0], &c, 1) == 1) {
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return clean && said.find("first paint\n") != std::string::npos ? seconds : -1;
}

void RunStarts(benchmark::State& state, const fs::path& program) {
    // The first start may write the default user's files; the measured ones read them.
    if (TimeFirstPaint(program) < 0) return state.SkipWithError("the program did not start");
    for (auto _ : state) {
        double seconds = TimeFirstPaint(program);
        if (seconds < 0) {
            state.SkipWithError("the program did not start");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartAtelier(benchmark::State& state) {
    fs::path program = BuildFolder() / "bin" / "atelier";
    // Without its picture the splash is skipped, and the start would look faster than it is.
    if (!fs::exists(program.parent_path() / kSplashPicture))
        return state.SkipWithError("no splash picture in the program folder");
    setenv("ATELIER_EXIT_AFTER_FIRST_PAINT", "1", 1);
    RunStarts(state, program);
}
BENCHMARK(BM_StartAtelier)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EmptyMainWindowReference(benchmark::State& state) {
    RunStarts(state, BuildFolder() / "bench" / "startup_reference");
}
BENCHMARK(BM_EmptyMainWindowReference)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Prints both starts and atelier's start beyond the designed splash wait against the
// reference and the budget, from the medians when the runs are repeated (the spread lines of a
// repetition are skipped).
class StartupReporter : public RatioReporter {
  public:
    void PrintBudget() const {
        // Times are kept in seconds.
        double atelier = Time(kAtelierRun) * 1000, reference = Time(kReferenceRun) * 1000;
        if (atelier <= 0 || reference <= 0) return;
        double beyond = atelier - kSplashMilliseconds, ratio = beyond / reference;
        std::printf("atelier to first paint %.0f ms: splash wait %.0f ms + %.1f ms; empty toolkit "
                    "main window %.1f ms\n",
                    atelier, double(kSplashMilliseconds), beyond, reference);
        std::printf("start-up beyond the splash wait / empty toolkit main window = %.2f (budget "
                    "%.1f): %s\n",
                    ratio, kBudget, ratio <= kBudget ? "within budget" : "OVER BUDGET");
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    StartupReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintBudget();
    benchmark::Shutdown();
    return 0;
}
