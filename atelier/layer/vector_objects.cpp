/*
 * Keeps each object layer's objects in a doubly linked list and manages the memory behind them.
 * The list starts with a sentinel node, so head and tail are set even when it is empty, and
 * linking or unlinking needs no special case for the first object. A node owns its data record,
 * and a text record owns a chain of glyph nodes. NewObjectList must run before objects are
 * appended, and again after FreeObjectList.
 */
#include "layer/vector_objects.h"

#include "shell/alloc.h"

#include <algorithm>
#include <cstring>

Rect g_SavedObjectBounds = {0, 0, 0, 0};
Rect g_LastObjectRefreshRect = {0, 0, 0, 0};
VectorObject* g_SelectedObject = nullptr;
int32_t g_ShowObjectHandles = 0;
int32_t g_CopiedObjectCount = 0;

namespace {

VectorObject* NewNode() {
    return static_cast<VectorObject*>(AllocOrWarn(sizeof(VectorObject), 1));
}

void LinkAfterTail(LayerRecord* layer, VectorObject* node) {
    node->prev = layer->tail;
    node->next = nullptr;
    layer->tail->next = node;
    layer->tail = node;
    ++layer->objectCount;
}

// link addresses the pointer to fill next, first the result and then each copy's next, so the
// order is kept and an empty chain gives null.
GlyphNode* CopyChain(const GlyphNode* source) {
    GlyphNode* first = nullptr;
    GlyphNode** link = &first;
    for (const GlyphNode* n = source; n; n = n->next) {
        auto* copy = static_cast<GlyphNode*>(AllocOrWarn(sizeof(GlyphNode), 0));
        *copy = *n;
        copy->next = nullptr;
        *link = copy;
        link = &copy->next;
    }
    return first;
}

void FreeObject(VectorObject* object) {
    // The chain must go first, because the pointer to it lives in the data record.
    if (object->type == kObjectText && object->data)
        FreeGlyphChain(static_cast<TextData*>(object->data)->chain);
    FreeBlock(object->data);
    FreeBlock(object);
}

// The object that many steps back from the tail; null past the sentinel.
VectorObject* LastNth(const LayerRecord* layer, int32_t n) {
    // n counts from 1 at the tail. With three objects, 3 gives the first one and 4 reaches the
    // sentinel, so null.
    VectorObject* o = layer->tail;
    for (int32_t i = 1; i < n && o && o != layer->head; ++i)
        o = o->prev;
    return o == layer->head ? nullptr : o;
}

} // namespace

void FreeGlyphChain(GlyphNode* chain) {
    while (chain) {
        GlyphNode* next = chain->next;
        FreeBlock(chain);
        chain = next;
    }
}

size_t ObjectDataSize(int32_t type) {
    switch (type) {
    case kObjectLine:
        return sizeof(LineData);
    case kObjectRect:
    case kObjectEllipse:
        return sizeof(BoxData);
    case kObjectCurve:
        return sizeof(CurveData);
    case kObjectText:
        return sizeof(TextData);
    }
    return 0;
}

void SetIdentityTransform(ObjectTransform* transform) {
    *transform = {1, 0, 0, 1, 0, 0};
}

uint32_t* ObjectColourWord(VectorObject* object) {
    // Every data record keeps its colour after four int32.
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(object->data) + 16);
}

// Does not free a list the layer already has; call FreeObjectList first in that case.
void NewObjectList(LayerRecord* layer) {
    layer->head = NewNode();
    layer->tail = layer->head;
}

void InitObjectLayer(int32_t slot, const char* name) {
    LayerRecord& l = g_LayerTable[slot];
    l.kind = kLayerObjects;
    std::memset(l.name, 0, sizeof l.name);
    std::strncpy(l.name, name, sizeof l.name - 1);
    l.index = slot;
    l.shown = 1;
    l.info = nullptr;
    l.bits = nullptr;
    l.objectCount = 0;
    l.bounds = {0, 0, g_ImageWidth, g_ImageHeight};
    // Inverted on purpose, so that the first append yields exactly its box: in a 640 x 480 image,
    // min(640, 10) is 10 and max(-1, 30) is 30.
    l.objectBounds = {g_ImageWidth, g_ImageHeight, -1, -1};
    NewObjectList(&l);
}

VectorObject* AppendVectorObject(LayerRecord* layer, int32_t type, void* data, const Rect& box) {
    VectorObject* node = NewNode();
    SetIdentityTransform(&node->transform);
    node->type = type;
    node->made = 1;
    node->data = data;
    LinkAfterTail(layer, node);
    // The bounds just widen; removing an object does not shrink them.
    Rect& b = layer->objectBounds;
    b = {std::min(b.left, box.left), std::min(b.top, box.top), std::max(b.right, box.right),
         std::max(b.bottom, box.bottom)};
    return node;
}

void RemoveLastObject(int32_t slot) {
    LayerRecord& l = g_LayerTable[slot];
    VectorObject* last = l.tail;
    if (!last || last == l.head) return;
    l.tail = last->prev;
    l.tail->next = nullptr;
    FreeBlock(last->data);
    FreeBlock(last);
    --l.objectCount;
}

void DeleteVectorObject(VectorObject* object, LayerRecord* layer) {
    // Also turns away the sentinel, whose type is 0, so prev can be used below without a check.
    // The layer must be the one that holds the object, as its tail and count are adjusted.
    if (object->type < kObjectLine || object->type > kObjectText) return;
    object->prev->next = object->next;
    if (object->next) object->next->prev = object->prev;
    if (layer->tail == object) layer->tail = object->prev;
    // The selection must not keep pointing at a freed node.
    if (g_SelectedObject == object) g_SelectedObject = nullptr;
    FreeObject(object);
    --layer->objectCount;
}

VectorObject* CloneObjectIntoLayer(const VectorObject* object, LayerRecord* layer) {
    VectorObject* copy = NewNode();
    *copy = *object;
    // The node copy still shares the original's data pointer, so it gets a record of its own;
    // otherwise both nodes would free the same block.
    size_t size = ObjectDataSize(object->type);
    copy->data = size ? AllocOrWarn(size, 0) : nullptr;
    if (size) std::memcpy(copy->data, object->data, size);
    if (object->type == kObjectText)
        CopyTextObjectData(static_cast<const TextData*>(object->data),
                           static_cast<TextData*>(copy->data));
    LinkAfterTail(layer, copy);
    return copy;
}

// Overwrites target's chain pointer without freeing it, so target must not own a chain yet.
void CopyTextObjectData(const TextData* source, TextData* target) {
    *target = *source;
    target->chain = CopyChain(source->chain);
}

void FreeObjectList(LayerRecord* layer) {
    if (!layer->head) return;
    VectorObject* o = layer->head->next;
    while (o) {
        // Read before the node is freed, as it cannot be read afterwards.
        VectorObject* next = o->next;
        FreeObject(o);
        o = next;
    }
    FreeBlock(layer->head);
    layer->head = layer->tail = nullptr;
    layer->objectCount = 0;
}

void DeleteLastCopiedObjects(LayerRecord* layer) {
    for (int32_t i = 0; i < g_CopiedObjectCount; ++i) {
        if (layer->tail == layer->head) break;
        // Each deletion moves the tail back by one, so the next round takes the object before it.
        DeleteVectorObject(layer->tail, layer);
    }
}

void RecolourLastCopiedObjects(LayerRecord* layer, uint32_t colour) {
    for (int32_t i = 1; i <= g_CopiedObjectCount; ++i) {
        VectorObject* o = LastNth(layer, i);
        // The list is shorter than the count; the objects it has are recoloured by now.
        if (!o) break;
        *ObjectColourWord(o) = colour;
    }
}
