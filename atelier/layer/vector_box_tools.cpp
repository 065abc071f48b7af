/*
 * Turns two clicks into an ellipse or rectangle object, with one message handler serving both
 * tools through a small descriptor of what differs. The first click appends a box to the active
 * object layer, mouse moves rewrite that same last object in place, and the second click leaves it
 * there. An append saves the layer's bounds in g_SavedObjectBounds; updates and a discard build on
 * that saved value, so the append has to come first. The sub-command records double as state: the
 * pressed variant decides solidity, squaring and the read-out panel.
 */
#include "layer/vector_box_tools.h"

#include "colour/colour_state.h"
#include "frame/frame_messages.h"
#include "layer/vector_mode.h"
#include "layer/vector_objects.h"
#include "layer/vector_tool_common.h"
#include "shell/alloc.h"
#include "shell/private_messages.h"
#include "tools/pen_state.h"
#include "tools/size_readouts.h"
#include "tools/tool_protocol.h"

#include "platform/window.h"

#include <algorithm>
#include <cstdlib>

SubCommandTable<5> VectorCircleSubCommands;
SubCommandTable<5> VectorRectSubCommands;

namespace {

// Values of g_ToolState while either tool runs: waiting for the first corner, or a box whose
// second corner follows the cursor.
constexpr int32_t kNoBox = 1;
constexpr int32_t kBoxOpen = 2;
// Indices into both sub-command tables; record 0 starts the tool. The four variants must stay
// contiguous from kOutlineRecord to kSolidSquareRecord, because PressVariant and FillBoxTable loop
// over that range.
constexpr int kBackstepRecord = 1, kOutlineRecord = 2, kSolidRecord = 3, kSquareRecord = 4,
              kSolidSquareRecord = 5;

// What tells the two tools apart.
struct BoxTool {
    CommandRecord* table;
    int32_t type;
    // The two corners live in globals, so Update can rebuild the box after a colour or pen change
    // without a mouse position.
    Point* first;
    Point* second;
    int32_t refreshExtra; // the rectangle's outline reaches one pixel further
};

// Whatever their names say, both globals hold opposite corners of the ellipse's box here, not a
// centre and a radius point.
const BoxTool kCircle = {VectorCircleSubCommands, kObjectEllipse, &g_CircleCentre,
                         &g_CircleRadiusPoint, 0};
const BoxTool kRect = {VectorRectSubCommands, kObjectRect, &g_RectFirstCorner, &g_RectSecondCorner,
                       1};

int Pressed(const BoxTool& t, int record) {
    return t.table[record].state != 0;
}

int32_t Solid(const BoxTool& t) {
    return Pressed(t, kSolidRecord) || Pressed(t, kSolidSquareRecord);
}

// Makes the box as high as it is wide, on the cursor's side of the first corner. The horizontal
// distance alone counts: from (10, 10) a cursor at (40, 15) gives (40, 40), and one at (40, 5)
// gives (40, -20). A cursor level with the first corner opens the box upward.
Point Squared(const BoxTool& t, Point p) {
    if (!Pressed(t, kSquareRecord) && !Pressed(t, kSolidSquareRecord)) return p;
    const Point& a = *t.first;
    int32_t d = std::abs(a.x - p.x);
    p.y = a.y < p.y ? a.y + d : a.y - d;
    return p;
}

// The box under construction is found as the layer's tail. The head is not a drawable object, so a
// tail equal to it means an empty layer; a tail of another type also gives null, which makes
// updates and discards do nothing.
BoxData* LastBox(const BoxTool& t, const LayerRecord* layer) {
    VectorObject* last = layer->tail;
    if (!last || last == layer->head || last->type != t.type) return nullptr;
    return static_cast<BoxData*>(last->data);
}

void AppendBox(const BoxTool& t, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t solid) {
    LayerRecord* layer = ActiveObjectLayer();
    // Taken before the new object can widen the bounds; UpdateBox and DiscardBox go back to this
    // value.
    g_SavedObjectBounds = layer->objectBounds;
    auto* d = static_cast<BoxData*>(AllocOrWarn(sizeof(BoxData), 1));
    if (!d) return;
    d->box = BoxOfPoints({x1, y1}, {x2, y2});
    d->colour = CurrentColourRef();
    d->penWidth = g_PenWidth;
    d->solid = solid;
    AppendVectorObject(layer, t.type, d, d->box);
    // The margin is at least one pixel, even for a pen width of 0 or less.
    g_LastObjectRefreshRect = ClipRectToImage(GrowRect(d->box, std::max(d->penWidth, 1)));
    RenderObjectRect(g_LastObjectRefreshRect);
}

void UpdateBox(const BoxTool& t, LayerRecord* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
               int32_t solid) {
    BoxData* d = LastBox(t, layer);
    if (!d) return;
    // Kept so that the refresh also covers the pixels of the previous shape, which a shrinking box
    // would otherwise leave behind.
    Rect old = d->box;
    d->box = BoxOfPoints({x1, y1}, {x2, y2});
    d->colour = CurrentColourRef();
    d->penWidth = g_PenWidth;
    d->solid = solid;
    // Joined with the bounds from before the append, not with the current ones, so the bounds can
    // shrink again: a box dragged out to x = 50 and back to x = 20 adds only 20.
    layer->objectBounds = JoinRects(g_SavedObjectBounds, d->box);
    Rect r = GrowRect(JoinRects(old, d->box), std::max(d->penWidth, 1));
    r.right += t.refreshExtra, r.bottom += t.refreshExtra;
    g_LastObjectRefreshRect = ClipRectToImage(r);
    RenderObjectRect(g_LastObjectRefreshRect);
}

// Reads the corners, colour, pen width and pressed variant anew, so one call after a change to any
// of them brings the object up to date.
void Update(const BoxTool& t) {
    UpdateBox(t, ActiveObjectLayer(), t.first->x, t.first->y, t.second->x, t.second->y, Solid(t));
}

// The rectangle tool has one panel for all its variants; the circle tool shows another one when
// the box is kept square.
LPARAM VariantReadoutPanel(const BoxTool& t) {
    if (t.type == kObjectRect) return LPARAM(RectangleReadoutPanelProc);
    if (Pressed(t, kSquareRecord) || Pressed(t, kSolidSquareRecord))
        return LPARAM(VectorCircleReadoutPanelProc);
    return LPARAM(VectorEllipseReadoutPanelProc);
}

// Leaves one variant pressed and releases the other three. The backstep record lies outside the
// loop and keeps its state.
void PressVariant(const BoxTool& t, int record) {
    for (int r = kOutlineRecord; r <= kSolidSquareRecord; ++r)
        t.table[r].state = r == record;
}

void DiscardBox(const BoxTool& t) {
    LayerRecord* layer = ActiveObjectLayer();
    if (!LastBox(t, layer)) return;
    // Removal comes before the render, so the area last refreshed is drawn again without the box.
    RemoveLastObject(layer->index);
    RenderObjectRect(g_LastObjectRefreshRect);
    layer->objectBounds = g_SavedObjectBounds;
}

// The squared point is what gets stored, so later updates reuse it without squaring again.
void FollowCursor(const BoxTool& t, Point p) {
    *t.second = Squared(t, p);
    Update(t);
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

void OnLeftDown(const BoxTool& t, Point p) {
    if (g_ToolState == kNoBox) {
        *t.first = *t.second = p;
        // The box starts with both corners on the click and gets its size from the moves that
        // follow.
        AppendBox(t, p.x, p.y, p.x, p.y, Solid(t));
        SendToolState(kBoxOpen, 3, VariantReadoutPanel(t));
        return;
    }
    // The second click places the corner once more at the click itself, then only the state
    // changes: the finished object simply stays in the layer.
    FollowCursor(t, p);
    SendToolState(kNoBox, 1);
}

// Spreads the packed colour with its low byte last: 0x00102030 becomes 0x10, 0x20, 0x30. The top
// byte is ignored.
void TakeCurrentColour(const uint32_t* colour) {
    g_CurrentColour[0] = uint8_t(*colour >> 16);
    g_CurrentColour[1] = uint8_t(*colour >> 8);
    g_CurrentColour[2] = uint8_t(*colour);
}

LRESULT RunBoxTool(const BoxTool& t, WindowHandle window, uint32_t message, WPARAM wParam,
                   LPARAM lParam) {
    int open = g_ToolState == kBoxOpen;
    switch (message) {
    case UM_COMMAND_START:
        SelectVectorLayer(kObjectLayerSlot);
        PressVariant(t, kOutlineRecord);
        SendToolState(kNoBox, 1);
        return 0;
    case UM_COMMAND_END:
        // A box still waiting for its second corner is dropped before the base layer is selected
        // again.
        if (open) DiscardBox(t);
        SelectVectorLayer(kBaseLayerSlot);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftDown(t, MouseImagePoint(window, lParam));
        return 0;
    case WM_MOUSEMOVE:
    case WM_RBUTTONUP:
        // The box holds still while the right button is down and catches up with the cursor when
        // the button is released.
        if (open && !(wParam & MK_RBUTTON)) FollowCursor(t, MouseImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
        // Sends the stored corner through Squared again, so a circle or square variant pressed
        // since the last move takes effect here.
        if (open) FollowCursor(t, *t.second);
        return 0;
    case UM_COLOUR_PICKED:
        if (!open || !lParam) return 0;
        TakeCurrentColour(reinterpret_cast<const uint32_t*>(lParam));
        Update(t);
        return 0;
    case UM_COLOUR_HOVER:
        // Unlike a picked colour, a hovered one is not written to g_CurrentColour here; the update
        // just runs inside WithCurrentColourRef.
        if (open && lParam)
            WithCurrentColourRef(*reinterpret_cast<const uint32_t*>(lParam), [&] { Update(t); });
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        if (open) Update(t);
        return 0;
    case UM_TOOL_BACKSTEP:
        if (!open) return 0;
        DiscardBox(t);
        SendToolState(kNoBox, 1);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The circle variants change the read-out at once and the object at the next update.
void PressCircleVariant(int record) {
    PressVariant(kCircle, record);
    // g_ToolState is shared between tools, so its value means an open ellipse only while this
    // tool's procedure is the active one. The state itself stays the same; it is sent again to
    // swap the panel.
    if (g_ToolProc == VectorDrawCircleProc && g_ToolState == kBoxOpen)
        SendToolState(kBoxOpen, 3, VariantReadoutPanel(kCircle));
}

void FillBoxTable(CommandRecord* t, const int32_t tips[6], const char* const names[6],
                  WindowProc proc, const CommandHandler handlers[5]) {
    SetCommandRecord(&t[0], tips[0], 0, names[0], names[0], kKindImmediate, 0, 0, 0,
                     ToolAction(proc));
    SetCommandRecord(&t[kBackstepRecord], tips[1], 0, names[1], names[1], kKindImmediate, 0, 0, 0,
                     HandlerAction(handlers[0]));
    // Handlers have no entry for record 0, so record r takes handlers[r - 1]: the outline record,
    // 2, takes handlers[1].
    for (int r = kOutlineRecord; r <= kSolidSquareRecord; ++r)
        SetCommandRecord(&t[r], tips[r], 0, names[r], names[r], kKindSelfToggling,
                         r == kOutlineRecord, 0, 0, HandlerAction(handlers[r - 1]));
}

} // namespace

void FillVectorCircleSubCommands(CommandRecord* table) {
    const int32_t tips[6] = {848, 951, 952, 954, 955, 956};
    const char* const names[6] = {"DrawCircle",   "BACKSTEP",    "DrawEllipseN",
                                  "DrawEllipseS", "DrawCircleN", "DrawCircleS"};
    const CommandHandler handlers[5] = {VectorCircleBackstepCmd, VectorEllipseNCmd,
                                        VectorEllipseSCmd, VectorCircleNCmd, VectorCircleSCmd};
    FillBoxTable(table, tips, names, VectorDrawCircleProc, handlers);
}

void FillVectorRectSubCommands(CommandRecord* table) {
    const int32_t tips[6] = {845, 1018, 1019, 1020, 1021, 1022};
    const char* const names[6] = {"DrawRect",  "BACKSTEP", "DrawRectN",
                                  "DrawRectS", "DrawSqN",  "DrawSqS"};
    const CommandHandler handlers[5] = {VectorRectBackstepCmd, VectorRectNCmd, VectorRectSCmd,
                                        VectorSquareNCmd, VectorSquareSCmd};
    FillBoxTable(table, tips, names, VectorDrawRectProc, handlers);
}

// Takes the corners as given: no squaring, and neither the tool's corner globals nor its state are
// touched.
void AppendEllipseObject(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t solid) {
    AppendBox(kCircle, x1, y1, x2, y2, solid);
}

void AppendRectObject(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t solid) {
    AppendBox(kRect, x1, y1, x2, y2, solid);
}

// Works only while the layer's last object is an ellipse, and expects g_SavedObjectBounds to be
// still the value saved when that object was appended.
void UpdateEllipseObject(LayerRecord* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t solid) {
    UpdateBox(kCircle, layer, x1, y1, x2, y2, solid);
}

void UpdateRectObject(LayerRecord* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t solid) {
    UpdateBox(kRect, layer, x1, y1, x2, y2, solid);
}

LRESULT VectorDrawCircleProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return RunBoxTool(kCircle, window, message, wParam, lParam);
}

LRESULT VectorDrawRectProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return RunBoxTool(kRect, window, message, wParam, lParam);
}

LRESULT VectorEllipseReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam) {
    return ReadoutPanel(window, message, wParam, lParam, PaintVectorEllipseReadout);
}

LRESULT VectorCircleReadoutPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam) {
    return ReadoutPanel(window, message, wParam, lParam, PaintVectorCircleReadout);
}

// Releases its own button, then leaves the discard to the tool procedure's UM_TOOL_BACKSTEP case.
void VectorCircleBackstepCmd() {
    VectorCircleSubCommands[kBackstepRecord].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void VectorEllipseNCmd() {
    PressCircleVariant(kOutlineRecord);
}

void VectorEllipseSCmd() {
    PressCircleVariant(kSolidRecord);
}

void VectorCircleNCmd() {
    PressCircleVariant(kSquareRecord);
}

void VectorCircleSCmd() {
    PressCircleVariant(kSolidSquareRecord);
}

void VectorRectBackstepCmd() {
    VectorRectSubCommands[kBackstepRecord].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

// The rectangle variants only change the pressed record. Their panel is the same for all, and an
// open box takes the new variant at its next update.
void VectorRectNCmd() {
    PressVariant(kRect, kOutlineRecord);
}

void VectorRectSCmd() {
    PressVariant(kRect, kSolidRecord);
}

void VectorSquareNCmd() {
    PressVariant(kRect, kSquareRecord);
}

void VectorSquareSCmd() {
    PressVariant(kRect, kSolidSquareRecord);
}
