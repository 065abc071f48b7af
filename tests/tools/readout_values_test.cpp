#include "tools_window_fixture.h"

#include "shell/ui_painters.h"
#include "tools/readout_values.h"

#include "platform/draw.h"
#include "platform/test_grab.h"

namespace {

using ReadoutValues = ToolWindowTest;

std::vector<Colour> PanelPixels(const Rect& r) {
    return TestSurfaceColours(g_hFunctionStatusArea, r);
}

// A value written over a longer old one looks exactly as if it had been written alone on the
// panel: the old text leaves no pale trace, whatever the anchor.
TEST_F(ReadoutValues, ANewValueLeavesNoTraceOfTheOldOne) {
    const Rect area = {0, 0, 120, 40};
    for (uint32_t anchor : {kAnchorCentre, kAnchorBottomRight, kAnchorLeft, kAnchorTopRight}) {
        SCOPED_TRACE(anchor);
        DcHandle dc = GetWindowDc(g_hFunctionStatusArea);
        BrushHandle brush = CreateSolidBrush(kUiBackground);
        FillRect(dc, area, brush);
        ReadoutSlot slot = "";
        DrawReadoutValue(dc, slot, "104 %", 60, 20, anchor);
        DrawReadoutValue(dc, slot, "4 %", 60, 20, anchor);
        ReleaseWindowDc(g_hFunctionStatusArea, dc);
        std::vector<Colour> overwritten = PanelPixels(area);
        dc = GetWindowDc(g_hFunctionStatusArea);
        FillRect(dc, area, brush);
        ReadoutSlot fresh = "";
        DrawReadoutValue(dc, fresh, "4 %", 60, 20, anchor);
        DeleteObject(brush);
        ReleaseWindowDc(g_hFunctionStatusArea, dc);
        EXPECT_TRUE(PanelPixels(area) == overwritten);
        EXPECT_STREQ(slot, "4 %");
    }
}

} // namespace
