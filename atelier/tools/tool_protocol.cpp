/*
 * Gives the drawing tools their shared steps: reporting state to the main window, mapping mouse
 * points, joining rectangles, borrowing the current colour, growing record lists and starting a
 * command from the shown card.
 */
#include "tools/tool_protocol.h"

#include "colour/colour_state.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_messages.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "tools/pen_state.h"

#include "platform/msgbox.h"

#include <algorithm>
#include <cstring>

void SendToolState(int32_t state, int32_t action, LPARAM panel) {
    SendToMain(UM_TOOL_STATE, MakeWParam(state, action), panel);
}

Point MouseImagePoint(WindowHandle drawArea, LPARAM lParam) {
    return WindowToImagePoint(drawArea, PointX(lParam), PointY(lParam));
}

int PointInImage(Point p) {
    return p.x >= 0 && p.y >= 0 && p.x < g_ImageWidth && p.y < g_ImageHeight;
}

Rect UniteRects(const Rect& a, const Rect& b) {
    // Without these two tests the min below would take the marker -1 as a real left edge. Two
    // empty rectangles answer an empty one.
    if (a.left == -1) return b;
    if (b.left == -1) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// g_CurrentColour holds blue, green, red, the reverse of a COLORREF's bytes: 0x0000FF, pure red,
// is stored as 0, 0, 255.
void WithCurrentColourRef(uint32_t colour, void (*f)(void*), void* context) {
    uint8_t saved[3] = {g_CurrentColour[0], g_CurrentColour[1], g_CurrentColour[2]};
    g_CurrentColour[0] = uint8_t(colour >> 16);
    g_CurrentColour[1] = uint8_t(colour >> 8);
    g_CurrentColour[2] = uint8_t(colour);
    f(context);
    std::copy(saved, saved + 3, g_CurrentColour);
}

uint32_t CurrentColourRef() {
    return uint32_t(g_CurrentColour[2]) | uint32_t(g_CurrentColour[1]) << 8 |
           uint32_t(g_CurrentColour[0]) << 16;
}

// With `first` 16 the capacity goes 16, 32, 64. The old block is freed only after the new one is
// filled, so a failed allocation changes nothing. Growth moves the records, so pointers into the
// list do not survive a call.
int ReserveToolRecords(void** list, int32_t count, int32_t* capacity, int32_t first, size_t size) {
    if (count < *capacity) return 1;
    int32_t grown = std::max(first, *capacity * 2);
    void* block = AllocOrWarn(size_t(grown) * size, 0);
    if (!block) return 0;
    if (*list) std::memcpy(block, *list, size_t(count) * size);
    FreeBlock(*list);
    *list = block;
    *capacity = grown;
    return 1;
}

void StartShownCommand(int32_t tip, int continueFromLastPoint) {
    CommandCard* card = ShownCommandCard();
    CommandRecord* record = nullptr;
    // A missing card skips the loop and ends in the beep; the first matching record wins.
    for (int i = 0; card && i < card->recordCount && !record; ++i)
        if (card->records[i].tipString == tip) record = &card->records[i];
    if (!record) {
        Beep();
        return;
    }
    // Set only once a record is found, so a beep leaves the flag as it was.
    if (continueFromLastPoint) g_ContinueFromLastPoint = 1;
    record->hwnd = g_hCommandArea;
    SendToMain(UM_COMMAND_START, 0, LPARAM(record));
}
