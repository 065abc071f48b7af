/*
 * Moves the layers held in g_LoadedLayers into g_LayerTable at a place picked with the mouse.
 * StartVectorPlacement either merges at once or installs PlaceFloatingImageVectorProc, whose
 * messages keep g_FloatPlaceRect under the pointer until a left click hands that rectangle to
 * PlaceReadLayers. There the read records go into two table slots, are shifted into image
 * coordinates and folded into the drawing's layers by MergeLoadedLayer. Undo data has to be saved
 * before pixels or frame mask change, and the objects are rendered last, once the merged list and
 * bounds are complete.
 */
#include "layer/vector_placement.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "frame/drag_placement.h"
#include "frame/frame_band.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "layer/object_transforms.h"
#include "layer/pattern_layer_block.h"
#include "layer/vector_file.h"
#include "layer/vector_objects.h"
#include "layer/vector_render.h"
#include "shell/alloc.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "shell/view_toggles.h"

#include "platform/cursor.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kPlacing = 1;
// The two read layers wait in these slots while they are merged.
constexpr int32_t kReadObjectSlot = 10;
constexpr int32_t kReadRasterSlot = 11;

void MoveToPoint(WindowHandle w, Point p) {
    EraseFloatPlaceBand(w);
    Rect next = PlaceFloatingRectAtDragPoint(p.x, p.y, g_FloatDragPoint);
    // o is the global itself, not a copy, so g_FloatPlaceRect must stay unchanged until the
    // restore has been given both the old and the new rectangle.
    const Rect& o = g_FloatPlaceRect;
    RestoreScreenUnderRect(w, o.left, o.top, o.right, o.bottom, next.left, next.top, next.right,
                           next.bottom);
    g_FloatPlaceRect = next;
    DrawFloatPlaceBand(w);
}

Point ImagePoint(WindowHandle w, LPARAM lParam) {
    return WindowToImagePoint(w, PointX(lParam), PointY(lParam));
}

void Start() {
    g_FloatDragPoint = 0;
    g_FloatSourceRect = {0, 0, LoadedPlacementWidth(), LoadedPlacementHeight()};
    g_FloatPlaceRect.left = -1;
    SendToMain(UM_TOOL_STATE, WPARAM(uint32_t(kPlacing) | 3u << 16),
               LPARAM(DragPointIndicatorProc));
}

void NextDragPoint(WindowHandle w) {
    // Wraps from the last drag point to 0. When no image point is under the cursor just the number
    // changes, and the next mouse move applies it.
    g_FloatDragPoint = (g_FloatDragPoint + 1) % kDragPointCount;
    Point p;
    if (ImagePointUnderCursor(w, &p)) MoveToPoint(w, p);
}

void Place(WindowHandle w, LPARAM lParam) {
    // A click before any move puts the layers at the click point.
    if (g_FloatPlaceRect.left == -1) {
        Point p = ImagePoint(w, lParam);
        g_FloatPlaceRect = PlaceFloatingRectAtDragPoint(p.x, p.y, g_FloatDragPoint);
    }
    EraseFloatPlaceBand(w);
    const Rect& r = g_FloatPlaceRect;
    PlaceReadLayers(r.left, r.top, r.right, r.bottom);
    SendToMain(UM_SET_DOCUMENT_TITLE, 0, LPARAM(g_ReadFilePath.c_str()));
}

void End() {
    if (g_ToolState == kPlacing) {
        FreeLoadedLayers();
        RedrawViewInPlace();
    }
    if (g_PlacingWithoutCommand) SendToMain(UM_COMMAND_RESET, 0, 0);
    g_PlacingWithoutCommand = 0;
}

Rect Moved(const Rect& r, int32_t dx, int32_t dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

int Contains(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

int32_t WidthOf(const Rect& r) {
    return r.right - r.left;
}

// The pixel of a layer's bits at image point (x, y).
uint8_t* LayerPixel(const LayerRecord& l, int32_t x, int32_t y) {
    // Rows are stored bottom-up without padding. With bounds {10, 20, 14, 23}, point (11, 20) lies
    // in row 23 - 1 - 20 = 2 and has pixel index 2 * 4 + 1 = 9.
    size_t row = size_t(l.bounds.bottom - 1 - y);
    return l.bits + (row * size_t(WidthOf(l.bounds)) + size_t(x - l.bounds.left)) * kBytesPerPixel;
}

int IsColour(const uint8_t* p, const uint8_t key[3]) {
    return p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
}

// Copies the source's pixels that are not `skip` over the target inside the source's box.
void CopyPixelsOver(const LayerRecord& source, LayerRecord& target, const uint8_t skip[3]) {
    // The source's box must lie within the target's bounds, since both rows are addressed without
    // a check.
    const Rect& b = source.bounds;
    for (int32_t y = b.top; y < b.bottom; ++y) {
        const uint8_t* from = LayerPixel(source, b.left, y);
        uint8_t* to = LayerPixel(target, b.left, y);
        for (int32_t x = b.left; x < b.right; ++x, from += 3, to += 3)
            if (!IsColour(from, skip)) std::memcpy(to, from, 3);
    }
}

// Hands over ownership: with the giver's pointers null, DisposeSource cannot free a buffer the
// target now holds. What the receiver held before is overwritten, so MergeIntoUnion frees the
// target's buffers first.
void GiveBuffers(LayerRecord& from, LayerRecord& to) {
    to.info = from.info;
    to.bits = from.bits;
    to.bounds = from.bounds;
    from.info = nullptr;
    from.bits = nullptr;
}

void SwapBuffers(LayerRecord& a, LayerRecord& b) {
    std::swap(a.info, b.info);
    std::swap(a.bits, b.bits);
}

// Both boxes in a new buffer of their union: zero, then the target's pixels, then the
// source's, each but the skipped colour.
void MergeIntoUnion(LayerRecord& source, LayerRecord& target, const uint8_t skip[3]) {
    const Rect &s = source.bounds, &t = target.bounds;
    // Right and bottom are exclusive. Source {10, 10, 20, 20} and target {0, 0, 15, 12} give {0,
    // 0, 20, 20}, a buffer of 400 pixels.
    Rect u = {std::min(s.left, t.left), std::min(s.top, t.top), std::max(s.right, t.right),
              std::max(s.bottom, t.bottom)};
    LayerRecord merged = {};
    merged.bounds = u;
    merged.bits = static_cast<uint8_t*>(
        AllocOrWarn(size_t(WidthOf(u)) * size_t(u.bottom - u.top) * kBytesPerPixel, 1));
    // On failure the target keeps its old bits and bounds, as nothing of it has been touched yet.
    if (!merged.bits) return;
    CopyPixelsOver(target, merged, skip);
    CopyPixelsOver(source, merged, skip);
    CopyImageHeaderToLayer(&merged, WidthOf(u), u.bottom - u.top);
    FreeLayerBuffers(&target);
    GiveBuffers(merged, target);
}

void MergePixels(LayerRecord& source, LayerRecord& target) {
    Colour t = g_TransparentColour;
    const uint8_t transparent[3] = {ColourBlue(t), ColourGreen(t), ColourRed(t)};
    // The read objects' raster was drawn on black: black is no object there, and the rendering
    // of the placed objects repaints that area anyway.
    const uint8_t black[3] = {0, 0, 0};
    const uint8_t* skip = source.kind == kLayerObjects ? black : transparent;
    // An empty target takes over the source's buffers, a covering target is painted in place, a
    // covering source is filled in and exchanged, and the rest needs a union. Where the buffer
    // behind g_ImageBits passes to the target whole, g_ActiveLayer has to follow it.
    if (!target.bits) {
        GiveBuffers(source, target);
        if (target.bits == g_ImageBits) g_ActiveLayer = target.index;
    } else if (Contains(target.bounds, source.bounds) && source.bits != g_ImageBits) {
        CopyPixelsOver(source, target, skip);
    } else if (Contains(source.bounds, target.bounds)) {
        const Rect& b = target.bounds;
        for (int32_t y = b.top; y < b.bottom; ++y)
            for (int32_t x = b.left; x < b.right; ++x) {
                // The source stays on top, so just its skipped pixels are filled from the target.
                // The exchange below then leaves the target's old buffers with the source for
                // DisposeSource.
                uint8_t* p = LayerPixel(source, x, y);
                if (IsColour(p, skip)) std::memcpy(p, LayerPixel(target, x, y), 3);
            }
        SwapBuffers(source, target);
        target.bounds = source.bounds;
        if (target.bits == g_ImageBits) g_ActiveLayer = target.index;
    } else {
        MergeIntoUnion(source, target, skip);
    }
}

void DisposeSource(LayerRecord& source, LayerRecord& target) {
    // The head node carries no object; the list starts at head->next. The read objects are joined
    // after the target's tail, which must exist, and so are drawn over the older ones.
    if (source.kind == kLayerObjects && target.kind == kLayerObjects && source.head) {
        VectorObject* first = source.head->next;
        if (first) {
            first->prev = target.tail;
            target.tail->next = first;
            target.tail = source.tail;
            target.objectCount += source.objectCount;
        }
        FreeBlock(source.head);
        // Clearing both ends keeps FreeObjectList away from the objects that now belong to the
        // target.
        source.head = source.tail = nullptr;
        source.objectCount = 0;
    }
    FreeObjectList(&source);
    FreeBlock(source.info);
    if (source.bits != g_ImageBits) FreeBlock(source.bits);
    source.info = nullptr;
    source.bits = nullptr;
}

void RemoveSlot(int32_t slot) {
    for (int32_t s = slot; s < g_LayerCount - 1; ++s) {
        g_LayerTable[s] = g_LayerTable[s + 1];
        // A record's index must equal its slot, and g_ActiveLayer follows its layer: removing slot
        // 10 turns record 11 into 10, and an active layer of 11 into 10.
        --g_LayerTable[s].index;
        if (g_ActiveLayer == s + 1) g_ActiveLayer = s;
    }
    // Cleared without freeing: after a shift, the slot below holds the same pointers.
    g_LayerTable[g_LayerCount - 1] = {};
    --g_LayerCount;
}

void TakeReadRecord(int32_t setRecord, int32_t slot) {
    LayerRecord& from = g_LoadedLayers.records[setRecord];
    g_LayerTable[slot] = from;
    g_LayerTable[slot].index = slot;
    // Emptying the original leaves the table slot as the one owner of the buffers when
    // FreeLoadedLayers runs later.
    from = {};
}

void ReplaceFrameRowsByShape(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t w = right - left + 1, h = bottom - top + 1;
    for (int32_t i = 0; i < h; ++i) {
        int32_t y = top + i;
        // The old mask row is saved before it is overwritten. The shape plane stores its bottom
        // row first, so with h = 3 the top image row, i = 0, takes stored row 2.
        SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[y], left, right, y);
        std::memcpy(g_FramePlane + ImagePixelIndex(left, y),
                    g_FloatShapePlane + size_t(h - 1 - i) * size_t(w), size_t(w));
    }
}

} // namespace

void OffsetObjects(LayerRecord* layer, int32_t left, int32_t top) {
    if (!layer->head) return;
    // With a saved corner of (100, 50) and a place at (30, 20), the objects move by (-70, -30).
    // The move goes into their transforms; their stored points stay as they are.
    float dx = float(left - layer->savedFrameCorner.x), dy = float(top - layer->savedFrameCorner.y);
    const ObjectTransform move = {1, 0, 0, 1, dx, dy};
    for (VectorObject* o = layer->head->next; o; o = o->next)
        o->transform = ComposeTransforms(o->transform, move);
}

void MergeLoadedLayer(int32_t source, int32_t target) {
    LayerRecord& s = g_LayerTable[source];
    LayerRecord& t = g_LayerTable[target];
    // Pixels go first, because MergePixels may leave the source holding buffers that DisposeSource
    // must release. RemoveSlot shifts the slots above the source, so the target's number stays
    // valid when it is the lower one.
    if (s.bits) MergePixels(s, t);
    DisposeSource(s, t);
    RemoveSlot(source);
}

void PlaceReadLayers(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(3);
    const Rect& f = g_FrameRect;
    // A negative left edge means there is no frame. f refers to g_FrameRect itself, so the old
    // marks must go before SetFrameRect changes it.
    if (f.left >= 0) ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    SetFrameRect(left, top, right + 1, bottom + 1);
    int32_t savedCount = g_LayerCount;
    // RemoveSlot clears the slot at g_LayerCount - 1, so the count must reach past the read slots;
    // with a count of 10 it would clear slot 9. Both removals lower the count, and savedCount
    // restores it.
    g_LayerCount = kLayerSlots;
    TakeReadRecord(kObjectLayerSlot, kReadObjectSlot);
    TakeReadRecord(kBaseLayerSlot, kReadRasterSlot);
    for (int32_t slot : {kReadObjectSlot, kReadRasterSlot}) {
        LayerRecord& l = g_LayerTable[slot];
        // Objects still have the coordinates of the drawing they were saved from, while the boxes
        // count from the saved frame's corner and need just the place added. Both must be in image
        // coordinates before the merge compares bounds.
        if (l.kind == kLayerObjects) OffsetObjects(&l, left, top);
        l.bounds = Moved(l.bounds, left, top);
        l.objectBounds = Moved(l.objectBounds, left, top);
    }
    for (int32_t y = top; y <= bottom; ++y)
        SaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
    // With transparency off, read pixels in the transparent colour, which the raster merge skips,
    // leave zero here instead of the old drawing.
    if (!g_TransparencyOn)
        for (int32_t y = top; y <= bottom; ++y)
            std::memset(g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel, 0,
                        size_t(right - left + 1) * kBytesPerPixel);
    // The higher slot goes first: removing slot 10 earlier would shift the raster from slot 11
    // into it.
    MergeLoadedLayer(kReadRasterSlot, kBaseLayerSlot);
    MergeLoadedLayer(kReadObjectSlot, kObjectLayerSlot);
    g_LayerCount = savedCount;
    if (g_FloatShapePlane)
        ReplaceFrameRowsByShape(left, top, right, bottom);
    else
        MarkFrameBorder(left, top, right + 1, bottom + 1);
    RenderObjectsIntoLayer(left, top, right + 1, bottom + 1, kObjectLayerSlot);
    SetCursor(cursor);
}

int StartVectorPlacement(int withoutCommand) {
    int32_t w = LoadedPlacementWidth(), h = LoadedPlacementHeight();
    // One side is enough: 300 x 600 layers on an 800 x 600 drawing go straight to (0, 0, 299,
    // 599), and no tool starts.
    if (w >= g_ImageWidth || h >= g_ImageHeight) {
        PlaceReadLayers(0, 0, w - 1, h - 1);
        FreeLoadedLayers();
        RedrawViewInPlace();
        SendToMain(UM_SET_DOCUMENT_TITLE, 0, LPARAM(g_ReadFilePath.c_str()));
        return 0;
    }
    g_ToolProc = PlaceFloatingImageVectorProc;
    g_PlacingWithoutCommand = withoutCommand;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    return 1;
}

LRESULT PlaceFloatingImageVectorProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        Start();
        return 0;
    case WM_MOUSEMOVE:
        // Moves with the right button alone are ignored, as its press hid the band; with the left
        // button down too they are followed.
        if (g_ToolState != kPlacing || (wParam & (MK_LBUTTON | MK_RBUTTON)) == MK_RBUTTON) return 0;
        MoveToPoint(window, ImagePoint(window, lParam));
        return 0;
    case UM_TOOL_NEXT_POINT:
        NextDragPoint(window);
        return 0;
    case WM_LBUTTONDOWN:
        if (g_ToolState == kPlacing) Place(window, lParam);
        // Sent in any tool state, so a left click ends the command even when nothing was placed.
        SendToMain(UM_COMMAND_END, 0, 0);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_ToolState == kPlacing) HideFloatPlaceForPan(window);
        return 0;
    case WM_RBUTTONUP:
        if (g_ToolState == kPlacing) {
            Point p = ImagePoint(window, lParam);
            // Computed afresh from the pointer and just drawn, without MoveToPoint's erase and
            // restore, because the band is hidden at this moment.
            g_FloatPlaceRect = PlaceFloatingRectAtDragPoint(p.x, p.y, g_FloatDragPoint);
            DrawFloatPlaceBand(window);
        }
        return 0;
    case UM_COMMAND_END:
        End();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
