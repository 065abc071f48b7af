/*
 * Recolours selected pixels under a pen stroke, in two modes that take turns as g_ToolProc. Each
 * mode is a state machine on g_ToolState: colours are chosen first, then PenDown and PenMove feed
 * stroke pieces to the row operation of that mode. Single mode compares each pixel with one
 * colour, while multi-to-single mode tests a mark in g_FramePlane. Both share the span tables, the
 * marker and the painting flag, so one mode has to end before the other starts.
 */
#include "tools/colour_pen.h"

#include "colour/change_colour.h"
#include "colour/change_colour_tool.h"
#include "colour/colour_panels.h"
#include "colour/colour_precision.h"
#include "colour/colour_selection_window.h"
#include "drawarea/default_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/rubber_band.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "tools/circle_marker.h"
#include "tools/pen_state.h"
#include "tools/rubber_line.h"
#include "tools/span_stroke.h"
#include "tools/tool_protocol.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

SubCommandTable<2> ChgCBPSubCommands;
int32_t g_ColourPenFrom = -1;
int32_t g_ColourPenTo = -1;

namespace {

constexpr int32_t kBackStepRecord = 1, kMultiToSingleRecord = 2;
// Single mode.
constexpr int32_t kChooseFrom = 1, kChooseTo = 2, kPainting = 3;
// Multi-to-single mode.
constexpr int32_t kFirstCorner = 1, kFraming = 2, kChooseTarget = 3, kReady = 4, kStroking = 5;

// The stroke's own table, kept for the mode so that a mouse move allocates nothing; the shape
// span table carries only the marker.
RowSpanPair* g_PenStrokeSpans = nullptr;
Point g_PenLast = {0, 0};
// The marker's last centre, for redrawing it when the pen width changes without a mouse move.
Point g_PenMarker = {0, 0};
int32_t g_PenPainting = 0;
// Used by single mode: 1 when the next press has to take an undo snapshot first.
int32_t g_PenNewLevel = 1;
Point g_RectFirst = {0, 0};
Point g_RectSecond = {0, 0};

// Pairs with FreeSpans: a second start without an end between them would overwrite the pointer to
// the stroke table.
void StartSpans() {
    AllocShapeSpans();
    g_PenStrokeSpans = AllocEmptySpanTable();
    g_PenPainting = 0;
}

void FreeSpans() {
    if (g_ShapeSpans) FreeShapeSpans();
    FreeBlock(g_PenStrokeSpans);
    // Stroke tests this pointer, so a late call after the free paints nothing.
    g_PenStrokeSpans = nullptr;
}

void ShowMarker(WindowHandle window, Point p) {
    g_PenMarker = p;
    PreviewCircleMarker(window, p.x, p.y, g_PenWidth / 2, g_ShapeSpans);
}

void Stroke(WindowHandle window, Point p0, Point p1, SpanRowOperation row) {
    if (!g_PenStrokeSpans) return;
    ApplyPenStrokePiece(window, g_PenStrokeSpans, p0, p1, row);
}

void PenDown(WindowHandle window, Point p, SpanRowOperation row) {
    // A piece from p to itself, so that a click without a drag recolours too.
    Stroke(window, p, p, row);
    ShowMarker(window, p);
    g_PenPainting = 1;
    g_PenLast = p;
}

// Only a move with exactly the left button held, after a PenDown, extends the stroke. Other key
// combinations clear the flag, so the stroke cannot resume without a new press.
void PenMove(WindowHandle window, WPARAM keys, Point p, SpanRowOperation row) {
    if (keys == MK_LBUTTON) {
        if (g_PenPainting) {
            Stroke(window, g_PenLast, p, row);
            g_PenLast = p;
        }
    } else {
        g_PenPainting = 0;
        // The view is being panned.
        if (keys == MK_RBUTTON) return;
    }
    ShowMarker(window, p);
}

void PenRightButton(WindowHandle window, int down, Point p) {
    if (down) {
        ErasePreviewSpans(window);
    } else {
        ShowMarker(window, p);
    }
}

// A colour offered by a hover or a move; a click also moves on.
void OfferColour(int32_t* colour, int32_t offered, int advance) {
    // An invalid colour is neither stored nor allowed to advance, so a click beside the image
    // leaves the step as it is.
    if (offered == int32_t(kInvalidColour)) return;
    // A hover usually stores the colour before the click arrives; the advance test makes the click
    // refresh the panel even then. An unchanged hover sends nothing.
    if (*colour != offered || advance) {
        *colour = offered;
        SendToMain(UM_PANEL_UPDATE, 0, 0);
    }
    // Relies on the numbering of the states: in single mode 1 goes to 2 and 2 to 3, in
    // multi-to-single mode 3 goes to 4. A renumbering has to keep each choice directly before its
    // next step.
    if (advance) SendToolState(g_ToolState + 1, 2);
}

int32_t PixelColour(WindowHandle window, LPARAM lParam) {
    Point p = MouseImagePoint(window, lParam);
    // Beside the image there is no pixel to read.
    return int32_t(GetImagePixelColour(p.x, p.y));
}

// Null while painting, so colours hovered or picked then cannot change the pair in use.
int32_t* SingleColourBeingChosen() {
    if (g_ToolState == kChooseFrom) return &g_ColourPenFrom;
    if (g_ToolState == kChooseTo) return &g_ColourPenTo;
    return nullptr;
}

void SingleOffer(int32_t offered, int advance) {
    if (int32_t* colour = SingleColourBeingChosen()) OfferColour(colour, offered, advance);
}

void SingleLeftButtonDown(WindowHandle window, LPARAM lParam) {
    if (g_ToolState != kPainting) return SingleOffer(PixelColour(window, lParam), 1);
    // Taken before the first pixel changes. Later strokes join the same level until UM_UNDO or a
    // new start sets the flag.
    if (g_PenNewLevel) TakeUndoSnapshot(1);
    g_PenNewLevel = 0;
    PenDown(window, MouseImagePoint(window, lParam), ColourPenRowSpan);
}

// Goes back one state without touching the image or the stored colours: strokes stay, and a colour
// holds until a new offer replaces it.
void SingleBackStep(WindowHandle window) {
    if (g_ToolState == kChooseTo) {
        SendToolState(kChooseFrom, 2);
    } else if (g_ToolState == kPainting) {
        ErasePreviewSpans(window);
        g_PenPainting = 0;
        SendToolState(kChooseTo, 2);
    }
}

void SingleStart() {
    StartSpans();
    g_ColourPenFrom = g_ColourPenTo = -1;
    // The toggle command has already cleared this when it leads here; the reset matters when the
    // command starts afresh after a run that ended in multi-to-single mode.
    ChgCBPSubCommands[kMultiToSingleRecord].state = 0;
    g_PenNewLevel = 1;
    SendToolState(kChooseFrom, 3, LPARAM(ColourPenPanelProc));
}

// A missing colour becomes the invalid one, which OfferColour ignores.
int32_t Offered(LPARAM lParam) {
    return lParam ? *reinterpret_cast<const int32_t*>(lParam) : int32_t(kInvalidColour);
}

void EraseOutline(WindowHandle window) {
    EraseImageRectOutline(window, g_RectFirst.x, g_RectFirst.y, g_RectSecond.x, g_RectSecond.y);
}

void DrawOutline(WindowHandle window) {
    OutlineImageRect(window, g_RectFirst.x, g_RectFirst.y, g_RectSecond.x, g_RectSecond.y);
}

// The two states in which the circle marker may be on screen; both paint in the same way.
int MarkerShown() {
    return g_ToolState == kReady || g_ToolState == kStroking;
}

void MultiStart() {
    g_BackupRect = {0, 0, g_ImageWidth, g_ImageHeight};
    g_MarkInsideFrameOnly = 0;
    // Saves the whole image before any collecting starts, since MultiEnd may put it back.
    BackupImageRect(0, 0, g_ImageWidth, g_ImageHeight);
    StartSpans();
    g_ChangeTargetColour = uint32_t(-1);
    g_hColourSetDialog = RegisterMultiToSingleClass(g_hMainWindow);
    SendToolState(kFirstCorner, 3, LPARAM(ColourToChangeToPanelProc));
}

void MultiEnd(WindowHandle window) {
    if (g_ToolState == kFraming) EraseOutline(window);
    if (MarkerShown()) ErasePreviewSpans(window);
    // While collecting, the window may show the picture at a reduced precision: the picture
    // saved at the start goes back.
    if (g_ToolState == kFirstCorner || g_ToolState == kFraming)
        RestoreImageRect(0, 0, g_ImageWidth, g_ImageHeight);
    ClearMaskFlagBits(0, 0, g_ImageWidth, g_ImageHeight);
    if (g_hColourSetDialog) DestroyWindow(g_hColourSetDialog);
    // MultiBackStep tests this handle before it sends to the window, so it must not outlive the
    // window.
    g_hColourSetDialog = nullptr;
    FreeSpans();
}

void MultiLeftButtonDown(WindowHandle window, LPARAM lParam) {
    Point p = MouseImagePoint(window, lParam);
    if (g_ToolState == kFirstCorner) {
        // Both corners start on the clicked point, so the first move has defined coordinates to
        // erase.
        g_RectFirst = g_RectSecond = p;
        SendToolState(kFraming, 2);
    } else if (g_ToolState == kFraming) {
        EraseOutline(window);
        // The rectangle collected is the one outlined last, with its second corner from the latest
        // move. The state then returns to kFirstCorner, so more rectangles can be added until
        // UM_COLOURSET_DONE arrives.
        AddImageRectToColourSet(g_hColourSetDialog, g_RectFirst, g_RectSecond);
        SendToolState(kFirstCorner, 2);
    } else if (g_ToolState == kChooseTarget) {
        OfferColour(reinterpret_cast<int32_t*>(&g_ChangeTargetColour), PixelColour(window, lParam),
                    1);
    } else {
        PenDown(window, p, MultiColourPenRowSpan);
        // Only the first press changes the state; later presses find kStroking and just paint.
        if (g_ToolState == kReady) SendToolState(kStroking, 2);
    }
}

void MultiMouseMove(WindowHandle window, WPARAM keys, LPARAM lParam) {
    if (g_ToolState == kFraming && keys != MK_RBUTTON) {
        // Has to run before g_RectSecond changes, because the erase works from the stored corners
        // and would otherwise miss the outline on screen.
        EraseOutline(window);
        g_RectSecond = MouseImagePoint(window, lParam);
        DrawOutline(window);
    } else if (g_ToolState == kChooseTarget) {
        OfferColour(reinterpret_cast<int32_t*>(&g_ChangeTargetColour), PixelColour(window, lParam),
                    0);
    } else if (MarkerShown()) {
        PenMove(window, keys, MouseImagePoint(window, lParam), MultiColourPenRowSpan);
    }
}

void MultiRightButton(WindowHandle window, int down, LPARAM lParam) {
    if (MarkerShown()) return PenRightButton(window, down, MouseImagePoint(window, lParam));
    if (g_ToolState != kFraming) return;
    // The outline is gone while the view is panned; on release it is drawn to the point now under
    // the mouse.
    if (down) return EraseOutline(window);
    g_RectSecond = MouseImagePoint(window, lParam);
    DrawOutline(window);
}

// From kStroking this goes from 5 to 3, passing over kReady, because both share the step of
// choosing the target. In kFirstCorner there is nothing to step back to.
void MultiBackStep(WindowHandle window) {
    if (g_ToolState == kFraming) {
        EraseOutline(window);
        SendToolState(kFirstCorner, 2);
    } else if (g_ToolState == kChooseTarget) {
        if (g_hColourSetDialog) SendMessage(g_hColourSetDialog, UM_TOOL_STATE, 0, 0);
        SendToolState(kFirstCorner, 2);
        SendToMain(UM_PANEL_UPDATE, 0, 0);
    } else if (MarkerShown()) {
        ErasePreviewSpans(window);
        g_PenPainting = 0;
        SendToolState(kChooseTarget, 2);
    }
}

// The state test drops colours sent from elsewhere while rectangles are collected or strokes
// painted. The target is unsigned, but its bits pass unchanged through the signed pointer, so -1
// stays the "not chosen" value.
void MultiTargetOffered(int32_t offered, int advance) {
    if (g_ToolState != kChooseTarget) return;
    OfferColour(reinterpret_cast<int32_t*>(&g_ChangeTargetColour), offered, advance);
}

} // namespace

// The colours are converted once per span. Where pieces of a stroke overlap, the second pass
// changes nothing: a recoloured pixel no longer has the from-colour, or the two colours are equal.
void ColourPenRowSpan(int32_t left, int32_t right, int32_t y) {
    PixelBytes from = ToPixelBytes(uint32_t(g_ColourPenFrom));
    PixelBytes to = ToPixelBytes(uint32_t(g_ColourPenTo));
    uint8_t* p = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    for (int32_t x = left; x <= right; ++x, p += kBytesPerPixel)
        if (PixelIs(p, from)) PutPixel(p, to);
}

void MultiColourPenRowSpan(int32_t left, int32_t right, int32_t y) {
    PixelBytes to = ToPixelBytes(g_ChangeTargetColour);
    // The plane has one entry per pixel and the image kBytesPerPixel bytes, so the two pointers
    // advance by different steps from the same pixel index. The mark, not the current colour,
    // decides: a pixel painted already is still marked and takes a new target after a step back.
    const uint8_t* plane = g_FramePlane + ImagePixelIndex(left, y);
    uint8_t* p = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    for (int32_t x = left; x <= right; ++x, ++plane, p += kBytesPerPixel)
        if (*plane & kColourGroupMark) PutPixel(p, to);
}

LRESULT ChgCBPProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        SingleStart();
        return 0;
    case UM_COMMAND_END:
        // The marker exists only in kPainting, and it has to be erased before its table is freed.
        if (g_ToolState == kPainting) ErasePreviewSpans(window);
        FreeSpans();
        return 0;
    case UM_TOOL_BACKSTEP:
        SingleBackStep(window);
        return 0;
    // A pick stores the colour and moves to the next step, while a hover only stores it, so the
    // panel follows the mouse until a click.
    case UM_COLOUR_PICKED:
        SingleOffer(Offered(lParam), 1);
        return 0;
    case UM_COLOUR_HOVER:
        SingleOffer(Offered(lParam), 0);
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        if (g_ToolState == kPainting) ShowMarker(window, g_PenMarker);
        return 0;
    case UM_UNDO:
        // The strokes' level was taken back: the next press opens a new one.
        g_PenNewLevel = 1;
        return 0;
    case WM_LBUTTONDOWN:
        SingleLeftButtonDown(window, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (g_ToolState == kPainting) {
            PenMove(window, wParam, MouseImagePoint(window, lParam), ColourPenRowSpan);
        } else {
            SingleOffer(PixelColour(window, lParam), 0);
        }
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (g_ToolState == kPainting)
            PenRightButton(window, message == WM_RBUTTONDOWN, MouseImagePoint(window, lParam));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT MultiToSingleColourPenProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        MultiStart();
        return 0;
    case UM_COMMAND_END:
        MultiEnd(window);
        return 0;
    case UM_TOOL_BACKSTEP:
        MultiBackStep(window);
        return 0;
    case UM_COLOURSET_DONE:
        // The window can report completion while a rectangle is half drawn; that rectangle is
        // dropped without being collected.
        if (g_ToolState == kFraming) EraseOutline(window);
        SendToolState(kChooseTarget, 2);
        return 0;
    case UM_COLOURSET_ADD_MORE:
        // Collecting may resume from a painting state, so the marker and the stroke flag are
        // cleared before the state changes.
        if (MarkerShown()) ErasePreviewSpans(window);
        g_PenPainting = 0;
        SendToolState(kFirstCorner, 2);
        return 0;
    case UM_COLOUR_PICKED:
        MultiTargetOffered(Offered(lParam), 1);
        return 0;
    case UM_COLOUR_HOVER:
        MultiTargetOffered(Offered(lParam), 0);
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        if (MarkerShown()) ShowMarker(window, g_PenMarker);
        return 0;
    case WM_LBUTTONDOWN:
        MultiLeftButtonDown(window, lParam);
        return 0;
    case WM_MOUSEMOVE:
        MultiMouseMove(window, wParam, lParam);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        MultiRightButton(window, message == WM_RBUTTONDOWN, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void ChgCBPRedefineColourCmd() {
    ChgCBPSubCommands[kBackStepRecord].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void ChgCBPMultiToSingleCmd() {
    // Sent while g_ToolProc still names the running mode, so that mode erases its own previews and
    // frees its tables. SendMessage returns only after the message is handled, so the swap below
    // cannot overtake the cleanup.
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    CommandRecord& toggle = ChgCBPSubCommands[kMultiToSingleRecord];
    toggle.state = !toggle.state;
    // State 1 selects multi-to-single mode and 0 single mode. The new procedure has to be in place
    // before UM_COMMAND_START, which allocates its tables and sets its first state.
    g_ToolProc = toggle.state ? MultiToSingleColourPenProc : ChgCBPProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
}

void FillChgCBPSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kBackStepRecord], 806, 350, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0, 0,
                     HandlerAction(ChgCBPRedefineColourCmd));
    SetCommandRecord(&t[kMultiToSingleRecord], 807, 351, "MultiToSingle", "MultiToSingle",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(ChgCBPMultiToSingleCmd));
}

// Leaves the message handling to the shared panel procedure and supplies only the painter.
LRESULT ColourPenPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return ColourPanelProc(window, message, wParam, lParam, PaintColourPenPanel);
}

void PaintColourPenPanel(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    PaintTwoColourPanel(dc, {left, top, right, bottom}, 25, 12, 13, uint32_t(g_ColourPenFrom),
                        uint32_t(g_ColourPenTo));
}
