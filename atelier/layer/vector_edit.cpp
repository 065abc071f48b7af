/*
 * Picks, drags, recolours, copies and deletes objects of the active object layer. One click picks
 * an object, a click on the picked object grabs the part under the cursor, and the next click
 * drops it. Mouse moves in between apply the drag, render and put the object back, so only the
 * drop changes it for good. g_SelectedObject follows the latest hit test, while g_EditPickedObject
 * holds the object a drag works on; the two have to be brought back in line after a drop or a
 * deletion.
 */
#include "layer/vector_edit.h"

#include "frame/frame_messages.h"
#include "layer/vector_hit_test.h"
#include "layer/vector_mode.h"
#include "layer/vector_render.h"
#include "layer/vector_tool_common.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "tools/pen_state.h"
#include "tools/tool_protocol.h"

#include "platform/msgbox.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

SubCommandTable<2> VectorEditSubCommands;
VectorObject* g_EditPickedObject = nullptr;
// The part code PickObjectAt gave when the drag began; ApplyDrag chooses between moving and
// reshaping by it.
int32_t g_EditPart = 0;
Point g_EditDragOrigin = {0, 0};
Rect g_EditSavedBox = {0, 0, 0, 0};

namespace {

constexpr int32_t kNothingPicked = 1;
constexpr int32_t kPicked = 2;
constexpr int32_t kDragging = 3;
constexpr int kDeleteRecord = 1, kCopyRecord = 2;
constexpr int kTextNoObjectsSelected = 1408;
// Sizes the buffer in PreviewDrag. An object type with a larger data struct has to be added here,
// or saving its data would run past the buffer.
constexpr size_t kLargestData =
    std::max({sizeof(LineData), sizeof(BoxData), sizeof(CurveData), sizeof(TextData)});

// Where the dragged object was last drawn: the next preview erases it there.
Rect g_EditPreviewRect = {0, 0, 0, 0};

// The box as stored in the data, without the object's transform; empty for an unknown type.
Rect StoredBox(const VectorObject* o) {
    switch (o->type) {
    case kObjectLine:
        return static_cast<const LineData*>(o->data)->bounds;
    case kObjectCurve:
        return static_cast<const CurveData*>(o->data)->bounds;
    case kObjectRect:
    case kObjectEllipse:
        return static_cast<const BoxData*>(o->data)->box;
    case kObjectText:
        return static_cast<const TextData*>(o->data)->box;
    }
    return {0, 0, 0, 0};
}

// Undoes the transform, taking an image point back to the coordinates in which the object's points
// are stored. With m11 = m22 = 2, m12 = m21 = 0, dx = 10 and dy = 0, the point (30, 8) gives (10,
// 4). A determinant of 0 has no inverse: the result is 0 and out is not written.
int MapToObject(const VectorObject* o, Point p, Point* out) {
    const ObjectTransform& t = o->transform;
    double det = double(t.m11) * t.m22 - double(t.m12) * t.m21;
    if (det == 0.0) return 0;
    double px = p.x - t.dx, py = p.y - t.dy;
    *out = {int32_t(std::lround((t.m22 * px - t.m21 * py) / det)),
            int32_t(std::lround((t.m11 * py - t.m12 * px) / det))};
    return 1;
}

// Needs at least one point, as the first is read unconditionally. The pixel added around each
// point keeps a level or upright line from having an empty box.
Rect PointsBox(const Point* points, int32_t count) {
    Rect b = {points[0].x - 1, points[0].y - 1, points[0].x + 1, points[0].y + 1};
    for (int32_t i = 1; i < count; ++i)
        b = JoinRects(b, {points[i].x - 1, points[i].y - 1, points[i].x + 1, points[i].y + 1});
    return ClipRectToImage(b);
}

void MoveLinePoint(LineData* d, int32_t index, Point q) {
    if (index < 0 || index >= d->pointCount) return;
    d->points[index] = q;
    d->bounds = PointsBox(d->points, d->pointCount);
}

void MoveCurvePart(CurveData* d, int32_t part, Point q) {
    (part == kPartCurveP0 ? d->p0 : part == kPartCurveP1 ? d->p1 : d->p2) = q;
    d->bounds = ClipRectToImage(JoinRects(BoxOfPoints(d->p0, d->p1), BoxOfPoints(d->p2, d->p2)));
}

// The dragged corner goes to q; the opposite corner stays.
void MoveCorner(Rect* box, int32_t part, Point q) {
    const Rect b = *box;
    Point opposite = part == kPartTopLeft       ? Point{b.right, b.bottom}
                     : part == kPartBottomRight ? Point{b.left, b.top}
                     : part == kPartTopRight    ? Point{b.left, b.bottom}
                                                : Point{b.right, b.top};
    *box = BoxOfPoints(q, opposite);
}

// Only for text, rectangles and ellipses; a line or curve would be read as BoxData, so the caller
// rules those out.
Rect* BoxField(VectorObject* o) {
    if (o->type == kObjectText) return &static_cast<TextData*>(o->data)->box;
    return &static_cast<BoxData*>(o->data)->box;
}

// What the drop at image point p does to the object.
void ApplyDrag(VectorObject* o, Point p) {
    int32_t part = g_EditPart;
    if (part == kPartBoxBody || part == kPartCurveBody || part == kPartLineBody) {
        // A body drag shifts only the transform. The offset counts from the start of the drag, not
        // from the last move, which works because each preview puts the transform back.
        o->transform.dx += float(p.x - g_EditDragOrigin.x);
        o->transform.dy += float(p.y - g_EditDragOrigin.y);
        return;
    }
    Point q;
    if (!MapToObject(o, p, &q)) return;
    // Line point codes count up from kPartLinePoint, so kPartLinePoint + 2 moves points[2]. Type
    // and part are checked together before the data is cast.
    if (o->type == kObjectLine && part >= kPartLinePoint)
        MoveLinePoint(static_cast<LineData*>(o->data), part - kPartLinePoint, q);
    else if (o->type == kObjectCurve && part >= kPartCurveP0 && part <= kPartCurveP2)
        MoveCurvePart(static_cast<CurveData*>(o->data), part, q);
    else if (o->type != kObjectLine && o->type != kObjectCurve && part >= kPartTopLeft &&
             part <= kPartBottomLeft)
        MoveCorner(BoxField(o), part, q);
}

// Only the union of where the object was and where it is now is rendered again.
void RenderMovedObject(const VectorObject* o) {
    Rect now = ObjectRenderBox(o);
    RenderObjectRect(JoinRects(g_EditPreviewRect, now));
    g_EditPreviewRect = now;
}

// Shows the object as a drop at p would leave it. The render has to come between ApplyDrag and the
// restore; without the restore, body offsets would add up from move to move.
void PreviewDrag(VectorObject* o, Point p) {
    alignas(8) uint8_t saved[kLargestData];
    size_t size = ObjectDataSize(o->type);
    std::memcpy(saved, o->data, size);
    ObjectTransform transform = o->transform;
    ApplyDrag(o, p);
    RenderMovedObject(o);
    std::memcpy(o->data, saved, size);
    o->transform = transform;
}

void OnLeftDown(Point p) {
    int32_t code = PickObjectAt(p.x, p.y);
    VectorObject* hit = code ? g_SelectedObject : nullptr;
    if (g_ToolState == kDragging) {
        // The hit test above may have selected whatever lies under the drop point, so the
        // selection is set back to the dragged object.
        g_SelectedObject = g_EditPickedObject;
        ApplyDrag(g_EditPickedObject, p);
        // Handles keep their device size: at a reducing zoom the ones left at the old place
        // reach past any box of image pixels around the object.
        RenderVisibleObjects();
        g_EditSavedBox = StoredBox(g_EditPickedObject);
        SendToolState(kPicked, 3);
        return;
    }
    // Only an object that is already picked can be grabbed; the first click on another one merely
    // picks it.
    if (g_ToolState == kPicked && hit && hit == g_EditPickedObject) {
        g_EditPart = code;
        g_EditDragOrigin = p;
        g_EditSavedBox = StoredBox(hit);
        // Starts off with the object's present place, so the first preview erases it there.
        g_EditPreviewRect = ObjectRenderBox(hit);
        RenderObjectRect(g_EditPreviewRect);
        SendToolState(kDragging, 2);
        return;
    }
    // A click on empty ground gives null here and so clears the pick.
    g_EditPickedObject = hit;
    RenderVisibleObjects();
    SendToolState(hit ? kPicked : kNothingPicked, 2);
}

// The layer's head stands for no selection, as OnStart and VectorClearCmd set it, so it counts as
// null.
VectorObject* SelectedObject() {
    VectorObject* o = g_SelectedObject;
    return o && o != ActiveObjectLayer()->head ? o : nullptr;
}

void Recolour(const uint32_t* colour) {
    VectorObject* o = SelectedObject();
    if (!o || !colour) return;
    *ObjectColourWord(o) = *colour;
    RenderObjectRect(ObjectRenderBox(o));
}

int32_t* PenWidthField(VectorObject* o) {
    switch (o->type) {
    case kObjectLine:
        return &static_cast<LineData*>(o->data)->penWidth;
    case kObjectRect:
    case kObjectEllipse:
        return &static_cast<BoxData*>(o->data)->penWidth;
    case kObjectCurve:
        return &static_cast<CurveData*>(o->data)->penWidth;
    }
    return nullptr; // a text object has no pen
}

// The render box is taken before and after the change, since a narrower pen would otherwise leave
// the old edges on screen.
void GivePenWidth() {
    VectorObject* o = SelectedObject();
    int32_t* width = o ? PenWidthField(o) : nullptr;
    if (!width) return;
    Rect before = ObjectRenderBox(o);
    *width = g_PenWidth;
    RenderObjectRect(JoinRects(before, ObjectRenderBox(o)));
}

void OnStart() {
    SelectVectorLayer(kObjectLayerSlot);
    // Set before RenderAllObjects, so that this render already includes the handles.
    g_ShowObjectHandles = 1;
    g_SelectedObject = ActiveObjectLayer()->head;
    g_EditPickedObject = nullptr;
    RenderAllObjects();
    SendToolState(kNothingPicked, 1);
}

void OnEnd() {
    // Handles and selection are cleared before the render, which then draws the layer without
    // them.
    g_ShowObjectHandles = 0;
    g_SelectedObject = nullptr;
    g_EditPickedObject = nullptr;
    RenderAllObjects();
    SelectVectorLayer(kBaseLayerSlot);
}

} // namespace

void FillVectorEditSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 1406, 0, "Edit", "Edit", kKindImmediate, 0, 0, 0,
                     ToolAction(VectorEditProc));
    SetCommandRecord(&t[kDeleteRecord], 1407, 0, "Clear", "Clear", kKindImmediate, 0, 0, 0,
                     HandlerAction(VectorClearCmd));
    SetCommandRecord(&t[kCopyRecord], 851, 0, "Copy", "Copy", kKindImmediate, 0, 0, 0,
                     HandlerAction(VectorCopyCmd));
}

LRESULT VectorEditProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    int picked = g_ToolState == kPicked || g_ToolState == kDragging;
    switch (message) {
    case UM_COMMAND_START:
        OnStart();
        return 0;
    case UM_COMMAND_END:
        OnEnd();
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftDown(MouseImagePoint(window, lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (g_ToolState == kDragging && !(wParam & MK_RBUTTON) && g_EditPickedObject)
            PreviewDrag(g_EditPickedObject, MouseImagePoint(window, lParam));
        return 0;
    case UM_COLOUR_PICKED:
        if (picked) Recolour(reinterpret_cast<const uint32_t*>(lParam));
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        // Applies during a drag as well as after a pick; the new width is written straight to the
        // data, so the next preview saves and restores it too.
        if (picked) GivePenWidth();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void VectorClearCmd() {
    VectorEditSubCommands[kDeleteRecord].state = 0;
    // Counts a selection only while the edit tool is the active one; otherwise the user gets the
    // message that nothing is selected.
    VectorObject* o = g_ToolProc == VectorEditProc ? SelectedObject() : nullptr;
    if (!o) {
        ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, kTextNoObjectsSelected, "");
        return;
    }
    if (ShowMessageBox(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING | MB_OKCANCEL, nullptr, "%s",
                       "Are You Sure?") != IDOK)
        return;
    LayerRecord* layer = ActiveObjectLayer();
    DeleteVectorObject(o, layer);
    // The deleted object may still be referenced by both globals, so they are reset before
    // anything is rendered.
    g_SelectedObject = layer->head;
    g_EditPickedObject = nullptr;
    RenderVisibleObjects();
    SendToolState(kNothingPicked, 2);
}

void VectorCopyCmd() {
    VectorEditSubCommands[kCopyRecord].state = 0;
    // Not during a drag: a copy is made only from an object that is picked and at rest.
    if (g_ToolProc != VectorEditProc || g_ToolState != kPicked || !SelectedObject()) return;
    // The copy becomes the picked object, so the next click that hits it starts dragging the copy
    // and leaves the original in place.
    g_EditPickedObject = CloneObjectIntoLayer(g_SelectedObject, ActiveObjectLayer());
}
