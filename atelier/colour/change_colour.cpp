#include "colour/change_colour.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/window.h"

void ReplaceColourInImage(uint32_t fromColour, uint32_t toColour) {
    if (fromColour == toColour || !g_ImageBits) return;
    const uint8_t from[3] = {uint8_t(fromColour >> 16), uint8_t(fromColour >> 8),
                             uint8_t(fromColour)};
    const uint8_t to[3] = {uint8_t(toColour >> 16), uint8_t(toColour >> 8), uint8_t(toColour)};
    CursorHandle cursor = SetCursor(LoadSystemCursor(IDC_WAIT));
    TakeUndoSnapshot(1);
    for (int32_t y = g_ImageHeight - 1; y >= 0; --y) {
        SaveUndoRowSpan(&g_UndoRowSpans[y], 0, g_ImageWidth - 1, y);
        uint8_t* p = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
        uint8_t* end = p + size_t(g_ImageWidth) * kBytesPerPixel;
        for (; p < end; p += kBytesPerPixel)
            if (p[0] == from[0] && p[1] == from[1] && p[2] == from[2])
                p[0] = to[0], p[1] = to[1], p[2] = to[2];
    }
    SetCursor(cursor);
    if (g_hMainWindow)
        SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                    MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}
