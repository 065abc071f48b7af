#include "blit_bgr_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t Expected(const uint8_t* p) {
    return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Every kernel of this CPU, at odd widths and source and target columns that fall off every
// alignment, cached and streaming: each word as the byte order says, nothing outside touched.
TEST(BgrRowKernels, AgreeOnOddWidthsAndUnalignedColumns) {
    constexpr uint32_t kGuard = 0x5A5A5A5Au;
    const int widths[] = {1, 2, 3, 7, 11, 15, 16, 17, 31, 33, 35, 47, 63, 65, 101, 1283};
    std::vector<uint8_t> source(3 * 1300 + 64);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i * 29 + (i >> 7));
    int count = 0;
    const BgrRowKernelInfo* kernels = AvailableBgrRowKernels(&count);
    ASSERT_GE(count, 1);
    for (int k = 0; k < count; ++k) {
        for (int width : widths) {
            for (int column = 0; column < 17; column += 3) {
                for (bool stream : {false, true}) {
                    // The source ends exactly at the row's last pixel.
                    std::vector<uint8_t> row(source.begin() + column,
                                             source.begin() + column + 3 * width);
                    std::vector<uint32_t> target(size_t(width) + 40, kGuard);
                    uint32_t* dst = target.data() + 16 + column % 16;
                    kernels[k].convert(row.data(), dst, width, stream);
                    StoreFence();
                    int wrong = 0;
                    for (int x = 0; x < width; ++x)
                        wrong += dst[x] != Expected(row.data() + 3 * x);
                    EXPECT_EQ(wrong, 0) << kernels[k].name << " width " << width << " column "
                                        << column << (stream ? " streaming" : "");
                    EXPECT_EQ(dst[-1], kGuard) << kernels[k].name;
                    EXPECT_EQ(dst[width], kGuard) << kernels[k].name;
                }
            }
        }
    }
}

} // namespace
