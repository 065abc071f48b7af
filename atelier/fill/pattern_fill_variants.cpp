// The variant procedures of Pattern Fill: the frame itself at frame size is the pattern, read
// at each click from the undo copy, so a fill that paints over the frame still takes the frame
// as it was at the click; its preview is the floating frame of Copy and Move.
#include "fill/pattern_fill_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "file/floating_place.h"
#include "fill/colour_set_collect.h"
#include "fill/fill_engine.h"
#include "fill/multi_single_fill.h"
#include "fill/pattern_fill.h"
#include "fill/pattern_preview.h"
#include "frame/drag_placement.h"
#include "frame/frame_messages.h"
#include "frame/frame_preview.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

constexpr int kPaintBucketCursor = 1;

using RegionFill = int (*)(int32_t x, int32_t y, const Rect& p, const Rect& q, Rect* traced);

// What tells the three procedures apart.
struct Variant {
    RegionFill fill;
    int32_t* dragPoint;
    int multiSingle;
    // The drag-point panel and key D; without them the panel is closed and D is not heard.
    int dragPointPanel;
};

// The two shift/drop procedures share one drag point.
int32_t s_HalfDropDragPoint = 0;
Rect s_PlaceRect = {-1, 0, 0, 0};
// The multi-single procedures: the preview follows the pointer until the first fill.
int s_PreviewFollows = 0;

const Variant kHalfDrop = {HalfDropPatternFillRegion, &s_HalfDropDragPoint, 0, 1};
const Variant kMultiSingle = {MultiSinglePatternFillRegion, &g_PatternDragPoint, 1, 0};
const Variant kMultiSingleHalfDrop = {MultiSingleHalfDropFillRegion, &s_HalfDropDragPoint, 1, 1};

int32_t FillState(const Variant& v) {
    return v.multiSingle ? 3 : 1;
}

Rect PlaceAt(const Variant& v, Point p) {
    return PlaceRectAtDragPoint(p.x, p.y, *v.dragPoint);
}

void MovePreview(WindowHandle window, const Variant& v, Point p) {
    MovePatternPreview(window, &s_PlaceRect, PlaceAt(v, p), DrawFloatingFrame);
}

void Start(const Variant& v) {
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    s_PlaceRect.left = -1;
    *v.dragPoint = 0;
    s_PreviewFollows = 1;
    if (v.multiSingle) StartColourSetCollecting();
    if (!v.multiSingle) SendToMain(UM_SET_TOOL_CURSOR, kPaintBucketCursor, 0);
    if (v.dragPointPanel) return SendToolState(1, 3, LPARAM(DragPointIndicatorProc));
    SendToolState(1, 1);
}

void End(WindowHandle window, const Variant& v) {
    if (g_ToolState == FillState(v)) HidePatternPreview(window, s_PlaceRect);
    if (v.multiSingle) EndColourSetCollecting();
    if (!v.multiSingle) SendToMain(UM_SET_TOOL_CURSOR, 0, 0);
}

void FillAt(WindowHandle window, const Variant& v, LPARAM lParam) {
    Point p;
    if (!ImagePointInside(window, lParam, &p)) return;
    Rect shown = s_PlaceRect;
    if (!v.multiSingle || s_PreviewFollows || s_PlaceRect.left == -1) s_PlaceRect = PlaceAt(v, p);
    // A snapshot a click, with the frame copied into it: the fill reads its pattern there.
    const Rect& f = g_FrameRect;
    BackupImageRect(f.left, f.top, f.right, f.bottom);
    Rect pattern = {f.left, f.top, f.right - 1, f.bottom - 1};
    Rect traced;
    if (!v.fill(p.x, p.y, pattern, s_PlaceRect, &traced)) return UndoFailedFill(traced);
    if (traced.left != -1) RefreshImageRect(window, FillRectToImageRect(traced));
    HidePatternPreview(window, shown);
    // Later multi-single fills keep this tile origin; a right click moves it.
    if (v.multiSingle && traced.left != -1) s_PreviewFollows = 0;
}

void NextDragPoint(WindowHandle window, const Variant& v) {
    *v.dragPoint = (*v.dragPoint + 1) % kDragPointCount;
    Point p;
    if (s_PreviewFollows && CursorImagePoint(window, &p)) MovePreview(window, v, p);
}

LRESULT VariantProc(const Variant& v, WindowHandle window, uint32_t message, WPARAM wParam,
                    LPARAM lParam) {
    if (v.multiSingle) {
        int handled = 0;
        CollectColourSetMessage(window, message, wParam, lParam, &handled);
        if (handled) return 0;
    }
    int filling = g_ToolState == FillState(v);
    switch (message) {
    case UM_COMMAND_START:
        return Start(v), 0;
    case UM_COMMAND_END:
        return End(window, v), 0;
    case WM_MOUSEMOVE:
        if (filling && s_PreviewFollows && (wParam & (MK_LBUTTON | MK_RBUTTON)) != MK_RBUTTON)
            MovePreview(window, v, MouseImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONDOWN:
        if (filling) FillAt(window, v, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        if (filling) HidePatternPreview(window, s_PlaceRect);
        return 0;
    case WM_RBUTTONUP:
        // The release point is the new tile origin, also after the first multi-single fill.
        if (filling)
            ShowPatternPreview(window, &s_PlaceRect, PlaceAt(v, MouseImagePoint(window, lParam)),
                               DrawFloatingFrame);
        return 0;
    case UM_TOOL_NEXT_POINT:
        if (v.dragPointPanel && filling) NextDragPoint(window, v);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

SubCommandTable<1> HalfDropPFillSubCommands;
CommandRecord g_HalfDropPFillRecord = {1017,
                                       561,
                                       nullptr,
                                       {},
                                       "PFill",
                                       "PFill",
                                       kKindTool,
                                       0,
                                       1,
                                       0,
                                       TableAction(HalfDropPFillSubCommands)};

void FillHalfDropPFillSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 1017, 561, "PFill", "PFill", kKindImmediate, 0, 0, 0,
                     ToolAction(HalfDropPFillProc));
    SetCommandRecord(&t[kHalfDropPFillMultiToSingleRecord], 966, 510, "MultiToSingle",
                     "MultiToSingle", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(HalfDropPFillMultiToSingleCmd));
}

void HalfDropPFillMultiToSingleCmd() {
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    CommandRecord& toggle = HalfDropPFillSubCommands[kHalfDropPFillMultiToSingleRecord];
    toggle.state = !toggle.state;
    g_ToolProc = toggle.state ? MultiSingleHalfDropPFillProc : HalfDropPFillProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
}

LRESULT HalfDropPFillProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return VariantProc(kHalfDrop, window, message, wParam, lParam);
}

LRESULT MultiSinglePFillProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return VariantProc(kMultiSingle, window, message, wParam, lParam);
}

LRESULT MultiSingleHalfDropPFillProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam) {
    return VariantProc(kMultiSingleHalfDrop, window, message, wParam, lParam);
}
