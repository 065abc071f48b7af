#include "frame_fixture.h"

#include "frame/auto_frame.h"
#include "frame/def_irr_win.h"
#include "frame/def_rect_win.h"
#include "frame/previous_frame.h"

#include <functional>
#include <vector>

namespace {

using FrameChanges = FrameWindowTest;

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
        NoteFramePlaneChange();
        EXPECT_TRUE(kept == RenderFit());
    }
}

} // namespace
