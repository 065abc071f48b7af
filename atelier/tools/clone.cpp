/*
 * Runs a mouse tool in three states that paints with pixels read from elsewhere in the same image.
 * One click sets the source, the next the anchor, and later drags pass stroke pieces to
 * CloneRowSpan, which reads at the painted position plus source minus anchor. g_ToolState decides
 * what a mouse message means, and both previews, the rubber line and the circle marker, share the
 * shape span table. UM_COMMAND_START has to come first because it allocates both span tables;
 * UM_COMMAND_END erases the preview and frees them.
 */
#include "tools/clone.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_painters.h"
#include "shell/alloc.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "tools/circle_marker.h"
#include "tools/pen_state.h"
#include "tools/rubber_line.h"
#include "tools/span_stroke.h"
#include "tools/tool_protocol.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

SubCommandTable<1> CloneSubCommands;
// With source (100, 50) and anchor (130, 60), painting pixel (135, 62) reads pixel (105, 52).
Point g_CloneSource = {0, 0};
Point g_CloneAnchor = {0, 0};

namespace {

constexpr int32_t kWaitSource = 1, kWaitDestination = 2, kPainting = 3;

// The stroke's own table, kept for the command so that a mouse move allocates nothing; the
// shape span table carries only the previews.
RowSpanPair* g_CloneStrokeSpans = nullptr;
Point g_CloneLast = {0, 0};
Point g_CloneCursor = {0, 0};
int32_t g_ClonePainting = 0;
// 1 when the next press has to take an undo snapshot before painting.
int32_t g_CloneNewLevel = 1;

void CloneStroke(WindowHandle window, Point p0, Point p1) {
    if (g_CloneStrokeSpans) ApplyPenStrokePiece(window, g_CloneStrokeSpans, p0, p1, CloneRowSpan);
}

// The marker's box reaches half the pen width right and down from the source pixel under the
// pen, as the designer knows it; the painted footprint is centred on the pen.
void DrawCloneMarker(WindowHandle window, Point pen) {
    // Kept so that a pen width change, which brings no mouse position, can redraw the marker.
    g_CloneCursor = pen;
    int32_t half = g_PenWidth / 2;
    Point m = {g_CloneSource.x + pen.x - g_CloneAnchor.x,
               g_CloneSource.y + pen.y - g_CloneAnchor.y};
    // Width 20 gives half 10, so the circle has radius 5 and its centre 5 right of and below m:
    // its box runs from m to m + 10.
    PreviewCircleMarker(window, m.x + half / 2, m.y + half / 2, half / 2, g_ShapeSpans);
}

void OnLeftButtonDown(WindowHandle window, Point p) {
    if (g_ToolState == kWaitSource) {
        g_CloneSource = g_CloneAnchor = p;
        SendToolState(kWaitDestination, 2);
    } else if (g_ToolState == kWaitDestination) {
        g_CloneAnchor = p;
        DrawCloneMarker(window, p);
        SendToolState(kPainting, 2);
    } else if (g_ToolState == kPainting) {
        // The snapshot has to precede the first changed pixel. Later presses skip it until a
        // command start or an undo sets the flag again.
        if (g_CloneNewLevel) TakeUndoSnapshot(1);
        g_CloneNewLevel = 0;
        DrawCloneMarker(window, p);
        g_ClonePainting = 1;
        // The press only records where the stroke starts; the moves that follow copy the pixels.
        g_CloneLast = p;
    }
}

void OnMouseMove(WindowHandle window, WPARAM keys, Point p) {
    if (g_ToolState == kWaitDestination) {
        if (keys == MK_RBUTTON) return;
        g_CloneAnchor = p;
        PreviewRubberLine(window, g_CloneSource, p);
    } else if (g_ToolState == kPainting) {
        // The comparison is exact: a left button held together with Ctrl or Shift also ends the
        // stroke, and only a new press resumes it.
        if (keys != MK_LBUTTON) {
            g_ClonePainting = 0;
            if (keys != MK_RBUTTON) DrawCloneMarker(window, p);
            return;
        }
        // Without this flag, dragging on from the click that set the anchor would start painting
        // at once.
        if (g_ClonePainting) {
            CloneStroke(window, g_CloneLast, p);
            g_CloneLast = p;
        }
        DrawCloneMarker(window, p);
    }
}

void OnRightButton(WindowHandle window, int down, Point p) {
    if (g_ToolState != kWaitDestination && g_ToolState != kPainting) return;
    if (down) {
        // The preview stays off while the right button is held and is drawn again at the release
        // point.
        ErasePreviewSpans(window);
    } else if (g_ToolState == kWaitDestination) {
        g_CloneAnchor = p;
        PreviewRubberLine(window, g_CloneSource, p);
    } else {
        DrawCloneMarker(window, p);
    }
}

void OnColourHover(WindowHandle window, LPARAM lParam) {
    if (g_ToolState != kWaitDestination || !lParam) return;
    uint32_t colour = *reinterpret_cast<const uint32_t*>(lParam);
    WithCurrentColourRef(colour, [&] { PreviewRubberLine(window, g_CloneSource, g_CloneAnchor); });
}

void EndCommand(WindowHandle window) {
    // The preview has to go while its span table still exists, so this comes before the free.
    if (g_ToolState == kWaitDestination || g_ToolState == kPainting) ErasePreviewSpans(window);
    g_ClonePainting = 0;
    if (g_ShapeSpans) FreeShapeSpans();
    FreeBlock(g_CloneStrokeSpans);
    g_CloneStrokeSpans = nullptr;
}

} // namespace

void CloneRowSpan(int32_t left, int32_t right, int32_t y) {
    if (KnitWorkMode()) return KnitCloneSpan(g_ImageBits, g_KnitStitchPlane, left, right, y);
    int32_t dx = g_CloneSource.x - g_CloneAnchor.x;
    int32_t sourceY = y + g_CloneSource.y - g_CloneAnchor.y;
    if (sourceY < 0 || sourceY >= g_ImageHeight) return;
    // Keeps the source column x + dx within the image. With width 200, dx -30 and a span 20 .. 40,
    // first is 30 and last 40, so columns 20 .. 29 keep their pixels.
    int32_t first = std::max(left, -dx), last = std::min(right, g_ImageWidth - 1 - dx);
    if (last < first) return;
    uint8_t* to = g_ImageBits + ImagePixelIndex(first, y) * kBytesPerPixel;
    const uint8_t* from = g_ImageBits + ImagePixelIndex(first + dx, sourceY) * kBytesPerPixel;
    // Pixel by pixel, left to right: a source pixel this span has painted already is read with
    // its new value, so a small offset repeats the first copied pixels.
    for (int32_t x = first; x <= last; ++x, to += kBytesPerPixel, from += kBytesPerPixel) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
    }
}

void CloneRedefineSourcePointCmd() {
    CloneSubCommands[1].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void FillCloneSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[1], 768, 312, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0, 0,
                     HandlerAction(CloneRedefineSourcePointCmd));
}

LRESULT CloneProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        AllocShapeSpans();
        g_CloneStrokeSpans = AllocEmptySpanTable();
        g_ClonePainting = 0;
        g_CloneNewLevel = 1;
        SendToolState(kWaitSource, 1);
        return 0;
    case UM_COMMAND_END:
        EndCommand(window);
        return 0;
    case UM_TOOL_BACKSTEP:
        // Either later state goes straight back to choosing the source. Pixels already painted
        // stay.
        if (g_ToolState == kWaitDestination || g_ToolState == kPainting) {
            ErasePreviewSpans(window);
            g_ClonePainting = 0;
            SendToolState(kWaitSource, 2);
        }
        return 0;
    case UM_COLOUR_HOVER:
        OnColourHover(window, lParam);
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        if (g_ToolState == kPainting) DrawCloneMarker(window, g_CloneCursor);
        if (g_hFunctionStatusArea) SendMessage(g_hFunctionStatusArea, message, wParam, lParam);
        return 0;
    case UM_UNDO:
        g_CloneNewLevel = 1;
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButtonDown(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONUP:
        g_ClonePainting = 0;
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(window, wParam, MouseImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        OnRightButton(window, message == WM_RBUTTONDOWN, MouseImagePoint(window, lParam));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
