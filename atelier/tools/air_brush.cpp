/*
 * Runs the Air Brush command as a state machine over g_ToolState: AirBrushProc turns mouse
 * messages into a spray stroke, a two-click line fill or a one-click circle fill. The sub-commands
 * switch between the three by sending a new state together with the matching settings panel.
 * StartCommand has to come first, since it allocates the span tables and makes the brush colour
 * set; EndCommand frees the tables and keeps the set as the previous one. Every path that paints
 * takes its undo level before the first pixel changes.
 */
#include "tools/air_brush.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_painters.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "tools/air_brush_panels.h"
#include "tools/brush_colour_window.h"
#include "tools/random.h"
#include "tools/rubber_line.h"
#include "tools/span_stroke.h"
#include "tools/tool_protocol.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <algorithm>
#include <ctime>

SubCommandTable<3> AirBrushSubCommands;
double g_SprayIntensity = 1.0;
double g_LinearBrushStart = 1.0;
double g_LinearBrushEnd = 35.0;
double g_CircularBrushStart = 1.0;
double g_CircularBrushEnd = 35.0;
int32_t g_BrushColours[kMaxBrushColours] = {};
int32_t g_BrushColourCount = 0;
int32_t g_BrushColourPos = 0;
int32_t g_PrevBrushColours[kMaxBrushColours] = {};
int32_t g_PrevBrushColourCount = 0;
WindowHandle g_hBrushColourWindow = nullptr;

namespace {

constexpr int32_t kSprayRecord = 1, kLinearRecord = 2, kCircularRecord = 3;
// A press in kSprayReady opens an undo level; later presses in kSpraying add to that same level.
constexpr int32_t kSprayReady = 1, kSpraying = 2, kLinearWaiting = 3, kLinearLine = 4,
                  kCircular = 5;

// The spray's own table, kept for the command so that a mouse move allocates nothing; the
// shape span table carries only the rubber-band line.
RowSpanPair* g_SprayStrokeSpans = nullptr;
// Where the last piece ended. The next one starts here, so a fast move leaves no gap in the
// stroke.
Point g_SprayLast = {0, 0};
int32_t g_SprayPainting = 0;
Point g_LinearStart = {0, 0};
Point g_LinearEnd = {0, 0};

// The band is erased before the new state is sent, while g_ToolState still names the line stage.
// The three records act as one radio group. Choosing Spray again goes back to kSprayReady, so the
// next press opens a new undo level.
void SelectBrush(int32_t record, int32_t state, WindowProc panel) {
    if (g_ToolState == kLinearLine && g_hDrawArea) ErasePreviewSpans(g_hDrawArea);
    for (int32_t r = kSprayRecord; r <= kCircularRecord; ++r)
        AirBrushSubCommands[r].state = r == record;
    SendToolState(state, 3, LPARAM(panel));
}

void OnSprayPress(WindowHandle window, Point p) {
    if (g_ToolState == kSprayReady) TakeUndoSnapshot(1);
    // The same point twice makes a piece of no length, so a click without any movement sprays too.
    SprayStroke(window, p, p);
    g_SprayPainting = 1;
    g_SprayLast = p;
    if (g_ToolState == kSprayReady) SendToolState(kSpraying, 2);
}

void OnLinearPress(WindowHandle window, Point p) {
    // The first click only anchors the line, with both ends on it; the second one fills.
    if (g_ToolState == kLinearWaiting) {
        g_LinearStart = g_LinearEnd = p;
        SendToolState(kLinearLine, 2);
        return;
    }
    g_LinearEnd = p;
    // A line starting beside the image has no region: no undo level either.
    if (PointInImage(g_LinearStart)) {
        TakeUndoSnapshot(1);
        Rect region;
        int done = ApplyLinearBrush(g_LinearStart.x, g_LinearStart.y, p.x, p.y, &region);
        ErasePreviewSpans(window);
        ShowRampFillOutcome(window, done, region);
    } else {
        ErasePreviewSpans(window);
    }
    SendToolState(kLinearWaiting, 2);
}

void OnCircularPress(WindowHandle window, Point p) {
    // Refused before the snapshot, so that a click beside the image costs no undo level.
    if (!PointInImage(p)) return;
    TakeUndoSnapshot(1);
    Rect region;
    int done = ApplyCircularBrush(p.x, p.y, &region);
    ShowRampFillOutcome(window, done, region);
}

void OnLeftButtonDown(WindowHandle window, Point p) {
    if (g_ToolState == kSprayReady || g_ToolState == kSpraying) {
        OnSprayPress(window, p);
    } else if (g_ToolState == kLinearWaiting || g_ToolState == kLinearLine) {
        OnLinearPress(window, p);
    } else if (g_ToolState == kCircular) {
        OnCircularPress(window, p);
    }
}

void OnMouseMove(WindowHandle window, WPARAM keys, Point p) {
    if (g_ToolState == kSpraying) {
        // An exact match: the left button together with Ctrl or Shift also stops the stroke, and
        // only a new press starts it again.
        if (keys != MK_LBUTTON) {
            g_SprayPainting = 0;
        } else if (g_SprayPainting) {
            SprayStroke(window, g_SprayLast, p);
            g_SprayLast = p;
        }
    } else if (g_ToolState == kLinearLine && keys != MK_RBUTTON) {
        g_LinearEnd = p;
        PreviewRubberLine(window, g_LinearStart, p);
    }
}

// Holding the right button hides the band. OnMouseMove draws none while that button alone is down,
// and the release brings it back at the pointer.
void OnRightButton(WindowHandle window, int down, Point p) {
    if (g_ToolState != kLinearLine) return;
    if (down) {
        ErasePreviewSpans(window);
        return;
    }
    g_LinearEnd = p;
    PreviewRubberLine(window, g_LinearStart, p);
}

// The set starts as the current colour alone, while g_PrevBrushColours still holds what EndCommand
// saved. Both span tables are allocated before the spray state is sent, because a press in that
// state needs them.
void StartCommand() {
    SeedRandom(uint32_t(std::time(nullptr)));
    g_BrushColours[0] = int32_t(CurrentColourRef());
    g_BrushColourCount = 1;
    g_BrushColourPos = 0;
    AllocShapeSpans();
    g_SprayStrokeSpans = AllocEmptySpanTable();
    g_SprayPainting = 0;
    for (int32_t r = kSprayRecord; r <= kCircularRecord; ++r)
        AirBrushSubCommands[r].state = r == kSprayRecord;
    g_hBrushColourWindow = RegisterBrushColorDlgClass(g_hMainWindow);
    SendToolState(kSprayReady, 3, LPARAM(SprayBrushPanelProc));
}

void EndCommand(WindowHandle window) {
    if (g_ToolState == kLinearLine) ErasePreviewSpans(window);
    // Only the entries in use are copied; those past g_PrevBrushColourCount may be left from an
    // older set.
    std::copy(g_BrushColours, g_BrushColours + g_BrushColourCount, g_PrevBrushColours);
    g_PrevBrushColourCount = g_BrushColourCount;
    g_SprayPainting = 0;
    if (g_ShapeSpans) FreeShapeSpans();
    FreeBlock(g_SprayStrokeSpans);
    g_SprayStrokeSpans = nullptr;
    if (g_hBrushColourWindow) DestroyWindow(g_hBrushColourWindow);
    g_hBrushColourWindow = nullptr;
}

} // namespace

// The position moves before the read: with three colours and position 0, the next answers are
// entries 1, 2 and 0. An empty set would still answer entry 0, so SprayStroke tests the count
// before it paints.
int32_t NextSprayColour() {
    if (g_BrushColourPos < g_BrushColourCount - 1) {
        ++g_BrushColourPos;
    } else {
        g_BrushColourPos = 0;
    }
    return g_BrushColours[g_BrushColourPos];
}

void SprayRowSpan(int32_t left, int32_t right, int32_t y) {
    if (KnitWorkMode()) return KnitSprayDots(g_ImageBits, g_KnitStitchPlane, left, right, y);
    uint8_t* p = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    const double intensity = g_SprayIntensity;
    // The draw is scaled to a percentage: at intensity 5 a draw of 5 still paints and one of 5.1
    // does not. The colour moves on only when a dot is painted.
    for (int32_t x = left; x <= right; ++x, p += kBytesPerPixel)
        if (NextRandom() * 100.0 / kRandomMax <= intensity) PutBrushColour(p, NextSprayColour());
}

void SprayStroke(WindowHandle window, Point p0, Point p1) {
    // EndCommand clears the table, so a stroke outside the command paints nothing.
    if (g_BrushColourCount == 0 || !g_SprayStrokeSpans) return;
    ApplyPenStrokePiece(window, g_SprayStrokeSpans, p0, p1, SprayRowSpan, RasteriseBrushSegment);
}

void BrushSCmd() {
    SelectBrush(kSprayRecord, kSprayReady, SprayBrushPanelProc);
}

void BrushLCmd() {
    SelectBrush(kLinearRecord, kLinearWaiting, LinearBrushPanelProc);
}

void BrushCCmd() {
    SelectBrush(kCircularRecord, kCircular, CircularBrushPanelProc);
}

// Slots 1 to 3 are written, the same indices SelectBrush marks; slot 0 is left alone.
void FillAirBrushSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kSprayRecord], 756, 299, "BrushS", "BrushS", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(BrushSCmd));
    SetCommandRecord(&t[kLinearRecord], 758, 302, "BrushL", "BrushL", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(BrushLCmd));
    SetCommandRecord(&t[kCircularRecord], 757, 301, "BrushC", "BrushC", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(BrushCCmd));
}

LRESULT AirBrushProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        StartCommand();
        return 0;
    case UM_COMMAND_END:
        EndCommand(window);
        return 0;
    case UM_COLOUR_PICKED:
        if (g_hBrushColourWindow) SendMessage(g_hBrushColourWindow, message, wParam, lParam);
        return 0;
    case UM_UNDO:
        // The sprayed level was taken back: the next press opens a new one.
        if (g_ToolState == kSpraying) SendToolState(kSprayReady, 2);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButtonDown(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONUP:
        // Only the stroke ends. The state stays kSpraying, so the next press shares the undo
        // level.
        g_SprayPainting = 0;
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
