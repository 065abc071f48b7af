// The Split panel and the second Shift Origin strip's: the registered drop or shift percent,
// typed, while one of the strip's toggles is on.
#include "repeat/shift_origin.h"
#include "repeat/split_reform.h"

#include "repeat/repeat_percent_box.h"
#include "repeat/repeat_state.h"
#include "repeat/repeat_tool.h"

#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kBoxLength = 6;
constexpr int kTypedLength = 10;

// What differs between the Split panel and the second Shift Origin strip's.
struct KindPercentPanel {
    // The strip's records; the two numbers below are indices into them, and a record's state tells
    // whether its toggle is on.
    CommandRecord* strip;
    int shiftRecord;
    int dropRecord;
    double* shownPercent;
    // The percent turned into whole pixels of the split frame.
    int32_t* amount;
    PanelPainter painter;
};

// ComputeAmount recognises this panel by its address, so it has to be passed on by reference and
// never as a copy.
const KindPercentPanel kSplitPanel = {
    SplitSubCommands,       kSplitShift,     kSplitDrop, &g_SplitShownPercent,
    &g_SplitDropShiftValue, DrawSplitPercent};
const KindPercentPanel kShiftOriginPanel = {
    ShiftOriginSubCommands,       kOriginShift,          kOriginDrop, &g_ShiftOriginShownPercent,
    &g_ShiftOriginDropShiftValue, DrawShiftOriginPercent};

// Wherever a choice between the kinds is made this is asked first, so drop wins if both toggles
// are on.
int DropOn(const KindPercentPanel& k) {
    return k.strip[k.dropRecord].state != 0;
}

int ShiftOn(const KindPercentPanel& k) {
    return k.strip[k.shiftRecord].state != 0;
}

// Both panels use the same id, which works because the search starts from the given panel. Callers
// check for null, as the box exists only after Open.
WindowHandle Box(WindowHandle panel) {
    return FindChildById(panel, kSplitPercentBoxId);
}

void ShowPercent(WindowHandle panel, const KindPercentPanel& k) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", *k.shownPercent);
    if (WindowHandle box = Box(panel)) SetWindowText(box, text);
}

void FocusDrawArea() {
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

// The amount for the split frame; Split's neighbour table follows it.
void ComputeAmount(const KindPercentPanel& k) {
    const Rect& s = g_SplitFrame;
    if (&k == &kSplitPanel) return RebuildSplitNeighbours();
    // A left edge of -1 means there is no split frame, and the amount then keeps its last value.
    if (s.left == -1) return;
    double percent = DropOn(k) ? g_RegisteredDropPercent : g_RegisteredShiftPercent;
    // A drop is measured against the height and a shift against the width. For a frame of 200 by
    // 80, a drop of 50 percent gives 40 and a shift of 25 percent gives 50; fractions are cut off.
    double size = DropOn(k) ? s.bottom - s.top : s.right - s.left;
    *k.amount = int32_t(size * percent * 0.01);
}

void Open(WindowHandle panel, const KindPercentPanel& k) {
    CreatePanelPercentBox(panel, kSplitPercentBoxId, {120, 30, 160, 44}, WS_GROUP, kBoxLength);
    // The painter goes to the panel's parent, and ahead of the update message, so that it is in
    // place when the update is handled.
    SendMessage(GetParent(panel), UM_SET_PANEL_PAINTER, 0, LPARAM(k.painter));
    SendMessage(GetParent(panel), UM_PANEL_UPDATE, 0, 0);
}

void Update(WindowHandle panel, const KindPercentPanel& k) {
    // The registered percent is read again, so a value changed elsewhere replaces the one shown.
    // With both toggles off only the repaint is asked for, and Paint then hides the box.
    if (DropOn(k) || ShiftOn(k)) {
        *k.shownPercent = DropOn(k) ? g_RegisteredDropPercent : g_RegisteredShiftPercent;
        ComputeAmount(k);
        ShowPercent(panel, k);
    }
    InvalidateRect(panel, nullptr, false);
}

void Enter(WindowHandle panel, const KindPercentPanel& k) {
    // One byte more than the longest text taken, for the closing zero. Without a box the text
    // stays empty.
    char text[kTypedLength + 1] = {};
    if (WindowHandle box = Box(panel)) GetWindowText(box, text, sizeof text);
    double v = 0.0;
    if (ParseRepeatPercent(text, &v)) {
        *k.shownPercent = v;
        // The registered percent has to be stored before ComputeAmount, which reads it from there
        // and not from the shown one.
        if (DropOn(k)) {
            g_RegisteredDropPercent = v;
        } else if (ShiftOn(k)) {
            g_RegisteredShiftPercent = v;
        }
        ComputeAmount(k);
        NotifyRepeatArea();
    }
    // Runs for refused text too, which is thereby replaced by the former percent; an accepted 25
    // becomes 25.00.
    ShowPercent(panel, k);
    FocusDrawArea();
}

LRESULT PanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                  const KindPercentPanel& k) {
    switch (message) {
    case UM_PANEL_OPEN:
        Open(window, k);
        return 0;
    case UM_PANEL_UPDATE:
        Update(window, k);
        return 0;
    case WM_COMMAND:
        // IDOK takes over the typed percent, while IDCANCEL puts the old one back. Other command
        // ids are ignored.
        if (LowWord(wParam) == IDOK) Enter(window, k);
        if (LowWord(wParam) == IDCANCEL) {
            ShowPercent(window, k);
            FocusDrawArea();
        }
        return 0;
    case WM_CTLCOLOREDIT:
        // The system takes the result as the brush for the box's background, so it must be
        // returned as it is.
        return ColourRepeatPercentBox(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void Paint(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom,
           const KindPercentPanel& k) {
    WindowHandle box = Box(window);
    // With no toggle on there is no percent to edit, so the box is hidden and nothing is drawn.
    if (!DropOn(k) && !ShiftOn(k)) {
        if (box) ShowWindow(box, SW_HIDE);
        return;
    }
    char label[64];
    GetUiString(DropOn(k) ? 132 : 181, label, sizeof label);
    FontHandle font = CreateUiFont();
    GdiHandle previous = SelectObject(dc, font);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOut(dc, left + ScaleX(40), top + ScaleY(30), label, int(std::strlen(label)));
    TextOut(dc, left + ScaleX(165), top + ScaleY(30), "%", 1);
    // The font must be out of the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
    // Keeps later drawing through this context off the panel's area. It has to follow the text,
    // which would otherwise be clipped away as well.
    ExcludeClipRect(dc, left, top, right, bottom);
    if (box) ShowWindow(box, SW_SHOW);
    // Each paint resets the box to the shown percent, so text typed but not confirmed does not
    // outlast a repaint.
    ShowPercent(window, k);
}

} // namespace

LRESULT SplitPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return PanelProc(window, message, wParam, lParam, kSplitPanel);
}

void DrawSplitPercent(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom) {
    Paint(window, dc, left, top, right, bottom, kSplitPanel);
}

LRESULT ShiftOriginPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return PanelProc(window, message, wParam, lParam, kShiftOriginPanel);
}

// Called through the pointer that Open gives to the panel's parent, so its parameters must stay
// those of PanelPainter.
void DrawShiftOriginPercent(WindowHandle window, DcHandle dc, int left, int top, int right,
                            int bottom) {
    Paint(window, dc, left, top, right, bottom, kShiftOriginPanel);
}
