/*
 * Shows the brush colour set as a grid of swatches and lets the user edit it. Clicks, button
 * commands and picked colours arrive at the window procedure, change the shared array and its
 * count, and then invalidate the window so that Paint draws the new set. Before an edit the
 * current set is copied to a second one, which Undo exchanges with the first. Painting and hit
 * testing take their rectangles from the same function, so a click finds the swatch that is seen
 * there.
 */
#include "tools/brush_colour_window.h"

#include "drawarea/image_buffers.h"
#include "fill/colour_set.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "tools/air_brush.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kBrushColourClass = "BrushColorDlg";
constexpr int32_t kGridColumns = 10;
constexpr int32_t kGridRows = 20;

// No erase is asked for, because Paint covers the whole client area itself.
void Repaint(WindowHandle window) {
    InvalidateRect(window, nullptr, false);
}

// Every change can be taken back with Undo.
void KeepForUndo() {
    // Only the used entries are copied, and the count tells how many are valid. This must run
    // before the change, and it overwrites the one earlier state that is kept.
    std::copy(g_BrushColours, g_BrushColours + g_BrushColourCount, g_PrevBrushColours);
    g_PrevBrushColourCount = g_BrushColourCount;
}

int HoldsColour(int32_t colour) {
    return std::find(g_BrushColours, g_BrushColours + g_BrushColourCount, colour) !=
           g_BrushColours + g_BrushColourCount;
}

void DeleteSwatch(WindowHandle window, LPARAM lParam) {
    Rect client;
    GetClientRect(window, &client);
    int32_t i = HitTestBrushColourSwatch(client, {PointX(lParam), PointY(lParam)});
    // A click that misses the swatches returns before KeepForUndo, so the earlier state is kept.
    if (i < 0) return;
    KeepForUndo();
    // Closes the gap by moving the later entries down: deleting entry 2 of 5 moves 3 and 4 to 2
    // and 3 and leaves a count of 4. The forward copy suits this overlap, as the target starts
    // before the source.
    std::copy(g_BrushColours + i + 1, g_BrushColours + g_BrushColourCount, g_BrushColours + i);
    --g_BrushColourCount;
    g_BrushColourPos = 0;
    Repaint(window);
}

// An exchange rather than a restore, so a second Undo brings the undone change back. The arrays
// are swapped at full size, whatever the counts, and the counts then say which entries are in use.
void SwapWithSecondSet() {
    int32_t kept[kMaxBrushColours];
    std::copy(g_BrushColours, g_BrushColours + kMaxBrushColours, kept);
    std::copy(g_PrevBrushColours, g_PrevBrushColours + kMaxBrushColours, g_BrushColours);
    std::copy(kept, kept + kMaxBrushColours, g_PrevBrushColours);
    std::swap(g_BrushColourCount, g_PrevBrushColourCount);
    g_BrushColourPos = 0;
}

void TakeFrameColours(WindowHandle window) {
    // Left -1 means that there is no frame. The user is warned and the running command is ended,
    // with the set left as it was.
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    KeepForUndo();
    CursorHandle previous = ShowWaitCursor();
    AddFrameColoursToBrushSet();
    SetCursor(previous);
    Repaint(window);
}

void OnCommand(WindowHandle window, int id) {
    if (id == kBrushDeleteAllButton) {
        KeepForUndo();
        g_BrushColourCount = 0;
    } else if (id == kBrushUndoButton) {
        SwapWithSecondSet();
    } else if (id == kBrushFrameColoursButton) {
        return TakeFrameColours(window);
    } else {
        // Other ids changed nothing, so the repaint below is skipped.
        return;
    }
    Repaint(window);
}

void OnColourPicked(WindowHandle window, LPARAM lParam) {
    if (!lParam) return;
    int32_t colour = *reinterpret_cast<const int32_t*>(lParam);
    // A full set or a colour already held returns before KeepForUndo, so a pick without effect
    // does not use up the undo state.
    if (g_BrushColourCount >= kMaxBrushColours || HoldsColour(colour)) return;
    KeepForUndo();
    g_BrushColours[g_BrushColourCount++] = colour;
    g_BrushColourPos = 0;
    Repaint(window);
}

// The vertical place is measured up from the client's bottom edge, unlike x, which counts from the
// left. The id comes back in the low word of WM_COMMAND.
void CreateButton(WindowHandle window, int id, int text, int x, int fromBottom, int width) {
    Rect client;
    GetClientRect(window, &client);
    char caption[kMessageScratchOffset];
    GetUiString(text, caption, sizeof caption);
    WindowParams p;
    p.className = kButtonClass;
    p.text = caption;
    p.style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
    p.x = ScaleX(x), p.y = client.bottom - ScaleY(fromBottom);
    p.width = ScaleX(width), p.height = ScaleY(20);
    p.parent = window;
    p.id = id;
    if (WindowHandle button = CreateWindow(p))
        SendMessage(button, WM_SETFONT, WPARAM(g_hUiFont), 0);
}

void Paint(WindowHandle window) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect client;
    GetClientRect(window, &client);
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int32_t i = 0; i < g_BrushColourCount; ++i) {
        int32_t c = g_BrushColours[i];
        BrushHandle brush = CreateSolidBrush(MakeColour(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF));
        GdiHandle oldBrush = SelectObject(dc, brush);
        Rect r = BrushColourSwatchRect(client, i);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        // The brush must be deselected before it is deleted, since GDI does not delete an object
        // that is selected into a dc.
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        // Each finished swatch leaves the clip region, so the background fill below reaches only
        // the gaps and the places of deleted swatches, without flicker over the colours.
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    SelectObject(dc, oldPen);
    BrushHandle background = CreateSolidBrush(kUiBackground);
    FillRect(dc, client, background);
    DeleteObject(background);
    DrawPanelFrame(dc, client);
    EndPaint(window, &info);
}

} // namespace

// The fixed parts leave margins and room for the buttons. At scale 1 a client of 223 by 258 has
// cells of 20 by 10; cell 23 is column 3, row 2 and gives {65, 30, 84, 39}, one pixel short of the
// next swatch at 85.
Rect BrushColourSwatchRect(const Rect& client, int32_t cell) {
    double cw = (client.right - client.left - 23 * g_UiScaleX) / kGridColumns;
    double ch = (client.bottom - client.top - 58 * g_UiScaleY) / kGridRows;
    int left = int(cw * (cell % kGridColumns) + 5 * g_UiScaleX);
    int top = int(ch * (cell / kGridColumns) + 10 * g_UiScaleY);
    int right = int(cw + left - 2 * g_UiScaleX) + 1;
    int bottom = int(ch + top - 2 * g_UiScaleY) + 1;
    return {left, top, right, bottom};
}

int32_t HitTestBrushColourSwatch(const Rect& client, Point p) {
    for (int32_t i = 0; i < g_BrushColourCount; ++i)
        if (PointInRect(BrushColourSwatchRect(client, i), p)) return i;
    return -1;
}

// A colour already held counts as success, even in a full set, so 0 tells the caller that there is
// no room for a new one.
int AddBrushColour(int32_t colour) {
    if (HoldsColour(colour)) return 1;
    if (g_BrushColourCount >= kMaxBrushColours) return 0;
    g_BrushColours[g_BrushColourCount++] = colour;
    return 1;
}

void AddFrameColoursToBrushSet() {
    // The frame is clipped to the image, because the scan below reads the pixels directly.
    int32_t left = std::max(g_FrameRect.left, 0), right = std::min(g_FrameRect.right, g_ImageWidth);
    int32_t top = std::max(g_FrameRect.top, 0);
    int32_t bottom = std::min(g_FrameRect.bottom, g_ImageHeight);
    // A bit per colour met keeps the scan to one look-up a pixel, whatever the set holds.
    uint8_t* met = AllocColourSetBits();
    if (!met) return;
    // Colours already in the set are marked as met, so the scan passes over them without searching
    // the array.
    for (int32_t i = 0; i < g_BrushColourCount; ++i)
        SetSetBit(ColourSetKey(uint32_t(g_BrushColours[i])), met);
    for (int32_t y = bottom - 1; y >= top; --y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
        for (int32_t x = left; x < right; ++x, p += kBytesPerPixel) {
            uint32_t key = PixelKey(p);
            if (TestSetBit(key, met)) continue;
            SetSetBit(key, met);
            // Pixel bytes run blue, green, red, while the set keeps red in the low byte: bytes 10,
            // 20, 30 become 30 + 20 * 256 + 10 * 65536 = 660510. Once the set is full the scan
            // stops, and the bits are freed on this way out too.
            if (!AddBrushColour(
                    int32_t(uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16))) {
                FreeBlock(met);
                return;
            }
        }
    }
    FreeBlock(met);
}

WindowHandle RegisterBrushColorDlgClass(WindowHandle mainWindow) {
    WindowClass cls;
    cls.name = kBrushColourClass;
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = BrushColorDlgWndProc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    cls.background = kUiBackground;
    WindowClass existing;
    // Registered only if the name is still unknown, so this function can be called again each time
    // the window is needed.
    if (!GetWindowClassInfo(cls.name, &existing)) RegisterWindowClass(cls);
    if (!mainWindow) return nullptr;
    // SendMessage returns only after the message is handled, so the local class record stays valid
    // while the main window reads it.
    return WindowHandle(SendMessage(mainWindow, UM_CREATE_AREA_WINDOW, 0, LPARAM(&cls)));
}

LRESULT BrushColorDlgWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        CreateButton(window, kBrushDeleteAllButton, 1251, 10, 50, 70);
        CreateButton(window, kBrushUndoButton, 1148, 90, 50, 70);
        CreateButton(window, kBrushFrameColoursButton, 282, 10, 25, 120);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_LBUTTONDOWN:
        DeleteSwatch(window, lParam);
        return 0;
    case WM_MOUSEMOVE:
        SendToMain(UM_MOUSE_HINT, 1, LPARAM(""));
        return 0;
    case WM_COMMAND:
        OnCommand(window, LowWord(wParam));
        return 0;
    case UM_COLOUR_PICKED:
        OnColourPicked(window, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
