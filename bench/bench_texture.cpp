// Apply Texture over a 3000 x 2000 frame against a memcpy of the frame's bytes, and a page of
// the library browser repainted from the thumbnails it keeps against a memcpy of the twelve
// thumbnails' pixels.
#include "bench_ratio.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/galleries_browser.h"
#include "fill/texture.h"
#include "fill/texture_tool.h"
#include "frame/frame_state.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFrameWidth = 3000, kFrameHeight = 2000;
// One thumbnail is 60 x 45 x 3 = 8,100 bytes; MakeLibrary writes this size and the copy reference
// moves it, so both sides of the ratio change together.
constexpr int32_t kThumbWidth = 60, kThumbHeight = 45;
// The slots' buttons have consecutive ids, 10014 to 10025.
constexpr int kSlots = 12, kFirstButton = 10014;

void OpenFramedImage() {
    SetDrawingAreaSize(kFrameWidth, kFrameHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    // The product is taken before the remainder, so bytes run from 0 to 250: i = 20 gives 260 %
    // 251 = 9.
    for (size_t i = 0; i < ImagePixelCount() * 3; ++i)
        g_ImageBits[i] = uint8_t(i * 13 % 251);
    // Right and bottom are exclusive, so the frame is the whole image and the plane needs all
    // 6,000,000 bytes marked inside.
    g_FrameRect = {0, 0, kFrameWidth, kFrameHeight};
    std::memset(g_FramePlane, kFrameInside, size_t(kFrameWidth) * kFrameHeight);
}

void LoadNoiseTexture() {
    std::vector<uint8_t> bits(64 * 64 * 3);
    // Noise between 100 and 155: i = 2 gives 100 + 74 % 56 = 118.
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = uint8_t(100 + i * 37 % 56);
    ImageBuffer b;
    // The buffer borrows the vector's memory, which lasts only until this function returns.
    b.width = b.height = 64, b.bitsPerPixel = 24, b.stride = 64 * 3, b.bits = bits.data();
    g_TextureBuffer.boxWidth = 72, g_TextureBuffer.boxHeight = 88;
    SetTextureFromBitmap(b);
}

void BM_ApplyTexture(benchmark::State& state) {
    OpenFramedImage();
    LoadNoiseTexture();
    g_TextureKeepPercent = 30;
    // Taken once before the loop, so the timing leaves out the mean and each pass applies the same
    // colour.
    uint32_t mean = TextureMeanColour();
    for (auto _ : state) {
        // The snapshot is inside the timed loop, so its cost counts towards the result. The image
        // is not refilled between passes.
        TakeUndoSnapshot(1);
        ApplyTextureToFrame(mean);
        benchmark::DoNotOptimize(g_ImageBits[0]);
    }
    FreeTexture();
    FreeUndoLevels();
    FreeImageBuffers();
}
BENCHMARK(BM_ApplyTexture)->Unit(benchmark::kMillisecond);

void BM_FrameBytesCopyReference(benchmark::State& state) {
    size_t bytes = size_t(kFrameWidth) * kFrameHeight * 3;
    // Both vectors are filled before timing starts, so the loop does not pay for the first touch
    // of their memory.
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_FrameBytesCopyReference)->Unit(benchmark::kMillisecond);

// Twelve files whose thumbnails sit in side-car files, in a library folder of its own.
std::string MakeLibrary() {
    std::string root = std::filesystem::temp_directory_path() / "bench-texture-library";
    std::string folder = root + "/Textures/Bench";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kSlots; ++i) {
        char name[32];
        // The name carries its own slash: slot 3 becomes /t03.bmp beside /t03_bmp.HDR.
        std::snprintf(name, sizeof name, "/t%02d", i);
        // The picture stays empty; only the side-car holds pixels.
        std::FILE* picture = std::fopen((folder + name + ".bmp").c_str(), "wb");
        if (picture) std::fclose(picture);
        std::FILE* sideCar = std::fopen((folder + name + "_bmp.HDR").c_str(), "wb");
        if (!sideCar) continue;
        // A 12-byte head of three 32-bit integers comes before the 8,100 pixel bytes.
        const int32_t head[3] = {-22, kThumbWidth, kThumbHeight};
        std::fwrite(head, sizeof head, 1, sideCar);
        // A flat grey per slot, from 0 to 220, so the value fits a byte.
        std::vector<uint8_t> pixels(size_t(kThumbWidth) * kThumbHeight * 3, uint8_t(i * 20));
        std::fwrite(pixels.data(), pixels.size(), 1, sideCar);
        std::fclose(sideCar);
    }
    return root + "/";
}

// The page's twelve buttons drawn into one memory bitmap as the dialog draws them.
void PaintPage(WindowHandle dialog, DcHandle dc) {
    for (int slot = 0; slot < kSlots; ++slot) {
        DrawItemInfo item;
        item.controlType = ODT_BUTTON;
        item.controlId = kFirstButton + slot;
        item.control = GetDialogItem(dialog, item.controlId);
        item.dc = dc;
        // A client rectangle starts at 0, 0, so the twelve buttons are drawn over each other in
        // the bitmap's top left corner.
        GetClientRect(item.control, &item.rect);
        // SendMessage returns only after the dialog has handled the message, so the item can live
        // on the stack.
        SendMessage(dialog, WM_DRAWITEM, WPARAM(item.controlId), LPARAM(&item));
    }
}

void BM_BrowserPageRepaint(benchmark::State& state) {
    std::string programBefore = g_ProgramDir;
    // Set before the dialog is created, so that the browser runs with the temporary library as its
    // program folder.
    g_ProgramDir = MakeLibrary();
    WindowHandle dialog =
        CreateModelessDialog(g_hLanguageModule, 129, nullptr, TextureLibraryDlgProc, 0);
    if (!dialog) {
        state.SkipWithError("no browser");
        return;
    }
    DcHandle dc = CreateMemoryDc(nullptr);
    uint8_t* bits = nullptr;
    BitmapHandle bitmap = CreateDibSection(200, 200, 32, &bits);
    GdiHandle old = SelectObject(dc, bitmap);
    PaintPage(dialog, dc); // reads the thumbnails once
    for (auto _ : state)
        PaintPage(dialog, dc);
    // The bitmap must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDc(dc);
    DestroyWindow(dialog);
    // This must come before the restore below: the variable still names the temporary library, and
    // afterwards the call would delete the real program folder.
    std::filesystem::remove_all(g_ProgramDir);
    g_ProgramDir = programBefore;
}
BENCHMARK(BM_BrowserPageRepaint)->Unit(benchmark::kMicrosecond);

void BM_ThumbnailsCopyReference(benchmark::State& state) {
    size_t bytes = size_t(kThumbWidth) * kThumbHeight * 3;
    std::vector<uint8_t> from(bytes * kSlots, 9), to(bytes * kSlots);
    for (auto _ : state) {
        for (int i = 0; i < kSlots; ++i)
            std::memcpy(to.data() + i * bytes, from.data() + i * bytes, bytes);
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_ThumbnailsCopyReference)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1;
    // The browser benchmark creates its dialog from this module, so it is loaded before the
    // benchmarks run.
    g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    SetUiMetrics(1024, 768);
    CreateMainUiFont();
    // The strings must match the registered benchmark names; each pair is the measured side, then
    // its reference.
    RunWithRatios({{"BM_ApplyTexture", "BM_FrameBytesCopyReference"},
                   {"BM_BrowserPageRepaint", "BM_ThumbnailsCopyReference"}});
    DeleteMainUiFont();
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}
