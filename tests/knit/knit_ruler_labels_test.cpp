// The knit rulers' labels as the screen shows them: every digit inside the ruler.
#include "../support/window_classes.h"
#include "knit_fixture.h"

#include "drawarea/drawarea_settings.h"
#include "drawarea/rulers.h"
#include "knit/knit_tension.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/test_grab.h"
#include "platform/window.h"

namespace {

constexpr int kThickness = 20;

LRESULT PlainProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

WindowHandle PlainWindow(const char* cls, WindowHandle parent, const Rect& r, uint32_t style) {
    EnsureWindowClass(cls, PlainProc);
    return CreateWindowInRect(cls, style, parent, r);
}

class KnitRulerLabels : public KnitImage {
  protected:
    void SetUp() override {
        SetUiMetrics(1280, 1024);
        UseImage(200, 500);
        g_ZoomLevel = 0;
        g_VisibleRect = {0, 0, g_ImageWidth, g_ImageHeight};
        savedUnit = g_KnitRulerUnit;
        savedGauge = g_KnitGauge;
        g_KnitGauge.stitchesPerInch = 7;
        g_KnitGauge.rowsPerInch = 2;
        g_hBackgroundBrush = CreateSolidBrush(MakeColour(215, 216, 222));
        main = PlainWindow("KnitRulerMain", nullptr, {0, 0, 700, 960}, WS_POPUP | WS_VISIBLE);
        area = PlainWindow("KnitRulerArea", main, {kThickness, kThickness, 600, 940},
                           WS_CHILD | WS_VISIBLE);
        CreateRulers(area);
    }
    void TearDown() override {
        DestroyRulers();
        DestroyWindow(main);
        DeleteObject(g_hBackgroundBrush);
        g_hBackgroundBrush = nullptr;
        g_KnitRulerUnit = savedUnit;
        g_KnitGauge = savedGauge;
        SetUiMetrics(1024, 768);
        KnitImage::TearDown();
    }
    WindowHandle main = nullptr, area = nullptr;
    int32_t savedUnit = 0;
    KnitTension savedGauge{};
};

// A label wider than the room left of its right end runs off the ruler's outer edge: there
// its first digit is cut away ("00" for 100). The outer column holds no tick, so a dark
// pixel there is a cut label.
TEST_F(KnitRulerLabels, ThreeDigitLabelsOfTheVerticalRulerShowWhole) {
    struct Case {
        int32_t unit;
        int32_t firstLabelAbove; // a label of at least this is shown
    };
    for (Case c : {Case{3, 100}, Case{1, 100}}) {
        g_KnitRulerUnit = c.unit;
        std::vector<RulerMark> marks = VerticalRulerMarks(940 - kThickness);
        bool threeDigits = false;
        for (const RulerMark& m : marks)
            threeDigits |= m.label >= c.firstLabelAbove;
        ASSERT_TRUE(threeDigits) << c.unit;
        InvalidateRect(g_hVerticalRuler, nullptr, false);
        UpdateWindow(g_hVerticalRuler);
        TestPixels shown;
        ASSERT_TRUE(TestGrabClient(g_hVerticalRuler, &shown));
        int cut = 0;
        for (int y = 0; y < shown.height; ++y)
            if (ColourGreen(shown.At(0, y)) < 128) ++cut;
        EXPECT_EQ(cut, 0) << "unit " << c.unit;
    }
}

} // namespace
