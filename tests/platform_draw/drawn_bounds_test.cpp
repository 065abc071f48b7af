#include "dc_internal.h"
#include "platform/draw.h"
#include "platform/loop.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A surface that records each report of drawn pixels, as a window surface schedules its
// toolkit update from them.
struct ReportingSurface {
    Surface surface;
    std::vector<QRect> reports;
    ReportingSurface() {
        surface.image = QImage(200, 100, QImage::Format_RGB32);
        surface.image.fill(0xFFFFFFFFu);
        surface.owner = this;
        surface.onDrawn = [](void* owner, const QRect& area) {
            static_cast<ReportingSurface*>(owner)->reports.push_back(area);
        };
    }
};

void DrawMany(DcHandle dc) {
    BrushHandle brush = CreateSolidBrush(MakeColour(200, 10, 10));
    for (int i = 0; i < 40; ++i) {
        FillRect(dc, {i * 4, i, i * 4 + 3, i + 2}, brush);
        SetPixelColour(dc, 150 + i, 90, MakeColour(0, 0, 255));
    }
    MoveTo(dc, 10, 80, nullptr);
    LineTo(dc, 60, 80);
    DeleteObject(brush);
}

// Many small draws become one toolkit update of their bounds: when the context is released,
// or when the toolkit next runs while it stays open.
TEST(DrawnBounds, ManySmallDrawsReportOnceOnReleaseOrAtTheNextFetch) {
    const QRect bounds(QPoint(0, 0), QPoint(189, 90));
    {
        ReportingSurface s;
        DcHandle dc = CreateSurfaceDc(&s.surface, nullptr);
        DrawMany(dc);
        EXPECT_TRUE(s.reports.empty());
        DestroySurfaceDc(dc);
        ASSERT_EQ(s.reports.size(), 1u);
        EXPECT_EQ(s.reports[0], bounds);
    }
    {
        ReportingSurface s;
        DcHandle dc = CreateSurfaceDc(&s.surface, nullptr);
        DrawMany(dc);
        Message m;
        PeekMessage(&m, nullptr, 0, 0, false);
        ASSERT_EQ(s.reports.size(), 1u);
        EXPECT_EQ(s.reports[0], bounds);
        SetPixelColour(dc, 5, 5, 0);
        DestroySurfaceDc(dc);
        ASSERT_EQ(s.reports.size(), 2u);
        EXPECT_EQ(s.reports[1], QRect(5, 5, 1, 1));
    }
}

} // namespace
