/*
 * Keeps one guide rectangle over the image and lets the user place, move, hide, frame or delete
 * it. The command functions either finish at once by sending UM_COMMAND_END or switch the tool to
 * following. While following, PageGuideProc redraws a band under the mouse, and a left click turns
 * that band into g_PageGuideRect. The band is computed from the two size globals, so they must be
 * set before following begins. A left of -1 marks the band or the guide as absent.
 */
#include "file/page_guide.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "file/page_guide_state.h"
#include "frame/frame_band.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"

#include "platform/messages.h"
#include "platform/window.h"

#include <algorithm>

int32_t g_PageGuideWidth = 0;
int32_t g_PageGuideHeight = 0;
Rect g_PageGuideBand = {-1, 0, 0, 0};
SubCommandTable<5> PageGuideSubCommands;

namespace {

constexpr int32_t kIdle = 1;
constexpr int32_t kFollowing = 2;
constexpr int32_t kClosePanel = 1;
constexpr int32_t kKeepPanel = 2;

// The state goes in the low 16 bits and the panel in the high ones: following with the panel kept
// is 0x20002.
void SetToolState(int32_t state, int32_t panel) {
    SendToMain(UM_TOOL_STATE, WPARAM(uint32_t(state) | uint32_t(panel) << 16), 0);
}

// Needs the coordinates last drawn, so it must run before DrawBandAt overwrites them.
void EraseBand(WindowHandle window) {
    const Rect& b = g_PageGuideBand;
    EraseRubberBand(window, b.left, b.top, b.right, b.bottom);
}

// The band in the guide's red, drawn by the frame tools' rubber band.
void DrawBandAt(WindowHandle window, LPARAM point) {
    Point p = WindowToImagePoint(window, PointX(point), PointY(point));
    g_PageGuideBand = PlaceGuideRect(p.x, p.y, 0);
    // DrawRubberBand takes no colour argument, so the frame colour is lent to the guide and put
    // back; otherwise the frame tools would go on in the guide's colour.
    Colour frame = g_FrameColour;
    g_FrameColour = g_PageGuideColour;
    const Rect& b = g_PageGuideBand;
    DrawRubberBand(window, b.left, b.top, b.right, b.bottom);
    g_FrameColour = frame;
}

// The band's edges are inclusive and the guide's right and bottom exclusive: a band from 10 to 109
// becomes 10 to 110, 100 pixels wide. Placing also shows a guide that was hidden.
void PlaceGuideFromBand() {
    const Rect& b = g_PageGuideBand;
    g_PageGuideRect = {b.left, b.top, b.right + 1, b.bottom + 1};
    g_PageGuideDisplayOn = 1;
    SendToMain(UM_COMMAND_END, 0, 0);
}

// Takes the handler's own record number, 1 to 5. Handlers call it first, so their early returns
// leave the record released too.
void Release(int record) {
    PageGuideSubCommands[record].state = 0;
}

bool GuideExists() {
    return g_PageGuideRect.left != -1;
}

} // namespace

// With an image 1000 wide and a guide of 200, x = 50 gives left 0 and x = 980 gives left 800,
// right 999. The guide must not exceed the image, or left turns negative.
Rect PlaceGuideRect(int32_t x, int32_t y, int) {
    int32_t w = g_PageGuideWidth;
    int32_t h = g_PageGuideHeight;
    int32_t left = std::min(std::max(x - w / 2, 0), g_ImageWidth - w);
    int32_t top = std::min(std::max(y - h / 2, 0), g_ImageHeight - h);
    return {left, top, left + w - 1, top + h - 1};
}

LRESULT PageGuideProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    bool following = g_ToolState == kFollowing;
    switch (message) {
    case UM_COMMAND_START:
        // Forgets an earlier band, so a click before the first mouse move places nothing.
        g_PageGuideBand.left = -1;
        SetToolState(kIdle, kClosePanel);
        return 0;
    case WM_MOUSEMOVE:
        // While the right button alone is held the band stays hidden: the press erased it and the
        // release draws it again at the new point.
        if (!following || wParam == MK_RBUTTON) return 0;
        EraseBand(window);
        DrawBandAt(window, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (following && g_PageGuideBand.left != -1) PlaceGuideFromBand();
        return 0;
    case WM_RBUTTONDOWN:
        if (following) EraseBand(window);
        return 0;
    case WM_RBUTTONUP:
        if (following) DrawBandAt(window, lParam);
        return 0;
    case UM_COMMAND_END:
        RedrawViewInPlace();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void ReadInPageGuideCmd() {
    Release(1);
    if (OpenPageGuideDialog() != 1) return;
    // A guide that fills or exceeds one side is not placed by mouse but set at the origin and
    // clipped: 850 x 500 on an 800 x 600 image becomes 800 x 500.
    if (g_PageGuideWidth < g_ImageWidth && g_PageGuideHeight < g_ImageHeight) {
        SetToolState(kFollowing, kKeepPanel);
        return;
    }
    g_PageGuideRect = {0, 0, std::min(g_ImageWidth, g_PageGuideWidth),
                       std::min(g_ImageHeight, g_PageGuideHeight)};
    SendToMain(UM_COMMAND_END, 0, 0);
}

void FramePageGuideCmd() {
    Release(2);
    if (!GuideExists()) return;
    TakeUndoSnapshot(2);
    // The old marks must go while g_FrameRect still holds the old frame; SetFrameRect then
    // replaces it and the new border is marked.
    ClearFrameBorderMarks(g_FrameRect.left, g_FrameRect.top, g_FrameRect.right, g_FrameRect.bottom);
    const Rect& g = g_PageGuideRect;
    SetFrameRect(g.left, g.top, g.right, g.bottom);
    MarkFrameBorder(g_FrameRect.left, g_FrameRect.top, g_FrameRect.right, g_FrameRect.bottom);
    SendToMain(UM_COMMAND_END, 0, 0);
}

void PageGuideOnOffCmd() {
    Release(3);
    g_PageGuideDisplayOn = 1 - g_PageGuideDisplayOn;
    SendToMain(UM_COMMAND_END, 0, 0);
}

void DeletePageGuideCmd() {
    Release(4);
    if (!GuideExists()) return;
    // Left alone marks the guide as gone; the other sides keep stale values, so test GuideExists
    // before using them.
    g_PageGuideRect.left = -1;
    SendToMain(UM_COMMAND_END, 0, 0);
}

void MovePageGuideCmd() {
    Release(5);
    if (!GuideExists()) return;
    // Right and bottom are exclusive, so the differences are the full size. The old guide stays in
    // place until a click replaces it.
    g_PageGuideWidth = g_PageGuideRect.right - g_PageGuideRect.left;
    g_PageGuideHeight = g_PageGuideRect.bottom - g_PageGuideRect.top;
    SetToolState(kFollowing, kKeepPanel);
}

// The index of a record must match the number its handler passes to Release. Record 0 is not
// filled here.
void FillPageGuideSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[1], 1454, 1459, "ReadInPageGuide", "ReadInPageGuide", kKindImmediate, 0, 0,
                     0, HandlerAction(ReadInPageGuideCmd));
    SetCommandRecord(&t[2], 1455, 1460, "FramePageGuide", "FramePageGuide", kKindImmediate, 0, 0, 0,
                     HandlerAction(FramePageGuideCmd));
    SetCommandRecord(&t[3], 1456, 1461, "PageGuideOnOff", "PageGuideOnOff", kKindImmediate, 0, 0, 0,
                     HandlerAction(PageGuideOnOffCmd));
    SetCommandRecord(&t[4], 1457, 1462, "DeletePageGuide", "DeletePageGuide", kKindImmediate, 0, 0,
                     0, HandlerAction(DeletePageGuideCmd));
    SetCommandRecord(&t[5], 1458, 1463, "MovePageGuide", "MovePageGuide", kKindImmediate, 0, 0, 0,
                     HandlerAction(MovePageGuideCmd));
}
