// The imaging kit's header read of an animated GIF: 100 000 frames against one, the same
// picture otherwise. Only the first frame is read, so both should take about as long.
#include "platform/imaging.h"

#include "bench_ratio.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// 1×1 frames over a two-colour table.
const std::string kFrame = std::string(",\0\0\0\0\1\0\1\0\0", 10) + std::string("\2\2D\1\0", 5);

std::string WriteGif(int frames) {
    std::string gif =
        std::string("GIF89a\1\0\1\0\x80\0\0", 13) + std::string("\xff\xff\xff\0\0\0", 6);
    for (int i = 0; i < frames; ++i)
        gif += kFrame;
    gif += ';';
    std::string path =
        "/tmp/bench-imaging-" + std::to_string(getpid()) + "-" + std::to_string(frames) + ".gif";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(gif.data(), 1, gif.size(), file) != gif.size()) std::abort();
    std::fclose(file);
    return path;
}

void ReadInfo(benchmark::State& state) {
    std::string path = WriteGif(int(state.range(0)));
    for (auto _ : state) {
        ImageFileInfo info;
        if (ReadImageFileInfo(path.c_str(), &info) != IMAGING_OK) state.SkipWithError("read");
        benchmark::DoNotOptimize(info.width);
    }
    std::remove(path.c_str());
}
BENCHMARK(ReadInfo)->Arg(1)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RunWithRatios({{"ReadInfo/100000", "ReadInfo/1"}});
    benchmark::Shutdown();
    return 0;
}
