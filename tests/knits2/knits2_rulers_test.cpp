// Knit S2's rulers: ticks on the cells' edges, lengths through the gauge, HandKnit numbering.
#include "knits2_fixture.h"

#include "drawarea/drawarea_settings.h"
#include "drawarea/rulers.h"

#include <algorithm>

namespace {

class KnitS2RulerTest : public KnitS2Image {
  protected:
    void SetUp() override {
        UseImage(1000, 1000);
        savedUnit = g_KnitRulerUnit;
        savedHandKnit = g_RulerHandKnit;
    }
    void TearDown() override {
        g_KnitRulerUnit = savedUnit;
        g_RulerHandKnit = savedHandKnit;
        KnitS2Image::TearDown();
    }
    static const RulerMark* At(const std::vector<RulerMark>& marks, int32_t position) {
        auto it = std::find_if(marks.begin(), marks.end(),
                               [&](const RulerMark& m) { return m.position == position; });
        return it == marks.end() ? nullptr : &*it;
    }
    static std::vector<int32_t> Labels(const std::vector<RulerMark>& marks) {
        std::vector<int32_t> out;
        for (const RulerMark& m : marks)
            if (m.label >= 0) out.push_back(m.label);
        return out;
    }
    int32_t savedUnit = 0, savedHandKnit = 0;
};

TEST_F(KnitS2RulerTest, StitchAndRowRulersTickOnCellEdgesAtLevelFive) {
    View(5, 0, 0);
    g_KnitRulerUnit = 3;
    g_RulerHandKnit = 1;
    std::vector<RulerMark> h = HorizontalRulerMarks(480);
    struct Tick {
        int32_t position, length, label;
    } ticks[] = {{0, 12, 0}, {24, 4, -1}, {120, 8, -1}, {216, 4, -1}, {240, 12, 10}};
    for (const Tick& t : ticks) {
        const RulerMark* m = At(h, t.position);
        ASSERT_NE(m, nullptr) << t.position;
        EXPECT_EQ(m->length, t.length) << t.position;
        EXPECT_EQ(m->label, t.label) << t.position;
    }
    EXPECT_EQ(At(h, 23), nullptr);
    // Numbered from the image's centre: 500 at stitch 0, 0 under stitch 500.
    g_RulerHandKnit = 0;
    EXPECT_EQ(Labels(HorizontalRulerMarks(480)), (std::vector<int32_t>{500, 490, 480}));
    View(5, 0, 480);
    EXPECT_EQ(At(HorizontalRulerMarks(960), 480)->label, 0);
    EXPECT_EQ(At(HorizontalRulerMarks(960), 720)->label, 10);
    // The tick of the view's first stitch is at pixel 0.
    View(5, 0, 103);
    EXPECT_NE(At(HorizontalRulerMarks(480), 0), nullptr);

    View(5, 0, 0);
    std::vector<RulerMark> v = VerticalRulerMarks(320);
    EXPECT_EQ(At(v, 0)->label, 1000);
    EXPECT_EQ(At(v, 16)->length, 4);
    EXPECT_EQ(At(v, 160)->label, 990);
}

TEST_F(KnitS2RulerTest, LabelIntervalsAndLengthTicksFollowTheCellSize) {
    g_KnitRulerUnit = 3;
    View(-1, 50, 0); // cells 6 x 4
    // Rows: u = 4 gives n = 5, which every group's count of ten meets.
    std::vector<int32_t> rows = Labels(VerticalRulerMarks(400));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], 1000);
    EXPECT_EQ(rows[1], 990);
    // Centimetres: 1.89 pixels a millimetre: no millimetre ticks, the half centimetre, and a
    // label at every centimetre.
    g_KnitRulerUnit = 1;
    std::vector<RulerMark> cm = HorizontalRulerMarks(600);
    double mm = 8.0 * 6 / 25.4;
    EXPECT_EQ(At(cm, int32_t(mm)), nullptr);
    EXPECT_EQ(At(cm, int32_t(5 * mm))->length, 8);
    EXPECT_EQ(At(cm, int32_t(10 * mm))->label, 1);
    // Inches: 3.0 pixels a sixteenth, so the sixteenths are drawn.
    g_KnitRulerUnit = 2;
    std::vector<RulerMark> in = HorizontalRulerMarks(600);
    EXPECT_EQ(At(in, 3)->length, 3);
    EXPECT_EQ(At(in, 6)->length, 6);
    EXPECT_EQ(At(in, 24)->length, 9);
    EXPECT_EQ(At(in, 48)->label, 1);
    // Level 1 of Knit S2 labels by the spacing too (no fixed 20).
    g_KnitRulerUnit = 3;
    View(1, 0, 0);
    int32_t u = g_KnitS2CellWidths[5];
    int32_t a = int32_t(-30.0 / u) / 10;
    int32_t n = a == 0 ? 1 : ((6 - a) / 5) * 5;
    EXPECT_EQ(At(HorizontalRulerMarks(600), 10 * n * u)->label, 10 * n);
}

TEST_F(KnitS2RulerTest, FitAndSmallPercentViewsLabelEveryFiftiethStitch) {
    g_KnitRulerUnit = 3;
    g_RulerHandKnit = 1;
    g_FitViewWidth = g_FitViewHeight = 300;
    for (int32_t percent : {0, 40}) {
        View(percent ? -1 : 0, percent, 0);
        for (int32_t label : Labels(HorizontalRulerMarks(300)))
            EXPECT_EQ(label % 50, 0) << label;
        EXPECT_FALSE(Labels(HorizontalRulerMarks(300)).empty());
    }
    // Levels outside -1 to 5 draw nothing.
    g_ZoomLevel = 7;
    EXPECT_TRUE(HorizontalRulerMarks(300).empty());
}

} // namespace
