/*
 * A window procedure that switches between collecting colours (state 1) and filling with them
 * (state 2), driven by one button. While collecting, the image shows a reduced preview of
 * g_BackupRect and picked colours go into g_ColourSetBits. Pressing the button maps that set
 * through the undo copy into g_ColourSetSourceBits and then puts the sample rectangle back;
 * pressing it again starts a new preview.
 */
#include "fill/colour_set_window.h"

#include "colour/colour_precision.h"
#include "colour/colour_selection_window.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "fill/colour_set.h"
#include "frame/frame_messages.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

uint8_t* g_ColourSetSourceBits = nullptr;

namespace {

constexpr const char* kFillDialogClass = "MultiToSingleColourFillDialog";
constexpr int kTextEnough = 119, kTextAdd = 118;
constexpr int kPaintBucketCursor = 1;

// The button itself stays visible in both states and just changes its caption, as it is also the
// way back to collecting.
void ShowCollectingControls(WindowHandle window, int show) {
    const SelectionControls& ids = kMultiToSingleControls;
    for (int id : {ids.lastSet, ids.precision1, ids.precision2, ids.precision3, ids.undo})
        if (WindowHandle control = FindChildById(window, id))
            ShowWindow(control, show ? SW_SHOW : SW_HIDE);
    char caption[64];
    GetUiString(show ? kTextEnough : kTextAdd, caption, sizeof caption);
    if (WindowHandle button = FindChildById(window, ids.enough)) SetWindowText(button, caption);
}

void PreviewSampleRect(int32_t restore) {
    const Rect& r = g_BackupRect;
    PreviewColourPrecision(r.left, r.top, r.right, r.bottom, restore);
}

void SwitchToFilling(WindowHandle window) {
    SendToMain(UM_SET_TOOL_CURSOR, kPaintBucketCursor, 0);
    SendMessage(g_hDrawArea, UM_COLOURSET_DONE, 0, 0);
    g_ColourSetDialogState = 2;
    // Has to run before RestoreImageRect: it looks up the preview colours still in the image, and
    // after the restore it would test unreduced colours against a set of reduced ones.
    MapColourSetToSourceColours();
    const Rect& r = g_BackupRect;
    RestoreImageRect(r.left, r.top, r.right, r.bottom);
    ShowCollectingControls(window, 0);
}

void SwitchToCollecting(WindowHandle window) {
    SendToMain(UM_SET_TOOL_CURSOR, 0, 0);
    // The tool backs the sample rectangle up afresh here, so the preview starts from the fills.
    SendMessage(g_hDrawArea, UM_COLOURSET_ADD_MORE, 0, 0);
    g_ColourSetDialogState = 1;
    PreviewSampleRect(1);
    ShowCollectingControls(window, 1);
}

void Create(WindowHandle window) {
    CreateSelectionControls(window, kMultiToSingleControls);
    g_ColourSetDialogState = 1;
    g_ColourSetSourceBits = AllocColourSetBits();
    PreviewSampleRect(0);
}

void Destroy() {
    SendToMain(UM_SET_TOOL_CURSOR, 0, 0);
    FreeSelectionWindowSets();
    FreeBlock(g_ColourSetSourceBits);
    // With the pointer null, a later MapColourSetToSourceColours returns at once instead of
    // writing to a freed block.
    g_ColourSetSourceBits = nullptr;
}

} // namespace

// Walks the image and the undo copy in step, testing the shown colour and adding the kept one. If
// kept colours (200, 10, 10) and (203, 12, 9) are both shown as (200, 8, 8), that one colour in
// the set adds both.
void MapColourSetToSourceColours() {
    if (!g_ColourSetSourceBits) return;
    // Rebuilt from nothing each time, so a colour removed while collecting does not linger from
    // the round before.
    std::memset(g_ColourSetSourceBits, 0, kColourSetBytes);
    const Rect& r = g_BackupRect;
    // Right and bottom are exclusive: on an image 100 wide, left -5 and right 20 give columns 0 to
    // 19.
    int32_t left = std::max(r.left, 0), right = std::min(r.right, g_ImageWidth);
    int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, g_ImageHeight);
    if (!g_ColourSetBits || !g_UndoBits || left >= right) return;
    for (int32_t y = top; y < bottom; ++y) {
        size_t at = ImagePixelIndex(left, y) * kBytesPerPixel;
        const uint8_t* shown = g_ImageBits + at;
        const uint8_t* kept = g_UndoBits + at;
        for (int32_t x = left; x < right; ++x, shown += 3, kept += 3)
            if (TestSetBit(PixelKey(shown), g_ColourSetBits))
                SetSetBit(PixelKey(kept), g_ColourSetSourceBits);
    }
}

WindowHandle RegisterMultiToSingleColourFillDialog(WindowHandle ownerWindow) {
    return CreateSelectionWindow(ownerWindow, kFillDialogClass,
                                 MultiToSingleColourFillDialogWndProc);
}

LRESULT MultiToSingleColourFillDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                             LPARAM lParam) {
    const SelectionControls& ids = kMultiToSingleControls;
    int handled = 0;
    LRESULT answer = SelectionWindowCommon(window, ids, message, wParam, &handled);
    if (handled) return answer;
    switch (message) {
    case WM_CREATE:
        return Create(window), 0;
    case WM_DESTROY:
        return Destroy(), 0;
    case WM_COMMAND:
        if (LowWord(wParam) != ids.enough) return 0;
        if (g_ColourSetDialogState == 1) return SwitchToFilling(window), 0;
        return SwitchToCollecting(window), 0;
    case WM_LBUTTONDOWN:
        if (g_ColourSetDialogState == 1) ClickSelectionSwatch(window, lParam);
        return 0;
    // lParam holds the address of the colour; wParam 0 adds it to the set, another value removes
    // it.
    case UM_COLOUR_PICKED: {
        uint32_t key = ColourSetKey(*reinterpret_cast<const uint32_t*>(lParam));
        if (wParam == 0) return SetSetBit(key, g_ColourSetBits), 0;
        return RemoveColourFromSelection(window, key), 0;
    }
    }
    return DefWindowProc(window, message, wParam, lParam);
}
