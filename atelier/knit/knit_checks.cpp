/*
 * Finds rows of the frame that break a knitting limit, either too many colours or a yarn passing
 * too many other stitches, and lets the user step through them and correct them by hand. A scan
 * writes one mark per row; the dialog counts the marks and walks them, and the row found blinks by
 * having its pixels inverted in the image itself on a timer. Because the image is changed, the
 * row's saved pixels must go back before a scan, a stroke, an undo or the end of the command. The
 * panel holds the limit, and a new limit restarts an open check.
 */
#include "knit/knit_checks.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/knit_settings.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/settings_notices.h"
#include "shell/settings_sections.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "tools/pen_width_panel.h"
#include "tools/pencil.h"
#include "tools/tool_protocol.h"
#include "transform/smooth_spin_field.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

SubCommandTable<2> FloatColourCheckSubCommands;
int32_t* g_CheckRowMarks = nullptr;
int32_t g_CheckDirection = 0;
int32_t g_CheckRowIndex = -1;
int32_t g_CheckBlinkOn = 0;
uint8_t* g_CheckBlinkRow = nullptr;
WindowHandle g_hCheckDialog = nullptr;

namespace {

constexpr int kColourRecord = 1, kFloatRecord = 2;
constexpr uintptr_t kBlinkTimer = 101;
constexpr uint32_t kBlinkMs = 300;
// kFromTop and kFromBottom must stay neighbours in this order, because StopColourBlink adds
// g_CheckDirection to kFromTop to choose the command.
constexpr int kFindNext = 40051, kFromTop = 40049, kFromBottom = 40050, kCountText = 40053;
constexpr int kLimitField = 100, kTopButton = 102, kBottomButton = 103;
constexpr int kTextNoFrame = 171, kTextFound = 174;

SpinField s_ColourSpin = {kLimitField, 155, 5, 16, 1, 99, &g_MaxNumberOfColours, 101, 0, 0};
SpinField s_FloatSpin = {kLimitField, 155, 5, 16, 1, 99, &g_MaxFloatNumber, 101, 0, 0};

struct CheckTool {
    int drawing;
    Point last;
    int ending;
};
CheckTool s_Tool;
int32_t s_LimitHeldFrom = 0; // the limit last saved while an arrow is held

bool ColourKind() {
    return FloatColourCheckSubCommands[kColourRecord].state != 0;
}

SpinField& LimitSpin() {
    return ColourKind() ? s_ColourSpin : s_FloatSpin;
}

int32_t FrameWidth() {
    return g_FrameRect.right - g_FrameRect.left;
}
int32_t FrameHeight() {
    return g_FrameRect.bottom - g_FrameRect.top;
}

uint8_t* FrameRowPixels(int32_t index) {
    return g_ImageBits + ImagePixelIndex(g_FrameRect.left, g_FrameRect.top + index) * 3;
}

// Colours of the rows scanned, each with its last position, counted across rows: a slot
// whose position lies before the row's first belongs to an earlier row and counts as free,
// so nothing is cleared between rows. Open addressing at a thirty-second of the row keeps the
// probes short on rows of many colours; a slot's colour and position share one cache line.
struct RowColours {
    struct Slot {
        int32_t last;
        uint32_t colour;
    };
    std::vector<Slot> slots;
    uint32_t shift = 0, mask = 0;
    int32_t width = 0, rowStart = 0;

    explicit RowColours(int32_t w) : width(std::max(w, 1)) {
        // Width 100 asks for 3200 slots and gets 4096, the next power of two; then shift is 20 and
        // mask 4095, so the hash's top 12 bits choose the slot.
        size_t size = std::bit_ceil(size_t(width) * 32);
        slots.assign(size, {-1, 0});
        shift = 32 - uint32_t(std::countr_zero(size));
        mask = uint32_t(size - 1);
    }
    void NextRow() {
        rowStart += width;
        // Positions stay within int32_t: far before that the slots start again empty.
        if (rowStart > INT32_MAX - 2 * width) {
            for (Slot& s : slots)
                s.last = -1;
            rowStart = 0;
        }
    }
    // The colour's slot in this row, or the free slot it takes.
    Slot& Find(uint32_t colour) {
        // Multiplying spreads similar colours over the table. A collision moves on to the next
        // slot, wrapping through the mask; the walk ends because a row has at most width colours
        // in at least 32 times as many slots. Slots taken in a row stay taken until the next row,
        // so a colour is met before the free slot that ends its chain.
        uint32_t at = (colour * 2654435761u) >> shift;
        while (slots[at].last >= rowStart && slots[at].colour != colour)
            at = (at + 1) & mask;
        return slots[at];
    }
};

uint32_t PixelAt(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// A pixel before the last one reads its colour with the next pixel's first byte, masked off.
uint32_t PixelBeforeLast(const uint8_t* p) {
    uint32_t c;
    std::memcpy(&c, p, 4);
    return c & 0xFFFFFFu;
}

// Whether the colour is the row's next beyond the limit.
bool TooManyColours(RowColours& seen, uint32_t c, int32_t at, int32_t* distinct) {
    // Find hands back a reference, so the old position must be read before the slot is
    // overwritten. With a limit of 4, the fifth distinct colour makes the row fail; a repeated
    // colour leaves the count alone.
    RowColours::Slot& slot = seen.Find(c);
    bool fresh = slot.last < seen.rowStart;
    slot = {at, c};
    return fresh && ++*distinct > g_MaxNumberOfColours;
}

// Whether the colour comes back after more than the limit of other stitches.
bool FloatTooLong(RowColours& seen, uint32_t c, int32_t at, int32_t limit) {
    RowColours::Slot& slot = seen.Find(c);
    // With a limit of 5, a colour at positions 10 and 16 has 5 stitches between and passes; at 10
    // and 17 it has 6 and fails. The stretch before a colour's first stitch or after its last is
    // not measured.
    int32_t last = slot.last;
    slot = {at, c};
    return last >= seen.rowStart && at - last - 1 > limit;
}

// Checks one row and stops at its first failure. Here ColourKind is the template argument, which
// hides the function of that name, so the kind is settled when compiling and not asked at each
// pixel. The last pixel is read apart because a four-byte read there would reach past the row.
template <bool ColourKind> bool RowFails(RowColours& seen, const uint8_t* p, int32_t width) {
    if (width <= 0) return false;
    int32_t distinct = 0, limit = g_MaxFloatNumber, at = seen.rowStart;
    auto fails = [&](uint32_t c) {
        return ColourKind ? TooManyColours(seen, c, at, &distinct)
                          : FloatTooLong(seen, c, at, limit);
    };
    const uint8_t* end = p + size_t(width - 1) * 3;
    for (; p < end; p += 3, ++at)
        if (fails(PixelBeforeLast(p))) return true;
    return fails(PixelAt(p));
}

void RefreshFrame() {
    if (g_hDrawArea) RefreshImageRect(g_hDrawArea, g_FrameRect);
}

// The blink stops and the row gets its own pixels back.
void StopBlink() {
    // The restore below uses g_CheckRowIndex, so the blink has to be stopped before the index
    // changes. When no row blinks, the call does nothing.
    if (!g_CheckBlinkOn) return;
    if (g_hDrawArea) KillTimer(g_hDrawArea, kBlinkTimer);
    if (g_CheckBlinkRow)
        std::memcpy(FrameRowPixels(g_CheckRowIndex), g_CheckBlinkRow, size_t(FrameWidth()) * 3);
    g_CheckBlinkOn = 0;
    RefreshFrame();
    FreeBlock(g_CheckBlinkRow);
    g_CheckBlinkRow = nullptr;
}

// Runs on each blink tick. Inverting twice gives the old bytes back, so the row alternates between
// its own and its inverted colours while the saved copy stays untouched.
void InvertBlinkRow() {
    uint8_t* p = FrameRowPixels(g_CheckRowIndex);
    for (int32_t i = 0; i < FrameWidth() * 3; ++i)
        p[i] = uint8_t(~p[i]);
    RefreshFrame();
}

int32_t StartIndex() {
    return g_CheckDirection == 0 ? -1 : FrameHeight() - 1;
}

void UpdatePanel() {
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

// Moves the blink to another row: the old row is restored first, then the new one is saved before
// a tick can invert it. The buffer is kept from row to row, so the frame's width must not change
// during a blink. Without memory for the copy no new row is shown.
void ShowRow(int32_t index) {
    size_t bytes = size_t(FrameWidth()) * 3;
    if (g_CheckBlinkOn && g_CheckBlinkRow)
        std::memcpy(FrameRowPixels(g_CheckRowIndex), g_CheckBlinkRow, bytes);
    if (!g_CheckBlinkRow) g_CheckBlinkRow = static_cast<uint8_t*>(AllocOrWarn(bytes, 0));
    if (!g_CheckBlinkRow) return;
    std::memcpy(g_CheckBlinkRow, FrameRowPixels(index), bytes);
    g_CheckRowIndex = index;
    if (!g_CheckBlinkOn && g_hDrawArea) SetTimer(g_hDrawArea, kBlinkTimer, kBlinkMs);
    g_CheckBlinkOn = 1;
    RefreshFrame();
}

// Walks the marks from the row next to the current one in the chosen direction. When none is left,
// the blink stops and the index returns to its start, so the next call searches from there again.
void FindNext() {
    int32_t step = g_CheckDirection == 0 ? 1 : -1;
    for (int32_t i = g_CheckRowIndex + step; i >= 0 && i < FrameHeight(); i += step)
        if (g_CheckRowMarks && g_CheckRowMarks[i]) {
            ShowRow(i);
            return UpdatePanel();
        }
    StopBlink();
    g_CheckRowIndex = StartIndex();
    UpdatePanel();
}

// A full check: stop the blink so the scan reads true colours, clear the marks because the scan
// only sets them, scan, write the count, and then have the dialog show the first row found.
// Without marks, when their memory could not be had, just the direction changes and the blink
// stops.
void CheckAgain(WindowHandle dialog, int32_t direction) {
    g_CheckDirection = direction;
    StopBlink();
    if (!g_CheckRowMarks) return;
    std::fill(g_CheckRowMarks, g_CheckRowMarks + FrameHeight(), 0);
    g_CheckRowIndex = StartIndex();
    ScanCheckRows();
    int32_t count = int32_t(std::count(g_CheckRowMarks, g_CheckRowMarks + FrameHeight(), 1));
    char format[256], text[300];
    GetUiString(kTextFound, format, sizeof format);
    // The text's own bytes are checked to hold one %d before they format the count.
    const char* d = std::strstr(format, "%d");
    // Both tests on % together mean that the first one begins %d and that no other follows. So "%d
    // rows" with 3 becomes "3 rows", while "rows 100%" is copied as it is and becomes "rows 100%
    // 3".
    if (d && !std::strchr(d + 2, '%') && std::strchr(format, '%') == d)
        std::snprintf(text, sizeof text, format, count);
    else
        std::snprintf(text, sizeof text, "%s %d", format, count);
    SetDialogItemText(dialog, kCountText, text);
    SendMessage(dialog, WM_COMMAND, kFindNext, 0);
    UpdatePanel();
}

void SetUiText(WindowHandle dialog, int id, int text) {
    char words[128];
    GetUiString(text, words, sizeof words);
    if (id)
        SetDialogItemText(dialog, id, words);
    else
        SetWindowText(dialog, words);
}

// Needs a frame; with a left edge of -1 the user is warned and the command ends itself. The marks
// are sized to the frame's height here, once, so the frame must not grow while the command runs.
void StartTool() {
    if (g_FrameRect.left == -1) {
        WarnUiText(kTextNoFrame);
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    s_Tool = {};
    SendToolState(1, 3, LPARAM(FloatColourCheckPanelProc));
    FreeBlock(g_CheckRowMarks);
    g_CheckRowMarks =
        static_cast<int32_t*>(AllocOrWarn(sizeof(int32_t) * size_t(std::max(FrameHeight(), 1)), 1));
    g_CheckRowIndex = -1;
}

// Ends once: the window's own end message, sent while it is destroyed here, is ignored.
void EndTool() {
    if (s_Tool.ending) return;
    s_Tool.ending = 1;
    if (WindowHandle dialog = g_hCheckDialog) {
        g_hCheckDialog = nullptr;
        UnregisterModelessDialog(dialog);
        DestroyWindow(dialog);
    }
    StopBlink();
    FreeBlock(g_CheckRowMarks);
    g_CheckRowMarks = nullptr;
    s_Tool = {};
}

// A click while a row blinks just stops the blink; drawing starts with the next click, so the
// stroke meets the row's true colours. The undo snapshot comes before the first segment, so it
// holds the picture without the stroke.
void OnLeftDown(WindowHandle window, LPARAM lParam) {
    if (g_CheckBlinkOn) return StopBlink();
    Point p = MouseImagePoint(window, lParam);
    TakeUndoSnapshot(1);
    DrawFreeHandSegment(window, p.x, p.y, p.x, p.y);
    s_Tool.drawing = 1;
    s_Tool.last = p;
}

void OnMouseMove(WindowHandle window, WPARAM keys, LPARAM lParam) {
    if (!s_Tool.drawing) return;
    // The comparison is exact: the stroke ends when the left button is no longer held, even if its
    // release was not seen here, and also when Shift, Ctrl or another button is held with it.
    if (keys != MK_LBUTTON) {
        s_Tool.drawing = 0;
        return;
    }
    Point p = MouseImagePoint(window, lParam);
    DrawFreeHandSegment(window, s_Tool.last.x, s_Tool.last.y, p.x, p.y);
    s_Tool.last = p;
}

// The two states are kept opposite, and they are set before StopColourBlink because that makes an
// open check window scan again, and the scan reads the kind from them.
void SetKind(int colour) {
    FloatColourCheckSubCommands[kColourRecord].state = colour;
    FloatColourCheckSubCommands[kFloatRecord].state = !colour;
    SendToolState(1, 3, LPARAM(FloatColourCheckPanelProc));
    StopColourBlink();
}

WindowHandle CreateChild(WindowHandle panel, const char* cls, const char* text, int id, int x,
                         int y, int w, int h, uint32_t style) {
    Rect c;
    GetClientRect(panel, &c);
    WindowParams p;
    p.className = cls;
    p.text = text;
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
    p.x = c.left + ScaleX(x), p.y = c.top + ScaleY(y), p.width = ScaleX(w), p.height = ScaleY(h);
    p.parent = panel;
    p.id = id;
    WindowHandle child = CreateWindow(p);
    if (child) SendMessage(child, WM_SETFONT, WPARAM(g_hUiFont), 1);
    return child;
}

void OpenPanel(WindowHandle panel) {
    WindowHandle field = CreateChild(panel, kEditClass, "", kLimitField, 130, 7, 20, 15, WS_GROUP);
    if (field) SendMessage(field, EM_LIMITTEXT, 2, 0);
    char text[64];
    GetUiString(1131, text, sizeof text);
    CreateChild(panel, kButtonClass, text, kTopButton, 25, 65, 110, 14, BS_PUSHBUTTON);
    GetUiString(1130, text, sizeof text);
    CreateChild(panel, kButtonClass, text, kBottomButton, 25, 85, 110, 14, BS_PUSHBUTTON);
    if (g_hCheckDialog) {
        ShowDialogItem(panel, kTopButton, false);
        ShowDialogItem(panel, kBottomButton, false);
    }
    ShowSpinValue(panel, LimitSpin());
    s_ColourSpin.pressed = s_FloatSpin.pressed = 0;
    SendToMain(UM_SET_PANEL_PAINTER, 0, LPARAM(PaintFloatColourCheckPanel));
}

void OpenCheckWindow(WindowHandle panel, int32_t direction) {
    if (g_hCheckDialog) return;
    // The direction must be set before the window is made, because WM_INITDIALOG runs during
    // creation and checks at once. At that moment g_hCheckDialog is still null, which is why the
    // dialog procedure passes its own handle on.
    g_CheckDirection = direction;
    ShowDialogItem(panel, kTopButton, false);
    ShowDialogItem(panel, kBottomButton, false);
    g_hCheckDialog = CreateModelessDialogByName(g_hLanguageModule, "KNITADJUSTCOLOR", g_hMainWindow,
                                                FloatColourCheckDlgProc, 0);
    if (!g_hCheckDialog) return;
    RegisterModelessDialog(g_hCheckDialog);
    ShowWindow(g_hCheckDialog, SW_SHOW);
}

void FocusDrawArea() {
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

// A new limit is saved and an open check window checks again with it.
void TakeNewLimit() {
    SaveFloatColourCheckSettings();
    StopColourBlink();
}

void OnPanelCommand(WindowHandle panel, WPARAM wParam) {
    int id = LowWord(wParam);
    switch (id) {
    case kTopButton:
    case kBottomButton:
        if (HighWord(wParam) == BN_CLICKED) OpenCheckWindow(panel, id == kBottomButton);
        return;
    case IDOK:
        // Enter counts only while the limit field has the focus; otherwise no text is taken and
        // the focus stays where it is.
        if (GetFocus() != GetDialogItem(panel, kLimitField)) return;
        if (TakeSpinFieldText(panel, LimitSpin())) TakeNewLimit();
        return FocusDrawArea();
    case IDCANCEL:
        ShowSpinValue(panel, LimitSpin());
        return FocusDrawArea();
    }
}

void OnPanelArrow(WindowHandle panel, LPARAM lParam) {
    if (SpinArrowDown(panel, LimitSpin(), {PointX(lParam), PointY(lParam)})) TakeNewLimit();
    // Remembers the limit after the press, so a short click is not saved again on release. If the
    // press takes 5 to 6 and the repeat goes on to 9, the release finds 9 against 6 and takes the
    // limit once more.
    s_LimitHeldFrom = *LimitSpin().value;
}

// The steps of a held arrow are saved and checked once, when it is let go: a save and a
// whole check for every tick would only slow the repeat down.
void OnPanelArrowUp(WindowHandle panel, bool closing) {
    if (!LimitSpin().pressed) return;
    SpinArrowUp(panel, LimitSpin());
    if (*LimitSpin().value == s_LimitHeldFrom) return;
    s_LimitHeldFrom = *LimitSpin().value;
    if (closing)
        SaveFloatColourCheckSettings();
    else
        TakeNewLimit();
}

void DrawLeft(DcHandle dc, int x, int y, const char* text) {
    TextOut(dc, x, y, text, int(std::strlen(text)));
}

} // namespace

void FillFloatColourCheckSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 825, 675, "FloatColourCheck", "FloatColourCheck", kKindImmediate, 0, 0,
                     0, ToolAction(FloatColourCheckProc));
    SetCommandRecord(&t[kColourRecord], 170, 673, "ColourCheck", "ColourCheck", kKindImmediate, 1,
                     0, 0, HandlerAction(ColourCheckProc));
    SetCommandRecord(&t[kFloatRecord], 169, 674, "FloatCheck", "FloatCheck", kKindImmediate, 0, 0,
                     0, HandlerAction(FloatCheckProc));
}

void ScanCheckRows() {
    if (!g_CheckRowMarks || g_FrameRect.left < 0) return;
    int32_t width = FrameWidth();
    // One table serves the whole scan; NextRow after each row makes its colours stale, including
    // those of a row left early at a failure. The image must not hold an inverted row at this
    // point, so the blink has to be stopped first.
    RowColours seen(width);
    auto rowFails = ColourKind() ? RowFails<true> : RowFails<false>;
    for (int32_t j = 0; j < FrameHeight(); ++j, seen.NextRow())
        if (rowFails(seen, FrameRowPixels(j), width)) g_CheckRowMarks[j] = 1;
}

void StopColourBlink() {
    StopBlink();
    // 40049 plus direction 0 is kFromTop and plus 1 is kFromBottom, so the check starts again in
    // the direction last chosen. Without a check window the row is just put back.
    if (g_hCheckDialog)
        SendMessage(g_hCheckDialog, WM_COMMAND, WPARAM(kFromTop + g_CheckDirection), 0);
}

void SaveFloatColourCheckSettings() {
    if (!WriteFloatColourCheckSettings(g_UserName))
        ReportSettingsNotSaved(g_hMainWindow, UserFolderPath(g_UserName));
}

void ColourCheckProc() {
    SetKind(1);
}

void FloatCheckProc() {
    SetKind(0);
}

LRESULT FloatColourCheckProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        StartTool();
        return 0;
    case UM_COMMAND_END:
        EndTool();
        return 0;
    case WM_TIMER:
        // A tick can still be waiting after KillTimer; without the flag it would invert a row
        // whose saved pixels are gone.
        if (wParam == kBlinkTimer && g_CheckBlinkOn) InvertBlinkRow();
        return 0;
    case WM_LBUTTONDOWN:
        if (g_CheckRowMarks) OnLeftDown(window, lParam);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(window, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        s_Tool.drawing = 0;
        return 0;
    case UM_UNDO:
    case UM_REDO:
        // The row is put back before the exchange, as a click puts it back before a
        // correction: the undo copy never takes its inverted colours, and its saved pixels
        // never go back over the row the exchange brought in.
        StopBlink();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

intptr_t FloatColourCheckDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetUiText(dialog, kFindNext, 198);
        SetUiText(dialog, kFromTop, 199);
        SetUiText(dialog, kFromBottom, 200);
        SetUiText(dialog, IDCANCEL, 1193);
        SetUiText(dialog, 0, 201);
        SendDialogItemMessage(dialog, kCountText, WM_SETFONT, WPARAM(g_hUiFont), 0);
        g_CheckRowIndex = StartIndex();
        CheckAgain(dialog, g_CheckDirection);
        return 1;
    case WM_COMMAND:
        switch (LowWord(wParam)) {
        case kFromTop:
        case kFromBottom:
            CheckAgain(dialog, LowWord(wParam) == kFromBottom);
            return 1;
        case kFindNext:
            FindNext();
            return 1;
        case IDCANCEL:
            DestroyWindow(dialog);
            return 1;
        }
        return 0;
    case WM_DESTROY:
        // Closed by Cancel, the window ends the command; the command's end clears the handle
        // before it destroys the window.
        if (g_hCheckDialog == dialog) {
            // Cleared before the end message goes out, so EndTool finds no window to destroy a
            // second time.
            g_hCheckDialog = nullptr;
            UnregisterModelessDialog(dialog);
            SendToMain(UM_COMMAND_END, 0, 0);
        }
        return 0;
    }
    return 0;
}

LRESULT FloatColourCheckPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OpenPanel(window);
        return 0;
    case WM_COMMAND:
        OnPanelCommand(window, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        OnPanelArrow(window, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == LimitSpin().timerId) SpinArrowTimer(window, LimitSpin());
        return 0;
    case WM_LBUTTONUP:
    case UM_PANEL_CLOSE:
        OnPanelArrowUp(window, message == UM_PANEL_CLOSE);
        return 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        UpdateWindow(window);
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourToolPanelEdit(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintFloatColourCheckPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                                int bottom) {
    FontHandle font = CreateUiFont();
    GdiHandle previous = SelectObject(dc, font);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    char text[96];
    GetUiString(ColourKind() ? 172 : 173, text, sizeof text);
    DrawLeft(dc, left + ScaleX(20), top + ScaleY(10), text);
    if (g_CheckBlinkOn) {
        char label[32];
        GetUiString(1363, label, sizeof label);
        // Rows are numbered from the bottom, starting at 1: with top 10 and bottom 60, index 0
        // gives 50 and index 49 gives 1.
        int32_t number = g_FrameRect.bottom - (g_FrameRect.top + g_CheckRowIndex);
        std::snprintf(text, sizeof text, "%s %d", label, number);
        DrawLeft(dc, left + ScaleX(20), top + ScaleY(30), text);
    }
    SelectObject(dc, previous);
    DeleteObject(font);
    DrawSpinArrows(dc, left, top, LimitSpin());
    // Whatever is painted later through this context is kept out of the panel's rectangle.
    ExcludeClipRect(dc, left, top, right, bottom);
    ShowSpinValue(window, LimitSpin());
}
