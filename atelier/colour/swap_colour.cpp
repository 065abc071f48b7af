/*
 * Exchanges two colours inside the frame, chosen one after the other from the image or from a
 * colour panel. State 1 chooses A and state 2 chooses B; moving the pointer already writes the
 * colour of the current state, so the panel shows it before the click. The click for A moves on to
 * state 2, and the click for B performs the exchange and ends the command. A step back from state
 * 2 returns to the choice of A.
 */
#include "colour/swap_colour.h"

#include "colour/change_colour.h"
#include "colour/change_colour_tool.h"
#include "colour/colour_panels.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "layer/object_colours.h"
#include "layer/vector_render.h"
#include "shell/private_messages.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/window.h"

#include <algorithm>

uint32_t g_SwapColourA = uint32_t(-1);
uint32_t g_SwapColourB = uint32_t(-1);
SubCommandTable<1> SwpClrSubCommands;

namespace {

constexpr int kRedefineRecord = 1;
constexpr int kTitleSwap = 105;

// The colour of the current state: A in state 1, B in state 2.
uint32_t* StateColour() {
    return g_ToolState == 1 ? &g_SwapColourA : g_ToolState == 2 ? &g_SwapColourB : nullptr;
}

void Hover(uint32_t colour) {
    uint32_t* target = StateColour();
    // The comparison with the present value spares the panel a repaint for each mouse move over
    // one flat colour.
    if (!target || colour == kInvalidColour || colour == *target) return;
    *target = colour;
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

void Choose(uint32_t colour) {
    uint32_t* target = StateColour();
    if (!target || colour == kInvalidColour) return;
    *target = colour;
    SendToMain(UM_PANEL_UPDATE, 0, 0);
    // StateColour answered a target, so the state is 1 or 2: the first choice only moves on, the
    // second falls through to the exchange.
    if (g_ToolState == 1) {
        SendToMain(UM_TOOL_STATE, MakeLParam(2, 2), 0);
        return;
    }
    // The snapshot has to come before the pixels change, and the refresh after. Choosing the same
    // colour twice goes through the same steps and leaves the pixels as they were.
    TakeUndoSnapshot(1);
    SwapColoursInFrame(g_UndoRowSpans);
    RefreshImageRect(g_hDrawArea, g_FrameRect);
    SendToMain(UM_COMMAND_END, 0, 0);
}

LRESULT Start() {
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return 0;
    }
    // Both colours are forgotten, so a new run does not show those of the last one.
    g_SwapColourA = g_SwapColourB = uint32_t(-1);
    SendToMain(UM_TOOL_STATE, MakeLParam(1, 3), LPARAM(SwapColourPanelProc));
    return 0;
}

} // namespace

// Needs a span for each image row the frame covers, since spans is indexed by the row number
// itself and not by the distance from the frame's top.
void SwapColoursInFrame(RowSpanPair* spans) {
    CursorHandle cursor = ShowWaitCursor();
    PixelBytes a = ToPixelBytes(g_SwapColourA), b = ToPixelBytes(g_SwapColourB);
    const Rect& f = g_FrameRect;
    // The frame may reach past the image. A frame from -5 to 120 on an image 100 wide gives left 0
    // and right 100, and the span saved below is 0 to 99, both included.
    int32_t left = std::max(f.left, 0), right = std::min(f.right, g_ImageWidth);
    for (int32_t y = std::min(f.bottom, g_ImageHeight) - 1; y >= std::max(f.top, 0); --y) {
        SaveUndoRowSpan(&spans[y], left, right - 1, y);
        const uint8_t* plane = g_FramePlane + ImagePixelIndex(left, y);
        uint8_t* p = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
        for (int32_t x = left; x < right; ++x, ++plane, p += kBytesPerPixel) {
            // The frame need not be a rectangle: its plane has one entry per pixel, and only
            // pixels with the inside bit take part.
            if (!(*plane & kFrameInside)) continue;
            // The else matters: a pixel just turned from A into B would otherwise match the second
            // test and be turned back.
            if (PixelIs(p, a))
                PutPixel(p, b);
            else if (PixelIs(p, b))
                PutPixel(p, a);
        }
    }
    // In vector mode the objects carry colours of their own, so these are exchanged as well and
    // the object layer is rendered again from them.
    if (g_WorkMode == kWorkModeVector) {
        SwapObjectColours(g_FrameRect, g_SwapColourA, g_SwapColourB, kObjectLayerSlot);
        RenderObjectsIntoLayer(0, 0, g_ImageWidth, g_ImageHeight, kObjectLayerSlot);
    }
    SetCursor(cursor);
}

LRESULT SwpClrProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        return Start();
    case WM_MOUSEMOVE:
        return Hover(ColourUnderCursor(window, lParam)), 0;
    case UM_COLOUR_HOVER:
        // The parameter is a pointer to the colour, read during this call, so it has to stay valid
        // until the message returns.
        return Hover(*reinterpret_cast<const uint32_t*>(lParam)), 0;
    case WM_LBUTTONDOWN:
        return Choose(ColourUnderCursor(window, lParam)), 0;
    case UM_COLOUR_PICKED:
        return Choose(*reinterpret_cast<const uint32_t*>(lParam)), 0;
    case UM_TOOL_BACKSTEP:
        // B keeps its value until the next move over the image sets it again.
        if (g_ToolState == 2) SendToMain(UM_TOOL_STATE, MakeLParam(1, 2), 0);
        return 0;
    case UM_COMMAND_END:
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void SwpClrRedefineColourCmd() {
    SwpClrSubCommands[kRedefineRecord].state = 0;
    // SwpClrProc acts on this message only in state 2; while A is being chosen there is no step to
    // take back.
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

LRESULT SwapColourPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return ColourPanelProc(window, message, wParam, lParam, PaintSwapColourPanel);
}

void PaintSwapColourPanel(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    PaintTwoColourPanel(dc, {left, top, right, bottom}, kTitleSwap, 0, 0, g_SwapColourA,
                        g_SwapColourB);
}

// Fills record 1 only and leaves record 0 as it is.
void FillSwpClrSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kRedefineRecord], 1063, 607, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0,
                     0, HandlerAction(SwpClrRedefineColourCmd));
}
