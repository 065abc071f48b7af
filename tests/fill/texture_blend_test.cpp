#include "fill/texture_blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

uint8_t Expected(int32_t pixel, int32_t deviation, int32_t keep) {
    int32_t a = std::clamp(pixel + deviation, 0, 255);
    return uint8_t(uint32_t((100 - keep) * a + keep * pixel) / 100u);
}

// Every kernel of this CPU on every pixel value against every deviation, at keeps that
// include both ends, in runs whose length falls between the kernels' steps; the byte past
// the run stays as it was.
TEST(TextureBlendKernels, EqualTheBlendFormulaForEveryByte) {
    int count = 0;
    const TextureBlendKernelInfo* kernels = AvailableTextureBlendKernels(&count);
    ASSERT_GE(count, 1);
    std::vector<uint8_t> pixels, raise, lower;
    for (int32_t d = -255; d <= 255; ++d)
        for (int32_t p = 0; p < 256; ++p) {
            pixels.push_back(uint8_t(p));
            raise.push_back(uint8_t(std::max(d, 0)));
            lower.push_back(uint8_t(std::max(-d, 0)));
        }
    const size_t total = pixels.size() - 13; // not a multiple of any step
    for (int k = 0; k < count; ++k) {
        for (int32_t keep : {0, 1, 30, 50, 99, 100}) {
            std::vector<uint8_t> out = pixels;
            kernels[k].blend(out.data(), raise.data(), lower.data(), total, keep);
            int wrong = 0;
            for (size_t i = 0; i < total; ++i)
                wrong += out[i] != Expected(pixels[i], raise[i] - lower[i], keep);
            EXPECT_EQ(wrong, 0) << kernels[k].name << " keep " << keep;
            EXPECT_EQ(out[total], pixels[total]) << kernels[k].name;
        }
    }
}

} // namespace
