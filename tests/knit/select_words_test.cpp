// The masked word copy of stitch footprints: every kernel of this CPU against the plain rule.
#include "knit/select_words.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Lengths around the kernels' steps; the word past the run stays as it was.
TEST(SelectWordsKernels, CopyExactlyTheSelectedWords) {
    int count = 0;
    const SelectWordsKernelInfo* kernels = AvailableSelectWordsKernels(&count);
    ASSERT_GE(count, 1);
    std::vector<uint32_t> src(64), select(64), start(65);
    for (uint32_t i = 0; i < 64; ++i) {
        src[i] = 0x01000000u * i + 0x10203u;
        select[i] = (i * 7 % 5 < 2) ? ~0u : 0u;
        start[i] = 0xFF000000u | i;
    }
    start[64] = 0xDEADBEEFu;
    for (int k = 0; k < count; ++k)
        for (int32_t n : {0, 1, 7, 8, 9, 23, 24, 63, 64}) {
            std::vector<uint32_t> dst = start;
            kernels[k].copy(dst.data(), src.data(), select.data(), n);
            int wrong = 0;
            for (int32_t i = 0; i < 65; ++i)
                wrong += dst[i] != (i < n && select[i] ? src[i] : start[i]);
            EXPECT_EQ(wrong, 0) << kernels[k].name << " count " << n;
        }
}

} // namespace
