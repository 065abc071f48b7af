#include "fill/texture_blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

uint8_t Expected(int32_t pixel, int32_t deviation, int32_t keep) {
    int32_t a = std::clamp(pixel + deviation, 0, 255);
    return uint8_t(uint32_t((100 - keep) * a + keep * pixel) / 100u);
}

// Every pixel value against every deviation, at keeps that include both ends, in a run whose
// length falls between the kernels' steps and spans pieces; the byte past the run stays as it
// was.
TEST(TextureBlend, EqualsTheBlendFormulaForEveryByte) {
    std::vector<uint8_t> pixels, raise, lower;
    for (int32_t d = -255; d <= 255; ++d)
        for (int32_t p = 0; p < 256; ++p) {
            pixels.push_back(uint8_t(p));
            raise.push_back(uint8_t(std::max(d, 0)));
            lower.push_back(uint8_t(std::max(-d, 0)));
        }
    const size_t total = pixels.size() - 13; // not a multiple of any step
    for (int32_t keep : {0, 1, 30, 50, 99, 100}) {
        std::vector<uint8_t> out = pixels;
        BlendTextureBytes(out.data(), raise.data(), lower.data(), total, keep);
        int wrong = 0;
        for (size_t i = 0; i < total; ++i)
            wrong += out[i] != Expected(pixels[i], raise[i] - lower[i], keep);
        EXPECT_EQ(wrong, 0) << " keep " << keep;
        EXPECT_EQ(out[total], pixels[total]);
    }
}

// The save and blend: rows longer and shorter than the deviation's period, periods below and
// above a vector step, the undo copy at every alignment class; the copy holds the pixels as
// they were, and the bytes past the row stay untouched.
TEST(TextureBlend, SaveAndBlendEqualsCopyThenBlend) {
    for (size_t period : {3u, 30u, 32u, 192u, 999u}) {
        std::vector<uint8_t> raise(period + kTextureDeviationOverrun),
            lower(period + kTextureDeviationOverrun);
        for (size_t i = 0; i < raise.size(); ++i) {
            int32_t d = int32_t(i % period * 97 % 511) - 255;
            raise[i] = uint8_t(std::max(d, 0)), lower[i] = uint8_t(std::max(-d, 0));
        }
        for (size_t total : {5u, 100u, 5003u, 9001u})
            for (size_t misalign : {0u, 1u, 13u, 31u}) {
                std::vector<uint8_t> pixels(total + 1), saved(total + 64, 0xA5);
                for (size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = uint8_t(i * 53 % 256);
                std::vector<uint8_t> before = pixels;
                uint8_t* copy = saved.data() +
                                (32 - reinterpret_cast<uintptr_t>(saved.data()) % 32) % 32 +
                                misalign;
                SaveAndBlendTextureBytes(pixels.data(), copy, raise.data(), lower.data(), period,
                                         total, 30);
                int wrong = 0;
                for (size_t i = 0; i < total; ++i) {
                    int32_t d = raise[i % period] - lower[i % period];
                    wrong += pixels[i] != Expected(before[i], d, 30) || copy[i] != before[i];
                }
                EXPECT_EQ(wrong, 0)
                    << " period " << period << " total " << total << " misalign " << misalign;
                EXPECT_EQ(pixels[total], before[total]);
                EXPECT_EQ(copy[total], 0xA5);
            }
    }
}

// The save and blend of a given source row: every pair of bytes at keeps that include both
// ends, the undo copy at every alignment class, the bytes past the row untouched.
TEST(TextureBlend, SaveAndBlendSourceEqualsCopyThenBlend) {
    const size_t total = 65536 - 13;
    std::vector<uint8_t> source(65536), before(65536);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i >> 8), before[i] = uint8_t(i);
    for (int32_t keep : {0, 1, 50, 99, 100})
        for (size_t misalign : {0u, 1u, 31u}) {
            std::vector<uint8_t> pixels = before, saved(total + 64, 0xA5);
            uint8_t* copy = saved.data() +
                            (32 - reinterpret_cast<uintptr_t>(saved.data()) % 32) % 32 + misalign;
            SaveAndBlendSourceBytes(pixels.data(), copy, source.data(), total, keep);
            int wrong = 0;
            for (size_t i = 0; i < total; ++i)
                wrong +=
                    pixels[i] != uint8_t(((100 - keep) * source[i] + keep * before[i]) / 100) ||
                    copy[i] != before[i];
            EXPECT_EQ(wrong, 0) << " keep " << keep << " " << misalign;
            EXPECT_EQ(pixels[total], before[total]);
            EXPECT_EQ(copy[total], 0xA5);
        }
}

// The put-down's entry point takes a kernel of its own where the CPU has one wider than the
// texture's: every length around its steps, the undo copy at alignments that leave each length
// of head, the bytes past the row untouched.
TEST(TextureBlendKernels, SaveAndBlendSourceBytesEqualsCopyThenBlendAtEveryLength) {
    for (int32_t keep : {0, 37, 100})
        for (size_t count = 0; count <= 200; ++count)
            for (size_t misalign : {0u, 1u, 33u, 63u}) {
                std::vector<uint8_t> source(count + 1), before(count + 1);
                for (size_t i = 0; i <= count; ++i)
                    source[i] = uint8_t(i * 37 + 11), before[i] = uint8_t(i * 91 + 5);
                std::vector<uint8_t> pixels = before, saved(count + 128, 0xA5);
                uint8_t* copy = saved.data() +
                                (64 - reinterpret_cast<uintptr_t>(saved.data()) % 64) % 64 +
                                misalign;
                SaveAndBlendSourceBytes(pixels.data(), copy, source.data(), count, keep);
                for (size_t i = 0; i < count; ++i) {
                    ASSERT_EQ(pixels[i],
                              uint8_t(((100 - keep) * source[i] + keep * before[i]) / 100))
                        << keep << " " << count << " " << misalign << " " << i;
                    ASSERT_EQ(copy[i], before[i]) << keep << " " << count << " " << misalign;
                }
                ASSERT_EQ(pixels[count], before[count]);
                ASSERT_EQ(copy[count], 0xA5);
            }
}

} // namespace
