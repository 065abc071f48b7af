// The float and colour check's scan: which rows break the colour limit or the float limit.
#include "stitch_fixture.h"

#include "knit/knit_checks.h"
#include "knit/knit_settings.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Fixture for the scan's row marks. The scan takes its input from globals: the frame, the two
// limits, the states of sub-commands 1 and 2, and g_CheckRowMarks, which points at the marks array
// here. Row sets the frame's width and Marked its height, so a case covers just the pixels it
// drew.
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
        // The global points into this fixture object, so it is cleared before the object goes
        // away.
        g_CheckRowMarks = nullptr;
        StitchImage::TearDown();
    }
    // Row y of the frame from letters: each letter a colour, '.' white.
    void Row(int32_t y, const std::string& letters) {
        g_FrameRect.right = int32_t(letters.size());
        // A letter times 0x10101 repeats its code in all three bytes: 'A' is 0x41 and gives
        // 0x414141. Different letters thus give different colours, whatever the byte order.
        for (int32_t x = 0; x < int32_t(letters.size()); ++x)
            SetPixel(x, y,
                     letters[size_t(x)] == '.' ? 0xFFFFFF
                                               : uint32_t(letters[size_t(x)]) * 0x10101u);
    }
    // Turns on exactly one of the two checks and scans rows 0 to rows - 1. It returns row 0's mark
    // alone; a test of several rows reads marks itself.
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

// The float limit of 5 counts the columns between two uses of a colour. In ABBBBBBA six columns
// part the two A's, so the row is marked; ABBBBBA has five and passes. BBBBBBBA passes because its
// A never comes back.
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

// The walk as written: each colour's earlier columns searched back from every pixel.
bool PlainRowFails(const std::vector<uint32_t>& row, bool colourKind, int32_t limit) {
    std::vector<uint32_t> distinct;
    for (size_t x = 0; x < row.size(); ++x) {
        if (colourKind) {
            if (std::find(distinct.begin(), distinct.end(), row[x]) == distinct.end())
                distinct.push_back(row[x]);
            if (int32_t(distinct.size()) > limit) return true;
            continue;
        }
        // The countdown suits an unsigned index: it starts at x - 1 and does not run at all for x
        // = 0. The search stops at the nearest earlier use, as a float is measured from there.
        for (size_t a = x; a-- > 0;)
            if (row[a] == row[x]) {
                if (int32_t(x - a - 1) > limit) return true;
                break;
            }
    }
    return false;
}

// Many rows of a few colours drawn from the whole colour range: colours that share slots,
// repeats near and far, and slots left over from earlier rows.
TEST_F(CheckScan, MarksEqualThePlainWalkOnRandomRows) {
    constexpr int32_t kWidth = 300, kRows = 40;
    FreeStitchTable();
    FreeKnitPlanes();
    FreeImageBuffers();
    UseImage(kWidth, kRows);
    std::vector<int32_t> rowMarks(kRows);
    // This image has 40 rows and the fixture's array only 16 marks, so the scan writes to a larger
    // one.
    g_CheckRowMarks = rowMarks.data();
    std::mt19937 random(5);
    std::vector<std::vector<uint32_t>> rows(kRows, std::vector<uint32_t>(kWidth));
    for (int32_t y = 0; y < kRows; ++y) {
        // The palette grows from 2 colours in row 0 to 119 in row 39, so that rows fall on both
        // sides of the limits.
        std::vector<uint32_t> palette(size_t(2 + y * 3));
        for (uint32_t& c : palette)
            c = random() & 0xFFFFFF;
        for (int32_t x = 0; x < kWidth; ++x) {
            rows[size_t(y)][size_t(x)] = palette[random() % palette.size()];
            SetPixel(x, y, rows[size_t(y)][size_t(x)]);
        }
    }
    g_FrameRect = {0, 0, kWidth, kRows};
    for (bool colourKind : {false, true})
        for (int32_t limit : {1, 5, 20, 60}) {
            (colourKind ? g_MaxNumberOfColours : g_MaxFloatNumber) = limit;
            FloatColourCheckSubCommands[1].state = colourKind;
            FloatColourCheckSubCommands[2].state = !colourKind;
            std::fill(rowMarks.begin(), rowMarks.end(), 0);
            ScanCheckRows();
            for (int32_t y = 0; y < kRows; ++y)
                EXPECT_EQ(rowMarks[size_t(y)], PlainRowFails(rows[size_t(y)], colourKind, limit))
                    << "row " << y << " limit " << limit << (colourKind ? " colours" : " floats");
        }
    // rowMarks ends with this test, so the global goes back to the fixture's array.
    g_CheckRowMarks = marks;
}

} // namespace
