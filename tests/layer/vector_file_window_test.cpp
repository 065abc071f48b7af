// A vector file through the real main window: draw and frame in Vector Mode, save, clear,
// read the file back (as the command line reads) and place it with a click.
#include "../support/layer_table.h"
#include "../support/main_window_suite.h"
#include "box_answer.h"
#include "shell_windows.h"

#include "drawarea/draw_area.h"
#include "drawarea/view_geometry.h"
#include "file/read_command.h"
#include "frame/clear.h"
#include "frame/frame_state.h"
#include "layer/layer_table.h"
#include "layer/vector_command_set.h"
#include "layer/vector_file.h"
#include "layer/vector_mode.h"
#include "layer/vector_objects.h"
#include "layer/vector_placement.h"
#include "layer/vector_render.h"
#include "shell/alloc.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "tools/tool_protocol.h"

#include "platform/input.h"
#include "platform/test_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Drives the real window with injected clicks and messages, and follows one red rectangle from the
// object list into a saved file and back. The fixture opens the window suite once and gives the
// test a 200 by 150 image, a main window with panes and a file path of its own. Each stage uses
// what the one before left behind: saving follows the framing, reading needs the file, and the
// click needs the placement tool that reading starts. The last checks compare the object's
// transform, the new frame and one raster pixel with positions worked out from the click.
Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

struct VectorFileWindowTest : ::testing::Test {
    WindowHandle main = nullptr;
    std::string path;

    static void SetUpTestSuite() { OpenMainWindowSuite("VectorFileWindowTestMain"); }
    static void TearDownTestSuite() { CloseMainWindowSuite(); }
    void SetUp() override {
        ASSERT_NE(g_hLanguageModule, nullptr);
        SetUiMetrics(800, 600);
        ASSERT_EQ(AllocTestImage(200, 150, 1), 1);
        main = CreateMainWithPanes("VectorFileWindowTestMain");
        ASSERT_NE(main, nullptr);
        // The process id in the name keeps test runs going on at the same time from sharing one
        // file.
        path = "/tmp/atelier-vector-window-" + std::to_string(getpid()) + ".jpg";
    }
    void TearDown() override {
        // The mode change is a message to the command area, so it has to be sent while that window
        // still exists. The check also covers a test that stopped halfway through Vector Mode.
        if (g_WorkMode == kWorkModeVector) SendMessage(g_hCommandArea, UM_ENTER_BITMAP_MODE, 0, 0);
        DestroyMainWithPanes(main);
        FreeTestImage();
        ResetLayerTable();
        std::filesystem::remove(path);
    }
    void ClickCommand(Point p) {
        InjectClick(g_hCommandArea, p);
        DispatchPendingMessages(1000);
    }
    static LayerRecord& Objects() { return g_LayerTable[kObjectLayerSlot]; }
};

TEST_F(VectorFileWindowTest, DrawFrameSaveClearReadAndPlace) {
    g_ImageChanged = 0;
    ClickCommand(Centre(g_CommandAreaLayout.tabs[1]));
    ClickCommand(Centre(NormalCard2[kVectorModeEntryPosition].rect));
    ASSERT_EQ(g_WorkMode, kWorkModeVector);
    // The record is handed to the object list below, and the test does not free it afterwards.
    auto* d = static_cast<BoxData*>(AllocOrWarn(sizeof(BoxData), 1));
    d->box = {30, 30, 50, 50};
    d->colour = MakeColour(255, 0, 0);
    d->solid = 1;
    d->penWidth = 1;
    AppendVectorObject(&Objects(), kObjectRect, d, d->box);
    // The later pixel check reads the layer's raster, which is separate from the object list, so
    // the object is drawn as well as appended.
    RenderObjectsIntoLayer(30, 30, 50, 50, kObjectLayerSlot);
    SetFrameRect(20, 20, 60, 60);
    MarkFrameBorder(20, 20, 60, 60);
    ASSERT_EQ(SaveVectorImageFile(path.c_str()), 1);

    ClearWholeDrawingArea();
    ASSERT_EQ(Objects().objectCount, 0);

    OpenCommandLineFile(path.c_str());
    DispatchPendingMessages(1000);
    // Reading the file does not place anything yet: it leaves a tool active that waits for the
    // click.
    ASSERT_EQ(g_ToolProc, PlaceFloatingImageVectorProc);
    // Key D first: the rectangle hangs from its bottom-left corner at the click.
    SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    Rect client;
    GetClientRect(g_hDrawArea, &client);
    Point at = Centre(client);
    InjectMouse(g_hDrawArea, InjectedMouse::Move, 0, at, 0);
    DispatchPendingMessages(1000);
    Point image = WindowToImagePoint(g_hDrawArea, at.x, at.y);
    InjectClick(g_hDrawArea, at);
    DispatchPendingMessages(1000);

    EXPECT_NE(g_ToolProc, PlaceFloatingImageVectorProc);
    ASSERT_EQ(Objects().objectCount, 1);
    const ObjectTransform& t = Objects().head->next->transform;
    // The framed part is 40 by 40 and hangs from its bottom-left corner, so its top is 39 rows
    // above the click, and both values are clamped to keep it inside the image. A click at image
    // point (100, 75) gives left 100 and top 36.
    int32_t left = std::clamp(image.x, 0, 200 - 40), top = std::clamp(image.y - 39, 0, 150 - 40);
    // The object keeps its own coordinates and only its transform moves. The old frame began at
    // 20, so a new left of 100 gives dx 80, and the box edge at 30 lands on 110.
    EXPECT_EQ(t.dx, float(left - 20));
    EXPECT_EQ(t.dy, float(top - 20));
    EXPECT_EQ(g_FrameRect.left, left);
    EXPECT_EQ(g_FrameRect.top, top);
    // The box starts 10 pixels inside the frame and is 20 wide, so an offset of 15 falls in its
    // solid middle. Byte 2 of a pixel is red.
    const uint8_t* p = Objects().bits + ImagePixelIndex(left + 15, top + 15) * 3;
    EXPECT_EQ(p[2], 255);
}

} // namespace
