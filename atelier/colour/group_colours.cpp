/*
 * Reduces the frame rectangle to fewer colours, either to a typed number of them or to a set the
 * user clicks in the image. ClrGPProc takes the command's messages, UM_TOOL_STATE carries the
 * panel procedure to use, and the panels' Go buttons end in GroupFrameColours. Both ways share
 * g_GroupColourCount: the typed target in one panel, the length of g_GroupColours in the other, so
 * opening either panel sets it to 0. Adding, removing or bringing back colours first saves the old
 * set through KeepUndoCopy. Painting the colours panel records its strip, and clicks on the cells
 * are tested against that record.
 */
#include "colour/group_colours.h"

#include "colour/change_colour_tool.h"
#include "colour/colour_panels.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "transform/smooth_tool.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/imaging.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

int32_t g_GroupColourCount = 0;
uint8_t g_GroupColours[kMaxGroupColours][4] = {};
uint8_t g_GroupUndoColours[kMaxGroupColours][4] = {};
int32_t g_GroupUndoCount = 0;
uint8_t g_GroupLastColours[kMaxGroupColours][4] = {};
int32_t g_GroupLastCount = -1;
SubCommandTable<3> ClrGPSubCommands;

namespace {

// SetRadio loops from the first of these to the last, so the three record numbers must stay
// consecutive.
constexpr int kNumberRecord = 1, kColourRecord = 2, kSmoothRecord = 3;
constexpr int kNumberField = 101, kNumberGo = 103, kColoursGo = 102, kUndo = 104, kLastSet = 105;
constexpr int kTextNumberOf = 131, kTextGo = 249, kTextUndo = 1148, kTextLastSet = 230;
constexpr int kTitleSelected = 32;
constexpr int32_t kMaxGroupNumber = 256;

// The strip as last painted. RemoveClickedColour needs the same rectangle to find the cell the
// user sees under the cursor.
Rect s_PanelStrip = {0, 0, 0, 0};

void SetRadio(int chosen) {
    for (int i = kNumberRecord; i <= kSmoothRecord; ++i)
        ClrGPSubCommands[i].state = i == chosen;
}

// Holds one step only and must run before the list or its count changes; a later call overwrites
// the earlier copy.
void KeepUndoCopy() {
    std::memcpy(g_GroupUndoColours, g_GroupColours, sizeof g_GroupColours);
    g_GroupUndoCount = g_GroupColourCount;
}

// Appends a picked colour to the list. Red is the low byte of c: 0x00204080 gives Blue 32, Green
// 64, Red 128. A colour already listed returns before KeepUndoCopy, so a repeated click does not
// use up the undo step.
void SelectColour(uint32_t c) {
    if (c == kInvalidColour) return;
    uint8_t b = uint8_t(c >> 16), g = uint8_t(c >> 8), r = uint8_t(c);
    int32_t listed = std::min(g_GroupColourCount, kMaxGroupColours);
    for (int32_t i = 0; i < listed; ++i)
        if (g_GroupColours[i][0] == b && g_GroupColours[i][1] == g && g_GroupColours[i][2] == r)
            return;
    // After a "Go" by number the count may be any typed number: only a true free entry takes
    // a colour.
    if (g_GroupColourCount >= kMaxGroupColours) return Beep();
    KeepUndoCopy();
    uint8_t* e = g_GroupColours[g_GroupColourCount++];
    e[0] = b, e[1] = g, e[2] = r, e[3] = 0;
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

// Text number 0 leaves the caption empty, as the edit field needs. The font is sent only when the
// control was made, and null goes back to the caller otherwise.
WindowHandle CreatePanelControl(WindowHandle panel, const char* className, int id, int text,
                                const Rect& r) {
    char caption[64] = "";
    if (text) GetUiString(text, caption, sizeof caption);
    WindowParams p;
    p.className = className;
    p.text = caption;
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    p.x = r.left, p.y = r.top, p.width = r.right - r.left, p.height = r.bottom - r.top;
    p.parent = panel;
    p.id = id;
    WindowHandle control = CreateWindow(p);
    if (control) SendMessage(control, WM_SETFONT, WPARAM(g_hUiFont), 1);
    return control;
}

// The panel fills r through the pointer in lParam, so this has to be a SendMessage that returns
// before r goes out of scope.
Rect PanelStrip(WindowHandle panel) {
    Rect r = {0, 0, 0, 0};
    SendMessage(panel, UM_PANEL_RECT, 0, LPARAM(&r));
    return r;
}

void GoByNumber(WindowHandle panel) {
    char text[11] = "";
    if (WindowHandle field = FindChildById(panel, kNumberField))
        GetWindowText(field, text, sizeof text);
    // An empty field or plain letters give 0 and beep, while "12abc" counts as 12. Ten characters
    // fit in the buffer, and a number too large for long is clamped by strtol and so fails the
    // range test too.
    long n = std::strtol(text, nullptr, 10);
    if (n < 1 || n > kMaxGroupNumber) return Beep();
    // GroupFrameColours reads its target from this global, so it is stored before the call.
    g_GroupColourCount = int32_t(n);
    GroupFrameColours(kGroupByNumber);
    RedrawViewInPlace();
}

void GoBySelected() {
    if (g_GroupColourCount < 1) {
        Beep();
    } else {
        GroupFrameColours(kGroupBySelected);
        std::memcpy(g_GroupLastColours, g_GroupColours, sizeof g_GroupColours);
        g_GroupLastCount = g_GroupColourCount;
        RedrawViewInPlace();
    }
    // The focus leaves the button for the Drawing Area after a refusal as well.
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

// Swaps the list with its undo copy, so a second Undo brings the change back. With A, B, C listed
// and A, B kept, the first press shows A, B and the next one A, B, C.
void UndoSelection(WindowHandle panel) {
    uint8_t kept[kMaxGroupColours][4];
    std::memcpy(kept, g_GroupColours, sizeof kept);
    std::memcpy(g_GroupColours, g_GroupUndoColours, sizeof kept);
    std::memcpy(g_GroupUndoColours, kept, sizeof kept);
    std::swap(g_GroupColourCount, g_GroupUndoCount);
    InvalidateRect(panel, nullptr, true);
}

void BringBackLastSet(WindowHandle panel) {
    if (g_GroupLastCount == -1) return;
    // The list being replaced becomes the undo copy, so Undo can return to it.
    KeepUndoCopy();
    std::memcpy(g_GroupColours, g_GroupLastColours, sizeof g_GroupColours);
    g_GroupColourCount = g_GroupLastCount;
    InvalidateRect(panel, nullptr, true);
}

void RemoveClickedColour(WindowHandle panel, LPARAM lParam) {
    const Rect& s = s_PanelStrip;
    int32_t i =
        HitTestGroupColour(s.left, s.top, s.right, s.bottom, PointX(lParam), PointY(lParam));
    if (i < 0) return;
    KeepUndoCopy();
    // Closes the gap so that the entries stay contiguous and in order. Removing index 1 of 5 moves
    // 5 - 1 - 1 = 3 entries down; removing the last one moves nothing.
    std::memmove(g_GroupColours[i], g_GroupColours[i + 1],
                 size_t(g_GroupColourCount - i - 1) * sizeof g_GroupColours[0]);
    --g_GroupColourCount;
    InvalidateRect(panel, nullptr, true);
}

// Lays out 10 columns by 6 rows, which is room for kMaxGroupColours cells. Of the 45 units taken
// from the height, 24 lie above the grid and 21 beneath it. At scale 1 a strip of 203 x 165 has a
// pitch of 20 x 20, so colour 13 (column 3, row 1) gets left 64, top 44, right 81, bottom 63.
// Painting and hit testing both use this function, so a change here moves both together.
Rect GroupColourCell(int left, int top, int right, int bottom, int32_t i) {
    double sx = g_UiScaleX, sy = g_UiScaleY;
    double w = (right - left - 3 * sx) / 10, v = (bottom - top - 45 * sy) / 6;
    int x = int(4 * sx + (i % 10) * w), y = int((i / 10) * v + 24 * sy);
    return {x, y, int(w + x - 4 * sx) + 1, int(v + y - 2 * sy) + 1};
}

} // namespace

// Checks the method and count, clips the frame to the image, saves the undo rows, then lets the
// imaging kit rewrite the pixels. An unknown method returns 0 without a beep, and so does a frame
// with no part inside the image.
int GroupFrameColours(int method) {
    int32_t n = method == kGroupByNumber     ? g_GroupColourCount
                : method == kGroupBySelected ? std::min(g_GroupColourCount, kMaxGroupColours)
                                             : 0;
    if (method != kGroupByNumber && method != kGroupBySelected) return 0;
    if (n < 1 || (method == kGroupByNumber && n > kMaxGroupNumber)) return Beep(), 0;
    const Rect& f = g_FrameRect;
    // Right and bottom are exclusive. In an image 100 wide, a frame from 90 to 120 is cut to 90 ..
    // 100, and the undo span below becomes 90 .. 99 inclusive.
    int32_t left = std::max(f.left, 0), right = std::min(f.right, g_ImageWidth);
    int32_t top = std::max(f.top, 0), bottom = std::min(f.bottom, g_ImageHeight);
    if (right <= left || bottom <= top) return 0;
    CursorHandle cursor = ShowWaitCursor();
    // The snapshot and row spans come before the kit call, because the kit overwrites the only
    // copy of the old pixels in g_ImageBits.
    TakeUndoSnapshot(1);
    for (int32_t y = bottom - 1; y >= top; --y)
        SaveUndoRowSpan(&g_UndoRowSpans[y], left, right - 1, y);
    // The rectangle's bottom row first, one image width apart: the kit works in place.
    uint8_t* rows = g_ImageBits + ImagePixelIndex(left, bottom - 1) * kBytesPerPixel;
    // The step covers a whole image row, not a frame row, so the kit skips the pixels on either
    // side of the frame.
    int64_t stride = int64_t(g_ImageWidth) * kBytesPerPixel;
    int result =
        method == kGroupByNumber
            ? QuantiseBgr24(rows, right - left, bottom - top, stride, n)
            : MapBgr24ToPalette(rows, right - left, bottom - top, stride, g_GroupColours, n);
    SetCursor(cursor);
    if (result == IMAGING_OK) return 1;
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kOwnTextReductionFailed,
                      ImagingErrorText(result));
    return 0;
}

LRESULT ClrGPProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        // A left edge of -1 means that there is no frame. The command then ends itself before any
        // panel is opened.
        if (g_FrameRect.left == -1) {
            WarnNoFrame();
            SendToMain(UM_COMMAND_END, 0, 0);
            return 0;
        }
        ClrGPSubCommands[kNumberRecord].state = 0;
        ClrGPSubCommands[kColourRecord].state = 1;
        SendToMain(UM_TOOL_STATE, MakeLParam(1, 3), LPARAM(GroupColoursPanelProc));
        return 0;
    case WM_LBUTTONDOWN:
        // Clicks in the image add colours only in tool state 1.
        if (g_ToolState == 1) SelectColour(ColourUnderCursor(window, lParam));
        return 0;
    case UM_COMMAND_END:
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void GroupByNumberCmd() {
    SetRadio(kNumberRecord);
    SendToMain(UM_TOOL_STATE, MakeLParam(1, 3), LPARAM(GroupNumberPanelProc));
}

void GroupByColourCmd() {
    SetRadio(kColourRecord);
    SendToMain(UM_TOOL_STATE, MakeLParam(1, 3), LPARAM(GroupColoursPanelProc));
}

void GroupSmoothCmd() {
    SetRadio(kSmoothRecord);
    SendToMain(UM_TOOL_STATE, MakeLParam(2, 3), LPARAM(SmoothPanelProc));
}

// Opening creates the number field and a centred Go button, then registers the painter with the
// parent window, which is where this panel's drawing is called from.
LRESULT GroupNumberPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN: {
        g_GroupColourCount = 0;
        Rect s = PanelStrip(window);
        int h = g_UiFontHeight;
        WindowHandle field =
            CreatePanelControl(window, kEditClass, kNumberField, 0,
                               {s.left + ScaleX(120), s.top + ScaleY(30),
                                s.left + ScaleX(120) + ScaleX(30), s.top + ScaleY(30) + h});
        int x = s.left + (s.right - s.left - ScaleX(40)) / 2, y = s.bottom - ScaleY(7) - h;
        CreatePanelControl(window, kButtonClass, kNumberGo, kTextGo,
                           {x, y, x + ScaleX(40), y + h + ScaleY(4)});
        if (field) SetFocus(field);
        SendMessage(GetParent(window), UM_SET_PANEL_PAINTER, 0, LPARAM(PaintGroupNumberPanel));
        return 0;
    }
    case WM_COMMAND:
        // IDOK does the same as the Go button.
        if (LowWord(wParam) == IDOK || LowWord(wParam) == kNumberGo) GoByNumber(window);
        if (LowWord(wParam) == IDCANCEL) SendToMain(UM_COMMAND_END, 0, 0);
        return 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintGroupNumberPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                           int bottom) {
    FontHandle font = CreateUnderlinedUiFont();
    GdiHandle previous = SelectObject(dc, font);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    char text[64];
    GetUiString(kTextNumberOf, text, sizeof text);
    TextOut(dc, left + ScaleX(20), top + ScaleY(30), text, int(std::strlen(text)));
    ExcludeClipRect(dc, left, top, right, bottom);
    // The field shows the shared count after a paint: 0 once the panel has opened, the accepted
    // number after a Go.
    if (WindowHandle field = FindChildById(window, kNumberField))
        SetWindowText(field, std::to_string(g_GroupColourCount).c_str());
    // The font must be out of the dc before it can be deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
}

LRESULT GroupColoursPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN: {
        // Only the count is reset. The undo copy and the last set keep their contents, so Undo and
        // the last-set button can still bring colours back in a newly opened panel.
        g_GroupColourCount = 0;
        Rect s = PanelStrip(window);
        int h = g_UiFontHeight;
        // Three buttons 60 wide at a pitch of 70 take 2 * 70 + 60 = 200 units, the width centred
        // here.
        int x0 = s.left + (s.right - s.left - ScaleX(200)) / 2, y = s.bottom - ScaleY(7) - h;
        const int ids[3] = {kColoursGo, kUndo, kLastSet};
        const int texts[3] = {kTextGo, kTextUndo, kTextLastSet};
        for (int i = 0; i < 3; ++i)
            CreatePanelControl(
                window, kButtonClass, ids[i], texts[i],
                {x0 + ScaleX(70 * i), y, x0 + ScaleX(70 * i) + ScaleX(60), y + h + ScaleY(4)});
        SendMessage(GetParent(window), UM_SET_PANEL_PAINTER, 0, LPARAM(PaintGroupColoursPanel));
        return 0;
    }
    case WM_COMMAND:
        // A control's WM_COMMAND carries its window handle in lParam, so a command with a zero
        // lParam does not start the grouping.
        if (LowWord(wParam) == kColoursGo && lParam) GoBySelected();
        if (LowWord(wParam) == kUndo) UndoSelection(window);
        if (LowWord(wParam) == kLastSet) BringBackLastSet(window);
        return 0;
    case WM_LBUTTONDOWN:
        RemoveClickedColour(window, lParam);
        return 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Draws the title and one cell per listed colour. Finished areas are taken out of the clip region,
// so later drawing through this dc cannot cover them.
void PaintGroupColoursPanel(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    DrawPanelTitle(dc, left + (right - left) / 2, top + ScaleY(20), kTitleSelected);
    ExcludeClipRect(dc, left, top, right, top + ScaleY(24));
    // Must be the rectangle that the cells below are laid out in, or clicks would remove the wrong
    // colour.
    s_PanelStrip = {left, top, right, bottom};
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int32_t i = 0; i < std::min(g_GroupColourCount, kMaxGroupColours); ++i) {
        const uint8_t* c = g_GroupColours[i];
        BrushHandle brush = CreateSolidBrush(MakeColour(c[2], c[1], c[0]));
        GdiHandle oldBrush = SelectObject(dc, brush);
        Rect r = GroupColourCell(left, top, right, bottom, i);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        // The brush is deselected first because a brush still selected into a dc must not be
        // deleted.
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    SelectObject(dc, oldPen);
}

// Only cells in use are tested, so a click on an empty place or in the gap between two cells gives
// -1.
int32_t HitTestGroupColour(int left, int top, int right, int bottom, int x, int y) {
    for (int32_t i = 0; i < std::min(g_GroupColourCount, kMaxGroupColours); ++i)
        if (PointInRect(GroupColourCell(left, top, right, bottom, i), {x, y})) return i;
    return -1;
}

void FillClrGPSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kNumberRecord], 964, 508, "GROUPBYNUMBER", "GROUPBYNUMBER", kKindImmediate,
                     0, 0, 0, HandlerAction(GroupByNumberCmd));
    SetCommandRecord(&t[kColourRecord], 962, 506, "GROUPBYCOLOUR", "GROUPBYCOLOUR", kKindImmediate,
                     0, 0, 0, HandlerAction(GroupByColourCmd));
    SetCommandRecord(&t[kSmoothRecord], 926, 470, "GroupSmooth", "GroupSmooth", kKindImmediate, 0,
                     0, 0, HandlerAction(GroupSmoothCmd));
}
