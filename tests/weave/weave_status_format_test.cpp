// WeaveStatus's texts by unit and the yarns a typed width stands for.
#include "weave/weave_status.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(WeaveStatusFormat, LengthsByUnit) {
    struct Case {
        int32_t unit;
        double yarns, density;
        const char* text;
    } cases[] = {
        {1, 800, 80, "25.4000"}, {2, 800, 80, "10.0000"}, {3, 10.5, 80, "11"},
        {3, 10.49, 80, "10"},    {3, 0, 80, "0"},         {3, 1e12, 80, "1000000000000"},
    };
    for (const Case& c : cases) {
        char text[64];
        FormatWeaveLength(c.unit, c.yarns, c.density, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.unit << " " << c.yarns;
    }
}

TEST(WeaveStatusFormat, TypedWidthsTurnIntoYarnsByUnit) {
    EXPECT_NEAR(TypedWidthToYarns("2.54", 1, 40), 40, 1e-9);
    EXPECT_NEAR(TypedWidthToYarns("2.54", 1, 80), 80, 1e-9);
    EXPECT_EQ(TypedWidthToYarns("0.5", 2, 80), 40);
    EXPECT_EQ(TypedWidthToYarns("12 yarns", 3, 80), 12);
    EXPECT_EQ(TypedWidthToYarns("abc", 3, 80), 0);
    EXPECT_TRUE(std::isinf(TypedWidthToYarns("1e999", 3, 80)));
    // What the weft edit shows, typed back, is the band again: the weft density both ways.
    char shown[64];
    FormatWeaveLength(1, 40, 37, shown, sizeof shown);
    EXPECT_NEAR(TypedWidthToYarns(shown, 1, 37), 40, 1e-3);
}

} // namespace
