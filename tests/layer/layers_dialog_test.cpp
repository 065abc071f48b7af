// The Layers Control dialog on its template, and the keys that pick the layer under the
// cursor: rows and buttons, reordering by dropping thumbnails, the blink that stops when the
// cursor leaves, and the frame the clipboard buttons need.
#include "layered_fixture.h"

#include "drawarea/view_geometry.h"
#include "layer/layer_window.h"
#include "layer/layers_dialog.h"
#include "shell/private_messages.h"

#include "platform/dialog.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace {

class LayersDialogTest : public LayeredTest {
  protected:
    void SetUp() override {
        LayeredTest::SetUp();
        g_LayerWindow = CreateModelessDialogByName(g_hLanguageModule, "LAYERDLG", g_hMainWindow,
                                                   LayerDlgDlgProc, 0);
        ASSERT_NE(g_LayerWindow, nullptr);
        ShowWindow(g_LayerWindow, SW_SHOW);
        DispatchPendingMessages(100);
    }
    static void Click(int id) { SendMessage(g_LayerWindow, WM_COMMAND, WPARAM(id), 0); }
    // A drag from one thumbnail's centre to the screen point.
    static void DragThumbnail(int32_t from, Point screen) {
        WindowHandle thumb = GetDialogItem(g_LayerWindow, kLayerThumbId + from);
        SendMessage(thumb, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(2, 2));
        SetCursorPos(screen);
        SendMessage(thumb, WM_LBUTTONUP, 0, MakeLParam(2, 2));
    }
    static Point ThumbnailCentre(int32_t slot) {
        Rect r;
        GetWindowRect(GetDialogItem(g_LayerWindow, kLayerThumbId + slot), &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(LayersDialogTest, RowsNumberTheLayersFromTheBottomAndTheirButtonsSetThem) {
    char label[8];
    GetDialogItemText(g_LayerWindow, kLayerLabelId, label, sizeof label);
    EXPECT_STREQ(label, "6");
    GetDialogItemText(g_LayerWindow, kLayerLabelId + 5, label, sizeof label);
    EXPECT_STREQ(label, "1");
    Click(kLayerActiveId + 2);
    EXPECT_EQ(g_ActiveLayer, 2);
    Click(kLayerDisplayId + 3);
    EXPECT_EQ(g_LayerTable[3].shown, 0);
    Click(kLayerOnlyId + 1);
    for (int32_t i = 0; i < kLayeredSlots; ++i)
        EXPECT_EQ(g_LayerTable[i].shown, i == 1) << i;
    Click(402);
    for (int32_t i = 0; i < kLayeredSlots; ++i)
        EXPECT_EQ(g_LayerTable[i].shown, 1) << i;
}

TEST_F(LayersDialogTest, DroppingAThumbnailOnAnotherMovesTheLayerAndOnItselfNothing) {
    PaintLayer(1, {2, 2, 4, 4}, kRed);
    DragThumbnail(1, ThumbnailCentre(1));
    EXPECT_EQ(LayerAt(1, 2, 2), kRed);
    DragThumbnail(1, {-500, -500}); // outside every thumbnail
    EXPECT_EQ(LayerAt(1, 2, 2), kRed);
    DragThumbnail(1, ThumbnailCentre(3));
    EXPECT_EQ(LayerAt(3, 2, 2), kRed);
    EXPECT_EQ(LayerAt(1, 2, 2), kEmpty);
    EXPECT_EQ(g_ActiveLayer, 3);
    for (int32_t i = 0; i < kLayeredSlots; ++i)
        EXPECT_EQ(g_LayerTable[i].index, i);
}

TEST_F(LayersDialogTest, CutAndFlattenNeedAFrameFirst) {
    g_FrameRect = {-1, 0, 0, 0};
    AnswerLayeredBoxes(2);
    Click(401);
    Click(507);
    DispatchPendingMessages(100);
    ASSERT_EQ(s_layeredBoxes.size(), 2u);
    EXPECT_EQ(s_layeredBoxes[0], UiText(1));
    EXPECT_NE(g_LayerWindow, nullptr); // Flatten Layers without a frame keeps the dialog
}

TEST_F(LayersDialogTest, TheBlinkStopsWhenTheCursorLeavesTheDialog) {
    WindowHandle blink = GetDialogItem(g_LayerWindow, kLayerBlinkId + 0);
    Rect box;
    GetWindowRect(blink, &box);
    SetCursorPos({box.left + 1, box.top + 1});
    SendMessage(g_LayerWindow, WM_SETCURSOR, WPARAM(blink), 0);
    SendMessage(g_LayerWindow, WM_TIMER, kHoverStartTimer, 0);
    EXPECT_EQ(g_LayerTable[0].shown, 1); // inverted only for the redraw
    int hovering = 1;
    EXPECT_EQ(EndLayerHover(g_LayerWindow, &hovering), 0);
    SetCursorPos({-500, -500});
    EXPECT_EQ(EndLayerHover(g_LayerWindow, &hovering), 1);
    EXPECT_EQ(hovering, 0);
}

TEST_F(LayersDialogTest, PickKeysOnlyActInTheLayeredMode) {
    PaintLayer(2, {0, 0, kWidth, kHeight}, kRed);
    SendMessage(g_LayerWindow, UM_SELECT_LAYER, 4, 0);
    EXPECT_EQ(g_ActiveLayer, 4);
    // A client point that shows image point (10, 10).
    Point centre = {0, 0};
    for (int32_t x = 0; x < 300; ++x)
        for (int32_t y = 0; y < 200; ++y)
            if (Point p = WindowToImagePoint(g_hDrawArea, x, y);
                p.x == 10 && p.y == 10 && !centre.x)
                centre = {x, y};
    ASSERT_NE(centre.x, 0);
    ClientToScreen(g_hDrawArea, &centre);
    SetCursorPos(centre);
    g_LayeredMode = 0;
    PickLayerUnderCursor(1);
    EXPECT_EQ(g_ActiveLayer, 4);
    g_LayeredMode = 1;
    PickLayerUnderCursor(1); // U: the picked layer alone is shown
    EXPECT_EQ(g_ActiveLayer, 2);
    EXPECT_EQ(g_LayerTable[0].shown, 0);
    EXPECT_EQ(g_LayerTable[2].shown, 1);
}

TEST_F(LayersDialogTest, ClosingEndsTheLayeredMode) {
    SendMessage(g_LayerWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(g_LayerWindow, nullptr);
    EXPECT_EQ(g_LayeredMode, 0);
    g_LayeredMode = 1;
    CloseLayerWindow(); // no window left: only the mode and the Colour Box Area
    EXPECT_EQ(g_LayeredMode, 0);
}

} // namespace
