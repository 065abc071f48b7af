/*
 * Checks the block allocator by size and content: how many bytes a request really gives, that
 * cleared blocks read zero at the probed offsets, and how the two calls differ on failure, one
 * answering null and the other ending the process.
 */
#include "shell/alloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(Alloc, RoundsDownToFourAndAddsFour) {
    // The sanitizer build reports a write past the usable size.
    const struct {
        size_t asked;
        size_t usable;
    } cases[] = {{0, 4}, {3, 4}, {4, 8}, {8192, 8196}};
    for (const auto& c : cases) {
        auto* p = static_cast<uint8_t*>(AllocOrWarn(c.asked, 1));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p[c.usable - 1], 0) << c.asked;
        p[c.usable - 1] = 0xAB;
        FreeBlock(p);
    }
}

TEST(Alloc, LargeClearedBlockIsZeroAndWritable) {
    const size_t size = 64u << 20;
    auto* p = static_cast<uint8_t*>(AllocOrWarn(size, 1));
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[size / 2], 0);
    EXPECT_EQ(p[size + 3], 0);
    std::memset(p + size - 4096, 0x5A, 4096 + 4);
    FreeBlock(p);
    FreeBlock(nullptr);
}

TEST(Alloc, QuietFailureAnswersNull) {
    // Rounded down to SIZE_MAX - 3 and then raised by four, this size would wrap to 0.
    EXPECT_EQ(AllocQuiet(SIZE_MAX - 2, 0), nullptr);
}

TEST(AllocDeathTest, FailureEndsTheProcessWithTheMessage) {
    EXPECT_EXIT(AllocOrWarn(SIZE_MAX - 2, 1), ::testing::ExitedWithCode(1),
                "memory error,please restart you PC!");
}

} // namespace
