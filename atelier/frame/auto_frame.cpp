/*
 * Grows a frame from a clicked pixel over a set of colours, and keeps the earlier frame parked
 * until the outcome is known. The first click parks the old plane, puts its colour in the set and
 * traces; a later click adds its colour and traces again from the first seed. UM_COMMAND_END then
 * commits the result as one undo step or, after a stopped trace, brings the parked frame back.
 * AutoFrameAtPoint runs the same park, trace and commit or restore in a single call. Both paths
 * share the colour set and the parked plane and rectangle, so parking comes before tracing.
 */
#include "frame/auto_frame.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "frame/region_trace.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"

#include "platform/cursor.h"
#include "platform/window.h"

uint8_t* g_AutoFrameColours = nullptr;
Point g_AutoFrameSeed = {-1, 0};
// Holds the parked plane from ParkFrame until the commit or restore, both of which null it;
// OnCommandEnd tests it before restoring.
uint8_t* g_AutoFrameOldPlane = nullptr;
Rect g_AutoFrameOldRect = {-1, 0, 0, 0};

namespace {

// kFirstClick waits for the seed, kFraming has a finished region that more clicks can widen, and
// kAborted makes OnClick ignore clicks until the command ends.
constexpr int32_t kFirstClick = 1, kFraming = 2, kAborted = 3;

int InColourSet(int32_t x, int32_t y) {
    return IsAutoFrameColour(g_AutoFrameColours, ImageColourKey(x, y));
}

int InsideImage(Point p) {
    return p.x >= 0 && p.y >= 0 && p.x < g_ImageWidth && p.y < g_ImageHeight;
}

// State goes in the low 16 bits and panel in the high 16: kFraming with panel 2 is sent as
// 0x20002.
void SetToolState(int32_t state, int32_t panel) {
    SendToMain(UM_TOOL_STATE, WPARAM(uint32_t(state) | uint32_t(panel) << 16), 0);
}

// The old plane is parked and a zeroed one takes its place, so framing never visits the old
// frame's pixels.
void ParkFrame() {
    g_AutoFrameOldPlane = g_FramePlane;
    g_AutoFrameOldRect = g_FrameRect;
    g_FramePlane = static_cast<uint8_t*>(AllocOrWarn(ImagePixelCount(), 1));
    g_AutoFrameColours = static_cast<uint8_t*>(AllocOrWarn(kColourSetBytes, 1));
    // The new plane holds no edge anywhere: what the overlays listed is dropped, not read.
    NoteFramePlaneMoved(g_AutoFrameOldPlane, g_FramePlane);
    NoteFrameEdgesCleared({0, 0, g_ImageWidth, g_ImageHeight});
}

void ReleaseColours() {
    FreeBlock(g_AutoFrameColours);
    g_AutoFrameColours = nullptr;
}

void RestoreParkedFrame() {
    FreeBlock(g_FramePlane);
    g_FramePlane = g_AutoFrameOldPlane;
    g_FrameRect = g_AutoFrameOldRect;
    g_AutoFrameOldPlane = nullptr;
    NoteFramePlaneChange();
}

// One undo step of the frame plane: the old marks of both rectangles are saved from the old
// plane, which then goes; the old rectangle becomes the previous frame.
void CommitParkedFrame() {
    uint8_t* result = g_FramePlane;
    Rect rect = g_FrameRect;
    g_FramePlane = g_AutoFrameOldPlane;
    TakeUndoSnapshot(2);
    const Rect& o = g_AutoFrameOldRect;
    SaveParkedFrameRowsOfRect(o.left, o.top, o.right, o.bottom);
    // With an old frame on rows 10 to 19 and a new one on rows 15 to 29, rows 10 to 14 lose marks
    // and rows 20 to 29 gain them, so both rectangles are saved.
    SaveParkedFrameRowsOfRect(rect.left, rect.top, rect.right, rect.bottom);
    FreeBlock(g_AutoFrameOldPlane);
    g_AutoFrameOldPlane = nullptr;
    g_FramePlane = result;
    g_FrameRect = o;
    SetFrameRect(rect.left, rect.top, rect.right, rect.bottom);
}

void FrameAgain() {
    RedrawViewInPlace();
}

void OnClick(WindowHandle window, LPARAM lParam) {
    Point p = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
    if (!InsideImage(p) || g_ToolState == kAborted) return;
    CursorHandle cursor = ShowWaitCursor();
    int done;
    if (g_ToolState == kFirstClick) {
        g_AutoFrameSeed = p;
        ParkFrame();
        AddAutoFrameColour(g_AutoFrameColours, ImageColourKey(p.x, p.y));
        done = AutoFrameRegion(p.x, p.y, &g_FrameRect);
        if (done) {
            SendToMain(UM_STATUS_UNHANDLED_1068, 1, 0);
            FrameAgain();
            SetToolState(kFraming, 2);
        }
    } else {
        AddAutoFrameColour(g_AutoFrameColours, ImageColourKey(p.x, p.y));
        // g_FrameRect still bounds the last region here, so its marks go before the new trace
        // writes its own.
        ClearFrameBitsInRect(g_FrameRect.left, g_FrameRect.top, g_FrameRect.right,
                             g_FrameRect.bottom);
        done = AutoFrameRegion(g_AutoFrameSeed.x, g_AutoFrameSeed.y, &g_FrameRect);
        if (done) FrameAgain();
    }
    SetCursor(cursor);
    if (done) return;
    // The state is set before UM_COMMAND_END is sent, as OnCommandEnd reads it to choose between
    // commit and restore.
    SetToolState(kAborted, 2);
    SendToMain(UM_COMMAND_END, 0, 0);
}

void OnCommandEnd() {
    if (g_ToolState == kFraming) {
        CursorHandle cursor = ShowWaitCursor();
        CommitParkedFrame();
        ReleaseColours();
        SetCursor(cursor);
    } else if (g_ToolState == kAborted && g_AutoFrameOldPlane) {
        RestoreParkedFrame();
        ReleaseColours();
        SendToMain(UM_STATUS_UNHANDLED_1068, 1, 0);
        FrameAgain();
    }
}

} // namespace

// Key 10 lies in byte 10 >> 3 = 1 under the mask 0x80 >> 2 = 0x20; the highest key, 0xFFFFFF,
// needs byte 0x1FFFFF.
int IsAutoFrameColour(const uint8_t* set, uint32_t key) {
    return (set[key >> 3] & (0x80 >> (key & 7))) != 0;
}

void AddAutoFrameColour(uint8_t* set, uint32_t key) {
    set[key >> 3] |= uint8_t(0x80 >> (key & 7));
}

// Pixel bytes 0x10, 0x20, 0x30 give key 0x302010. There is no bounds check, so click handlers test
// InsideImage first.
uint32_t ImageColourKey(int32_t x, int32_t y) {
    const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

int AutoFrameRegion(int32_t seedX, int32_t seedY, Rect* rect) {
    return FrameRegionAt(seedX, seedY, rect, InColourSet, 1);
}

void AutoFrameAtPoint(int32_t x, int32_t y) {
    Point p = WindowToImagePoint(g_hDrawArea, x, y);
    if (!InsideImage(p)) return;
    CursorHandle cursor = ShowWaitCursor();
    ParkFrame();
    AddAutoFrameColour(g_AutoFrameColours, ImageColourKey(p.x, p.y));
    if (AutoFrameRegion(p.x, p.y, &g_FrameRect)) {
        CommitParkedFrame();
    } else {
        RestoreParkedFrame();
    }
    SendToMain(UM_STATUS_UNHANDLED_1068, 1, 0);
    FrameAgain();
    ReleaseColours();
    SetCursor(cursor);
}

LRESULT ExtractColourProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        SetToolState(kFirstClick, 1);
        return 0;
    case WM_LBUTTONDOWN:
    case UM_CAPTURED_LBUTTONDOWN:
        OnClick(window, lParam);
        return 0;
    case UM_UNDO:
    case UM_REDO:
        return -1;
    case UM_COMMAND_END:
        OnCommandEnd();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
