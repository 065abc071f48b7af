/*
 * Lets the user choose which of the picture's colours take part in a separation, by clicking the
 * image or the colour chips in a panel, and shows the outcome in a preview window. Image clicks,
 * chip clicks and the two select-all commands change the flags in g_SeparationList and then have
 * the panel and the preview repainted. Start fills the list before it creates the preview, and End
 * destroys that window, whose WM_DESTROY frees the pixel buffer. The chip painter records the area
 * it drew in, and the chip hit test depends on that record.
 */
#include "colour/area_window.h"
#include "colour/colour_separation.h"
#include "drawarea/default_tool.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

SubCommandTable<6> ColourSeparationSubCommands;
// The number and the name are repeated in record 0, which FillColourSeparationSubCommands writes.
// The 6 equals the size given to the table.
CommandRecord g_ColourSeparationRecord = {811,
                                          0,
                                          nullptr,
                                          {},
                                          "COLOURSEPARATION",
                                          "COLOURSEPARATION",
                                          kKindTool,
                                          0,
                                          6,
                                          0,
                                          TableAction(ColourSeparationSubCommands)};

namespace {

constexpr int32_t kPicking = 1;

// Answers pixels, not bytes: the next multiple of 8 strictly above the width, so 100 gives 104 and
// 96 gives 104 too. The allocation and the painter must both use it, or the rows of the picture
// would shear.
int32_t PreviewStride(int32_t width) {
    return (width / 8 + 1) * 8;
}

void RefreshPreview() {
    if (g_SeparationList.hPreview) InvalidateRect(g_SeparationList.hPreview, nullptr, false);
}

void Start() {
    // A left edge of -1 stands for no frame; the command then ends itself before a list or a
    // window is made.
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    CollectSeparationColours();
    SeparationList& l = g_SeparationList;
    // Set after the list is collected and before the window exists, so the first paint already
    // finds the first colour selected.
    l.selected[0] = 1;
    l.hPreview = RegisterColourSeparationClass(g_hMainWindow);
    SendToMain(UM_TOOL_STATE, MakeLParam(kPicking, 3), LPARAM(SeparationPanelProc));
}

void End() {
    SeparationList& l = g_SeparationList;
    // DestroyWindow runs WM_DESTROY before it returns, so the pixel buffer is freed here as well.
    // The test covers a command that ended without a preview, as when Start found no frame.
    if (l.hPreview) DestroyWindow(l.hPreview);
    l.hPreview = nullptr;
}

void PickFromImage(WindowHandle window, LPARAM lParam) {
    Point p = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
    // A click outside the image reads no pixel.
    uint32_t colorref = GetImagePixelColour(p.x, p.y);
    if (colorref == kInvalidColour) return;
    // A COLORREF keeps blue in its third byte while the list keeps blue first: 0x00102030 becomes
    // 0x10, 0x20, 0x30.
    const uint8_t bgr[3] = {uint8_t(colorref >> 16), uint8_t(colorref >> 8), uint8_t(colorref)};
    SeparationList& l = g_SeparationList;
    for (int i = 0; i < l.count; ++i) {
        // Only an exact match toggles a flag; a pixel whose colour is not in the list changes
        // nothing.
        if (std::memcmp(l.colours[i], bgr, 3) != 0) continue;
        l.selected[i] = !l.selected[i];
        SendToMain(UM_PANEL_UPDATE, 0, 0);
        RefreshPreview();
        return;
    }
}

void CreatePreview(WindowHandle window) {
    Rect client;
    GetClientRect(window, &client);
    int32_t width = int32_t(client.right - 20 * g_UiScaleX);
    int32_t height = int32_t(client.bottom - 20 * g_UiScaleY);
    const Rect& f = g_FrameRect;
    FitSizeIntoBox(&width, &height, f.right - f.left, f.bottom - f.top);
    SeparationList& l = g_SeparationList;
    // At least one pixel each way, so a very narrow frame still gets a buffer. A preview of 100 by
    // 50 takes 104 * 50 * 3 = 15600 bytes.
    l.previewWidth = std::max(width, 1), l.previewHeight = std::max(height, 1);
    l.previewBits = static_cast<uint8_t*>(
        AllocOrWarn(size_t(PreviewStride(l.previewWidth)) * size_t(l.previewHeight) * 3, 0));
}

void PaintSeparationPreview(WindowHandle window, DcHandle dc) {
    SeparationList& l = g_SeparationList;
    // Rendered anew in each paint, which is why invalidating the window is enough to show changed
    // flags.
    RenderSeparationPreview();
    Rect client;
    GetClientRect(window, &client);
    int saved = SaveDc(dc);
    DrawPanelFrame(dc, client);
    BgrBuffer picture;
    picture.bits = l.previewBits;
    picture.width = l.previewWidth;
    picture.height = l.previewHeight;
    picture.stride = PreviewStride(l.previewWidth) * 3;
    int x = (client.right - l.previewWidth) / 2, y = (client.bottom - l.previewHeight) / 2;
    BlitBgrBuffer(dc, x, y, picture, nullptr);
    // Cuts the picture out of the clip region so that the grey fill around it cannot cover it.
    // RestoreDc brings the former region back.
    ExcludeClipRect(dc, x, y, x + l.previewWidth, y + l.previewHeight);
    BrushHandle grey = CreateSolidBrush(kUiBackground);
    FillRect(dc, {4, 4, 4 + client.right - 9, 4 + client.bottom - 9}, grey);
    DeleteObject(grey);
    RestoreDc(dc, saved);
}

// Chip i's rectangle, right and bottom inclusive.
Rect SeparationChip(int left, int top, int right, int bottom, int i) {
    double sx = g_UiScaleX, sy = g_UiScaleY;
    // Nine columns by six rows. With both scales 1 and an area from 0 to 183 by 0 to 165, both
    // pitches are 20; chip 10 is column 1, row 1 and gets left 24, top 44, right 40, bottom 62.
    double pitchX = (right - left - 3 * sx) / 9, pitchY = (bottom - top - 45 * sy) / 6;
    int column = i % 9, row = i / 9;
    int x0 = int(4 * sx + pitchX * column), y0 = int(row * pitchY + 24 * sy);
    return {x0, y0, int(pitchX + x0 - 4 * sx), int(pitchY + y0 - 2 * sy)};
}

void ChipClick(WindowHandle panel, LPARAM lParam) {
    // The area noted by the last DrawSeparationChips, so clicks are tested against the chips as
    // they were drawn.
    const Rect& a = g_SeparationList.chipArea;
    int chip =
        HitTestSeparationChip(a.left, a.top, a.right, a.bottom, PointX(lParam), PointY(lParam));
    if (chip < 0) return;
    g_SeparationList.selected[chip] = !g_SeparationList.selected[chip];
    SendMessage(panel, UM_PANEL_UPDATE, 0, 0);
    RefreshPreview();
}

// Gives each listed colour the same flag. The record argument is the calling command's index in
// the sub command table, whose state is cleared once the work is done.
void SetAllFlags(int32_t value, int record) {
    SeparationList& l = g_SeparationList;
    for (int i = 0; i < l.count; ++i)
        l.selected[i] = value;
    SendToMain(UM_PANEL_UPDATE, 0, 0);
    RefreshPreview();
    ColourSeparationSubCommands[record].state = 0;
}

} // namespace

LRESULT ColourSeparationProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        return Start(), 0;
    case UM_COMMAND_END:
        return End(), 0;
    case WM_LBUTTONDOWN:
        if (g_ToolState == kPicking) PickFromImage(window, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Answers the preview window itself; Start keeps it in hPreview for repainting and for End.
WindowHandle RegisterColourSeparationClass(WindowHandle ownerWindow) {
    return CreateLowerAreaWindow(ownerWindow, "ColourSeparationDialog",
                                 ColourSeparationDialogWndProc);
}

LRESULT ColourSeparationDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // The buffer is allocated with the window and freed in WM_DESTROY, so it lives as long as
        // the window does.
        return CreatePreview(window), 0;
    case WM_DESTROY:
        FreeBlock(g_SeparationList.previewBits);
        g_SeparationList.previewBits = nullptr;
        return 0;
    case WM_PAINT:
        return PaintWithPainter(window, PaintSeparationPreview);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT SeparationPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        // The painter is registered with the parent window, while updates and clicks arrive at
        // this one.
        SendMessage(GetParent(window), UM_SET_PANEL_PAINTER, 0, LPARAM(DrawSeparationChips));
        return 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        return 0;
    case WM_LBUTTONDOWN:
        return ChipClick(window, lParam), 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void DrawSeparationChips(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    SeparationList& l = g_SeparationList;
    // ChipClick reads this later; without it the hit test would work on an outdated area after the
    // panel changed size.
    l.chipArea = {left, top, right, bottom};
    PenHandle black = CreatePen(0, 1, MakeColour(0, 0, 0));
    PenHandle white = CreatePen(0, 1, MakeColour(255, 255, 255));
    GdiHandle old = SelectObject(dc, black);
    for (int i = 0; i < l.count; ++i) {
        Rect r = SeparationChip(left, top, right, bottom, i);
        // Black above and left with white below and right makes a selected chip look pressed in;
        // an unselected one gets the reverse and looks raised.
        SelectObject(dc, l.selected[i] ? black : white);
        MoveTo(dc, r.left, r.bottom, nullptr);
        LineTo(dc, r.left, r.top);
        LineTo(dc, r.right, r.top);
        SelectObject(dc, l.selected[i] ? white : black);
        LineTo(dc, r.right, r.bottom);
        LineTo(dc, r.left, r.bottom);
        const uint8_t* c = l.colours[i];
        BrushHandle fill = CreateSolidBrush(MakeColour(c[2], c[1], c[0]));
        FillRect(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, fill);
        DeleteObject(fill);
        // The chip's right and bottom are inclusive and a clip rectangle's are not, hence the + 1.
        // Later drawing in this dc then leaves the finished chip alone.
        ExcludeClipRect(dc, r.left, r.top, r.right + 1, r.bottom + 1);
    }
    // The pens must be out of the dc before they are deleted.
    SelectObject(dc, old);
    DeleteObject(black);
    DeleteObject(white);
}

// Tries the same rectangles that the painter uses, edges included. A point in the gap between
// chips, or past the last colour, gives -1.
int HitTestSeparationChip(int left, int top, int right, int bottom, int x, int y) {
    for (int i = 0; i < g_SeparationList.count; ++i) {
        Rect r = SeparationChip(left, top, right, bottom, i);
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return i;
    }
    return -1;
}

void UnselectSepAllCmd() {
    SetAllFlags(0, 5);
}

void SelectSepAllCmd() {
    SetAllFlags(1, 6);
}

// Writes t[0] to t[6], so the table needs room for seven records; t[0] is the tool itself.
void FillColourSeparationSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 811, 0, "COLOURSEPARATION", "COLOURSEPARATION", kKindImmediate, 0, 0, 0,
                     ToolAction(ColourSeparationProc));
    struct Entry {
        int tip;
        const char* name;
        int32_t kind;
        CommandHandler handler;
    };
    const Entry entries[6] = {
        {812, "SAVESEPARATION", kKindImmediate, SaveSeparationCmd},
        {813, "PRINTSEPARATION", kKindImmediate, PrintSeparationCmd},
        {814, "SAVESEPALL", kKindImmediate, SaveSepAllCmd},
        {815, "PRINTSEPALL", kKindImmediate, PrintSepAllCmd},
        {816, "UNSELECTSEPALL", kKindSelfToggling, UnselectSepAllCmd},
        {817, "SELECTSEPALL", kKindSelfToggling, SelectSepAllCmd},
    };
    // Entry i lands in record i + 1. UnselectSepAllCmd and SelectSepAllCmd pass 5 and 6 to
    // SetAllFlags for that reason, so a change in the order of the entries must be carried over
    // there.
    for (int i = 0; i < 6; ++i)
        SetCommandRecord(&t[i + 1], entries[i].tip, 0, entries[i].name, entries[i].name,
                         entries[i].kind, 0, 0, 0, HandlerAction(entries[i].handler));
}
