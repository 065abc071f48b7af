// The cache-bypassing copy lands every byte as memcpy does, whatever the length and the
// alignment of either end, and touches nothing beyond the run.
#include "drawarea/stream_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(CopyBypassingCaches, EqualsMemcpyAtEveryAlignment) {
    std::vector<uint8_t> from(20000);
    for (size_t i = 0; i < from.size(); ++i)
        from[i] = uint8_t(i * 7 + i / 251);
    for (size_t bytes : {size_t(0), size_t(3), size_t(4095), size_t(4096), size_t(9001)}) {
        for (size_t toOffset = 0; toOffset < 17; toOffset += 5) {
            for (size_t fromOffset = 0; fromOffset < 3; ++fromOffset) {
                std::vector<uint8_t> to(bytes + 64, 0xEE);
                CopyBypassingCaches(to.data() + toOffset, from.data() + fromOffset, bytes);
                std::vector<uint8_t> expected(bytes + 64, 0xEE);
                std::copy_n(from.begin() + fromOffset, bytes, expected.begin() + toOffset);
                EXPECT_EQ(to, expected) << bytes << " " << toOffset << " " << fromOffset;
            }
        }
    }
}
