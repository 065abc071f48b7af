// Ratio lines: each benchmark program names pairs of (measured, reference) runs and prints
// their ratio after the run. With --benchmark_repetitions the medians are compared. Times are
// kept in seconds, so a pair may mix time units.
#pragma once

#include "platform/app.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (!r.error_occurred)
                times_[r.benchmark_name()] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
    }

    // Prints "ratio measured / reference = r" for each pair whose runs both took place.
    void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
        for (const auto& [measured, reference] : pairs) {
            double a = Time(measured), b = Time(reference);
            if (a > 0 && b > 0)
                std::printf("ratio %s / %s = %.2f\n", measured.c_str(), reference.c_str(), a / b);
        }
    }

  protected:
    // The median of a repeated run, else the run itself; 0 when it did not take place.
    double Time(const std::string& name) const {
        auto median = times_.find(name + "_median");
        if (median != times_.end()) return median->second;
        auto plain = times_.find(name);
        return plain == times_.end() ? 0 : plain->second;
    }

  private:
    std::map<std::string, double> times_;
};

// Runs the benchmarks the command line selects and prints the ratio lines.
inline void RunWithRatios(const std::vector<std::pair<std::string, std::string>>& pairs) {
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(pairs);
}

// Reference runs: what one pass over `bytes` costs as one memcpy (written once), or as two in
// a chain (read, then written).
inline void MemcpyReference(benchmark::State& state, size_t bytes) {
    std::vector<uint8_t> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
    }
}

inline void TwoMemcpysReference(benchmark::State& state, size_t bytes) {
    std::vector<uint8_t> a(bytes, 1), b(bytes), c(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        std::memcpy(c.data(), b.data(), bytes);
        benchmark::DoNotOptimize(c.data());
    }
}

// The platform layer for benchmarks that start it themselves, on Qt's offscreen platform unless
// the environment names another. A second call answers true.
inline bool StartBenchPlatform() {
    static int argc = 1;
    static char name[] = "atelier_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return PlatformInit(argc, argv);
}
