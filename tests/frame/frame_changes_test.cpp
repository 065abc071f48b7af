/*
 * Checks that display data kept between refreshes stays true to the frame plane after different
 * kinds of writers have changed it. Each test runs a table of changes in order, and each step
 * works on the state left by the one before, so an undo or a restored frame depends on its
 * predecessors. One test compares the fit view drawn from kept edges with a drawing after the
 * edges are noted as changed. The other compares the window's pixels at one to one with a freshly
 * rendered buffer.
 */
#include "../support/window_pixels.h"
#include "frame_fixture.h"

#include "drawarea/block_view.h"
#include "drawarea/draw_area.h"
#include "frame/auto_frame.h"
#include "frame/def_irr_win.h"
#include "frame/def_rect_win.h"
#include "frame/previous_frame.h"
#include "frame/put_down.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_put_down.h"

#include <functional>
#include <vector>

namespace {

using FrameChanges = FrameWindowTest;

// Returns a copy, because the next rendering writes into the same display buffer and two results
// have to be compared.
std::vector<uint8_t> RenderFit() {
    Rect place;
    EXPECT_EQ(RenderImageRect(g_VisibleRect, &place), 1);
    const DisplayBuffer& d = g_DisplayBuffer;
    return std::vector<uint8_t>(d.bits, d.bits + size_t(d.stride) * d.height * kBytesPerPixel);
}

// After each writer the fit view's kept edge list shows what a fresh listing of the plane shows.
TEST_F(FrameChanges, AfterEachWriterTheKeptOutlineEqualsAFreshScan) {
    ShowLevel(0, {0, 0});
    g_OverlayMode = 1;
    const struct {
        const char* writer;
        std::function<void()> change;
    } steps[] = {
        {"rectangle",
         [] {
             CommitFrameCorners({20, 20}, {120, 90});
         }},
        {"smaller rectangle inside",
         [] {
             CommitFrameCorners({30, 30}, {60, 50});
         }},
        {"tool edit",
         [] {
             // The snapshot and the row's span are saved before the row is overwritten; the undo
             // step that follows needs the old bits. Columns 100 to 130 are inclusive, 31 pixels.
             TakeUndoSnapshot(2);
             SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[40], 100, 130, 40);
             for (int32_t x = 100; x <= 130; ++x)
                 g_FramePlane[ImagePixelIndex(x, 40)] = kFrameTop;
         }},
        {"undo", [] { UndoRedo(0); }},
        {"previous frame", [] { RestorePreviousFrame(); }},
        {"whole drawing",
         [] {
             CommitFrameCorners({0, 0}, {199, 149});
         }},
        {"auto frame", [] { AutoFrameAtPoint(50, 50); }},
        {"cleared bits", [] { ClearFrameBitsInRect(0, 0, 100, 100); }},
        {"irregular",
         [&] {
             // Run by hand as a user would: start, three corner clicks, then key 13 to finish.
             g_ToolProc = DefIrrWinProc;
             SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
             for (Point p : {Point{10, 10}, {90, 20}, {40, 70}}) {
                 SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(p.x, p.y));
             }
             SendMessage(g_hDrawArea, UM_TOOL_KEY, 13, 0);
         }},
        {"undo of the irregular frame", [] { UndoRedo(0); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.writer);
        s.change();
        std::vector<uint8_t> kept = RenderFit();
        // The kept result must be taken before this call, which makes the next rendering list the
        // edges anew.
        NoteFramePlaneChange();
        EXPECT_TRUE(kept == RenderFit());
    }
}

// The 1:1 refresh remembers rows without edges; after each writer the window still shows what a
// fresh render of the view shows.
TEST_F(FrameChanges, AfterEachWriterTheOneToOneRefreshEqualsAFreshRender) {
    // The 160 x 120 window then shows columns 20 to 179 and rows 10 to 129, leaving image on all
    // sides of the view.
    ShowLevel(1, {20, 10});
    // Without this way of copying rows the test would pass without exercising the remembered rows.
    ASSERT_TRUE(BlockViewCopiesImageRowsUnderEdges());
    const struct {
        const char* writer;
        std::function<void()> change;
    } steps[] = {
        {"nothing", [] {}},
        {"rectangle",
         [] {
             CommitFrameCorners({30, 20}, {120, 90});
         }},
        {"tool edit",
         [] {
             TakeUndoSnapshot(2);
             // The span 25 to 171 is just wide enough for the two pixels written next, one at each
             // end, both inside the view.
             SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[100], 25, 171, 100);
             g_FramePlane[ImagePixelIndex(171, 100)] = kFrameLeft;
             g_FramePlane[ImagePixelIndex(25, 100)] = kFrameTop;
         }},
        {"undo", [] { UndoRedo(0); }},
        {"redo", [] { UndoRedo(1); }},
        {"copy put down", [] { PutDownCopy(100, 60, 190, 130); }},
        {"mirrored move put down", [] { PutDownMoveMirrored(22, 12, 112, 82); }},
        {"previous frame", [] { RestorePreviousFrame(); }},
        {"auto frame", [] { AutoFrameAtPoint(150, 120); }},
        {"cleared bits", [] { ClearFrameBitsInRect(0, 0, 200, 100); }},
        {"irregular",
         [] {
             g_ToolProc = DefIrrWinProc;
             SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
             for (Point p : {Point{10, 10}, {150, 20}, {60, 110}}) {
                 SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(p.x, p.y));
             }
             SendMessage(g_hDrawArea, UM_TOOL_KEY, 13, 0);
         }},
        {"knit put down",
         [] {
             CommitFrameCorners({40, 40}, {70, 60});
             // The work mode is set before the knit planes are allocated, and goes back to normal
             // only after they are freed.
             g_WorkMode = kWorkModeKnitS1;
             AllocKnitPlanes();
             KnitPutDownCopy(130, 100, 160, 120);
             FreeKnitPlanes();
             g_WorkMode = kWorkModeNormal;
         }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.writer);
        s.change();
        // The window is brought up to date first, through the remembered rows; the rendering below
        // then supplies the reference.
        RefreshImageRect(area, g_VisibleRect);
        Rect place;
        ASSERT_EQ(RenderImageRect(g_VisibleRect, &place), 1);
        const DisplayBuffer& d = g_DisplayBuffer;
        int32_t differing = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                // The buffer's rows run bottom up and its stride counts pixels: with a height of
                // 120, window row 0 is buffer row 119. Bytes lie in blue, green, red order.
                const uint8_t* p = d.bits + (size_t(d.height - 1 - y) * size_t(d.stride) + x) * 3;
                // Adds 1 for a differing pixel, so a failure reports one count instead of up to
                // 19200 messages.
                differing += WindowPixel(area, x, y) != MakeColour(p[2], p[1], p[0]);
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
