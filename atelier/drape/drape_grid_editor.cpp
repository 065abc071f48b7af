/*
 * Runs the panel in which a part's area, basic shape, segments and grid size are edited. At rest,
 * state 0, the panel shows six painted buttons, and a click on one starts a step or closes the
 * editor. States 1 to 5 stand for area, basic shape, segments, reshape and grid size; during
 * these, control commands go through Command, and EndDrapeEditorStep picks the matching end or
 * abort. FinishDrapeEditorStep returns to rest. The mask view lives from UM_PANEL_OPEN to
 * UM_PANEL_CLOSE.
 */
#include "drape/drape_grid_editor.h"

#include "drape/drape_editor_state.h"
#include "drape/drape_manager.h"
#include "drape/drape_mask_draw.h"
#include "drape/drape_state.h"
#include "drape/drape_view.h"
#include "drape/draping_tool.h"
#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "tools/tool_protocol.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cstring>

namespace {

constexpr int kSlotCount = 6;
enum Slot { kAreaSlot, kShapeSlot, kSegmentSlot, kReshapeSlot, kGridSlot, kEndSlot };
constexpr int kSlotText[kSlotCount] = {53, 54, 58, 55, 56, 57};
constexpr int kGridEdit = 103;
constexpr int kTextGridLabel = 113;

// Two columns of three, relative to the panel: slot 3 is at left 140, top 28 before scaling. Width
// and height are scaled on their own, so rounding of the position cannot make buttons differ in
// size.
Rect SlotRect(int slot) {
    int left = slot % 2 ? 140 : 20, top = 28 * (slot / 2);
    return {ScaleX(left), ScaleY(top), ScaleX(left) + ScaleX(116), ScaleY(top) + ScaleY(24)};
}

void ClickPaintedButton(Point p) {
    // The painted buttons are drawn in state 0 only, so a click during a step must not start
    // another one.
    if (g_DrapeEditorState != 0) return;
    static const int kOrder[kSlotCount] = {kEndSlot,     kAreaSlot,    kShapeSlot,
                                           kSegmentSlot, kReshapeSlot, kGridSlot};
    for (int slot : kOrder) {
        if (!PointInRect(SlotRect(slot), p)) continue;
        switch (slot) {
        case kEndSlot:
            return CloseDrapeGridEditor();
        case kAreaSlot:
            return StartDrapeArea();
        case kShapeSlot:
            return StartDrapeBasicShape();
        case kSegmentSlot:
            return StartDrapeSegments();
        case kReshapeSlot:
            return StartDrapeReshape();
        case kGridSlot:
            return StartDrapeGridSize();
        }
    }
}

void Install(WindowHandle panel) {
    g_DrapeEditorPanel = panel;
    RegisterModelessDialog(panel);
    g_DrapeMaskView = AllocDrapeMask();
    g_DrapeShowOtherAreas = 0;
    g_DrapeEditorState = 0;
    // The view is a separate copy of the part's mask, one byte per picture point. When either is
    // null the copy is skipped and the panel still opens.
    if (g_DrapeMaskView && g_DrapePartMask[g_DrapeCurrentPart])
        std::memcpy(g_DrapeMaskView, g_DrapePartMask[g_DrapeCurrentPart],
                    size_t(g_DrapePictureWidth) * size_t(g_DrapePictureHeight));
    // The parent paints the panel's area through this function; the panel's own procedure has no
    // paint case.
    SendMessage(GetParent(panel), UM_SET_PANEL_PAINTER, 0, LPARAM(PaintDrapeGridEditor));
    ShowDrapeMaskView(kDrapeMaskOutline);
}

void Remove() {
    UnregisterModelessDialog(g_DrapeEditorPanel);
    FreeBlock(g_DrapeMaskView);
    // Cleared along with the panel handle so that later code finds null and not a freed block or a
    // closed window.
    g_DrapeMaskView = nullptr;
    g_DrapeEditorPanel = nullptr;
    g_DrapeManagerState = 0;
}

void Command(int id) {
    switch (id) {
    case IDOK:
        if (WindowHandle edit = FindChildById(g_DrapeEditorPanel, kGridEdit)) {
            // Room for ten characters and the closing zero; GetWindowText cuts off longer input.
            char text[11] = {};
            GetWindowText(edit, text, sizeof text);
            ApplyDrapeGridSize(text);
        }
        return;
    case IDCANCEL:
        // Cancel ends the grid size step and does nothing in the other states.
        if (g_DrapeEditorState == 5) EndDrapeGridSize();
        return;
    case 100:
        return CloseDrapeAreaLoop();
    case 109:
        return ToggleShowOtherAreas();
    case 112:
        return RedefineLastAreaPoint();
    case 105:
        return MapNextDrapeEdge();
    case 107:
        return ConfirmDrapeSegment();
    case 108:
        return ChangeDrapeSegmentType();
    case 101:
    case 102:
    case 106:
    case 110:
    case 111:
        // The Draping tool refuses the end and calls the sub-state's end or abort.
        if (g_hDrawArea) SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
        return;
    }
}

void DrawGridLabel(DcHandle dc, int left, int top) {
    FontHandle font = CreateUnderlinedUiFont();
    GdiHandle previous = SelectObject(dc, font);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    DrawUiStringAt(dc, left + ScaleX(44), top + ScaleY(40), kTextGridLabel, 0);
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, previous);
    DeleteObject(font);
}

} // namespace

LRESULT DrapeGridEditorProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        Install(window);
        return 0;
    case UM_PANEL_CLOSE:
        Remove();
        return 0;
    case WM_LBUTTONDOWN:
        ClickPaintedButton({PointX(lParam), PointY(lParam)});
        return 0;
    case WM_COMMAND:
        Command(LowWord(wParam));
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourPanelEdit(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The device context uses the parent's coordinates, so left and top are added to the
// panel-relative slot rectangles.
void PaintDrapeGridEditor(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    Rect area = {left, top, right, bottom};
    FillRect(dc, area, GetStockObject(LTGRAY_BRUSH));
    if (g_DrapeEditorState == 0) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            char caption[64];
            GetUiString(kSlotText[slot], caption, sizeof caption);
            Rect r = SlotRect(slot);
            DrawButtonFace(dc, {left + r.left, top + r.top, left + r.right, top + r.bottom},
                           caption, MakeColour(0, 0, 0), 0);
        }
    }
    if (g_DrapeEditorState == 5) DrawGridLabel(dc, left, top);
    // This tests the tool's state, not the editor's, and puts its hint at the same place as the
    // grid label.
    if (g_ToolState == 5) {
        char hint[64];
        GetUiString(kOwnTextMapNextEdgeKey, hint, sizeof hint);
        SetBackMode(dc, TRANSPARENT);
        SetTextColour(dc, MakeColour(0, 0, 0));
        FontHandle font = CreateUiFont();
        GdiHandle previous = SelectObject(dc, font);
        TextOut(dc, left + ScaleX(44), top + ScaleY(40), hint, int(std::strlen(hint)));
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    // Takes the finished panel out of the clip region, so that later drawing into the same context
    // does not cover it.
    ExcludeClipRect(dc, left, top, right, bottom);
}

void OpenDrapeGridEditor() {
    // State 4 lasts until Remove sets it back to 0 when the panel closes.
    g_DrapeManagerState = 4;
    ShowWindow(g_DrapeWindow, SW_HIDE);
    SendToolState(2, 3, LPARAM(DrapeGridEditorProc));
}

// Area and basic shape are aborted here, while segments, reshape and grid size are ended; at rest
// the whole editor closes.
void EndDrapeEditorStep() {
    switch (g_DrapeEditorState) {
    case 0:
        return CloseDrapeGridEditor();
    case 1:
        return AbortDrapeArea();
    case 2:
        return AbortDrapeBasicShape();
    case 3:
        return EndDrapeSegments();
    case 4:
        return EndDrapeReshape();
    case 5:
        return EndDrapeGridSize();
    }
}

void CloseDrapeGridEditor() {
    UnregisterModelessDialog(g_DrapeEditorPanel);
    // The working image comes back before the panel closes, because closing frees the mask that
    // ShowDrapeMaskView passed on for display.
    ShowWorkingImageAgain();
    ShowWindow(g_DrapeWindow, SW_SHOWNORMAL);
    // Closing the panel frees the mask view and puts the manager at rest.
    SendToolState(0, 1);
}

void ShowDrapeEditorMessage(int text) {
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK, text, "");
}

// Places a real button on the rectangle of a painted one. The two do not clash as long as the
// editor state is not 0, since the painted ones are then left out.
void MakeDrapeEditorButton(int id, int slot, int text) {
    char caption[64];
    GetUiString(text, caption, sizeof caption);
    Rect r = SlotRect(slot);
    WindowParams p;
    p.className = kButtonClass;
    p.text = caption;
    // Button 109 switches the other areas on and off, so it gets a style that looks like a push
    // button but can stay pressed.
    p.style = WS_CHILD | WS_VISIBLE | (id == 109 ? BS_AUTORADIOBUTTON | BS_PUSHLIKE : 0);
    p.x = r.left, p.y = r.top, p.width = r.right - r.left, p.height = r.bottom - r.top;
    p.parent = g_DrapeEditorPanel;
    p.id = id;
    if (WindowHandle button = CreateWindow(p))
        SendMessage(button, WM_SETFONT, WPARAM(g_hUiFont), 0);
}

// An id without a control is passed over, so a list may name buttons that were not made.
void DestroyDrapeEditorControls(std::initializer_list<int> ids) {
    for (int id : ids)
        if (WindowHandle child = FindChildById(g_DrapeEditorPanel, id)) DestroyWindow(child);
}

void ShowDrapeMaskView(uint8_t highlightBits) {
    ShowDrapePicture(g_DrapePicture, g_DrapeMaskView, highlightBits, 5);
}

void FinishDrapeEditorStep() {
    // The state must be 0 before the panel is redrawn, or the painter would leave out the six
    // buttons.
    g_DrapeEditorState = 0;
    SendToolState(2, 2);
    if (g_hDrawArea) SetFocus(g_hDrawArea);
    if (g_DrapeEditorPanel) InvalidateRect(g_DrapeEditorPanel, nullptr, true);
}
