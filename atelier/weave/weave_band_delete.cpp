/*
 * Deletes bands picked on a ruler, using the range variables and g_WeaveCopyState that the band
 * copy also uses. DeleteYarnProc clears them at the start; HoverDeleteRange then moves the marks
 * and DeleteBandClick either deletes at once or, in group mode, waits for a second click. Both
 * ways end in DeleteWeaveBands, which takes the snapshot, closes the gap, renders and frees the
 * side for the next choice.
 */
#include "weave/weave_band_delete.h"

#include "shell/private_messages.h"
#include "tools/tool_protocol.h"
#include "weave/weave_band_copy.h"
#include "weave/weave_band_geometry.h"
#include "weave/weave_band_list.h"
#include "weave/weave_document.h"
#include "weave/weave_mode.h"
#include "weave/weave_render.h"
#include "weave/weave_windows.h"

#include "platform/cursor.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

int32_t g_WeaveGroupDelete = 0;
SubCommandTable<1> g_DeleteYarnSubCommands;

namespace {

// Leaves g_WeaveRangeSide alone; callers that want either list to be choosable again set it to -1
// themselves.
void ForgetRange() {
    g_WeaveRangeStart = -1;
    g_WeaveRangeEnd = -1;
    g_WeaveCopyState = 0;
}

} // namespace

// Needs 0 <= first <= last < count, as nothing is checked here.
void DeleteWeaveBands(int side, int32_t first, int32_t last) {
    WeaveBandList list = WeaveListOf(side);
    SaveWeaveUndo();
    int32_t removed = last - first + 1;
    // Moves the bands after the range down over it. With 6 bands and range 1 to 2, bands 3 to 5
    // land on 1 to 3 and the count becomes 4; when last is the final band, zero bytes move.
    std::memmove(&list.bands[first], &list.bands[last + 1],
                 size_t(*list.count - last - 1) * sizeof(WeaveBand));
    *list.count -= removed;
    RenderWeaveClothAndRefresh();
    ForgetRange();
    g_WeaveRangeSide = -1;
}

void DeleteBandClick(int side, WindowHandle, Point p) {
    WeaveBandList list = WeaveListOf(side);
    int32_t band = BandUnderRulerPoint(side, p);
    if (g_WeaveRangeSide == -1) {
        g_WeaveRangeSide = side;
        g_WeaveRangeStart = -1;
    }
    // Once a side is chosen, clicks on the other list and clicks beyond the last band delete
    // nothing.
    if (*list.count > 0 && band < *list.count && g_WeaveRangeSide == side) {
        if (!g_WeaveGroupDelete) {
            DeleteWeaveBands(side, band, band);
        } else if (g_WeaveCopyState == 0) {
            g_WeaveRangeStart = band;
            g_WeaveRangeEnd = -1;
            g_WeaveCopyState = 1;
        } else {
            g_WeaveRangeEnd = band;
            // The group may be clicked in either order, so the ends are sorted before the
            // deletion.
            DeleteWeaveBands(side, std::min(g_WeaveRangeStart, band),
                             std::max(g_WeaveRangeStart, band));
        }
    }
    InvalidateWeaveBandRulers();
}

void HoverDeleteRange(int side, WindowHandle, Point p) {
    if (g_WeaveRangeSide == -1) g_WeaveMarkSide = side;
    WeaveBandList list = WeaveListOf(side);
    int32_t band = BandUnderRulerPoint(side, p);
    int onSide = g_WeaveRangeSide == -1 || g_WeaveRangeSide == side;
    if (onSide && band < *list.count) {
        if (g_WeaveCopyState == 0)
            g_WeaveRangeStart = band;
        else if (g_WeaveRangeSide == side)
            g_WeaveRangeEnd = band;
    }
    SetCursor(LoadSystemCursor(IDC_ARROW));
    InvalidateWeaveBandRulers();
}

void WveCpyDelBlockCmd() {
    g_WeaveGroupDelete = !g_WeaveGroupDelete;
    // The record carries its own copy of the flag, which must follow it for the button to show the
    // right state.
    g_DeleteYarnSubCommands[1].state = g_WeaveGroupDelete;
    ForgetRange();
    InvalidateWeaveBandRulers();
}

void FillDeleteYarnSubCommands() {
    CommandRecord* t = g_DeleteYarnSubCommands;
    SetCommandRecord(&t[1], 1143, 0, "WveCpyDelBlock", "WveCpyDelBlock", kKindSelfToggling,
                     g_WeaveGroupDelete, 0, 0, HandlerAction(WveCpyDelBlockCmd));
}

LRESULT DeleteYarnProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        // A finished Copy can leave state 2 and its side behind; without this reset a first group
        // click would be taken for the end of a range.
        ForgetRange();
        g_WeaveRangeSide = -1;
        g_WeaveDeleteMode = 1;
        ShowWeaveStatusWindow(0);
        SendToolState(1, 1);
        return 0;
    case UM_COMMAND_END:
        g_WeaveDeleteMode = 0;
        g_WeaveRangeStart = -1;
        g_WeaveRangeEnd = -1;
        InvalidateWeaveBandRulers();
        ShowWeaveStatusWindow(1);
        return 0;
    case UM_UNDO:
        SwapWeaveUndo();
        return -1;
    case UM_SCROLL_VIEW:
        RefreshWeaveRulers();
        return 0;
    case UM_REDRAW_VIEW:
        RefreshWeaveCloth();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
