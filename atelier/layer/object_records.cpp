/*
 * Converts vector objects between their in-memory form and fixed-size file records. Writing fills
 * a zeroed record from the node and another from the type's data, and sends them through a Writer
 * that counts bytes and remembers failure. Reading runs a bounded read, then range checks, then
 * the allocation, and touches the layer last, so a refused record leaves it as it was. The encode
 * and decode functions for lines, boxes and curves mirror one another field by field and must
 * change together.
 */
#include "layer/object_records.h"

#include "drawarea/image_buffers.h"
#include "shell/alloc.h"

#include <cmath>
#include <cstring>

namespace {

// A failed write clears ok for good and later puts write nothing, but blockSize keeps growing, so
// the count is meaningful only while ok is 1.
struct Writer {
    FILE* file;
    int64_t* blockSize;
    int ok = 1;
    void Put(const void* bytes, size_t count) {
        if (ok && std::fwrite(bytes, 1, count, file) != count) ok = 0;
        *blockSize += int64_t(count);
    }
};

void PutRect(int32_t out[4], const Rect& r) {
    out[0] = r.left, out[1] = r.top, out[2] = r.right, out[3] = r.bottom;
}

Rect GetRect(const int32_t in[4]) {
    return {in[0], in[1], in[2], in[3]};
}

void EncodeNode(const VectorObject* o, VectorObjectFile* f) {
    // Zeroing first gives pointer fields and any padding fixed bytes instead of leftover memory.
    std::memset(f, 0, sizeof *f);
    f->type = o->type;
    f->made = o->made;
    f->marked = o->marked;
    f->savedMarked = o->savedMarked;
    const ObjectTransform& t = o->transform;
    // ReadObjectRecord unpacks the six values by index in this same order.
    const float values[6] = {t.m11, t.m12, t.m21, t.m22, t.dx, t.dy};
    std::memcpy(f->transform, values, sizeof values);
}

void EncodeLine(const LineData* d, LineDataFile* f) {
    std::memset(f, 0, sizeof *f);
    std::memcpy(f->start, d->start, sizeof f->start);
    f->colour = d->colour;
    // The whole point table goes out whatever pointCount says, which keeps the record a fixed
    // size.
    for (int32_t i = 0; i < kMaxLinePoints; ++i)
        f->points[i][0] = d->points[i].x, f->points[i][1] = d->points[i].y;
    f->pointCount = d->pointCount;
    f->filled = d->filled;
    f->closed = d->closed;
    PutRect(f->bounds, d->bounds);
    f->penWidth = d->penWidth;
}

void EncodeBox(const BoxData* d, BoxDataFile* f) {
    std::memset(f, 0, sizeof *f);
    PutRect(f->box, d->box);
    f->colour = d->colour;
    f->penWidth = d->penWidth;
    f->solid = d->solid;
}

void EncodeCurve(const CurveData* d, CurveDataFile* f) {
    std::memset(f, 0, sizeof *f);
    // These bytes are carried both ways, so a curve that is read and written again keeps them.
    std::memcpy(f->unused, d->unused, sizeof f->unused);
    f->colour = d->colour;
    f->penWidth = d->penWidth;
    const Point points[3] = {d->p0, d->p1, d->p2};
    for (int i = 0; i < 3; ++i)
        f->p[i][0] = points[i].x, f->p[i][1] = points[i].y;
    f->stage = d->stage;
    f->middle = d->middle;
    PutRect(f->bounds, d->bounds);
}

// Counting the links, rather than relying on nodeCount, keeps the stored count equal to the nodes
// that follow it.
int32_t ChainLength(const GlyphNode* n) {
    int32_t count = 0;
    for (; n; n = n->next)
        ++count;
    return count;
}

// NaN and the infinities fail isfinite; 1000000 passes and 1000001 does not.
int InRange(double v) {
    return std::isfinite(v) && std::fabs(v) <= kMaxStoredCoordinate;
}

// No tool makes a pen wider than the largest drawing.
int PenInRange(int32_t pen) {
    return pen >= 0 && pen <= kMaxImageSide;
}

// The values are compared as doubles, so even the most negative int32 has a magnitude that can be
// represented.
int IntsInRange(const int32_t* v, int count) {
    for (int i = 0; i < count; ++i)
        if (!InRange(v[i])) return 0;
    return 1;
}

// The limit is tested before the read, so a refusal there consumes nothing; a short read also
// gives 0.
int ReadBounded(ByteSource* source, int64_t end, void* out, int64_t count) {
    if (source->Tell() + count > end) return 0;
    return source->Read(out, count) == count;
}

void* DecodeLine(const LineDataFile& f) {
    if (f.pointCount < 0 || f.pointCount > kMaxLinePoints) return nullptr;
    // Point slots beyond pointCount are tested too, because the entire table is copied below. The
    // checks precede the allocation, so a refusal has nothing to free.
    if (!IntsInRange(f.start, 4) || !IntsInRange(&f.points[0][0], 2 * kMaxLinePoints) ||
        !IntsInRange(f.bounds, 4) || !PenInRange(f.penWidth))
        return nullptr;
    auto* d = static_cast<LineData*>(AllocOrWarn(sizeof(LineData), 1));
    std::memcpy(d->start, f.start, sizeof d->start);
    d->colour = f.colour;
    for (int32_t i = 0; i < kMaxLinePoints; ++i)
        d->points[i] = {f.points[i][0], f.points[i][1]};
    d->pointCount = f.pointCount;
    d->filled = f.filled;
    d->closed = f.closed;
    d->bounds = GetRect(f.bounds);
    d->penWidth = f.penWidth;
    return d;
}

void* DecodeBox(const BoxDataFile& f) {
    if (!IntsInRange(f.box, 4) || !PenInRange(f.penWidth)) return nullptr;
    auto* d = static_cast<BoxData*>(AllocOrWarn(sizeof(BoxData), 1));
    d->box = GetRect(f.box);
    d->colour = f.colour;
    d->penWidth = f.penWidth;
    d->solid = f.solid;
    return d;
}

void* DecodeCurve(const CurveDataFile& f) {
    if (!IntsInRange(&f.p[0][0], 6) || !IntsInRange(f.bounds, 4) || !PenInRange(f.penWidth))
        return nullptr;
    auto* d = static_cast<CurveData*>(AllocOrWarn(sizeof(CurveData), 1));
    std::memcpy(d->unused, f.unused, sizeof d->unused);
    d->colour = f.colour;
    d->penWidth = f.penWidth;
    d->p0 = {f.p[0][0], f.p[0][1]};
    d->p1 = {f.p[1][0], f.p[1][1]};
    d->p2 = {f.p[2][0], f.p[2][1]};
    d->stage = f.stage;
    d->middle = f.middle;
    d->bounds = GetRect(f.bounds);
    return d;
}

GlyphNode* DecodeGlyph(const GlyphNodeFile& f) {
    if (f.kind < kGlyphStart || f.kind > kGlyphEnd) return nullptr;
    // The end-of-character node keeps its colour in x's bytes.
    int coordinatesFrom = f.kind == kGlyphEnd ? 1 : 0;
    // A colour's bits taken as a number could be huge or NaN, so for an end node the test starts
    // at y.
    const double values[6] = {f.x, f.y, f.x2, f.y2, f.x3, f.y3};
    for (int i = coordinatesFrom; i < 6; ++i)
        if (!InRange(values[i])) return nullptr;
    // next is not set here: the end of the chain relies on the new block having it null.
    auto* n = static_cast<GlyphNode*>(AllocOrWarn(sizeof(GlyphNode), 1));
    n->kind = f.kind;
    n->x = f.x, n->y = f.y, n->x2 = f.x2, n->y2 = f.y2, n->x3 = f.x3, n->y3 = f.y3;
    return n;
}

// The glyph-path chain of nodeCount nodes; 0 (and nothing kept) when one is refused.
int ReadTextPathChain(TextData* d, int32_t nodeCount, ByteSource* source, int64_t end) {
    // link is the place the next node belongs in, first d->chain and then the last node's next, so
    // the first node needs no special case. A count of 0 reads nothing and succeeds.
    GlyphNode** link = &d->chain;
    for (int32_t i = 0; i < nodeCount; ++i) {
        GlyphNodeFile f;
        GlyphNode* n = ReadBounded(source, end, &f, sizeof f) ? DecodeGlyph(f) : nullptr;
        if (!n) {
            // The nodes linked so far are freed here and chain is cleared, which leaves the caller
            // just the TextData block to free.
            FreeGlyphChain(d->chain);
            d->chain = nullptr;
            return 0;
        }
        *link = n;
        link = &n->next;
    }
    d->nodeCount = nodeCount;
    return 1;
}

// After the header the source stands at the first node, so end minus Tell() is the room left for
// nodes: 100 nodes need 8000 bytes. The product is taken in 64 bits so that a huge stored count
// cannot wrap round to a small one.
void* ReadText(ByteSource* source, int64_t end) {
    TextDataFile f;
    if (!ReadBounded(source, end, &f, sizeof f)) return nullptr;
    if (!IntsInRange(f.box, 4) || !IntsInRange(f.origin, 4)) return nullptr;
    for (double v : f.bounds)
        if (!std::isfinite(v) || std::fabs(v) > kMaxStoredCoordinate) return nullptr;
    // Every node takes 80 bytes: a count the block cannot hold is refused before any is read.
    if (f.nodeCount < 0 ||
        int64_t(f.nodeCount) * int64_t(sizeof(GlyphNodeFile)) > end - source->Tell())
        return nullptr;
    auto* d = static_cast<TextData*>(AllocOrWarn(sizeof(TextData), 1));
    d->box = GetRect(f.box);
    d->colour = f.colour;
    d->origin = GetRect(f.origin);
    d->minX = f.bounds[0], d->minY = f.bounds[1], d->maxX = f.bounds[2], d->maxY = f.bounds[3];
    if (ReadTextPathChain(d, f.nodeCount, source, end)) return d;
    FreeBlock(d);
    return nullptr;
}

template <typename Stored>
void* ReadData(ByteSource* source, int64_t end, void* (*decode)(const Stored&)) {
    // The record's size comes from Stored, and decode sees a record only once it has been read
    // whole.
    Stored f;
    return ReadBounded(source, end, &f, sizeof f) ? decode(f) : nullptr;
}

// Rectangles and ellipses share one record layout; the type in the node is what tells them apart.
void* ReadObjectData(int32_t type, ByteSource* source, int64_t end) {
    switch (type) {
    case kObjectLine:
        return ReadData<LineDataFile>(source, end, DecodeLine);
    case kObjectRect:
    case kObjectEllipse:
        return ReadData<BoxDataFile>(source, end, DecodeBox);
    case kObjectCurve:
        return ReadData<CurveDataFile>(source, end, DecodeCurve);
    case kObjectText:
        return ReadText(source, end);
    }
    return nullptr;
}

// The limit holds for the scale and turn entries as well as for the offsets.
int TransformInRange(const float t[6]) {
    for (int i = 0; i < 6; ++i)
        if (!InRange(t[i])) return 0;
    return 1;
}

} // namespace

int WriteTextObjectData(const TextData* text, FILE* file, int64_t* blockSize) {
    TextDataFile f;
    std::memset(&f, 0, sizeof f);
    PutRect(f.box, text->box);
    f.colour = text->colour;
    PutRect(f.origin, text->origin);
    f.nodeCount = ChainLength(text->chain);
    const double bounds[4] = {text->minX, text->minY, text->maxX, text->maxY};
    std::memcpy(f.bounds, bounds, sizeof bounds);
    Writer w{file, blockSize};
    w.Put(&f, sizeof f);
    for (const GlyphNode* n = text->chain; n; n = n->next) {
        GlyphNodeFile g;
        std::memset(&g, 0, sizeof g);
        g.kind = n->kind;
        g.x = n->x, g.y = n->y, g.x2 = n->x2, g.y2 = n->y2, g.x3 = n->x3, g.y3 = n->y3;
        w.Put(&g, sizeof g);
    }
    return w.ok;
}

int WriteObjectRecord(FILE* file, const VectorObject* object, int64_t* blockSize) {
    Writer w{file, blockSize};
    VectorObjectFile node;
    EncodeNode(object, &node);
    w.Put(&node, sizeof node);
    switch (object->type) {
    case kObjectLine: {
        LineDataFile line;
        EncodeLine(static_cast<const LineData*>(object->data), &line);
        w.Put(&line, sizeof line);
        break;
    }
    case kObjectRect:
    case kObjectEllipse: {
        BoxDataFile box;
        EncodeBox(static_cast<const BoxData*>(object->data), &box);
        w.Put(&box, sizeof box);
        break;
    }
    case kObjectCurve: {
        CurveDataFile curve;
        EncodeCurve(static_cast<const CurveData*>(object->data), &curve);
        w.Put(&curve, sizeof curve);
        break;
    }
    case kObjectText:
        // The text part runs its own Writer on the same blockSize and does not see a failure of
        // the node, so success needs both results.
        return WriteTextObjectData(static_cast<const TextData*>(object->data), file, blockSize) &&
               w.ok;
    }
    return w.ok;
}

// A refusal leaves the source where reading stopped, possibly past the node, although the layer is
// unchanged. Of the stored node, type and transform are used; made, marked and savedMarked are not
// applied here.
int ReadObjectRecord(LayerRecord* layer, ByteSource* source, int64_t end) {
    VectorObjectFile node;
    if (!ReadBounded(source, end, &node, sizeof node)) return 0;
    // The range test relies on kObjectLine being the lowest type value and kObjectText the
    // highest.
    if (node.type < kObjectLine || node.type > kObjectText || !TransformInRange(node.transform))
        return 0;
    // The data is complete before the append, so the layer never holds an object with a missing or
    // half-read record.
    void* data = ReadObjectData(node.type, source, end);
    if (!data) return 0;
    // The box is the layer's business when it is placed; a read object widens nothing yet.
    VectorObject* o = AppendVectorObject(layer, node.type, data, layer->objectBounds);
    const float* t = node.transform;
    o->transform = {t[0], t[1], t[2], t[3], t[4], t[5]};
    return 1;
}
