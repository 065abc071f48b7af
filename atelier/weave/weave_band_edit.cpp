/*
 * Inserts, appends and widens bands with the mouse on the rulers. A first click saves Undo, sets
 * the selected band and yarnsBefore, and BeginEdit marks the edit active; moves then change that
 * band's yarns through WidenEditedBand, and a second click inside the ruler runs EndBandEdit. The
 * edit's state is reached through the pointers in WeaveBandList, so the handlers share it from
 * call to call. During the edit the rulers are redrawn, and the cloth is rendered when it ends.
 */
#include "weave/weave_band_edit.h"

#include "shell/private_messages.h"
#include "weave/weave_band_commands.h"
#include "weave/weave_band_copy.h"
#include "weave/weave_band_geometry.h"
#include "weave/weave_band_list.h"
#include "weave/weave_document.h"
#include "weave/weave_mode.h"
#include "weave/weave_render.h"
#include "weave/weave_rulers.h"
#include "weave/weave_status.h"
#include "weave/weave_windows.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstring>
#include <initializer_list>

namespace {

// Both cursor pairs are indexed by side, warp first and weft second.
constexpr int kSelectCursor[2] = {107, 109};
constexpr int kAppendCursor[2] = {108, 110};

void ShowCursor(int id) {
    SetCursor(LoadCursorResource(GetProgramModule(), id));
}

int32_t BandUnder(const WeaveBandList& list, int32_t along, double* before) {
    return GetBandAtImageIndex(list.bands, *list.count, RulerPixelToImageIndex(list.side, along),
                               before);
}

// The edited band's right edge follows the mouse; the cloth waits for the end of the edit.
void WidenEditedBand(const WeaveBandList& list, int32_t along, int32_t length) {
    if (along < 0 || along >= length || !HasCurrentBand(list)) return;
    // The width is the distance from the band's start to the mouse, with 1 added so that the pixel
    // under the mouse counts. With 40 yarns before the band, index 59 gives 20 yarns; index 30
    // would give -9, which is stored as 0.
    double yarns = double(RulerPixelToImageIndex(list.side, along)) + 1 - *list.yarnsBefore;
    list.bands[*list.selected].yarns = yarns < 0 ? 0 : yarns;
}

void AfterMove(const WeaveBandList& list) {
    InvalidateWeaveBandRulers();
    // The width edit gets the focus after a move, so typed figures go to the current band's field.
    if (HasCurrentBand(list)) SetFocus(WeaveWidthEditOf(list.side));
    InvalidateWeaveStatus();
}

void BeginEdit(const WeaveBandList& list) {
    *list.editActive = 1;
    EnableRulersBesideEdit(list.side, 0);
}

} // namespace

// The drag ruler of the edited side is left out on purpose: it has to keep receiving the moves and
// the click that ends the edit.
void EnableRulersBesideEdit(int side, int enable) {
    int other = side == kWarpList ? kWeftList : kWarpList;
    for (WindowHandle w :
         {WeavePourRulerOf(side), WeaveDragRulerOf(other), WeavePourRulerOf(other)})
        if (w) EnableWindow(w, enable != 0);
}

void EndBandEdit(int side) {
    WeaveBandList list = WeaveListOf(side);
    *list.editActive = 0;
    InvalidateWeaveBandRulers();
    RenderWeaveClothAndRefresh();
    InvalidateWeaveStatus();
    EnableRulersBesideEdit(side, 1);
}

void DragRulerMove(int side, int32_t along, int32_t length) {
    WeaveBandList list = WeaveListOf(side);
    if (*list.editActive) {
        ShowCursor(kAppendCursor[side]);
        WidenEditedBand(list, along, length);
    } else {
        double before;
        int32_t k = BandUnder(list, along, &before);
        // Beyond the last band the former selection stays, so selected does not come to point past
        // the list by hovering.
        if (k < *list.count) *list.selected = k;
        ShowCursor(k < *list.count ? kSelectCursor[side] : kAppendCursor[side]);
    }
    AfterMove(list);
}

// Differs from DragRulerMove in the cursor, which is the append one even over an existing band,
// since a click there inserts.
void TrackInsertedBand(int side, int32_t along, int32_t length) {
    WeaveBandList list = WeaveListOf(side);
    if (*list.editActive) {
        WidenEditedBand(list, along, length);
    } else {
        double before;
        int32_t k = BandUnder(list, along, &before);
        if (k < *list.count) *list.selected = k;
    }
    ShowCursor(kAppendCursor[side]);
    AfterMove(list);
}

void DragRulerFirstClick(int side, int32_t along, int32_t length) {
    WeaveBandList list = WeaveListOf(side);
    if (*list.editActive || *list.count >= kMaxWeaveBands) {
        if (along >= 0 && along < length) EndBandEdit(side);
        return;
    }
    SaveWeaveUndo();
    // Besides finding the band, this stores the yarns before it in the list's yarnsBefore, from
    // which WidenEditedBand measures during the whole edit.
    int32_t k = BandUnder(list, along, list.yarnsBefore);
    *list.selected = k;
    // An appended band is no width until the mouse moves.
    if (k == *list.count) list.bands[(*list.count)++] = MakeWeaveBand(0);
    BeginEdit(list);
}

void InsertBandClick(int side, int32_t along, int32_t length) {
    WeaveBandList list = WeaveListOf(side);
    if (*list.editActive) {
        if (along >= 0 && along < length) EndBandEdit(side);
        return;
    }
    // An insertion always adds an entry, so a full list is refused before the snapshot and Undo
    // stays as it was.
    if (*list.count >= kMaxWeaveBands) return;
    SaveWeaveUndo();
    int32_t k = BandUnder(list, along, list.yarnsBefore);
    *list.selected = k;
    // Before a band the new one starts as its copy; beyond the last one as no width.
    if (k < *list.count)
        std::memmove(list.bands + k + 1, list.bands + k,
                     size_t(*list.count - k) * sizeof(WeaveBand));
    else
        list.bands[k] = MakeWeaveBand(0);
    // A copy made by the shift keeps the width of the band it stands before, but takes the colour
    // a new band gets.
    list.bands[k].colour = MakeWeaveBand(0).colour;
    // Raised only now, because the shift above works out its length from the old count.
    ++*list.count;
    BeginEdit(list);
}

// Works only during an open edit and not while Copy runs. Just the two rulers of this side are
// repainted; the cloth shows the colour when EndBandEdit renders it.
void RecolourEditedBand(int side) {
    WeaveBandList list = WeaveListOf(side);
    if (g_WeaveCopyMode || !*list.editActive || !HasCurrentBand(list)) return;
    list.bands[*list.selected].colour = MakeWeaveBand(0).colour;
    for (WindowHandle w : {WeaveDragRulerOf(side), WeavePourRulerOf(side)})
        if (w) InvalidateRect(w, nullptr, false);
}

LRESULT YarnInsertProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        g_WeaveInsertMode = 1;
        return 0;
    case UM_COMMAND_END:
        // An edit still open when the command stops is handed over here, before the insert mode is
        // switched off.
        RevertWeaveBandEdit();
        g_WeaveInsertMode = 0;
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
