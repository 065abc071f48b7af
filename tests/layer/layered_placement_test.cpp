// A read image placed in the layered mode: it floats in the active layer's place in the
// composite, lower layers over it, and a click commits it into the active layer alone.
#include "layered_fixture.h"

#include "file/floating_image.h"
#include "frame/copy_move.h"
#include "layer/layered_placement.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"

#include "platform/imaging.h"

namespace {

using LayeredPlacementTest = LayeredTest;

TEST_F(LayeredPlacementTest, TheReadImageFloatsInTheActiveLayersPlaceAndGoesIntoIt) {
    ASSERT_EQ(CreateImageBgr24(&g_FloatBitmap, 4, 4, 1), IMAGING_OK);
    for (int32_t i = 0; i < 16; ++i)
        WriteBgr(g_FloatBitmap.bits + size_t(i / 4) * g_FloatBitmap.stride + size_t(i % 4) * 3,
                 Value(kGreen));
    PaintLayer(0, {21, 21, 22, 22}, kRed);
    SelectLayer(2);
    g_ToolProc = PlaceFloatingImageLayeredProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    ASSERT_EQ(g_ToolState, 1);
    g_ToolProc(g_hDrawArea, WM_MOUSEMOVE, 0, 0);
    const Rect target = g_CopyTargetRect;
    ASSERT_NE(target.left, -1);
    DrawLayeredFloatingImage(g_hDrawArea, 20, 20, 23, 23);
    EXPECT_EQ(PreviewAt(20, 20, {20, 20, 23, 23}), kGreen);
    EXPECT_EQ(PreviewAt(21, 21, {20, 20, 23, 23}), kRed); // layer 0 lies above
    g_ToolProc(g_hDrawArea, WM_LBUTTONDOWN, 0, 0);
    DispatchPendingMessages(100);
    EXPECT_EQ(LayerAt(2, target.left, target.top), kGreen);
    EXPECT_EQ(LayerAt(0, target.left, target.top), kEmpty);
    EXPECT_EQ(g_LayeredFloatCopy.bits, nullptr);
}

} // namespace
