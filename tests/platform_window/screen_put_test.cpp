// What the toolkit shows of a window (its backing store) after drawing outside WM_PAINT: the
// drawn rectangles of each surface, never over a window stacked above.
#include "fixture.h"
#include "screen_put.h"
#include "surface_widget.h"

#include "platform/draw.h"
#include "platform/paint.h"

#include <QBackingStore>
#include <QWidget>
#include <QWindow>

namespace {

using ScreenPutTest = WindowTest;

QWidget* WidgetOf(WindowHandle w) {
    return w->surfaceWidget;
}

QImage ShownImage(WindowHandle w) {
    QBackingStore* store = WidgetOf(w)->window()->backingStore();
    store->beginPaint(QRegion());
    QImage copy = static_cast<QImage*>(store->paintDevice())->convertToFormat(QImage::Format_RGB32);
    store->endPaint();
    return copy;
}

// Counts the pixels of w's uncovered area that the screen shows otherwise than its surface.
int MismatchesOf(WindowHandle w, const QImage& shown) {
    QPoint at = WidgetOf(w)->mapTo(WidgetOf(w)->window(), QPoint(0, 0));
    int wrong = 0;
    for (const QRect& r : UncoveredRegion(w->surfaceWidget))
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                wrong += shown.pixel(x + at.x(), y + at.y()) != w->surface.image.pixel(x, y);
    return wrong;
}

void DrawSmallRects(WindowHandle w) {
    DcHandle dc = GetWindowDc(w);
    for (int i = 0; i < 12; ++i) {
        BrushHandle brush = CreateSolidBrush(MakeColour(20 * i, 255 - 9 * i, 7 * i));
        FillRect(dc, {i * 13 + 1, i * 5 + 3, i * 13 + 12, i * 5 + 40}, brush);
        DeleteObject(brush);
    }
    ReleaseWindowDc(w, dc);
}

TEST_F(ScreenPutTest, DrawnRectanglesReachTheScreenAsDrawnAndNeverOverWindowsAbove) {
    // The first child created is stacked on top.
    WindowHandle upper = MakeChild(top, 1, 120, 60, 150, 100); // over lower's right part
    WindowHandle lower = MakeChild(top, 2, 20, 30, 200, 120);
    Settle();
    ASSERT_TRUE(WidgetOf(top)->window()->windowHandle()->isExposed());
    EXPECT_EQ(UncoveredRegion(lower->surfaceWidget),
              QRegion(0, 0, 200, 120) - QRegion(100, 30, 150, 100));
    EXPECT_EQ(UncoveredRegion(upper->surfaceWidget), QRegion(0, 0, 150, 100));
    QWidget* upperWidget = WidgetOf(upper);
    QRect upperArea(upperWidget->mapTo(upperWidget->window(), QPoint(0, 0)), upperWidget->size());
    QImage before = ShownImage(upper).copy(upperArea);

    for (WindowHandle w : {lower, top, upper}) {
        DrawSmallRects(w);
        Message m;
        PeekMessage(&m, nullptr, 0, 0, false);
        QImage shown = ShownImage(w);
        EXPECT_EQ(MismatchesOf(lower, shown), 0);
        EXPECT_EQ(MismatchesOf(upper, shown), 0);
        EXPECT_EQ(MismatchesOf(top, shown), 0);
        if (w != upper) {
            EXPECT_EQ(shown.copy(upperArea), before) << "drawn over upper";
        }
    }
}

} // namespace
