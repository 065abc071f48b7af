// Start-up to the first painted main window against an empty toolkit main window started
// and painted in the same run.
#include "shell/startup.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/messages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QtWidgets/QMainWindow>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The first start writes the default user and settings files; the later ones read them.
void BM_StartAtelier(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("atelier-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string folder = dir.string() + "/";
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        WindowHandle main = StartAtelier(folder.c_str(), 0, "");
        QCoreApplication::processEvents(); // the surface reaches the screen
        state.SetIterationTime(Seconds(start));
        if (!main) {
            state.SkipWithError("no main window");
            break;
        }
        PostMessage(main, WM_CLOSE, 0, 0);
        RunMessageLoop();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StartAtelier)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EmptyMainWindowReference(benchmark::State& state) {
    QSize screen = QGuiApplication::primaryScreen()->size();
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        auto* window = new QMainWindow;
        window->setWindowTitle("Reference");
        window->resize(screen);
        window->show();
        window->repaint();
        QCoreApplication::processEvents();
        state.SetIterationTime(Seconds(start));
        delete window;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_EmptyMainWindowReference)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!PlatformInit(argc, argv)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}
