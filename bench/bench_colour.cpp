// The colour commands' hot loops on the default 5100 x 3300 image with a whole-image frame,
// against same-run references: one colour replaced or two swapped with their undo rows saved,
// against memcpy of the image plus a plain compare-and-write loop; the tonal change against a
// plain loop of the same arithmetic and against one copy of the image; grouping against
// ImageMagick doing the same reduction.
#include "colour/change_colour.h"
#include "colour/colour_precision.h"
#include "colour/group_colours.h"
#include "colour/swap_colour.h"
#include "colour/tonal_change.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"

#include "platform/app.h"

#include "bench_ratio.h"

#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// No ramp pixel can equal kTo: its first two bytes need x of at least 1780 and y of at least 949,
// which puts the third byte at 82 or more, while kTo's is 0x40 (64). Replacing back and forth
// therefore keeps hitting the same set of pixels.
constexpr uint32_t kFrom = 0x00102030, kTo = 0x00405060;

// A scanned-looking image: smooth ramps with noise, every 7th pixel the from-colour.
void SetUpImage(uint8_t planeBits) {
    // The allocators take no arguments, so the size and the undo count have to be in place before
    // they run.
    SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    // The fixed seed gives each benchmark and its reference the same pixels.
    uint32_t seed = 1;
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        uint8_t* p = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
        for (int32_t x = 0; x < g_ImageWidth; ++x, p += 3) {
            seed = seed * 1103515245 + 12345;
            // Bits 24 to 26, a value from 0 to 7; the low bits of a generator that wraps at 2^32
            // repeat after very short cycles.
            uint8_t noise = uint8_t(seed >> 24 & 7);
            // At x = 5099 the ramp gives 254, so noise of 7 makes 261, which wraps to 5 in the
            // byte. The from-colour falls on x = 0, 7, 14 and so on, 729 pixels in a row of 5100.
            PutPixel(p, x % 7 ? PixelBytes{uint8_t(x / 20 + noise), uint8_t(y / 13 + noise),
                                           uint8_t((x + y) / 33)}
                              : ToPixelBytes(kFrom));
        }
    }
    g_FrameRect = {0, 0, g_ImageWidth, g_ImageHeight};
    // The plane holds one byte per pixel, so the same bits mark the whole image.
    std::memset(g_FramePlane, planeBits, size_t(g_ImageWidth) * g_ImageHeight);
}

size_t ImageBytes() {
    // 5100 x 3300 x 3 = 50,490,000 bytes at the default size, with no padding between rows.
    return size_t(g_ImageWidth) * g_ImageHeight * kBytesPerPixel;
}

void BM_ReplaceColourInFrame(benchmark::State& state) {
    SetUpImage(kFrameInside);
    g_ChangeFromColour = kFrom, g_ChangeToColour = kTo;
    for (auto _ : state) {
        // Taken inside the timed loop so that each pass starts a new undo record and pays for
        // saving its rows again.
        TakeUndoSnapshot(1);
        ReplaceColourInFrame(g_UndoRowSpans);
        // The pixels now hold the to-colour. Without exchanging the two globals the next pass
        // would find nothing to replace.
        std::swap(g_ChangeFromColour, g_ChangeToColour);
        benchmark::ClobberMemory();
    }
    FreeImageBuffers();
}
BENCHMARK(BM_ReplaceColourInFrame)->Unit(benchmark::kMillisecond);

// Takes the colours as arguments and makes no undo snapshot, yet is measured against the same
// copy-and-replace reference.
void BM_ReplaceColourInImage(benchmark::State& state) {
    SetUpImage(kFrameInside);
    uint32_t from = kFrom, to = kTo;
    for (auto _ : state) {
        ReplaceColourInImage(from, to);
        std::swap(from, to);
        benchmark::ClobberMemory();
    }
    FreeImageBuffers();
}
BENCHMARK(BM_ReplaceColourInImage)->Unit(benchmark::kMillisecond);

void BM_SwapColoursInFrame(benchmark::State& state) {
    SetUpImage(kFrameInside);
    g_SwapColourA = kFrom, g_SwapColourB = kTo;
    for (auto _ : state) {
        TakeUndoSnapshot(1);
        // A swap undoes itself, so the colours need no exchange between passes: the marked pixels
        // go from kFrom to kTo and back.
        SwapColoursInFrame(g_UndoRowSpans);
        benchmark::ClobberMemory();
    }
    FreeImageBuffers();
}
BENCHMARK(BM_SwapColoursInFrame)->Unit(benchmark::kMillisecond);

// The reference: the undo copy as one memcpy, then a plain three-byte compare-and-write loop.
void BM_CopyAndReplaceReference(benchmark::State& state) {
    SetUpImage(kFrameInside);
    // Allocated and zero-filled before the timing, so the loop measures the copy and not the first
    // touch of fresh pages.
    std::vector<uint8_t> copy(ImageBytes());
    PixelBytes from = ToPixelBytes(kFrom), to = ToPixelBytes(kTo);
    for (auto _ : state) {
        std::memcpy(copy.data(), g_ImageBits, copy.size());
        for (size_t i = 0; i < copy.size(); i += 3) {
            uint8_t* p = g_ImageBits + i;
            if (p[0] == from.b && p[1] == from.g && p[2] == from.r)
                p[0] = to.b, p[1] = to.g, p[2] = to.r;
        }
        std::swap(from, to);
        benchmark::ClobberMemory();
    }
    FreeImageBuffers();
}
BENCHMARK(BM_CopyAndReplaceReference)->Unit(benchmark::kMillisecond);

// Shared by the tonal benchmark and its reference, so both start from the same pixels, marks, mean
// and gray setting.
void SetUpTonal(int32_t grayTone) {
    SetUpImage(kFrameInside | kColourGroupMark);
    // The reference reads its source pixels from the undo copy and writes to the image, so
    // repeated passes give the same result instead of shifting further each time.
    std::memcpy(g_UndoBits, g_ImageBits, ImageBytes());
    g_GrayToneOn = grayTone;
    g_MarkedMeanColour[0] = 60, g_MarkedMeanColour[1] = 90, g_MarkedMeanColour[2] = 120;
}

void BM_ApplyTonalChange(benchmark::State& state) {
    SetUpTonal(int32_t(state.range(0)));
    for (auto _ : state) {
        ApplyTonalChange(0x00A07050);
        benchmark::ClobberMemory();
    }
    // The flag is global and would otherwise carry over into benchmarks that run later.
    g_GrayToneOn = 0;
    FreeImageBuffers();
}
// The arguments become the name suffixes /0 (colour) and /1 (gray tone), which the pairs in main
// rely on.
BENCHMARK(BM_ApplyTonalChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reference: the same arithmetic as a plain loop over every pixel.
void BM_TonalLoopReference(benchmark::State& state) {
    SetUpTonal(int32_t(state.range(0)));
    // The target 0x00A07050 split into blue, green, red, and the mean from SetUpTonal. The shifts
    // are 80 - 60 = 20, 112 - 90 = 22 and 160 - 120 = 40, so a blue of 100 becomes 120 and one of
    // 240 is clamped to 255.
    const int t[3] = {0x50, 0x70, 0xA0}, m[3] = {60, 90, 120};
    bool gray = state.range(0) != 0;
    for (auto _ : state) {
        for (size_t i = 0; i < ImageBytes(); i += 3) {
            const uint8_t* s = g_UndoBits + i;
            uint8_t* p = g_ImageBits + i;
            // Gray is the root mean square of the three bytes, truncated: 30, 60, 90 gives
            // sqrt(4200) = 64, and the shifts then make 84, 86, 104.
            int g =
                gray ? int(std::sqrt(double(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) * (1.0 / 3.0)))
                     : 0;
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::clamp((gray ? g : s[c]) + t[c] - m[c], 0, 255));
        }
        benchmark::ClobberMemory();
    }
    g_GrayToneOn = 0;
    FreeImageBuffers();
}
BENCHMARK(BM_TonalLoopReference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The commit budget's reference for the tonal change: one copy of the image bytes it writes.
void BM_ImageCopyReference(benchmark::State& state) {
    // Sized from the constants because no image is set up here.
    MemcpyReference(state, size_t(kDefaultImageWidth) * kDefaultImageHeight * kBytesPerPixel);
}
BENCHMARK(BM_ImageCopyReference)->Unit(benchmark::kMillisecond);

void BM_GroupTo256Colours(benchmark::State& state) {
    SetUpImage(kFrameInside);
    std::vector<uint8_t> original(g_ImageBits, g_ImageBits + ImageBytes());
    for (auto _ : state) {
        // Grouping overwrites the image, so the original pixels are put back before each pass,
        // outside the measured time.
        state.PauseTiming();
        std::memcpy(g_ImageBits, original.data(), original.size());
        state.ResumeTiming();
        g_GroupColourCount = 256;
        GroupFrameColours(kGroupByNumber);
        benchmark::ClobberMemory();
    }
    FreeImageBuffers();
}
// The fixed count also adds "/iterations:3" to the benchmark's name, so changing it means changing
// the pair in main.
BENCHMARK(BM_GroupTo256Colours)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MagickQuantise256Reference(benchmark::State& state) {
    SetUpImage(kFrameInside);
    for (auto _ : state) {
        // Import from and export to the BGR bytes both lie inside the timed loop, so the library's
        // pixel conversion counts towards the reference.
        Magick::Image image(size_t(g_ImageWidth), size_t(g_ImageHeight), "BGR", Magick::CharPixel,
                            g_ImageBits);
        // The setters just record options; quantize() does the work.
        image.quantizeColors(256);
        image.quantizeDither(true);
        image.quantizeDitherMethod(Magick::FloydSteinbergDitherMethod);
        image.quantize();
        image.write(0, 0, size_t(g_ImageWidth), size_t(g_ImageHeight), "BGR", Magick::CharPixel,
                    g_ImageBits);
        benchmark::ClobberMemory();
    }
    FreeImageBuffers();
}
BENCHMARK(BM_MagickQuantise256Reference)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sixty picked colours spread over the image's ramps.
void PickSixtyColours() {
    g_GroupColourCount = kMaxGroupColours;
    for (int i = 0; i < kMaxGroupColours; ++i) {
        // The last pick, i = 59, lies at (4898, 3128), still inside the default image. A larger
        // kMaxGroupColours or a smaller image needs smaller steps.
        const uint8_t* p = g_ImageBits + ImagePixelIndex(i * 83 + 1, i * 53 + 1) * kBytesPerPixel;
        std::memcpy(g_GroupColours[i], p, 3);
        g_GroupColours[i][3] = 0;
    }
}

void BM_GroupToSixtyPickedColours(benchmark::State& state) {
    SetUpImage(kFrameInside);
    // Picked from the fresh image before any grouping, as the remap reference does, so both sides
    // work with the same palette.
    PickSixtyColours();
    std::vector<uint8_t> original(g_ImageBits, g_ImageBits + ImageBytes());
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(g_ImageBits, original.data(), original.size());
        state.ResumeTiming();
        GroupFrameColours(kGroupBySelected);
        benchmark::ClobberMemory();
    }
    FreeImageBuffers();
}
BENCHMARK(BM_GroupToSixtyPickedColours)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MagickRemapReference(benchmark::State& state) {
    SetUpImage(kFrameInside);
    PickSixtyColours();
    Magick::Image palette(Magick::Geometry(kMaxGroupColours, 1), Magick::Color("black"));
    // The picked colours lie four bytes apart, while the "BGR" import wants three, so they are
    // packed first.
    std::vector<uint8_t> bgr(kMaxGroupColours * 3);
    for (int i = 0; i < kMaxGroupColours; ++i)
        std::memcpy(&bgr[size_t(i) * 3], g_GroupColours[i], 3);
    palette.read(kMaxGroupColours, 1, "BGR", Magick::CharPixel, bgr.data());
    for (auto _ : state) {
        Magick::Image image(size_t(g_ImageWidth), size_t(g_ImageHeight), "BGR", Magick::CharPixel,
                            g_ImageBits);
        // The false turns dithering off: pixels are mapped straight to palette colours.
        image.map(palette, false);
        image.write(0, 0, size_t(g_ImageWidth), size_t(g_ImageHeight), "BGR", Magick::CharPixel,
                    g_ImageBits);
        benchmark::ClobberMemory();
    }
    FreeImageBuffers();
}
BENCHMARK(BM_MagickRemapReference)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // Runs first because it removes the benchmark flags from argv before the platform sees the
    // rest.
    benchmark::Initialize(&argc, argv);
    if (!PlatformInit(argc, argv)) return 1; // the wait cursor needs the toolkit
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::thread(1); // both sides on one thread, as the budgets compare them
    // Each pair names a benchmark and then its reference. The strings must match the registered
    // names, including argument and iteration suffixes; one reference may serve several pairs.
    RunWithRatios(
        {{"BM_ReplaceColourInFrame", "BM_CopyAndReplaceReference"},
         {"BM_ReplaceColourInImage", "BM_CopyAndReplaceReference"},
         {"BM_SwapColoursInFrame", "BM_CopyAndReplaceReference"},
         {"BM_ApplyTonalChange/0", "BM_TonalLoopReference/0"},
         {"BM_ApplyTonalChange/1", "BM_TonalLoopReference/1"},
         {"BM_ApplyTonalChange/0", "BM_ImageCopyReference"},
         {"BM_ApplyTonalChange/1", "BM_ImageCopyReference"},
         {"BM_GroupTo256Colours/iterations:3", "BM_MagickQuantise256Reference/iterations:3"},
         {"BM_GroupToSixtyPickedColours/iterations:3", "BM_MagickRemapReference/iterations:3"}});
    benchmark::Shutdown();
    PlatformShutdown();
    return 0;
}
