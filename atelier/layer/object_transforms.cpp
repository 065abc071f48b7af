/*
 * Carries out clearing, copying, moving, repeating, resizing and rotating on the objects of a
 * layer slot. The object operations, apart from clearing a whole slot, first collect an array of
 * objects by whether they touch a rectangle, then delete those or clone them with one more
 * transform applied. Collecting before changing matters, because cloning and deleting alter the
 * very list that is walked. Point data is not rewritten here: placement lives in each clone's
 * transform. Source rectangles exclude their right and bottom edges, while the targets of repeats
 * and resizes include them.
 */
#include "layer/object_transforms.h"

#include "frame/frame_state.h"
#include "layer/vector_render.h"
#include "repeat/repeat_tool.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/program_texts.h"

#include <cstdlib>

namespace {

// An identity matrix with an offset, so objects keep their size and direction.
constexpr ObjectTransform Move(int32_t dx, int32_t dy) {
    return {1, 0, 0, 1, float(dx), float(dy)};
}

// The objects must come from an array collected beforehand, since deletion unlinks them from the
// layer's list.
void DeleteObjects(VectorObject** objects, int32_t count, LayerRecord* layer) {
    for (int32_t i = 0; i < count; ++i)
        DeleteVectorObject(objects[i], layer);
}

// With touching 0 this deletes the objects that do not touch the frame.
void DeleteCollected(const Rect& frame, int32_t slot, int touching) {
    LayerRecord* layer = &g_LayerTable[slot];
    int32_t count = 0;
    VectorObject** objects = CollectObjects(frame, layer, touching, &count);
    DeleteObjects(objects, count, layer);
    FreeBlock(objects);
}

// Every touching object gets one clone per offset; the clones are made after the objects were
// collected, so none is cloned again.
void CloneTouchingAtOffsets(const Rect& source, const Point* offsets, int32_t offsetCount,
                            int32_t slot) {
    LayerRecord* layer = &g_LayerTable[slot];
    int32_t count = 0;
    VectorObject** objects = CollectObjects(source, layer, 1, &count);
    for (int32_t i = 0; i < count; ++i)
        for (int32_t k = 0; k < offsetCount; ++k)
            CloneWithTransform(objects[i], layer, Move(offsets[k].x, offsets[k].y));
    FreeBlock(objects);
}

void CloneTouching(const Rect& source, const ObjectTransform& after, int move, int32_t slot) {
    LayerRecord* layer = &g_LayerTable[slot];
    int32_t count = 0;
    VectorObject** objects = CollectObjects(source, layer, 1, &count);
    for (int32_t i = 0; i < count; ++i)
        CloneWithTransform(objects[i], layer, after);
    // The originals go last, because the clones and their transforms are made from them.
    if (move) DeleteObjects(objects, count, layer);
    FreeBlock(objects);
}

// A mirrored x becomes s.left + t.right - x. With a source from 10 to 20 and a target from 50 to
// 60, x 10 lands on 60 and x 20 on 50; unmirrored, 10 lands on 50. Upside down does the same to y
// with top and bottom.
ObjectTransform TurnedPlacement(const Rect& s, const Rect& t, int mirrored, int upsideDown) {
    ObjectTransform m = Move(t.left - s.left, t.top - s.top);
    if (mirrored) m.m11 = -1, m.dx = float(s.left + t.right);
    if (upsideDown) m.m22 = -1, m.dy = float(s.top + t.bottom);
    return m;
}

// The tile offsets a repeat reaches, growing the array as it goes.
struct OffsetList {
    Point* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

void AddOffset(OffsetList* list, int32_t dx, int32_t dy) {
    // Offset 0, 0 is the source tile itself; a clone there would double its objects in place.
    if (dx == 0 && dy == 0) return;
    if (list->count == list->capacity) {
        // Capacity runs 64, 128, 256 and so on, and the old items are copied before their block is
        // freed.
        int32_t grown = list->capacity ? list->capacity * 2 : 64;
        auto* items = static_cast<Point*>(AllocOrWarn(size_t(grown) * sizeof(Point), 0));
        for (int32_t i = 0; i < list->count; ++i)
            items[i] = list->items[i];
        FreeBlock(list->items);
        list->items = items;
        list->capacity = grown;
    }
    list->items[list->count++] = {dx, dy};
}

// This uses up the list: the items are freed here and the pointer is left as it was, so the list
// must not be used again.
void CloneAtOffsetList(const Rect& source, OffsetList* list, int32_t slot) {
    CloneTouchingAtOffsets(source, list->items, list->count, slot);
    FreeBlock(list->items);
}

// Chooses the direction in which tiles are laid, towards the middle of the target. With size 10
// and edge 100, a middle of 40 gives -10 and a middle of 100 gives 10.
int32_t Step(int32_t size, int32_t middle, int32_t edge) {
    return middle < edge ? -size : size;
}

// The offset of line j of a drop or shift within one tile size.
int32_t StaggerOffset(int32_t j, int32_t amount, int32_t size, int32_t lineStep,
                      int32_t acrossStep) {
    int32_t u = int32_t(std::llabs(int64_t(j) * amount) % size);
    if (amount < 0) u = size - u;
    if (lineStep < 0) u = size - u;
    // When tiles run forwards the first one starts a tile back, so the gap before the staggered
    // line is covered: the 2 above becomes -8. The result lies between -size and size.
    if (acrossStep > 0) u -= size;
    return u;
}

// As last is inclusive and tile ends are exclusive, the tests compare with last + 1: a tile from
// 90 to 100 fits a span of 0 to 99.
struct Span {
    int32_t first, last; // inclusive target span
};

// Does [low, high) continue in the direction of step before leaving span?
int Continues(int32_t low, int32_t high, int32_t step, const Span& span) {
    // Just the edge facing the direction of travel is tested, so a staggered first tile that
    // sticks out behind does not end the line. Inside then drops such a tile.
    return step > 0 ? high <= span.last + 1 : low >= span.first;
}

int Inside(int32_t low, int32_t high, const Span& span) {
    return low >= span.first && high <= span.last + 1;
}

} // namespace

VectorObject** CollectObjects(const Rect& rect, const LayerRecord* layer, int touching,
                              int32_t* count) {
    *count = 0;
    // The list starts with a head node that is not an object, so a layer with nothing after it is
    // empty. The result is then null with a count of 0, and callers' loops do not run.
    if (!layer->head || !layer->head->next || layer->objectCount < 1) return nullptr;
    // The array has room for objectCount pointers, which is why the walk below also stops at that
    // number. The caller frees the array; the objects still belong to the layer.
    auto* objects = static_cast<VectorObject**>(
        AllocOrWarn(size_t(layer->objectCount) * sizeof(VectorObject*), 0));
    ObjectMask mask{};
    int masked = CreateObjectMaskBitmap(rect.left, rect.top, rect.right, rect.bottom, &mask);
    for (VectorObject* o = layer->head->next; o && *count < layer->objectCount; o = o->next) {
        // If no mask could be made, objects count as not touching: touching 1 then collects none
        // and touching 0 collects them all.
        int touches = masked && ObjectTouchesRect(o, &mask);
        if (touches == (touching != 0)) objects[(*count)++] = o;
    }
    if (masked) DeleteMaskBitmap(&mask);
    return objects;
}

// The result applies a first and b second, with points as row vectors: x' = x * m11 + y * m21 +
// dx. Order matters: a move by 5 followed by doubling gives dx 10, while doubling followed by the
// move gives dx 5.
ObjectTransform ComposeTransforms(const ObjectTransform& a, const ObjectTransform& b) {
    return {a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
            a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
            a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

// The new transform is built from the original's, so `after` acts in drawing coordinates, on top
// of whatever placement the object already had.
VectorObject* CloneWithTransform(const VectorObject* object, LayerRecord* layer,
                                 const ObjectTransform& after) {
    VectorObject* clone = CloneObjectIntoLayer(object, layer);
    clone->transform = ComposeTransforms(object->transform, after);
    return clone;
}

void ClearObjectsInsideFrame(const Rect& frame, int32_t slot) {
    DeleteCollected(frame, slot, 1);
}

void ClearObjectsOutsideFrame(const Rect& frame, int32_t slot) {
    DeleteCollected(frame, slot, 0);
}

// The rectangle is ignored; it keeps the signature the same as that of the other two clears.
void ClearAllObjects(const Rect&, int32_t slot) {
    LayerRecord* layer = &g_LayerTable[slot];
    if (!layer->head) return;
    // Works backwards from the tail and leaves the head node in place. The loop ends because
    // deleting the tail moves layer->tail back towards the head.
    while (layer->tail && layer->tail != layer->head)
        DeleteVectorObject(layer->tail, layer);
}

void PutDownCopyObjects(const Rect& source, const Rect& target, int32_t slot) {
    CloneTouching(source, TurnedPlacement(source, target, 0, 0), 0, slot);
}
void PutDownCopyObjectsMirrored(const Rect& source, const Rect& target, int32_t slot) {
    CloneTouching(source, TurnedPlacement(source, target, 1, 0), 0, slot);
}
void PutDownCopyObjectsUpsideDown(const Rect& source, const Rect& target, int32_t slot) {
    CloneTouching(source, TurnedPlacement(source, target, 0, 1), 0, slot);
}
void PutDownCopyObjectsUpsideDownMirrored(const Rect& source, const Rect& target, int32_t slot) {
    CloneTouching(source, TurnedPlacement(source, target, 1, 1), 0, slot);
}
void PutDownMoveObjects(const Rect& source, const Rect& target, int32_t slot) {
    CloneTouching(source, TurnedPlacement(source, target, 0, 0), 1, slot);
}
void PutDownMoveObjectsMirrored(const Rect& source, const Rect& target, int32_t slot) {
    CloneTouching(source, TurnedPlacement(source, target, 1, 0), 1, slot);
}
void PutDownMoveObjectsUpsideDown(const Rect& source, const Rect& target, int32_t slot) {
    CloneTouching(source, TurnedPlacement(source, target, 0, 1), 1, slot);
}
void PutDownMoveObjectsUpsideDownMirrored(const Rect& source, const Rect& target, int32_t slot) {
    CloneTouching(source, TurnedPlacement(source, target, 1, 1), 1, slot);
}

void PutDownObjects(const Rect& source, const Rect& target, int move, int mirrored, int upsideDown,
                    int32_t slot) {
    using PutDownTwin = void (*)(const Rect&, const Rect&, int32_t);
    // Rows are copy and move; columns count mirrored as 1 and upside down as 2, so a move with
    // both is kTwins[1][3]. The order of the entries must match that sum.
    static constexpr PutDownTwin kTwins[2][4] = {
        {PutDownCopyObjects, PutDownCopyObjectsMirrored, PutDownCopyObjectsUpsideDown,
         PutDownCopyObjectsUpsideDownMirrored},
        {PutDownMoveObjects, PutDownMoveObjectsMirrored, PutDownMoveObjectsUpsideDown,
         PutDownMoveObjectsUpsideDownMirrored}};
    kTwins[move ? 1 : 0][(mirrored ? 1 : 0) + (upsideDown ? 2 : 0)](source, target, slot);
}

// Lays whole tiles from the source in one direction per axis, and stops at the first that leaves
// the target. With a source from 10 to 20 and a target from 0 to 49, the middle 25 gives step 10
// and the column offsets 10, 20 and 30; the next tile would end at 60, past 50. Diagonal keeps
// only tiles whose row and column numbers are equal.
void CommitRepeatObjects(const Rect& s, const Rect& t, int diagonal, int32_t slot) {
    int32_t w = s.right - s.left, h = s.bottom - s.top;
    if (w < 1 || h < 1) return;
    int32_t colStep = Step(w, (t.right + t.left + 1) / 2, s.left);
    int32_t rowStep = Step(h, (t.bottom + t.top + 1) / 2, s.bottom);
    OffsetList list;
    for (int32_t j = 0;; ++j) {
        int32_t bottom = s.bottom + j * rowStep, top = bottom - h;
        if (top < t.top || bottom > t.bottom + 1) break;
        for (int32_t k = 0;; ++k) {
            int32_t left = s.left + k * colStep, right = s.right + k * colStep;
            if (left < t.left || right > t.right + 1) break;
            if (!diagonal || j == k) AddOffset(&list, k * colStep, j * rowStep);
        }
    }
    CloneAtOffsetList(s, &list, slot);
}

// Walks column by column, each column displaced vertically by its stagger. With a source from 0 to
// 10, a target from 0 to 29 and drop 5, column 1 starts at u = -5: the tile at -5 is dropped,
// those at 5 and 15 are kept, and the one at 25 would end past 30 and stops the column.
void CommitRepeatObjectsDrop(const Rect& s, const Rect& t, int32_t drop, int32_t slot) {
    int32_t w = s.right - s.left, h = s.bottom - s.top;
    if (w < 1 || h < 1) return;
    int32_t colStep = Step(w, (t.right + 1 + t.left) / 2, s.left);
    int32_t rowStep = Step(h, (t.bottom + 1 + t.top) / 2, s.bottom);
    const Span across = {t.left, t.right}, down = {t.top, t.bottom};
    OffsetList list;
    for (int32_t j = 0;; ++j) {
        int32_t right = s.right + j * colStep, left = right - w;
        if (!Continues(left, right, colStep, across)) break;
        int32_t u = StaggerOffset(j, drop, h, colStep, rowStep);
        for (int32_t k = 0;; ++k) {
            int32_t bottom = s.bottom + u + k * rowStep, top = bottom - h;
            if (!Continues(top, bottom, rowStep, down)) break;
            if (Inside(left, right, across) && Inside(top, bottom, down))
                AddOffset(&list, j * colStep, u + k * rowStep);
        }
    }
    CloneAtOffsetList(s, &list, slot);
}

// The drop with rows and columns exchanged, on the same inclusive bounds, so that every tile
// the raster shift repeat fills gets its clones.
void CommitRepeatObjectsShift(const Rect& s, const Rect& t, int32_t shift, int32_t slot) {
    int32_t w = s.right - s.left, h = s.bottom - s.top;
    if (w < 1 || h < 1) return;
    int32_t rowStep = Step(h, (t.bottom + 1 + t.top) / 2, s.bottom);
    int32_t colStep = Step(w, (t.right + 1 + t.left) / 2, s.left);
    const Span across = {t.left, t.right}, down = {t.top, t.bottom};
    OffsetList list;
    for (int32_t j = 0;; ++j) {
        int32_t bottom = s.bottom + j * rowStep, top = bottom - h;
        if (!Continues(top, bottom, rowStep, down)) break;
        // Here rows are the staggered lines, so the shift wraps within the tile width and v is
        // added to the horizontal offset.
        int32_t v = StaggerOffset(j, shift, w, rowStep, colStep);
        for (int32_t k = 0;; ++k) {
            int32_t right = s.right + v + k * colStep, left = right - w;
            if (!Continues(left, right, colStep, across)) break;
            if (Inside(left, right, across) && Inside(top, bottom, down))
                AddOffset(&list, v + k * colStep, j * rowStep);
        }
    }
    CloneAtOffsetList(s, &list, slot);
}

void ResizeObjects(const Rect& s, const Rect& t, int32_t slot) {
    // A one-pixel source has no span to scale: its objects only move with the frame.
    float sx = 1, sy = 1, ox = 0, oy = 0;
    if (s.right - s.left > 1) {
        // The source's last pixel is right - 1 while the target's is right, hence the - 1 in one
        // span alone. A source from 0 to 11 and a target from 0 to 20 give 20 / 10 = 2, so pixel
        // 10 lands on 20. The offset then puts s.left on t.left.
        sx = float(t.right - t.left) / float(s.right - s.left - 1);
        ox = float(t.left) - sx * float(s.left);
    }
    if (s.bottom - s.top > 1) {
        sy = float(t.bottom - t.top) / float(s.bottom - s.top - 1);
        oy = float(t.top) - sy * float(s.top);
    }
    CloneTouching(s, {sx, 0, 0, sy, ox, oy}, 0, slot);
}

// Turns about c and places c on p. With sin 1, cos 0, c (10, 20) and p (50, 60) the offsets are 70
// and 50, so c maps to (-20 + 70, 10 + 50) = (50, 60). The originals stay, as the clones are added
// beside them.
void RotateObjects(const Rect& s, double sin, double cos, Point c, Point p, int32_t slot) {
    ObjectTransform m = {float(cos),
                         float(sin),
                         float(-sin),
                         float(cos),
                         float(sin * c.y - cos * c.x + p.x),
                         float(p.y - (sin * c.x + cos * c.y))};
    CloneTouching(s, m, 0, slot);
}

// The source is the current frame. Mode 2 selects the drop and other modes the shift; both take
// their amount from g_DropShiftValue.
void RepeatObjectsForCommit(const Rect& target, int dropOrShift) {
    if (!dropOrShift)
        CommitRepeatObjects(g_FrameRect, target, 0, kObjectLayerSlot);
    else if (g_RepeatDropShiftMode == 2)
        CommitRepeatObjectsDrop(g_FrameRect, target, g_DropShiftValue, kObjectLayerSlot);
    else
        CommitRepeatObjectsShift(g_FrameRect, target, g_DropShiftValue, kObjectLayerSlot);
}

// Returns 1 without asking when no object is in the rectangle; otherwise only the answer No gives
// 0.
int ConfirmVectorOperation(const Rect& rect, const LayerRecord* layer) {
    if (!AnyObjectInRect(rect, layer)) return 1;
    return ShowUiTextMessage(g_hMainWindow, MB_YESNO | MB_ICONWARNING, kOwnTextVectorIncluded,
                             "") != IDNO;
}
