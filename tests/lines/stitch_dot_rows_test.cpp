#include "lines/line_settings.h"
#include "lines/stitch_dotted.h"
#include "lines/stitch_row_bits.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct MarkedRun {
    int32_t y, left, right;
    bool operator==(const MarkedRun&) const = default;
};

struct Band {
    int32_t top, bottom, left, right;
};

// The runs a track's dots leave in the band, marked along its rows or point by point.
std::vector<MarkedRun> TrackDotRuns(const Band& band, const std::vector<uint8_t>& shows, Point a,
                                    Point b, double length, int64_t first, int64_t last,
                                    const DotBarShape& shape, int alongRows) {
    RowBits bits;
    BeginRowBits(&bits, band.top, band.bottom, band.left, band.right);
    StitchMarkTrackDots(&bits, shows.data(), a, b, length, first, last, shape, alongRows);
    std::vector<MarkedRun> runs;
    TakeRowBitsRuns(&bits, [&](int32_t y, int32_t l, int32_t r) { runs.push_back({y, l, r}); });
    return runs;
}

DotBarShape ShapeOf(std::initializer_list<std::array<int32_t, 3>> rows) {
    DotBarShape s = {};
    s.usable = 1;
    for (const auto& [row, left, right] : rows) {
        s.row[s.rows] = row, s.left[s.rows] = left, s.right[s.rows] = right;
        ++s.rows;
    }
    return s;
}

} // namespace

// A track that keeps to its rows is marked a row of dashes at a time, with each row's columns
// laid as one pattern: rising, falling, level and leftward tracks, tracks long enough to cross
// the walk's restarts, ones whose rows are as short as the row walk takes, steps on halves of a
// column or a row (there the dash walk decides), shapes up to one as wide as a word, bands that
// cut the track on every side and rows hidden here and there must leave the runs of the dots
// marked point by point.
TEST(StitchDotRows, MarkingAlongRowsLeavesThePointByPointRuns) {
    struct Track {
        Point a, b;
        double length; // 0: the track's own
    };
    // Step 420 of the last two tracks lands on a half of a column; it is a dash at every skip.
    const double onHalf = 1000.0 * 420 / 420.5;
    const Track tracks[] = {
        {{10, 40}, {1210, 90}, 0},     {{1210, 95}, {10, 30}, 0},   {{-40, 60}, {900, 60}, 0},
        {{900, 61}, {-40, 61}, 0},     {{7, 30}, {807, 130}, 0},    {{807, 30}, {7, 129}, 0},
        {{5, 20}, {605, 170}, 0},      {{20, 100}, {520, 400}, 0},  {{-300, 10}, {1500, 130}, 0},
        {{0, 50}, {1000, 53}, 1000},   {{0, 80}, {1000, 77}, 1000}, {{3, 44}, {1003, 51}, onHalf},
        {{1003, 70}, {3, 66}, onHalf},
    };
    const Band bands[] = {{0, 200, 0, 1300}, {45, 75, 100, 700}, {-20, 260, -100, 1400}};
    const DotBarShape shapes[] = {ShapeOf({{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}),
                                  ShapeOf({{-1, 0, 0}, {0, -1, 1}, {1, 0, 0}}),
                                  ShapeOf({{-2, -3, 4}, {0, -5, 5}, {3, 0, 9}}),
                                  ShapeOf({{0, -30, 33}, {1, 0, 0}}), ShapeOf({{0, -40, 40}})};
    std::mt19937 random(3);
    g_StitchLength = 1;
    for (int32_t skip : {1, 2, 6}) {
        ASSERT_EQ(420 % (skip + 1), 0);
        g_SkipLength = skip;
        for (const Track& t : tracks) {
            int64_t dx = int64_t(t.b.x) - t.a.x, dy = int64_t(t.b.y) - t.a.y;
            double length = t.length ? t.length : std::sqrt(double(dx * dx + dy * dy));
            auto last = int64_t(length / (skip + 1));
            if (double((skip + 1) * last) >= length) --last;
            for (const Band& band : bands) {
                auto rows = size_t(band.bottom - band.top + 1);
                for (int hidden = 0; hidden < 3; ++hidden) {
                    std::vector<uint8_t> shows(rows, 1);
                    for (size_t y = 0; y < rows; ++y)
                        if (hidden == 1 ? y % 4 != 1 : hidden == 2 && random() % 3 == 0)
                            shows[y] = 0;
                    for (const DotBarShape& shape : shapes) {
                        int64_t first = hidden == 2 ? int64_t(random() % 40) : 0;
                        SCOPED_TRACE(testing::Message()
                                     << "track from " << t.a.x << "," << t.a.y << " to " << t.b.x
                                     << "," << t.b.y << ", skip " << skip << ", band at "
                                     << band.left << "," << band.top << ", hidden " << hidden
                                     << ", shape of " << shape.rows << " rows");
                        EXPECT_EQ(
                            TrackDotRuns(band, shows, t.a, t.b, length, first, last, shape, 1),
                            TrackDotRuns(band, shows, t.a, t.b, length, first, last, shape, 0));
                    }
                }
            }
        }
    }
    g_StitchLength = 6, g_SkipLength = 4;
}
