// Vector objects: the node, the five data records, the text object's glyph-path chain and
// the list operations of an object layer. Coordinates are image pixels as drawn; every later
// move is a world transform combined after the object's own.
#pragma once

#include "layer/layer_table.h"

#include <cstdint>

constexpr int32_t kObjectLine = 1;
constexpr int32_t kObjectRect = 2;
constexpr int32_t kObjectEllipse = 3;
constexpr int32_t kObjectCurve = 4;
constexpr int32_t kObjectText = 5;

constexpr int32_t kMaxLinePoints = 200;

struct ObjectTransform {
    float m11, m12, m21, m22, dx, dy;
};

struct VectorObject {
    int32_t type; // 0 only in the head sentinel
    int32_t made; // 1 once made; nothing reads it
    int32_t marked;
    int32_t savedMarked;
    void* data;
    ObjectTransform transform;
    VectorObject* prev;
    VectorObject* next;
};

// Every data record starts with four int32 and the colour word (a colour reference).
struct LineData {
    int32_t start[4];
    uint32_t colour;
    Point points[kMaxLinePoints];
    int32_t pointCount;
    int32_t filled;
    int32_t closed;
    Rect bounds;
    int32_t penWidth;
};

struct BoxData { // rectangles and ellipses
    Rect box;
    uint32_t colour;
    int32_t penWidth;
    int32_t solid;
};

struct CurveData {
    int32_t unused[4];
    uint32_t colour;
    int32_t penWidth;
    Point p0, p1, p2;
    int32_t stage;  // 1 straight p0-p1, 2 p2 being placed, 3 complete
    int32_t middle; // 1: p1 is the end point and p2 the control point
    Rect bounds;
};

constexpr int32_t kGlyphStart = 1;
constexpr int32_t kGlyphLine = 2;
constexpr int32_t kGlyphQuad = 3;
constexpr int32_t kGlyphClose = 4;
constexpr int32_t kGlyphEnd = 5; // colour in the low 4 bytes of x

struct GlyphNode {
    int32_t kind;
    double x, y, x2, y2, x3, y3;
    GlyphNode* next;
};

struct TextData {
    Rect box;
    uint32_t colour; // only while drawn into a test mask
    Rect origin;
    GlyphNode* chain;
    int32_t nodeCount;
    double minX, minY, maxX, maxY; // -1 in all four: none yet
};

// The stored forms, written field by field by the file code.
#pragma pack(push, 1)
struct VectorObjectFile {
    int32_t type, made, marked, savedMarked;
    uint32_t data;
    float transform[6];
    uint32_t prev, next;
};
struct LineDataFile {
    int32_t start[4];
    uint32_t colour;
    int32_t points[kMaxLinePoints][2];
    int32_t pointCount, filled, closed;
    int32_t bounds[4];
    int32_t penWidth;
    uint8_t zero[3208];
};
struct BoxDataFile {
    int32_t box[4];
    uint32_t colour;
    int32_t penWidth, solid;
    uint8_t zero[40];
};
struct CurveDataFile {
    int32_t unused[4];
    uint32_t colour;
    int32_t penWidth;
    int32_t p[3][2];
    int32_t stage, middle;
    int32_t bounds[4];
    uint8_t zero[56];
};
struct TextDataFile {
    int32_t box[4];
    uint32_t colour;
    int32_t unused;
    int32_t origin[4];
    uint32_t chain;
    int32_t nodeCount;
    double bounds[4];
    uint8_t zero[40];
};
struct GlyphNodeFile {
    int32_t kind, unused;
    double x, y, x2, y2, x3, y3;
    uint8_t zero[16];
    uint32_t next;
    uint8_t tail[4];
};
#pragma pack(pop)
static_assert(sizeof(VectorObjectFile) == 52);
static_assert(sizeof(LineDataFile) == 4860);
static_assert(sizeof(BoxDataFile) == 68);
static_assert(sizeof(CurveDataFile) == 128);
static_assert(sizeof(TextDataFile) == 120);
static_assert(sizeof(GlyphNodeFile) == 80);

// The shape tools' shared bookkeeping.
extern Rect g_SavedObjectBounds;
extern Rect g_LastObjectRefreshRect;
extern VectorObject* g_SelectedObject;
extern int32_t g_ShowObjectHandles;
// How many objects the last-N operations act on.
extern int32_t g_CopiedObjectCount;

void FreeGlyphChain(GlyphNode* chain);
// The in-memory size of a type's data record; 0 for a type that has none.
size_t ObjectDataSize(int32_t type);
void SetIdentityTransform(ObjectTransform* transform);
// The colour word at offset 16 of every data record.
uint32_t* ObjectColourWord(VectorObject* object);

void NewObjectList(LayerRecord* layer);
void InitObjectLayer(int32_t slot, const char* name);
// Appends an object of the type owning `data` (allocated by the caller through AllocOrWarn)
// and widens the layer's object bounds by `box`. Answers the new object.
VectorObject* AppendVectorObject(LayerRecord* layer, int32_t type, void* data, const Rect& box);
void RemoveLastObject(int32_t slot);
void DeleteVectorObject(VectorObject* object, LayerRecord* layer);
VectorObject* CloneObjectIntoLayer(const VectorObject* object, LayerRecord* layer);
void CopyTextObjectData(const TextData* source, TextData* target);
// Frees every object and the sentinel.
void FreeObjectList(LayerRecord* layer);

// The last-N operations; nothing calls them.
void CopyTouchingObjectsToSlot1(const Rect& rect, const LayerRecord* layer);
void DeleteLastCopiedObjects(LayerRecord* layer);
void RecolourLastCopiedObjects(LayerRecord* layer, uint32_t colour);
