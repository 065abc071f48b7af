/*
 * Collects colours from the image into a set and shows them as swatches to be removed, undone or
 * replaced by the last set. The bits of g_ColourSetBits hold the set; the list behind the swatches
 * is rebuilt from them or edited in step with them, and the scroll bar follows its length. The
 * window procedure first offers a message to SelectionWindowCommon and handles only what that
 * leaves. CreateSelectionControls has to run before colours are added, as it allocates the set.
 * g_ColourSetDialogState switches between collecting and finished, where the marks are made and
 * the true pixels come back.
 */
#include "colour/colour_selection_window.h"

#include "colour/colour_precision.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "fill/colour_set.h"
#include "frame/frame_messages.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

int32_t g_ColourSetDialogState = 1;

namespace {

constexpr const char* kMultiToSingleClass = "MultiToSingleColourChangeDialog";
constexpr int kTextEnough = 119, kTextAdd = 118, kTextLastSet = 230, kTextUndo = 1148;
constexpr int kHintTexts[3] = {191, 192, 193}; // buttons "1", "2", "3"

// The button class's own procedure, which PrecisionButtonHintProc hands messages on to; one
// pointer serves the three buttons.
WindowProc s_PrecisionButtonProc = nullptr;
// The precision button ids of the window whose buttons are subclassed, for their hints.
SelectionControls s_HintIds = kMultiToSingleControls;

WindowHandle CreateChild(WindowHandle parent, const char* className, const char* text,
                         uint32_t style, int id, int x, int y, int width, int height) {
    WindowParams p;
    p.className = className;
    p.text = text;
    p.style = WS_CHILD | WS_VISIBLE | style;
    p.x = x, p.y = y, p.width = width, p.height = height;
    p.parent = parent;
    p.id = id;
    WindowHandle child = CreateWindow(p);
    if (child && className == kButtonClass) SendMessage(child, WM_SETFONT, WPARAM(g_hUiFont), 1);
    return child;
}

void SetButtonText(WindowHandle window, int id, int text) {
    char caption[64];
    GetUiString(text, caption, sizeof caption);
    if (WindowHandle button = FindChildById(window, id)) SetWindowText(button, caption);
}

void ShowControl(WindowHandle window, int id, int show) {
    if (WindowHandle control = FindChildById(window, id))
        ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void ShowPrecisionControls(WindowHandle window, const SelectionControls& ids, int show) {
    for (int id : {ids.precision1, ids.precision2, ids.precision3, ids.undo})
        ShowControl(window, id, show);
}

WindowHandle ScrollBar(WindowHandle window) {
    return FindChildById(window, kSelectionScrollBar);
}

// The scroll position counts steps of 32 swatches, not single swatches. 32 colours give the range
// 0 to 0, 33 give 0 to 1, and an empty list stays at 0 through the max.
void ResetScrollRange(WindowHandle window) {
    WindowHandle bar = ScrollBar(window);
    SetScrollRange(bar, SB_CTL, 0, std::max(g_ColourSetCount - 1, 0) / kSwatchPage, true);
    SetScrollPos(bar, SB_CTL, 0, true);
}

int32_t FirstShownSwatch(WindowHandle window) {
    return GetScrollPos(ScrollBar(window), SB_CTL) * kSwatchPage;
}

// Removes list entry i as a click on its swatch does.
void RemoveListedSwatch(WindowHandle window, int32_t i) {
    // Has to come before the list closes up, while i still names the entry to remove.
    RemoveSwatchFromSet(i);
    std::memmove(g_ColourSetList + i, g_ColourSetList + i + 1,
                 size_t(g_ColourSetCount - i - 1) * sizeof(uint32_t));
    --g_ColourSetCount;
    WindowHandle bar = ScrollBar(window);
    int pos = GetScrollPos(bar, SB_CTL);
    SetScrollRange(bar, SB_CTL, 0, std::max(g_ColourSetCount - 1, 0) / kSwatchPage, false);
    // Steps back when the last swatch on the shown page has gone. With 33 colours and position 1,
    // removing index 32 leaves 32 colours, so position 1 would show nothing and becomes 0.
    if (i == pos * kSwatchPage && i >= g_ColourSetCount && g_ColourSetCount > 0) --pos;
    SetScrollPos(bar, SB_CTL, pos, true);
    InvalidateRect(window, nullptr, false);
}

void ChoosePrecision(WindowHandle window, int32_t precision) {
    g_ColourPrecision = precision;
    const Rect& r = g_BackupRect;
    // The view is rebuilt first; the colours collected from the former view are then dropped,
    // because the same pixels may now show other colours.
    PreviewColourPrecision(r.left, r.top, r.right, r.bottom, 1);
    // The list must stay whole during the loop, as the index finds the colour to clear; the count
    // is reset only afterwards.
    for (int32_t i = 0; i < g_ColourSetCount; ++i)
        RemoveSwatchFromSet(i);
    g_ColourSetCount = 0;
    ResetScrollRange(window);
    InvalidateRect(window, nullptr, true);
}

void BringBackLastSet(WindowHandle window) {
    if (!g_PreviousColourSetBits) return Beep();
    // A copy, not a swap: the previous set stays in place and can be brought back again.
    std::memcpy(g_ColourSetBits, g_PreviousColourSetBits, kColourSetBytes);
    RebuildColourSetList();
    ResetScrollRange(window);
    InvalidateRect(window, nullptr, true);
}

void UndoLastRectangle(WindowHandle window) {
    if (!g_ColourSetUndoBits) return Beep();
    // Swapping keeps the replaced set as the undo copy, so a second press brings the rectangle
    // back. There is one level only.
    std::swap(g_ColourSetUndoBits, g_ColourSetBits);
    RebuildColourSetList();
    ResetScrollRange(window);
    InvalidateRect(window, nullptr, true);
}

void Scroll(WindowHandle window, WPARAM wParam) {
    WindowHandle bar = ScrollBar(window);
    int pos = GetScrollPos(bar, SB_CTL), next = pos, low = 0, high = 0;
    GetScrollRange(bar, SB_CTL, &low, &high);
    switch (LowWord(wParam)) {
    case SB_LINEUP:
        next = pos - 1;
        break;
    case SB_LINEDOWN:
        next = pos + 1;
        break;
    case SB_PAGEUP:
        next = pos - kSwatchPage;
        break;
    case SB_PAGEDOWN:
        next = pos + kSwatchPage;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = HighWord(wParam);
        break;
    }
    // Line up at position 0 asks for -1 and is held at 0. Scroll codes without a case leave next
    // equal to pos, and neither repaints.
    next = std::clamp(next, low, high);
    if (next == pos) return;
    SetScrollPos(bar, SB_CTL, next, true);
    InvalidateRect(window, nullptr, false);
}

void Paint(WindowHandle window) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect r;
    GetClientRect(window, &r);
    DrawColourSetSwatches(window, dc, r.left, r.top, r.right, r.bottom, FirstShownSwatch(window));
    EndPaint(window, &info);
}

} // namespace

void ClickSelectionSwatch(WindowHandle window, LPARAM lParam) {
    Rect r;
    GetClientRect(window, &r);
    int32_t i = HitTestColourSetSwatch(r.left, r.top, r.right, r.bottom, PointX(lParam),
                                       PointY(lParam), FirstShownSwatch(window));
    if (i >= 0) RemoveListedSwatch(window, i);
}

void RemoveColourFromSelection(WindowHandle window, uint32_t key) {
    int32_t i = FindColourInSet(key);
    if (i >= 0) RemoveListedSwatch(window, i);
}

namespace {

void OnEnoughOrAdd(WindowHandle window, const SelectionControls& ids) {
    const Rect& r = g_BackupRect;
    if (g_ColourSetDialogState == 1) {
        SendMessage(g_hDrawArea, UM_COLOURSET_DONE, 0, 0);
        SetButtonText(window, ids.enough, kTextAdd);
        ShowControl(window, ids.lastSet, 0);
        g_ColourSetDialogState = 2;
        // Must run before the restore: it compares the reduced view in the image with the saved
        // pixels, and after RestoreImageRect that view is gone.
        MarkColourSetPixels(g_MarkInsideFrameOnly);
        RestoreImageRect(r.left, r.top, r.right, r.bottom);
        ShowPrecisionControls(window, ids, 0);
        return;
    }
    SendMessage(g_hDrawArea, UM_COLOURSET_ADD_MORE, 0, 0);
    SetButtonText(window, ids.enough, kTextEnough);
    ShowControl(window, ids.lastSet, 1);
    g_ColourSetDialogState = 1;
    PreviewColourPrecision(r.left, r.top, r.right, r.bottom, 1);
    ShowPrecisionControls(window, ids, 1);
}

} // namespace

void CreateSelectionControls(WindowHandle window, const SelectionControls& ids) {
    Rect r;
    GetClientRect(window, &r);
    double sx = g_UiScaleX, sy = g_UiScaleY;
    int row = r.bottom - int(30 * sy), rowHeight = int(20 * sy);
    WindowHandle bar = CreateChild(
        window, kScrollBarClass, "", SBS_VERT | WS_GROUP | WS_TABSTOP, kSelectionScrollBar,
        r.right - int(17 * sx), r.top + int(10 * sy), int(12 * sx), row - (r.top + int(10 * sy)));
    SetScrollRange(bar, SB_CTL, 0, 0, false);
    SetScrollPos(bar, SB_CTL, 0, false);
    char text[64];
    const int texts[3] = {kTextEnough, kTextLastSet, kTextUndo};
    const int buttons[3] = {ids.enough, ids.lastSet, ids.undo};
    for (int i = 0; i < 3; ++i) {
        GetUiString(texts[i], text, sizeof text);
        CreateChild(window, kButtonClass, text, BS_PUSHBUTTON, buttons[i],
                    r.left + int((8 + 62 * i) * sx), row, int(60 * sx), rowHeight);
    }
    const int precision[3] = {ids.precision1, ids.precision2, ids.precision3};
    s_HintIds = ids;
    for (int i = 0; i < 3; ++i) {
        const char name[2] = {char('1' + i), 0};
        // WS_GROUP on the first button alone makes the three one group, so pressing one releases
        // the others.
        uint32_t style = BS_AUTORADIOBUTTON | BS_PUSHLIKE | (i == 0 ? WS_GROUP : 0);
        WindowHandle b =
            CreateChild(window, kButtonClass, name, style, precision[i],
                        r.left + int((194 + 17 * i) * sx), row, int(15 * sx), rowHeight);
        if (!b) continue;
        SendMessage(b, BM_SETCHECK, g_ColourPrecision == i + 1 ? BST_CHECKED : BST_UNCHECKED, 0);
        WindowProc own = SetWindowProc(b, PrecisionButtonHintProc);
        if (!s_PrecisionButtonProc) s_PrecisionButtonProc = own;
    }
    // The sets move on by pointer: the oldest is freed, the current one becomes the previous one,
    // and a new one takes its place. The free must come first, or the only pointer to the old
    // block is lost.
    if (g_PreviousColourSetBits) FreeBlock(g_PreviousColourSetBits);
    g_PreviousColourSetBits = g_ColourSetBits;
    g_ColourSetBits = AllocColourSetBits();
    FreeColourSetList();
    SetColourSetPreset(window, g_ColourSetPreset);
}

// Leaves g_ColourSetBits alone, since the next CreateSelectionControls takes it as the previous
// set. The pointers are cleared because BringBackLastSet, UndoLastRectangle and
// AddImageRectToColourSet test them for null.
void FreeSelectionWindowSets() {
    FreeColourSetList();
    FreeBlock(g_PreviousColourSetBits);
    g_PreviousColourSetBits = nullptr;
    FreeBlock(g_ColourSetUndoBits);
    g_ColourSetUndoBits = nullptr;
}

LRESULT PrecisionButtonHintProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam) {
    if (message == WM_MOUSEMOVE) {
        static char hint[64];
        int id = GetWindowId(window);
        int which = id == s_HintIds.precision1 ? 0 : id == s_HintIds.precision2 ? 1 : 2;
        GetUiString(kHintTexts[which], hint, sizeof hint);
        SendToMain(UM_MOUSE_HINT, 1, LPARAM(hint));
    }
    // The pointer is still null from the moment the first button is subclassed until
    // CreateSelectionControls has stored the answer; a message arriving then gets 0.
    return s_PrecisionButtonProc ? s_PrecisionButtonProc(window, message, wParam, lParam) : 0;
}

LRESULT SelectionWindowCommon(WindowHandle window, const SelectionControls& ids, uint32_t message,
                              WPARAM wParam, int* handled) {
    *handled = 1;
    switch (message) {
    case WM_PAINT:
        return Paint(window), 0;
    case WM_VSCROLL:
        return Scroll(window, wParam), 0;
    case WM_MOUSEMOVE:
        return SendToMain(UM_MOUSE_HINT, 1, LPARAM("")), 0;
    case UM_COLOURSET_CHANGED:
        ResetScrollRange(window);
        return InvalidateRect(window, nullptr, false), 0;
    case WM_COMMAND: {
        int id = LowWord(wParam);
        if (id == ids.lastSet) return BringBackLastSet(window), 0;
        if (id == ids.undo) return UndoLastRectangle(window), 0;
        if (id == ids.precision1) return ChoosePrecision(window, kPrecision256), 0;
        if (id == ids.precision2) return ChoosePrecision(window, kPrecisionHighColour), 0;
        if (id == ids.precision3) return ChoosePrecision(window, kPrecisionTrueColour), 0;
        // A command that is none of these, such as ids.enough, leaves the switch and is reported
        // as not handled, so that the window procedure can answer it.
        break;
    }
    }
    *handled = 0;
    return 0;
}

void AddImageRectToColourSet(WindowHandle selectionWindow, Point a, Point b) {
    if (!g_ColourSetUndoBits) g_ColourSetUndoBits = AllocColourSetBits();
    // Taken before the bits change, so Undo can go back to the set as it was before this
    // rectangle.
    std::memcpy(g_ColourSetUndoBits, g_ColourSetBits, kColourSetBytes);
    // The points may come in any order: x values 10 and 4 give columns 4 to 10, seven with both
    // ends. A rectangle wholly to the right of a 100-wide image, say 120 to 130, gives left 120
    // and right 99, and the loop does not start.
    int32_t left = std::max(std::min(a.x, b.x), 0);
    int32_t right = std::min(std::max(a.x, b.x), g_ImageWidth - 1);
    int32_t top = std::max(std::min(a.y, b.y), 0);
    int32_t bottom = std::min(std::max(a.y, b.y), g_ImageHeight - 1);
    for (int32_t y = bottom; y >= top && left <= right; --y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
        for (int32_t x = left; x <= right; ++x, p += kBytesPerPixel)
            SetSetBit(PixelKey(p), g_ColourSetBits);
    }
    RebuildColourSetList();
    SendMessage(selectionWindow, UM_COLOURSET_CHANGED, 0, 0);
}

WindowHandle CreateSelectionWindow(WindowHandle ownerWindow, const char* className,
                                   WindowProc proc) {
    WindowClass cls;
    cls.name = className;
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = proc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    cls.background = kUiBackground;
    WindowClass existing;
    // A second registration under the same name is avoided, so the class keeps the procedure it
    // was first registered with.
    if (!GetWindowClassInfo(cls.name, &existing)) RegisterWindowClass(cls);
    // The address of a local is enough here because SendMessage returns only after the owner has
    // handled the message.
    return WindowHandle(SendMessage(ownerWindow, UM_CREATE_AREA_WINDOW, 0, LPARAM(&cls)));
}

WindowHandle RegisterMultiToSingleClass(WindowHandle ownerWindow) {
    return CreateSelectionWindow(ownerWindow, kMultiToSingleClass,
                                 MultiToSingleColourChangeDialogWndProc);
}

LRESULT MultiToSingleColourChangeDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                               LPARAM lParam) {
    const SelectionControls& ids = kMultiToSingleControls;
    int handled = 0;
    LRESULT answer = SelectionWindowCommon(window, ids, message, wParam, &handled);
    if (handled) return answer;
    switch (message) {
    case WM_CREATE:
        CreateSelectionControls(window, ids);
        g_ColourSetDialogState = 1;
        // The first rectangles come from the image unreduced, whatever button shows pressed.
        return 0;
    case WM_DESTROY:
        FreeSelectionWindowSets();
        return 0;
    case WM_COMMAND:
        if (LowWord(wParam) == ids.enough) OnEnoughOrAdd(window, ids);
        return 0;
    case WM_LBUTTONDOWN:
        // Once finished, the marks already made come from the set as it stood, so clicks no longer
        // change it.
        if (g_ColourSetDialogState == 1) ClickSelectionSwatch(window, lParam);
        return 0;
    case UM_TOOL_STATE:
        SetButtonText(window, ids.enough, kTextEnough);
        ShowControl(window, ids.lastSet, 1);
        g_ColourSetDialogState = 1;
        return 0;
    case UM_COLOUR_PICKED: {
        // lParam must point to a 32-bit colour, which ColourSetKey turns into the key the set
        // uses. wParam 0 adds the colour; any other value removes it with its swatch, if it is
        // listed.
        uint32_t key = ColourSetKey(*reinterpret_cast<const uint32_t*>(lParam));
        if (wParam == 0) return SetSetBit(key, g_ColourSetBits), 0;
        return RemoveColourFromSelection(window, key), 0;
    }
    }
    return DefWindowProc(window, message, wParam, lParam);
}
