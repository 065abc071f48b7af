/*
 * Moves the program between its normal work mode and the weaving, knit and vector modes. Each
 * switch closes or leaves what belongs to the old mode, installs the new mode's command set, lays
 * out its cards and applies the undo count. A special mode is entered from normal mode only, so
 * going from one to another takes two switches. Leaving can also be started by a message or by
 * shut-down, which takes a shorter path. The work mode, command set, current tool and view
 * percentage are globals shared with the rest of the program.
 */
#include "shell/work_mode_switch.h"

#include "colour/colour_box_area.h"
#include "drawarea/draw_area.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "knit/knit_image_setup.h"
#include "knit/knit_mode.h"
#include "knits2/knits2_mode.h"
#include "layer/layer_window.h"
#include "layer/vector_mode.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "weave/weave_extract.h"
#include "weave/weave_mode.h"

#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

namespace {

// UM_COLOURBOX_SET_MODE's wParam.
constexpr WPARAM kColourBoxWeaving = 1;
constexpr WPARAM kColourBoxNormal = 2;

void Repaint(WindowHandle window) {
    if (window) RepaintCommandArea(window);
}

// The Extract This Color button carries the work mode's own Extract records.
void SetColourBoxMode(WPARAM mode) {
    // Any mode but kColourBoxNormal gets the weaving table.
    LPARAM table =
        LPARAM(mode == kColourBoxNormal ? g_ExtractColourTable : g_WeaveExtractColourTable);
    SendMessage(g_hMainWindow, UM_COLOURBOX_SET_MODE, mode, table);
}

void DestroyRepeatArea() {
    if (!g_hRepeatArea) return;
    DestroyWindow(g_hRepeatArea);
    // Clearing the handle makes a second call do nothing, so each entering function can call this
    // without a test.
    g_hRepeatArea = nullptr;
}

void StartModeTool() {
    SendMessage(g_hDrawAreaPane, UM_COMMAND_START, 0, 0);
}

void ShowIdleCommand() {
    // The tool procedure and the current record are changed together, so the idle tool runs under
    // its own record.
    g_ToolProc = g_DefaultToolProc;
    g_CurrentCommand = &DefaultRecord;
}

// Installs a set whose cards show the normal Colour Box buttons, on its first card.
void InstallSetWithCommonTail(WindowHandle commandArea, CommandSet* set, int32_t cardCount) {
    InstallCommandSet(set, cardCount);
    ShowIdleCommand();
    LayOutCards();
    SetColourBoxMode(kColourBoxNormal);
    Repaint(commandArea);
}

void ToNormalSet(WindowHandle commandArea) {
    InstallSetWithCommonTail(commandArea, &NormalCommandSet, kNormalCardCount);
    ApplyUndoCount();
}

void LeaveKnitS1(int32_t repaint) {
    // The mode is already normal when the image setup and the leaving call run, so code they reach
    // sees normal mode. The same order holds for the other leaving functions here. repaint is 1
    // for a switch while the program runs and 0 at shut-down.
    g_WorkMode = kWorkModeNormal;
    SwitchImageSetupKnitS1(kSetupLeaving);
    LeaveKnitMode1(repaint);
}

void LeaveKnitS2(int32_t repaint) {
    g_WorkMode = kWorkModeNormal;
    SwitchImageSetupKnitS2(kSetupLeaving);
    LeaveKnitMode2(repaint);
}

void LeaveWeaving(int32_t repaint) {
    g_WorkMode = kWorkModeNormal;
    LeaveWeaveMode(repaint);
}

void SwitchToNormalMode(WindowHandle commandArea) {
    switch (g_WorkMode) {
    case kWorkModeNormal:
        // Already in normal mode, only the undo count is applied again; the command set and its
        // cards stay as they are.
        return ApplyUndoCount();
    case kWorkModeWeaving:
        CloseLayerWindow();
        LeaveWeaving(1);
        break;
    case kWorkModeKnitS1:
        CloseLayerWindow();
        LeaveKnitS1(1);
        break;
    case kWorkModeKnitS2:
        CloseLayerWindow();
        LeaveKnitS2(1);
        break;
    case kWorkModeVector:
        g_WorkMode = kWorkModeNormal;
        LeaveVectorMode();
        // The image holds the base picture alone now; the objects must go from the view too.
        SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                    MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
        break;
    default:
        return;
    }
    ToNormalSet(commandArea);
}

void SwitchToWeaving(WindowHandle commandArea) {
    CloseLayerWindow();
    DestroyRepeatArea();
    // The weaving table is built before its set is installed and its cards are laid out.
    BuildWeavingCommandTable();
    InstallCommandSet(&WeavingCommandSet, kWeavingCardCount);
    g_ToolProc = WeavingModeProc;
    g_CurrentCommand = &WeavingDefaultRecord;
    g_ViewPercent = 0;
    LayOutCards();
    Repaint(commandArea);
    SetColourBoxMode(kColourBoxWeaving);
    // Sent after the tool procedure and the current record are in place, since the message itself
    // carries neither.
    StartModeTool();
    ApplyUndoCount();
}

void SwitchToKnitS1(WindowHandle commandArea) {
    CloseLayerWindow();
    DestroyRepeatArea();
    SwitchImageSetupKnitS1(kSetupEntering);
    EnterKnitMode1();
    InstallSetWithCommonTail(commandArea, &KnitS1CommandSet, kKnitS1CardCount);
    ApplyUndoCount();
}

void SwitchToKnitS2(WindowHandle commandArea) {
    CloseLayerWindow();
    DestroyRepeatArea();
    SwitchImageSetupKnitS2(kSetupEntering);
    EnterKnitMode2();
    InstallSetWithCommonTail(commandArea, &KnitS2CommandSet, kKnitS2CardCount);
    ApplyUndoCount();
}

void SwitchToVectorMode(WindowHandle commandArea) {
    // Asked before anything is closed or installed, so a refusal leaves the present mode and its
    // cards in place.
    if (!ConfirmVectorModeEntry(g_hMainWindow)) return;
    CloseLayerWindow();
    DestroyRepeatArea();
    EnterVectorMode();
    InstallCommandSet(&VectorModeCommandSet, kVectorModeCardCount);
    ShowIdleCommand();
    g_ViewPercent = 0;
    LayOutCards();
    Repaint(commandArea);
    StartModeTool();
    ApplyUndoCount();
}

} // namespace

void SwitchWorkMode(WindowHandle commandArea, intptr_t target) {
    // Normal is handled before the guard below, because it is the one target that may be reached
    // from another mode.
    if (target == kWorkModeNormal) return SwitchToNormalMode(commandArea);
    // Entering from another mode would park that mode's image as the normal one.
    if (g_WorkMode != kWorkModeNormal) return;
    switch (target) {
    case kWorkModeWeaving:
        return SwitchToWeaving(commandArea);
    case kWorkModeKnitS1:
        return SwitchToKnitS1(commandArea);
    case kWorkModeKnitS2:
        return SwitchToKnitS2(commandArea);
    case kWorkModeVector:
        return SwitchToVectorMode(commandArea);
    }
}

void LeaveKnitModeByMessage(WindowHandle commandArea) {
    // The test on g_WorkMode makes a message that arrives in another mode do nothing, so the
    // normal set is not installed over that mode's cards.
    if (g_WorkMode == kWorkModeKnitS2)
        LeaveKnitS2(1);
    else if (g_WorkMode == kWorkModeKnitS1)
        LeaveKnitS1(1);
    else
        return;
    ApplyUndoCount();
    InstallCommandSet(&NormalCommandSet, kNormalCardCount);
    LayOutCards();
    SetColourBoxMode(kColourBoxNormal);
    Repaint(commandArea);
}

void LeaveWeaveModeByMessage(WindowHandle commandArea) {
    // The cloth's placement runs in the normal work mode with the weaving set still installed.
    if (g_CommandSet != &WeavingCommandSet) return;
    LeaveWeaving(1);
    // No ApplyUndoCount here: weaving's single level stays until the next switch.
    InstallSetWithCommonTail(commandArea, &NormalCommandSet, kNormalCardCount);
}

void LeaveWorkModeAtShutDown() {
    // Only the mode's own leaving steps run, without repainting, and no command set is installed.
    // Normal and vector mode match no case and pass through with no action.
    switch (g_WorkMode) {
    case kWorkModeWeaving:
        return LeaveWeaving(0);
    case kWorkModeKnitS1:
        return LeaveKnitS1(0);
    case kWorkModeKnitS2:
        return LeaveKnitS2(0);
    }
}
