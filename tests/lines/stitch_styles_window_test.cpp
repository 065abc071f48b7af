#include "../tools/tools_window_fixture.h"

#include "drawarea/image_buffers.h"
#include "lines/line_settings.h"
#include "lines/stitch_styles.h"
#include "lines/stitch_tool.h"
#include "lines/stitch_zigzag.h"
#include "shell/ui_metrics.h"
#include "tools/curve_strokes.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/paint.h"

#include <vector>

namespace {

class StitchStyleWindow : public ToolWindowTest {
  protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        g_ZigZagSegmentWidth = 9, g_ZigZagSegmentHeight = 12;
        ASSERT_NE(AllocShapeSpans(), nullptr);
    }
    void TearDown() override {
        FreeShapeSpans();
        g_StitchStyle = 0;
        g_DrawCurveEPState = 0;
        g_ZigZagSegmentWidth = 5, g_ZigZagSegmentHeight = 5;
        ToolWindowTest::TearDown();
    }
    // The client area as 32-bit pixels, top row first.
    static std::vector<uint8_t> WindowPixels() {
        Rect client;
        GetClientRect(g_hDrawArea, &client);
        uint8_t* bits = nullptr;
        BitmapHandle copy = CreateDibSection(client.right, -client.bottom, 32, &bits);
        DcHandle dc = GetWindowDc(g_hDrawArea);
        DcHandle memory = CreateMemoryDc(dc);
        GdiHandle previous = SelectObject(memory, copy);
        BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        std::vector<uint8_t> pixels(bits, bits + size_t(client.right) * client.bottom * 4);
        SelectObject(memory, previous);
        DeleteDc(memory);
        ReleaseWindowDc(g_hDrawArea, dc);
        DeleteObject(copy);
        return pixels;
    }
    static std::vector<uint8_t> BackBufferPixels() {
        Rect client;
        GetClientRect(g_hDrawArea, &client);
        DcHandle dc = GetWindowDc(g_hDrawArea);
        DcHandle memory = CreateMemoryDc(dc);
        GdiHandle previous = SelectObject(memory, g_hBackBuffer);
        uint8_t* bits = nullptr;
        BitmapHandle copy = CreateDibSection(client.right, -client.bottom, 32, &bits);
        DcHandle target = CreateMemoryDc(dc);
        GdiHandle previousTarget = SelectObject(target, copy);
        BitBlt(target, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        std::vector<uint8_t> pixels(bits, bits + size_t(client.right) * client.bottom * 4);
        SelectObject(target, previousTarget);
        DeleteDc(target);
        SelectObject(memory, previous);
        DeleteDc(memory);
        ReleaseWindowDc(g_hDrawArea, dc);
        DeleteObject(copy);
        return pixels;
    }
    static bool IsCurrentColour(const std::vector<uint8_t>& pixels, size_t i) {
        return pixels[i] == 10 && pixels[i + 1] == 200 && pixels[i + 2] == 30;
    }
    void StartTopStitch() {
        SendMessage(main, WM_COMMAND, 50037, 0);
        DispatchPendingMessages(1000);
        ASSERT_EQ(g_ToolProc, DotlineProc);
    }
};

// A line that starts left of the image and whose band runs past its bottom edge.
constexpr Point kFrom = {-15, 290}, kTo = {385, 60};

TEST_F(StitchStyleWindow, EveryStyleErasesItsPreviewAndCommitsWhatItShowed) {
    for (int32_t style = 1; style < kStitchStyleCount; ++style) {
        for (int32_t width : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "style " << style << ", pen width " << width);
            g_StitchStyle = style, g_PenWidth = width;
            std::vector<uint8_t> image = ImageCopy(), back = BackBufferPixels();
            ASSERT_EQ(WindowPixels(), back);
            PreviewStitchLine(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            std::vector<uint8_t> shown = WindowPixels();
            EXPECT_NE(shown, back);
            EXPECT_EQ(ImageCopy(), image) << "the preview leaves the image alone";
            EraseStitchLinePreview(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            EXPECT_EQ(WindowPixels(), back);

            TakeUndoSnapshot(1);
            CommitStitchLine(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            std::vector<uint8_t> committed = WindowPixels();
            size_t uncovered = 0;
            for (size_t i = 0; i < shown.size(); i += 4)
                uncovered += shown[i] != back[i] && !IsCurrentColour(committed, i);
            EXPECT_EQ(uncovered, 0u);
            EXPECT_EQ(committed, BackBufferPixels()) << "the commit redrew what it painted";
            SendMessage(main, UM_UNDO, 0, 0);
            DispatchPendingMessages(1000);
            EXPECT_EQ(ImageCopy(), image);
        }
    }
}

TEST_F(StitchStyleWindow, AtFitAndMagnifiedEveryStyleErasesItsPreview) {
    for (int32_t level : {0, 3}) {
        g_ZoomLevel = level;
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(120, 150)); // on the line
        DispatchPendingMessages(1000);
        for (int32_t style = 1; style < kStitchStyleCount; ++style) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", style " << style);
            g_StitchStyle = style, g_PenWidth = 3;
            std::vector<uint8_t> back = BackBufferPixels();
            PreviewStitchLine(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            EXPECT_NE(WindowPixels(), back);
            EraseStitchLinePreview(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            EXPECT_EQ(WindowPixels(), back);
        }
    }
}

TEST_F(StitchStyleWindow, DragEndPointSwapsTheLastTwoPointsOfEveryLoopCurve) {
    g_StitchStyle = 2, g_PenWidth = 1;
    std::vector<uint8_t> image = ImageCopy();
    TakeUndoSnapshot(1);
    g_DrawCurveEPState = 1;
    CommitStitchLine(g_hDrawArea, 40, 100, 200, 100, g_ShapeSpans);
    std::vector<uint8_t> swapped = ImageCopy();
    SendMessage(main, UM_UNDO, 0, 0);
    ASSERT_EQ(ImageCopy(), image);

    g_DrawCurveEPState = 0;
    TakeUndoSnapshot(1);
    std::vector<StitchPiece> pieces;
    RecordStitchFigure(InterlockFigure, {40, 100}, {200, 100}, &pieces);
    ASSERT_FALSE(pieces.empty());
    for (const StitchPiece& p : pieces)
        PaintThreePointCurve(g_hDrawArea, p.p[0].x, p.p[0].y, p.p[2].x, p.p[2].y, p.p[1].x,
                             p.p[1].y);
    EXPECT_EQ(ImageCopy(), swapped);
    SendMessage(main, UM_UNDO, 0, 0);
    CommitStitchLine(g_hDrawArea, 40, 100, 200, 100, g_ShapeSpans);
    EXPECT_NE(ImageCopy(), swapped) << "the loops change shape";
}

TEST_F(StitchStyleWindow, ZigzagAndFlatlockChainsTakeOneUndo) {
    for (int32_t style : {1, 9}) {
        SCOPED_TRACE(style);
        g_StitchStyle = style;
        std::vector<uint8_t> image = ImageCopy();
        StartTopStitch();
        Click({30, 40});
        Click({200, 40});
        Mouse(WM_MOUSEMOVE, {250, 200});
        std::vector<uint8_t> shown = WindowPixels();
        EXPECT_NE(shown, BackBufferPixels()) << "the next segment follows the cursor";
        Point heightUp = {ScaleX(205), ScaleY(42)};
        SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON,
                    MakeLParam(heightUp.x, heightUp.y));
        SendMessage(g_hFunctionStatusArea, WM_LBUTTONUP, 0, 0);
        EXPECT_EQ(g_ZigZagSegmentHeight, 13);
        EXPECT_NE(WindowPixels(), shown) << "the figure follows the panel";
        Click({200, 200});
        Click({60, 260});
        EXPECT_TRUE(Painted(30, 40));
        EXPECT_TRUE(Painted(200, 200));
        EXPECT_NE(ImageCopy(), image);
        SendMessage(main, WM_COMMAND, 40015, 0); // Esc
        DispatchPendingMessages(1000);
        EXPECT_EQ(WindowPixels(), BackBufferPixels());
        SendMessage(main, UM_UNDO, 0, 0);
        DispatchPendingMessages(1000);
        EXPECT_EQ(ImageCopy(), image);
        g_ZigZagSegmentHeight = 12;
    }
}

} // namespace
