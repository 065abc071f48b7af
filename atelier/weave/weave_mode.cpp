/*
 * Switches the program into and out of weaving and keeps the cloth and rulers current in between.
 * The first entry prepares a structure and the band tables; later entries reuse the design,
 * because leaving destroys the windows but not the design. Ending a command goes through
 * RevertWeaveBandEdit, which uses the undo copy to drop a half-done band edit.
 */
#include "weave/weave_mode.h"

#include "drawarea/draw_area.h"
#include "drawarea/overlay.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "weave/weave_cloth_cache.h"
#include "weave/weave_document.h"
#include "weave/weave_render.h"
#include "weave/weave_status.h"
#include "weave/weave_structure_library.h"
#include "weave/weave_windows.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

namespace {

constexpr int32_t kClothOverlay = 4;
constexpr int32_t kStandardOverlays = 1;
constexpr LRESULT kEndAccepted = 2;

// The flag is set only when both steps succeed, so a failed entry is tried again next time with
// whatever was already allocated.
int InitialiseWeaveDesign() {
    // The default serves when the library gives no structure.
    if (!g_WeaveDocument.structureGrid && !LoadFirstWeaveLibraryStructure() &&
        !SetDefaultWeaveStructure())
        return 0;
    if (!AllocWeaveBandTables()) return 0;
    g_WeaveModeInitialised = 1;
    return 1;
}

void EnterWeaveMode() {
    // This return comes before any mode variable changes, so a failed start leaves the previous
    // work mode in force.
    if (!g_WeaveModeInitialised && !InitialiseWeaveDesign()) return;
    g_ZoomLevel = 1;
    g_WorkMode = kWorkModeWeaving;
    g_OverlayMode = kClothOverlay;
    // Moves the view to the origin at the same size: {40, 30, 840, 630} becomes {0, 0, 800, 600}.
    g_VisibleRect = {0, 0, g_VisibleRect.right - g_VisibleRect.left,
                     g_VisibleRect.bottom - g_VisibleRect.top};
    CreateWeaveWindows();
    RenderWeaveClothAndRefresh();
    SendMessage(g_hMainWindow, UM_COLOURBOX_REPAINT, 0, 0);
    SendMessage(g_hMainWindow, UM_TOOL_STATE, MakeWParam(1, 1), 0);
    if (!g_hWeaveStatus) CreateWeaveStatusWindow(g_hMainWindow);
    if (g_hWeaveStatus) InvalidateRect(g_hWeaveStatus, nullptr, true);
}

} // namespace

LRESULT RevertWeaveBandEdit() {
    // With no edit pending the end is accepted at once, leaving the design and g_WeaveInsertMode
    // untouched.
    if (!g_WarpBandEditActive && !g_WeftBandEditActive) return kEndAccepted;
    g_WarpBandEditActive = g_WeftBandEditActive = 0;
    // Every band edit takes its snapshot first; without one there is nothing to go back to.
    if (g_WeaveUndoDocument.warpCount != -1) ExchangeWeaveUndo();
    RenderWeaveClothAndRefresh();
    InvalidateWeaveBandRulers();
    EnableWeaveBandRulers(1);
    g_WeaveInsertMode = 0;
    SetFocus(g_hDrawArea);
    if (g_hWeaveStatus) InvalidateRect(g_hWeaveStatus, nullptr, true);
    return kEndAccepted;
}

LRESULT WeavingModeProc(WindowHandle, uint32_t message, WPARAM, LPARAM) {
    if (message == UM_COMMAND_START) EnterWeaveMode();
    if (message == UM_COMMAND_END) return RevertWeaveBandEdit();
    return 0;
}

void LeaveWeaveMode(int32_t refresh) {
    CursorHandle previous = SetCursor(LoadSystemCursor(IDC_WAIT));
    DestroyWeaveWindows();
    g_WorkMode = kWorkModeNormal;
    g_OverlayMode = kStandardOverlays;
    // Only the pointer is dropped, nothing is freed here. It is cleared before the redraw is
    // requested.
    g_OverlayBits = nullptr;
    if (refresh)
        SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                    MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
    SetCursor(previous);
}

void RefreshWeaveRulers() {
    InvalidateWeaveRulers(1);
}

void RefreshWeaveCloth() {
    InvalidateWeaveRulers(0);
    // Rendering is skipped while its inputs are unchanged, but the cloth is handed over on every
    // call.
    if (!WeaveClothInputsUnchanged()) RenderWeaveCloth();
    HandWeaveClothToDrawArea();
}

void ForwardPickedColourToWeaveRulers(WPARAM wParam, LPARAM lParam) {
    for (WindowHandle ruler : {g_hHorizontalWeaveDragRuler, g_hVerticalWeaveDragRuler})
        if (ruler) SendMessage(ruler, UM_COLOUR_PICKED, wParam, lParam);
}
