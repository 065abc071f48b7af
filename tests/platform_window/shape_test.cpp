/*
 * Checks how a key colour cuts pixels out of a top-level window's shape. The tests fill the
 * surface, call SetWindowTransparentColour and ask IsWindowPixelShown about single points. The
 * shape is a snapshot taken by that call, so the order of filling and cutting decides the result.
 */
#include "fixture.h"

#include "platform/draw.h"
#include "platform/paint.h"

namespace {

using ShapeTest = WindowTest;

constexpr Colour kKey = MakeColour(255, 255, 255);

void Fill(WindowHandle w, const Rect& r, Colour c) {
    DcHandle dc = GetWindowDc(w);
    BrushHandle brush = CreateSolidBrush(c);
    FillRect(dc, r, brush);
    DeleteObject(brush);
    ReleaseWindowDc(w, dc);
}

TEST_F(ShapeTest, KeyColourPixelsLeaveTheShape) {
    WindowHandle w = MakeTop(100, 80, 40, 20, WS_POPUP);
    Fill(w, Rect{0, 0, 40, 20}, kKey);
    Fill(w, Rect{10, 5, 30, 15}, MakeColour(255, 254, 255)); // one step off the key
    EXPECT_TRUE(IsWindowPixelShown(w, Point{0, 0})) << "no shape yet";
    ASSERT_TRUE(SetWindowTransparentColour(w, kKey));
    // The block covers x 10..29 and y 5..14, since right and bottom are exclusive: (29, 14) is its
    // last pixel and (30, 14) is already key colour.
    struct Case {
        Point p;
        bool shown;
    } cases[] = {{{0, 0}, false},  {{9, 5}, false},   {{10, 5}, true},
                 {{29, 14}, true}, {{30, 14}, false}, {{39, 19}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsWindowPixelShown(w, c.p), c.shown) << c.p.x << "," << c.p.y;

    // Drawing later keeps the shape until it is cut again.
    Fill(w, Rect{0, 0, 5, 5}, MakeColour(0, 0, 0));
    // The pixel is black by now but still hidden, because the shape dates from the earlier cut.
    EXPECT_FALSE(IsWindowPixelShown(w, Point{0, 0}));
    SetWindowTransparentColour(w, kKey);
    EXPECT_TRUE(IsWindowPixelShown(w, Point{0, 0}));
}

TEST_F(ShapeTest, AllKeyHidesEverythingAndTheCaptionStaysWhole) {
    WindowHandle popup = MakeTop(0, 0, 10, 10, WS_POPUP);
    Fill(popup, Rect{0, 0, 10, 10}, kKey);
    SetWindowTransparentColour(popup, kKey);
    EXPECT_FALSE(IsWindowPixelShown(popup, Point{0, 0}));
    EXPECT_FALSE(IsWindowPixelShown(popup, Point{9, 9}));

    WindowHandle captioned = MakeTop(50, 50, 60, 60, WS_OVERLAPPED);
    Rect client;
    GetClientRect(captioned, &client);
    Fill(captioned, client, kKey);
    ASSERT_TRUE(SetWindowTransparentColour(captioned, kKey));
    EXPECT_FALSE(IsWindowPixelShown(captioned, Point{5, 5}));
    // Points are in client coordinates, so the caption has negative y; this is its second row.
    EXPECT_TRUE(IsWindowPixelShown(captioned, Point{5, -GetCaptionHeight(captioned) + 1}));

    WindowHandle child = MakeChild(popup, 1, 0, 0, 5, 5);
    EXPECT_FALSE(SetWindowTransparentColour(child, kKey));
    EXPECT_FALSE(IsWindowPixelShown(child, Point{0, 0})) << "inside the parent's cut";
}

} // namespace
