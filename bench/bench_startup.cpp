// Start of a whole process up to its main window's first paint, as a user sees it: atelier
// (with its splash wait) against an empty toolkit main window, both started the same way in the
// same run. Each reports "first paint" on its standard output, which the benchmark reads
// through a pipe, and then exits. The two are started in turn several times and each side's
// median is taken: single starts of the reference, a few milliseconds of work, vary by a large
// share of it.
// The budget: atelier's start beyond the designed splash wait takes at most twice the empty
// window's start.
#include "shell/startup.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudget = 2.0;
constexpr const char* kSplashPicture = "splash screen/Atelier splash screen.pcx";
// Starts of each side per run, taken in turn: atelier, the reference, atelier, ...
constexpr int kStartsOfEach = 7;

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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each iteration starts atelier, then the reference; the counters are the medians, in
// milliseconds, of atelier's start beyond the splash wait and of the reference's start.
void BM_StartAtelierBesideEmptyWindow(benchmark::State& state) {
    const fs::path atelier = BuildFolder() / "bin" / "atelier";
    const fs::path reference = BuildFolder() / "bench" / "startup_reference";
    // Without its picture the splash is skipped, and the start would look faster than it is.
    if (!fs::exists(atelier.parent_path() / kSplashPicture))
        return state.SkipWithError("no splash picture in the program folder");
    setenv("ATELIER_EXIT_AFTER_FIRST_PAINT", "1", 1);
    // The first start may write the default user's files; the measured ones read them.
    if (TimeFirstPaint(atelier) < 0 || TimeFirstPaint(reference) < 0)
        return state.SkipWithError("a program did not start");
    std::vector<double> atelierStarts, referenceStarts;
    for (auto _ : state) {
        const double a = TimeFirstPaint(atelier), r = TimeFirstPaint(reference);
        if (a < 0 || r < 0) {
            state.SkipWithError("a program did not start");
            break;
        }
        atelierStarts.push_back(a);
        referenceStarts.push_back(r);
    }
    if (state.error_occurred()) return;
    state.counters["beyond_splash_ms"] = Median(atelierStarts) * 1000 - kSplashMilliseconds;
    state.counters["empty_window_ms"] = Median(referenceStarts) * 1000;
}
BENCHMARK(BM_StartAtelierBesideEmptyWindow)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStartsOfEach);

// Prints both starts and atelier's start beyond the designed splash wait against the
// reference and the budget, from the medians of the repetitions when the run is repeated.
class StartupReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred) counters_[r.aggregate_name] = r.counters;
    }

    void PrintBudget() const {
        auto found = counters_.find("median");
        if (found == counters_.end()) found = counters_.find("");
        if (found == counters_.end()) return;
        const double beyond = found->second.at("beyond_splash_ms");
        const double reference = found->second.at("empty_window_ms");
        if (reference <= 0) return;
        const double atelier = beyond + kSplashMilliseconds, ratio = beyond / reference;
        std::printf("atelier to first paint %.0f ms: splash wait %.0f ms + %.1f ms; empty toolkit "
                    "main window %.1f ms (medians of %d starts each, in turn)\n",
                    atelier, double(kSplashMilliseconds), beyond, reference, kStartsOfEach);
        std::printf("start-up beyond the splash wait / empty toolkit main window = %.2f (budget "
                    "%.1f): %s\n",
                    ratio, kBudget, ratio <= kBudget ? "within budget" : "OVER BUDGET");
    }

  private:
    // The counters of the run by aggregate: "" a single run, "median" over repetitions.
    std::map<std::string, benchmark::UserCounters> counters_;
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
