// The float and colour check's scan: which rows break the colour limit or the float limit.
#include "stitch_fixture.h"

#include "knit/knit_checks.h"
#include "knit/knit_settings.h"

#include <string>

namespace {

struct CheckScan : StitchImage {
    void SetUp() override {
        StitchImage::SetUp();
        FillFloatColourCheckSubCommands(FloatColourCheckSubCommands);
        g_FrameRect = {0, 0, 20, 16};
        g_CheckRowMarks = marks;
        g_MaxNumberOfColours = 2;
        g_MaxFloatNumber = 5;
    }
    void TearDown() override {
        g_CheckRowMarks = nullptr;
        StitchImage::TearDown();
    }
    // Row y of the frame from letters: each letter a colour, '.' white.
    void Row(int32_t y, const std::string& letters) {
        g_FrameRect.right = int32_t(letters.size());
        for (int32_t x = 0; x < int32_t(letters.size()); ++x)
            SetPixel(x, y,
                     letters[size_t(x)] == '.' ? 0xFFFFFF
                                               : uint32_t(letters[size_t(x)]) * 0x10101u);
    }
    int Marked(bool colourKind, int32_t rows) {
        FloatColourCheckSubCommands[1].state = colourKind;
        FloatColourCheckSubCommands[2].state = !colourKind;
        std::fill(marks, marks + 16, 0);
        g_FrameRect.bottom = rows;
        ScanCheckRows();
        return marks[0];
    }
    int32_t marks[16] = {};
};

TEST_F(CheckScan, ColourAndFloatLimitsMarkRows) {
    struct Case {
        const char* row;
        bool colourKind;
        int marked;
    } cases[] = {
        {"AABC", true, 1},     {"ABAB", true, 0},      {"ABBBBBBA", false, 1},
        {"ABBBBBA", false, 0}, {"BBBBBBBA", false, 0}, {"ABBBBBBBBBBBBA", true, 0},
        {"AxyzwvA", false, 0}, {"AxyzwvuA", false, 1},
    };
    for (const Case& c : cases) {
        Row(0, c.row);
        EXPECT_EQ(Marked(c.colourKind, 1), c.marked) << c.row;
    }
}

TEST_F(CheckScan, MarksFallOnTheRowsThatBreakTheLimit) {
    for (int32_t y = 0; y < 10; ++y)
        Row(y, y == 2 || y == 7 ? "ABCA" : "ABAB");
    Marked(true, 10);
    for (int32_t y = 0; y < 10; ++y)
        EXPECT_EQ(marks[y], y == 2 || y == 7) << y;
}

} // namespace
