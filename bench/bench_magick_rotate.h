// The Rotate commits' reference: ImageMagick rotating a frame's pixels of the image by 30
// degrees, from and into plain Blue-Green-Red rows. The caller sets ImageMagick to one thread.
#pragma once

#include "drawarea/image_buffers.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

inline void MagickRotateFrameReference(benchmark::State& state, const Rect& f) {
    size_t w = size_t(f.right - f.left), h = size_t(f.bottom - f.top);
    std::vector<uint8_t> pixels(w * h * 3), out;
    for (size_t y = 0; y < h; ++y)
        std::memcpy(pixels.data() + y * w * 3,
                    g_ImageBits + ImagePixelIndex(f.left, f.top + int32_t(y)) * 3, w * 3);
    for (auto _ : state) {
        Magick::Image image(w, h, "BGR", Magick::CharPixel, pixels.data());
        image.rotate(30);
        out.resize(image.columns() * image.rows() * 3);
        image.write(0, 0, image.columns(), image.rows(), "BGR", Magick::CharPixel, out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
