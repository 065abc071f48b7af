// RGB and CMYK through the profiles the build copies into the program folder.
#include "colour/colour_convert.h"
#include "shell/user_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Tests conversion with the built profiles, with a folder that has none, and the integer
// arithmetic of the CMYK levers. The program folder is shared state, so each fixture test sets it
// first and looks the profile paths up second, which also undoes the folder the missing-profile
// test leaves set. The lever test needs neither.
struct ConvertTest : ::testing::Test {
    void SetUp() override {
        SetProgramDir(ATELIER_BIN_DIR);
        GetIccProfilePaths();
    }
};

} // namespace

TEST_F(ConvertTest, ASecondRoundTripStaysClose) {
    const int colours[][3] = {{255, 255, 255}, {0, 0, 0},    {200, 30, 40},
                              {10, 120, 220},  {90, 90, 90}, {250, 240, 10}};
    for (const auto& rgb : colours) {
        SCOPED_TRACE(testing::Message() << rgb[0] << "," << rgb[1] << "," << rgb[2]);
        int32_t c, m, y, k, once[3], twice[3];
        ASSERT_TRUE(RgbToCmyk(rgb[0], rgb[1], rgb[2], &c, &m, &y, &k));
        ASSERT_TRUE(CmykToRgb(c, m, y, k, &once[0], &once[1], &once[2]));
        // Starts from the first trip's result, since that trip may already shift a colour ink
        // cannot reproduce; only the further drift is held to 9.
        ASSERT_TRUE(RgbToCmyk(once[0], once[1], once[2], &c, &m, &y, &k));
        ASSERT_TRUE(CmykToRgb(c, m, y, k, &twice[0], &twice[1], &twice[2]));
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(std::abs(twice[i] - once[i]), 9) << "channel " << i;
    }
    int32_t c, m, y, k;
    RgbToCmyk(0, 0, 0, &c, &m, &y, &k);
    EXPECT_GT(k, 128); // black is mostly black ink
    RgbToCmyk(255, 255, 255, &c, &m, &y, &k);
    EXPECT_LT(c + m + y + k, 8); // white is paper
}

TEST_F(ConvertTest, MissingProfileAnswersZeroWithZeroOutputs) {
    char name[] = "/tmp/atelier-noprofiles-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    SetProgramDir(name);
    GetIccProfilePaths();
    int32_t c = 1, m = 1, y = 1, k = 1, r = 1, g = 1, b = 1;
    EXPECT_EQ(RgbToCmyk(10, 20, 30, &c, &m, &y, &k), 0);
    // The outputs began at 1, so zero here shows that the failed call wrote all four.
    EXPECT_EQ(c | m | y | k, 0);
    EXPECT_EQ(CmykToRgb(10, 20, 30, 40, &r, &g, &b), 0);
    EXPECT_EQ(r | g | b, 0);
    rmdir(name);
}

TEST(CmykLeverArithmetic, PositionByteAndPercentLoseAtMostOneUnit) {
    // Positions run against the ink: position 1 is 99%, 252.45 cut to 252, which reads back as 98%
    // and so as position 2.
    EXPECT_EQ(LeverPosToCmykByte(1), 252);
    EXPECT_EQ(CmykByteToPercent(252), 98);
    EXPECT_EQ(CmykByteToLeverPos(252), 2);
    EXPECT_EQ(CmykByteToLeverPos(0), 100);
    EXPECT_EQ(CmykByteToLeverPos(255), 0);
    EXPECT_EQ(CmykPercentToByte(100), 255);
}
