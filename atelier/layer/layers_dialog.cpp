/*
 * Runs the dialog that shows, hides, selects and reorders layers and starts the commands that work
 * on them. LayerDlgDlgProc hands messages to small handlers, which change g_LayerTable and then
 * repaint the dialog or have the main window redraw the view. What must last between messages,
 * such as hovering, label blinking and a thumbnail drag, sits in g_Dialog, which OnInit resets and
 * OnDestroy winds up. The subclassed buttons take part of their hint and help texts from
 * LayersPanelTable, so OnInit fills it before it subclasses them. A second, smaller dialog
 * procedure records one of three choices in g_LayerSetChoice.
 */
#include "layer/layers_dialog.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "file/read_command.h"
#include "file/save_command.h"
#include "frame/clear.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "layer/layer_files.h"
#include "layer/layer_table.h"
#include "layer/layered_composite.h"
#include "layer/layered_copy_move.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "transform/resize_tool.h"

#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

CommandRecord LayersPanelTable[kLayerCommandCount] = {};
int32_t g_LayerSetChoice = 0;

namespace {

constexpr Colour kDialogGround = MakeColour(208, 208, 192);
constexpr Colour kLabelBlue = MakeColour(0, 0, 95);
constexpr Colour kLabelRed = MakeColour(255, 0, 0);
// Blinking stops at this count. Even counts draw the label red and odd ones blue, so ending on 11
// leaves it blue.
constexpr int kLabelTicks = 11;
constexpr int kCombineId = 400, kCutId = 401, kAllShownId = 402, kNoneShownId = 403,
              kAllCheckedId = 404, kNoneCheckedId = 405;
constexpr int kReadLayersId = 504, kSaveLayersId = 505, kFlattenId = 507;
// Per-row buttons the procedure serves that the template does not hold.
constexpr int kRowCutId = 261, kRowCopyId = 271, kRowPasteId = 281, kRowFloatId = 291,
              kRowReadId = 311, kRowSaveId = 321;
constexpr int kTextNoFrame = 1;
constexpr int kHelpText = 106;
constexpr uint32_t kWarningStyle = MB_TASKMODAL | MB_ICONWARNING;
// Picture names in the order of LayersPanelTable: the control id less kLayerCommandsId indexes
// both, so the two must be changed together.
constexpr const char* kCommandNames[kLayerCommandCount] = {
    "copyall", "cutall", "resizeall", "clearall", "readall", "saveall", "printlayer", "flat"};

struct LayerDialogState {
    int32_t hoveredLayer = -1;
    int hovering = 0;
    // 0 while the view shows the hovered layer turned round, 1 while it shows the true flags.
    int blinkPhase = 0;
    // -1 when no label blinks; otherwise the row whose label LabelColour may draw red.
    int32_t blinkingLabel = -1;
    int labelTicks = 0;
    int32_t dragSlot = -1;
    // Not null exactly while a thumbnail is being dragged; the mouse handlers test this and not
    // dragSlot.
    ImageListHandle dragList = nullptr;
    std::string savedTitle;
    BrushHandle ground = nullptr, white = nullptr;
    WindowProc buttonProc = nullptr; // the standard button procedure the subclasses call
};
LayerDialogState g_Dialog;
// The title shown while the dialog was last open, kept for the next opening.
std::string g_LayerDialogTitle;

// The button group of a control id and its row: base id and r.
int RowOf(int id, int base) {
    // With base 261, id 261 gives row 0 and id 260 gives -1. Callers must test for r >= 0, since 0
    // is a real row.
    return id >= base && id < base + kLayeredSlots ? id - base : -1;
}

void RedrawView() {
    if (g_hMainWindow)
        SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                    MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}

// Marks areas as needing paint and draws nothing itself: the buttons are drawn later through
// WM_DRAWITEM, from what g_LayerTable holds by then. The buttons are windows of their own, so they
// are invalidated one by one.
void RepaintDialog(WindowHandle dialog) {
    InvalidateRect(dialog, nullptr, true);
    for (int r = 0; r < kLayeredSlots; ++r)
        for (int base : {kLayerThumbId, kLayerActiveId, kLayerDisplayId, kLayerOnlyId})
            if (WindowHandle c = GetDialogItem(dialog, base + r)) InvalidateRect(c, nullptr, true);
}

void RefreshShown(WindowHandle dialog) {
    RepaintDialog(dialog);
    RedrawView();
}

// A left edge of -1 stands for no frame. In that case the user is warned and the running command
// is ended here, so a caller has nothing to do on 0 but return.
int NeedFrame() {
    if (g_FrameRect.left != -1) return 1;
    WarnNoFrame();
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}

// The record travels by address, which stays good after the dialog closes because the table is a
// global. A record without an action sends nothing. The index is not checked here, so callers must
// keep it below kLayerCommandCount.
void StartPanelRecord(int index) {
    CommandRecord& r = LayersPanelTable[index];
    if (!r.action || !g_hMainWindow) return;
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&r));
}

void CloseDialog(WindowHandle dialog) {
    // DestroyWindow sends WM_DESTROY before it returns, so OnDestroy has already given the image
    // its own bits back when the draw area is refreshed below.
    DestroyWindow(dialog);
    g_LayerWindow = nullptr;
    g_LayeredMode = 0;
    if (g_hColourBoxArea) InvalidateRect(g_hColourBoxArea, nullptr, true);
    if (g_hDrawArea) RefreshImageRect(g_hDrawArea, g_VisibleRect);
    ApplyUndoCount();
}

// ---- Hover and label blinking ----------------------------------------------------------

void StopHover(WindowHandle dialog) {
    // Leaves the view as it is, perhaps with the hovered layer turned round, so the caller must
    // redraw it afterwards.
    KillTimer(dialog, kHoverStartTimer);
    KillTimer(dialog, kHoverBlinkTimer);
    g_Dialog.hovering = 0;
    g_Dialog.hoveredLayer = -1;
}

// The view with the hovered layer's shown flag turned round, the flags then put back.
void RedrawInverted(int32_t slot) {
    // The dialog can have more rows than there are layers, and a row without a layer has nothing
    // to blink.
    if (slot < 0 || slot >= g_LayerCount) return;
    LayerRecord& l = g_LayerTable[slot];
    // The flag can be put back straight after the redraw because RedrawView uses SendMessage,
    // which returns once the main window has handled the message. A posted message would find the
    // flag already restored.
    l.shown = !l.shown;
    RedrawView();
    l.shown = !l.shown;
}

void OnHoverCursor(WindowHandle dialog, WindowHandle control) {
    int r = RowOf(GetWindowId(control), kLayerBlinkId);
    if (r < 0) {
        if (!g_Dialog.hovering) return;
        StopHover(dialog);
        RedrawView();
        return;
    }
    // WM_SETCURSOR comes again with each mouse movement over the same button. Without this return
    // every movement would set the start timer anew, and the blinking would not begin until the
    // mouse rested.
    if (g_Dialog.hovering && g_Dialog.hoveredLayer == r) return;
    // The pointer went straight from one blink button to another: the view may still show the old
    // layer turned round, so it is drawn with the true flags first.
    if (g_Dialog.hovering) RedrawView();
    g_Dialog.hoveredLayer = r;
    g_Dialog.hovering = 1;
    g_Dialog.blinkPhase = 0;
    KillTimer(dialog, kHoverBlinkTimer);
    SetTimer(dialog, kHoverStartTimer, kLayerTimerMs);
}

void OnTimer(WindowHandle dialog, uintptr_t id) {
    // The label timer is served before the hover test, so a label goes on blinking when the
    // pointer is outside the dialog.
    if (id == kLabelBlinkTimer) {
        if (++g_Dialog.labelTicks >= kLabelTicks) KillTimer(dialog, kLabelBlinkTimer);
        if (WindowHandle label = GetDialogItem(dialog, kLayerLabelId + g_Dialog.blinkingLabel))
            InvalidateRect(label, nullptr, true);
        if (g_Dialog.labelTicks >= kLabelTicks) g_Dialog.blinkingLabel = -1;
        return;
    }
    // The dialog gets no WM_SETCURSOR once the pointer has left it, so the timers have to find
    // that out for themselves.
    if (EndLayerHover(dialog, &g_Dialog.hovering)) return;
    if (id == kHoverStartTimer) {
        // The start timer is used as a one-shot delay: it turns the layer round once and hands
        // over to the repeating blink timer.
        KillTimer(dialog, kHoverStartTimer);
        RedrawInverted(g_Dialog.hoveredLayer);
        SetTimer(dialog, kHoverBlinkTimer, kLayerTimerMs);
        return;
    }
    // The start timer has already drawn the layer turned round with the phase at 0. The first
    // blink tick therefore makes the phase 1 and draws the true view, the second makes it 0 and
    // turns the layer round again.
    g_Dialog.blinkPhase = !g_Dialog.blinkPhase;
    if (g_Dialog.blinkPhase)
        RedrawView();
    else
        RedrawInverted(g_Dialog.hoveredLayer);
}

void BlinkLabel(WindowHandle dialog, int32_t slot) {
    int32_t old = g_Dialog.blinkingLabel;
    g_Dialog.blinkingLabel = slot;
    g_Dialog.labelTicks = 0;
    // The label that was blinking before is repainted, or it could stay red: the timer now looks
    // after the new one alone. Setting the timer again under the same id restarts its interval.
    if (old >= 0)
        if (WindowHandle label = GetDialogItem(dialog, kLayerLabelId + old))
            InvalidateRect(label, nullptr, true);
    SetTimer(dialog, kLabelBlinkTimer, kLayerTimerMs);
}

// Mode 2 blinks the row's label and leaves the table and the active layer alone. Otherwise the
// layer is shown and made active, and mode 1 hides the others as well. A slot without a layer is
// passed over in every mode.
void OnSelectLayer(WindowHandle dialog, int32_t slot, int32_t mode) {
    if (slot < 0 || slot >= g_LayerCount) return;
    if (mode == 2) {
        BlinkLabel(dialog, slot);
        return;
    }
    g_LayerTable[slot].shown = 1;
    if (mode == 1)
        for (int32_t i = 0; i < g_LayerCount; ++i)
            if (i != slot) g_LayerTable[i].shown = 0;
    SelectLayerAndRefresh(slot);
    RefreshShown(dialog);
}

// ---- Buttons ---------------------------------------------------------------------------

void SetAllShown(int shown) {
    for (int32_t i = 0; i < g_LayerCount; ++i)
        g_LayerTable[i].shown = shown;
}

void SetAllChecked(WindowHandle dialog, int checked) {
    // Goes over the dialog's rows and not over g_LayerCount, because the check boxes belong to the
    // rows; they reach the layers' selected flags when OnCommand reads them.
    for (int r = 0; r < kLayeredSlots; ++r)
        SendDialogItemMessage(dialog, kLayerCheckId + r, BM_SETCHECK, checked, 0);
}

void OnRowButton(WindowHandle dialog, int id) {
    if (int r = RowOf(id, kLayerActiveId); r >= 0) {
        g_LayerTable[r].shown = 1;
        SelectLayerAndRefresh(r);
        RepaintDialog(dialog);
    } else if (int r = RowOf(id, kLayerDisplayId); r >= 0) {
        g_LayerTable[r].shown = !g_LayerTable[r].shown;
        RefreshShown(dialog);
    } else if (int r = RowOf(id, kLayerOnlyId); r >= 0) {
        // With four layers, pressing row 2 leaves the shown flags at 0, 0, 1, 0. The active layer
        // stays as it was, so it may now be hidden.
        for (int32_t i = 0; i < g_LayerCount; ++i)
            g_LayerTable[i].shown = i == r;
        RefreshShown(dialog);
    } else if (int r = RowOf(id, kRowReadId); r >= 0) {
        // Record 4 is Read. A read image is placed in the active layer, so the row's layer has to
        // be made active before the command starts.
        SelectLayerAndRefresh(r);
        StartPanelRecord(4);
    } else if (int r = RowOf(id, kRowFloatId); r >= 0) {
        SelectLayerAndRefresh(r);
    } else {
        // The per-layer clipboard and save services of the layers panel are not part of this
        // program; their frame test still answers as it should.
        for (int base : {kRowCutId, kRowCopyId, kRowSaveId})
            if (RowOf(id, base) >= 0) NeedFrame();
    }
}

void OnCommand(WindowHandle dialog, int id) {
    switch (id) {
    case kAllShownId:
    case kNoneShownId:
        SetAllShown(id == kAllShownId);
        RefreshShown(dialog);
        return;
    case kAllCheckedId:
    case kNoneCheckedId:
        SetAllChecked(dialog, id == kAllCheckedId);
        return;
    case kCombineId:
    case kCutId:
        // The layers' clipboard composition is not part of this program: the check boxes are
        // taken into the layers' selected flags after the frame test.
        if (!NeedFrame()) return;
        for (int r = 0; r < kLayeredSlots; ++r)
            g_LayerTable[r].selected =
                SendDialogItemMessage(dialog, kLayerCheckId + r, BM_GETCHECK, 0, 0) != 0;
        return;
    case kReadLayersId:
        ReadLayerFileDialog();
        return;
    case kSaveLayersId:
        SaveLayerPatternDialog();
        return;
    case kFlattenId:
        if (!NeedFrame()) return;
        CloseDialog(dialog);
        StartPanelRecord(kFlattenId - kLayerCommandsId);
        return;
    }
    // Ids served by the switch do not get here, even where they lie in the command range.
    if (id >= kLayerCommandsId && id < kLayerCommandsId + kLayerCommandCount)
        StartPanelRecord(id - kLayerCommandsId);
    else
        OnRowButton(dialog, id);
}

// ---- Painting --------------------------------------------------------------------------

// The picture name of a bitmap button, "" for none.
std::string ButtonPicture(int id, int down) {
    const char* suffix = down ? "d" : "u";
    auto named = [&](const char* base) { return std::string(base) + suffix; };
    // Drawn as pressed while held down and for as long as its row is the active layer. Row 2
    // active, for example, gives "actived" for row 2 and "activeu" for the other rows.
    if (int r = RowOf(id, kLayerActiveId); r >= 0)
        return std::string("active") + (down || r == g_ActiveLayer ? "d" : "u");
    // The pressed eye means a shown layer; a row beyond g_LayerCount gets the raised one.
    if (int r = RowOf(id, kLayerDisplayId); r >= 0)
        return std::string("eye") +
               (down || (r < g_LayerCount && g_LayerTable[r].shown) ? "d" : "u");
    if (RowOf(id, kLayerBlinkId) >= 0) return named("command");
    if (RowOf(id, kLayerOnlyId) >= 0) return named("onlydisplay");
    if (id == kCombineId) return named("copy");
    if (id == kCutId) return named("cut");
    if (id == kAllShownId || id == kAllCheckedId) return named("all");
    if (id == kNoneShownId || id == kNoneCheckedId) return named("none");
    if (id >= kLayerCommandsId && id < kLayerCommandsId + kLayerCommandCount) {
        // A set state in the record keeps the button drawn as pressed after the mouse has let go
        // of it.
        int pressed = down || LayersPanelTable[id - kLayerCommandsId].state;
        return std::string(kCommandNames[id - kLayerCommandsId]) + (pressed ? "d" : "u");
    }
    return "";
}

void DrawBitmapAt(DcHandle dc, const char* name, int x, int y) {
    BitmapHandle bitmap = LoadBitmapResource(g_hLanguageModule, name);
    if (!bitmap) return;
    BitmapInfo info;
    GetBitmapInfo(bitmap, &info);
    DcHandle memory = CreateMemoryDc(dc);
    GdiHandle old = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, info.width, info.height, memory, 0, 0, SRCCOPY);
    // The old bitmap goes back in first, because GDI does not delete a bitmap that is still
    // selected into a device context.
    SelectObject(memory, old);
    DeleteDc(memory);
    DeleteObject(bitmap);
}

void OnDrawItem(const DrawItemInfo* item) {
    int r = RowOf(item->controlId, kLayerThumbId);
    if (r >= 0) {
        FillRect(item->dc, item->rect, g_Dialog.white);
        BrushHandle black = CreateSolidBrush(0);
        FrameRect(item->dc, item->rect, black);
        DeleteObject(black);
        const Rect& b = item->rect;
        // One pixel is left free on each side so that the picture does not cover the black border:
        // a button from 0 to 60 gets a picture area from 1 to 59.
        DrawLayerThumbnail(item->dc, b.left + 1, b.top + 1, b.right - 1, b.bottom - 1, r);
        return;
    }
    int down = (item->itemState & ODS_SELECTED) != 0;
    std::string name = ButtonPicture(item->controlId, down);
    if (!name.empty()) DrawBitmapAt(item->dc, name.c_str(), item->rect.left, item->rect.top);
}

LRESULT LabelColour(WindowHandle control, DcHandle dc) {
    int r = RowOf(GetWindowId(control), kLayerLabelId);
    // The r >= 0 test matters when no label blinks: blinkingLabel is then -1, the same value RowOf
    // gives for any other static control, and those would turn red.
    int red = r >= 0 && r == g_Dialog.blinkingLabel && g_Dialog.labelTicks % 2 == 0;
    SetTextColour(dc, red ? kLabelRed : kLabelBlue);
    SetBackColour(dc, kDialogGround);
    return LRESULT(g_Dialog.ground);
}

// ---- Opening and closing ---------------------------------------------------------------

const int kTipGroups[] = {kLayerActiveId, kLayerDisplayId, kLayerBlinkId,
                          kLayerOnlyId,   kRowReadId,      kRowSaveId};

void SubclassButtons(WindowHandle dialog) {
    auto subclass = [&](int id, WindowProc proc) {
        WindowHandle c = GetDialogItem(dialog, id);
        if (!c) return;
        WindowProc old = SetWindowProc(c, proc);
        // The first button found supplies the procedure for them all, as they share the standard
        // button class. Ids the dialog does not hold are skipped above.
        if (!g_Dialog.buttonProc) g_Dialog.buttonProc = old;
    };
    for (int r = 0; r < kLayeredSlots; ++r) {
        for (int base : kTipGroups)
            subclass(base + r, LayerButtonTipProc);
        subclass(kLayerThumbId + r, LayerThumbButtonProc);
    }
    for (int id : {kAllShownId, kNoneShownId})
        subclass(id, LayerButtonTipProc);
    for (int i = 0; i < kLayerCommandCount; ++i)
        subclass(kLayerCommandsId + i, LayerButtonTipProc);
}

void OnInit(WindowHandle dialog) {
    char title[512] = {};
    if (g_hMainWindow) GetWindowText(g_hMainWindow, title, sizeof title);
    // Drops what an earlier opening left behind, buttonProc included, so it has to come before
    // SubclassButtons, which fills that in only when it is null.
    g_Dialog = {};
    g_Dialog.savedTitle = title;
    if (g_LayerDialogTitle.empty())
        g_LayerDialogTitle = g_WindowTitle + " ( Current User: " + g_UserName + " )";
    if (g_hMainWindow) SetWindowText(g_hMainWindow, g_LayerDialogTitle.c_str());
    FillLayersPanelTable();
    SubclassButtons(dialog);
    for (int r = 0; r < kLayeredSlots; ++r) {
        char number[4];
        // The labels count downwards: row 0 shows kLayeredSlots and the last row shows 1.
        std::snprintf(number, sizeof number, "%d", kLayeredSlots - r);
        SetDialogItemText(dialog, kLayerLabelId + r, number);
    }
    LayoutLayerButtons(dialog);
    g_Dialog.ground = CreateSolidBrush(kDialogGround);
    g_Dialog.white = CreateSolidBrush(MakeColour(255, 255, 255));
}

void OnDestroy(WindowHandle dialog) {
    char title[512] = {};
    if (g_hMainWindow) {
        // The title is read back from the window, so a change made to it while the dialog was open
        // is there at the next opening.
        GetWindowText(g_hMainWindow, title, sizeof title);
        g_LayerDialogTitle = title;
        SetWindowText(g_hMainWindow, g_Dialog.savedTitle.c_str());
    }
    KillTimer(dialog, kLabelBlinkTimer);
    StopHover(dialog);
    // The dialog can be destroyed in the middle of a drag; EndThumbDrag will not run then, so the
    // image list is freed here.
    if (g_Dialog.dragList) {
        EndImageDrag();
        DestroyImageList(g_Dialog.dragList);
    }
    // Layered mode ends and the image gets its own bits back before RedrawView below, so that the
    // view is not drawn from a layer's buffer.
    g_LayeredMode = 0;
    SwapImageBitsWithLayer(1);
    DeleteObject(g_Dialog.ground);
    DeleteObject(g_Dialog.white);
    g_Dialog.ground = g_Dialog.white = nullptr;
    if (g_LayerWindow == dialog) g_LayerWindow = nullptr;
    RedrawView();
    ApplyUndoCount();
}

// ---- Subclassed buttons ----------------------------------------------------------------

int HintText(int id) {
    // The result is a string number, with 0 for no hint.
    if (RowOf(id, kLayerBlinkId) >= 0) return 213;
    if (RowOf(id, kLayerActiveId) >= 0) return 218;
    if (RowOf(id, kLayerDisplayId) >= 0) return 214;
    if (RowOf(id, kLayerOnlyId) >= 0) return 217;
    if (RowOf(id, kRowCutId) >= 0 || id == kCutId) return 221;
    if (RowOf(id, kRowCopyId) >= 0) return 906;
    if (RowOf(id, kRowPasteId) >= 0) return 905;
    if (RowOf(id, kRowReadId) >= 0) return 900;
    if (RowOf(id, kRowSaveId) >= 0) return 903;
    if (id == kCombineId) return 220;
    if (id == kAllShownId) return 215;
    if (id == kNoneShownId) return 216;
    if (id >= kLayerCommandsId && id < kLayerCommandsId + kLayerCommandCount)
        return LayersPanelTable[id - kLayerCommandsId].tipString;
    return 0;
}

// The row buttons for cut, copy and paste have a hint but no help text; they give 0, and a right
// click on them opens no box.
int HelpText(int id) {
    if (RowOf(id, kLayerBlinkId) >= 0) return 684;
    if (RowOf(id, kLayerActiveId) >= 0) return 689;
    if (RowOf(id, kLayerDisplayId) >= 0) return 685;
    if (RowOf(id, kLayerOnlyId) >= 0) return 688;
    if (RowOf(id, kRowReadId) >= 0) return 738;
    if (RowOf(id, kRowSaveId) >= 0) return 741;
    if (id == kAllShownId) return 686;
    if (id == kNoneShownId) return 687;
    if (id >= kLayerCommandsId && id < kLayerCommandsId + kLayerCommandCount)
        return LayersPanelTable[id - kLayerCommandsId].helpString;
    return 0;
}

void SendHints(int id) {
    if (!g_hMainWindow) return;
    char left[kMessageScratchOffset] = {}, right[kMessageScratchOffset] = {};
    // An id without a hint still sends its empty text, so that the hint of the previous button
    // does not stay. Both buffers are locals, which is enough because SendMessage returns after
    // they have been used.
    if (int text = HintText(id)) GetUiString(text, left, sizeof left);
    GetUiString(kHelpText, right, sizeof right);
    SendMessage(g_hMainWindow, UM_MOUSE_HINT, 1, LPARAM(left));
    SendMessage(g_hMainWindow, UM_MOUSE_HINT, 2, LPARAM(right));
}

LRESULT CallButton(WindowHandle w, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // SubclassButtons installs the new procedure before it stores the old one, so a message
    // arriving in between finds no buttonProc and goes to the default procedure.
    if (g_Dialog.buttonProc) return g_Dialog.buttonProc(w, message, wParam, lParam);
    return DefWindowProc(w, message, wParam, lParam);
}

void EndThumbDrag(WindowHandle thumb) {
    ReleaseCapture();
    EndImageDrag();
    DestroyImageList(g_Dialog.dragList);
    g_Dialog.dragList = nullptr;
    // The slot is taken out and the drag state cleared before the drop is judged, so each early
    // return below leaves no drag behind.
    int32_t from = g_Dialog.dragSlot;
    g_Dialog.dragSlot = -1;
    Point p;
    GetCursorPos(&p);
    WindowHandle target = WindowFromPoint(p);
    int to = target ? RowOf(GetWindowId(target), kLayerThumbId) : -1;
    // Letting go outside the thumbnails or on the starting row changes nothing. The parents are
    // compared because control ids are unique only within one dialog.
    if (to < 0 || from < 0 || to == from || GetParent(target) != GetParent(thumb)) return;
    // Selecting comes before the move, while `from` still names the dragged layer; afterwards
    // another layer may be in that slot.
    SelectLayerAndRefresh(from);
    MoveLayerAndRefresh(from, to);
}

void StartThumbDrag(WindowHandle thumb, LPARAM lParam) {
    int r = RowOf(GetWindowId(thumb), kLayerThumbId);
    if (r < 0) return;
    g_Dialog.dragList = CreateLayerDragImage(thumb);
    if (!g_Dialog.dragList) return;
    Rect box;
    GetWindowRect(thumb, &box);
    Point origin = {box.left, box.top};
    ScreenToClient(GetParent(thumb), &origin);
    // The drag image is as wide as the dialog and as high as one thumbnail, so the grip point
    // needs the thumbnail's offset in x but not in y. A click at x 10 in a thumbnail that starts
    // at 40 grips the bar at 50.
    BeginImageDrag(g_Dialog.dragList, 0, PointX(lParam) + origin.x, PointY(lParam));
    Point p;
    GetCursorPos(&p);
    ImageDragEnter(nullptr, p.x, p.y);
    // With the mouse captured, the thumbnail also gets the movements and the release that happen
    // outside it.
    SetCapture(thumb);
    g_Dialog.dragSlot = r;
}

} // namespace

intptr_t LayerDlgDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return 1;
    case WM_CLOSE:
        CloseDialog(dialog);
        return 1;
    case WM_DESTROY:
        OnDestroy(dialog);
        return 1;
    case WM_COMMAND:
        OnCommand(dialog, int(wParam & 0xFFFF));
        return 1;
    case WM_DRAWITEM:
        OnDrawItem(reinterpret_cast<const DrawItemInfo*>(lParam));
        return 1;
    case WM_SETCURSOR:
        OnHoverCursor(dialog, reinterpret_cast<WindowHandle>(wParam));
        // 0 lets the standard handling go on and set the cursor.
        return 0;
    case WM_TIMER:
        OnTimer(dialog, uintptr_t(wParam));
        return 1;
    case WM_CTLCOLORSTATIC:
        return LabelColour(reinterpret_cast<WindowHandle>(lParam),
                           reinterpret_cast<DcHandle>(wParam));
    case WM_CTLCOLORDLG:
        return intptr_t(g_Dialog.ground);
    case UM_SELECT_LAYER:
        OnSelectLayer(dialog, int32_t(wParam), int32_t(lParam));
        return 1;
    case UM_REDRAW_VIEW:
        // Ignored while hovering, so that the blinking of the view does not have the dialog's
        // buttons repainted as well.
        if (!g_Dialog.hovering) RepaintDialog(dialog);
        return 1;
    }
    return 0;
}

LRESULT LayerThumbButtonProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        StartThumbDrag(window, lParam);
        break;
    case WM_MOUSEMOVE:
        if (g_Dialog.dragList) {
            Point p;
            // Screen coordinates are needed, since the drag was entered with no window to measure
            // from.
            GetCursorPos(&p);
            ImageDragMove(p.x, p.y);
        }
        break;
    case WM_LBUTTONUP:
        if (g_Dialog.dragList) EndThumbDrag(window);
        break;
    }
    // The standard procedure sees the mouse messages too, so the thumbnail still behaves as a
    // button.
    return CallButton(window, message, wParam, lParam);
}

LRESULT LayerButtonTipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    int id = GetWindowId(window);
    if (message == WM_MOUSEMOVE) SendHints(id);
    if (message == WM_RBUTTONDOWN) {
        if (int text = HelpText(id)) {
            char help[kMessageScratchOffset];
            GetUiString(text, help, sizeof help);
            // The text is passed as an argument to "%s", so a percent sign in it is not taken for
            // a format.
            ShowMessageBox(nullptr, kWarningStyle, nullptr, "%s", help);
        }
        return 0;
    }
    return CallButton(window, message, wParam, lParam);
}

// Returns 1 when the pointer is outside the dialog, with both hover timers stopped and the view
// drawn with the true flags. hoveredLayer keeps its old value, which has no effect because
// OnHoverCursor looks at hovering as well.
int EndLayerHover(WindowHandle dialog, int* hovering) {
    Rect box;
    Point p;
    GetWindowRect(dialog, &box);
    GetCursorPos(&p);
    if (PointInRect(box, p)) return 0;
    KillTimer(dialog, kHoverStartTimer);
    KillTimer(dialog, kHoverBlinkTimer);
    RedrawView();
    *hovering = 0;
    return 1;
}

void DrawLayerThumbnail(DcHandle dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t slot) {
    // The smaller ratio fits the whole picture in. An 800 by 600 image in a 100 by 100 area gives
    // 0.125, so 100 by 75.
    double g = std::min(double(right - left) / g_ImageWidth, double(bottom - top) / g_ImageHeight);
    int32_t w = int32_t(g_ImageWidth * g), h = int32_t(g_ImageHeight * g);
    // A long, thin image can shrink to nothing: 2000 by 10 in the same area gives 0.05 and a
    // height of 0, and nothing is drawn.
    if (w < 1 || h < 1 || slot < 0 || slot >= kLayerSlots) return;
    // Goes up to a multiple of 8 above w, so 100 gives 104 and 96 also gives 104. Three bytes a
    // pixel then keep each row a multiple of four bytes long, as Windows bitmaps need.
    int32_t stride = w / 8 * 8 + 8;
    auto* bits = static_cast<uint8_t*>(AllocOrWarn(size_t(stride) * size_t(h) * 3, 0));
    if (!bits) return;
    // A copy, so the changes below do not reach the layer table.
    LayerRecord layer = g_LayerTable[slot];
    layer.shown = 1; // hidden layers keep their thumbnail
    if (!layer.info) layer.bits = nullptr;
    uint32_t ground = BgrOfColour(g_LayerGroundColour);
    for (int32_t i = 0; i < h; ++i) {
        // Rows counted from 1 at the top, as the sampling rule has them.
        int32_t y = int32_t((int64_t(g_ImageHeight) * h - int64_t(i) * g_ImageHeight) / h) - 1;
        uint8_t* d = bits + size_t(i) * size_t(stride) * 3;
        for (int32_t j = 0; j < w; ++j) {
            int32_t x = int32_t(int64_t(j) * g_ImageWidth / w);
            // Starts as the ground colour, which stays wherever LayerPixelAt writes nothing.
            uint32_t pixel = ground;
            LayerPixelAt(layer, x, y, &pixel);
            WriteBgr(d + size_t(j) * 3, pixel);
        }
    }
    // Centres the picture: 75 rows in an area 100 high start 12 below its top.
    int32_t x = left + (right - left - w) / 2, y = top + (bottom - top - h) / 2;
    BlitBgrBuffer(dc, x, y, {bits, w, h, stride * 3}, nullptr);
    FreeBlock(bits);
}

// Gives the buttons of three groups the size of their pictures, because DrawBitmapAt draws without
// stretching. The raised picture alone is measured, so the pressed one should have the same size.
void LayoutLayerButtons(WindowHandle dialog) {
    struct Group {
        int base;
        const char* picture;
    };
    const Group groups[] = {
        {kLayerBlinkId, "commandu"}, {kLayerDisplayId, "eyeu"}, {kLayerActiveId, "activeu"}};
    for (const Group& g : groups) {
        BitmapHandle bitmap = LoadBitmapResource(g_hLanguageModule, g.picture);
        if (!bitmap) continue;
        BitmapInfo info;
        GetBitmapInfo(bitmap, &info);
        DeleteObject(bitmap);
        for (int r = 0; r < kLayeredSlots; ++r) {
            WindowHandle c = GetDialogItem(dialog, g.base + r);
            if (!c) continue;
            Rect box;
            GetWindowRect(c, &box);
            Point corner = {box.left, box.top};
            // GetWindowRect answers in screen coordinates, but MoveWindow takes a child's place
            // relative to its parent.
            ScreenToClient(dialog, &corner);
            MoveWindow(c, corner.x, corner.y, info.width, info.height);
        }
    }
}

// Makes a grey bar that stands for the whole dragged row. The caller owns the list: EndThumbDrag
// destroys it, or OnDestroy if the drag is cut short. Null means no drag starts.
ImageListHandle CreateLayerDragImage(WindowHandle thumbnail) {
    Rect client, thumb;
    GetClientRect(GetParent(thumbnail), &client);
    GetClientRect(thumbnail, &thumb);
    int width = client.right, height = thumb.bottom;
    if (width < 1 || height < 1) return nullptr;
    DcHandle screen = GetWindowDc(thumbnail);
    // Made compatible with the window's context: a fresh memory context holds a monochrome bitmap,
    // and one made from it would have no colours.
    BitmapHandle bar = CreateCompatibleBitmap(screen, width, height);
    BitmapHandle mask = CreateMonochromeBitmap(width, height); // black: all of it shows
    DcHandle memory = CreateMemoryDc(screen);
    ReleaseWindowDc(thumbnail, screen);
    BrushHandle grey = CreateSolidBrush(MakeColour(64, 64, 64));
    GdiHandle old = SelectObject(memory, bar);
    FillRect(memory, {0, 0, width, height}, grey);
    // The bar must be out of the memory context before it can be added to the image list or
    // deleted.
    SelectObject(memory, old);
    DeleteDc(memory);
    DeleteObject(grey);
    ImageListHandle list = CreateImageList(width, height, ILC_COLOR24 | ILC_MASK, 1, 0);
    if (list) AddToImageList(list, bar, mask);
    DeleteObject(bar);
    DeleteObject(mask);
    return list;
}

intptr_t DrawAreaPutLayerSetDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                    LPARAM lParam) {
    constexpr int kFirstChoice = 50028;
    static BrushHandle ground = nullptr;
    switch (message) {
    case WM_INITDIALOG:
        SendDialogItemMessage(dialog, kFirstChoice, BM_SETCHECK, BST_CHECKED, 0);
        g_LayerSetChoice = 0;
        if (!ground) ground = CreateSolidBrush(kDialogGround);
        return 1;
    case WM_COMMAND: {
        int id = int(wParam & 0xFFFF);
        // Ids 50028 to 50030 give the choices 0 to 2. The choice is stored at the click, so it
        // stays changed after a cancel.
        if (id >= kFirstChoice && id < kFirstChoice + 3) g_LayerSetChoice = id - kFirstChoice;
        if (id == IDOK || id == IDCANCEL) {
            // Cancel ends with 0 and not IDCANCEL, so the caller must go by the result before it
            // uses g_LayerSetChoice.
            EndDialog(dialog, id == IDOK ? IDOK : 0);
            DeleteObject(ground);
            ground = nullptr;
        }
        return 1;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetTextColour(reinterpret_cast<DcHandle>(wParam), 0);
        SetBackColour(reinterpret_cast<DcHandle>(wParam), kDialogGround);
        return intptr_t(ground);
    }
    (void)lParam;
    return 0;
}

// The order is fixed: a record's index is its button's id less kLayerCommandsId, and OnRowButton
// starts Read as number 4.
void FillLayersPanelTable() {
    CommandRecord* t = LayersPanelTable;
    FillLayeredCopyMoveRecords(&t[0], &t[1]);
    FillResizeBarSubCommands(ResizeBarSubCommands);
    SetCommandRecord(&t[2], 859, 734, "Resize", "Resize", kKindTool, 0, 4, 0,
                     TableAction(ResizeBarSubCommands));
    SetCommandRecord(&t[3], 837, 736, "Clear", "Clear", kKindTool, 0, 0, 0, ToolAction(ClearProc));
    SetCommandRecord(&t[4], 900, 738, "Read", "Read", kKindTool, 0, 0, 0, ToolAction(ReadProc));
    SetCommandRecord(&t[5], 903, 741, "Save", "Save", kKindTool, 0, 0, 0, ToolAction(SaveProc));
    // The layers' own Print and Flatten Layers are not part of this program.
    SetCommandRecord(&t[6], 898, 743, "Print", "Print", kKindBlank, 0, 0, 0, 0);
    SetCommandRecord(&t[7], 871, 744, "flat", "flat", kKindBlank, 0, 0, 0, 0);
}
