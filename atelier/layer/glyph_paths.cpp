/*
 * Turns a typed character's font outline into a linked run of nodes in image coordinates and keeps
 * a text object's chain and bounds in step with such runs. BuildGlyphPaths makes a detached run
 * and its glyph box, and AppendCharacterPaths hangs both on the text. RemoveCharacterPaths finds a
 * run again only by counting end nodes, so the chain must hold one run per character, in the order
 * of the character table.
 */
#include "layer/glyph_paths.h"

#include "layer/vector_tool_common.h"
#include "shell/alloc.h"
#include "tools/text_tool.h"

#include "platform/draw.h"
#include "platform/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// State carried between the outline callbacks. `link` is the address of the pointer that takes the
// next node, at first the builder's own `first`, so a builder must not be copied once made.
struct ChainBuilder {
    GlyphNode* first = nullptr;
    GlyphNode** link = &first;
    double caretX = 0, caretY = 0;
    double lastX = 0, lastY = 0;
    double startX = 0, startY = 0;
    int failed = 0;
};

GlyphNode* AddNode(ChainBuilder* b, int32_t kind) {
    auto* n = static_cast<GlyphNode*>(AllocOrWarn(sizeof(GlyphNode), 1));
    if (!n) {
        b->failed = 1;
        return nullptr;
    }
    n->kind = kind;
    *b->link = n;
    b->link = &n->next;
    return n;
}

// The glyph's baseline lies on the caret's row; y grows downwards in the image.
double ImageX(const ChainBuilder* b, double x) {
    return b->caretX + x + 0.5;
}
double ImageY(const ChainBuilder* b, double y) {
    return b->caretY - y - 0.5;
}

// Every segment moves the last point, even when its node could not be allocated. A quad node needs
// that point because the outline gives only its control and end points; a close returns it to the
// contour's start.
void TakeSegment(void* context, const OutlineSegment& s) {
    auto* b = static_cast<ChainBuilder*>(context);
    double x = ImageX(b, s.x), y = ImageY(b, s.y);
    if (s.kind == kOutlineMoveTo) {
        if (GlyphNode* n = AddNode(b, kGlyphStart)) n->x = x, n->y = y;
        b->startX = x, b->startY = y;
    } else if (s.kind == kOutlineLineTo) {
        if (GlyphNode* n = AddNode(b, kGlyphLine)) n->x = x, n->y = y;
    } else if (s.kind == kOutlineQuadTo) {
        if (GlyphNode* n = AddNode(b, kGlyphQuad)) {
            n->x = b->lastX, n->y = b->lastY;
            n->x2 = ImageX(b, s.cx), n->y2 = ImageY(b, s.cy);
            n->x3 = x, n->y3 = y;
        }
    } else if (s.kind == kOutlineClose) {
        if (GlyphNode* n = AddNode(b, kGlyphClose)) n->x = b->startX, n->y = b->startY;
        x = b->startX, y = b->startY;
    }
    b->lastX = x, b->lastY = y;
}

// The text's exact bounds and, from them, its integer box.
void SetTextBounds(TextData* t, double minX, double minY, double maxX, double maxY) {
    t->minX = minX, t->minY = minY, t->maxX = maxX, t->maxY = maxY;
    // The exact right and bottom edges lie one past the glyph, hence the - 1. With minX 102.5 and
    // maxX 113.5 the box runs from 102 to 112.
    t->box = {int32_t(minX), int32_t(minY), int32_t(maxX - 1), int32_t(maxY - 1)};
}

void ClearTextBounds(TextData* t) {
    t->minX = t->minY = t->maxX = t->maxY = -1.0;
    t->box = {t->origin.left, t->origin.top, t->origin.left, t->origin.top};
}

// Four times -1.0 marks bounds that hold nothing yet; the first box then replaces them, since a
// minimum taken with -1 would stick there.
void WidenTextBounds(TextData* t, const double box[4]) {
    if (t->minX == -1.0 && t->minY == -1.0 && t->maxX == -1.0 && t->maxY == -1.0)
        return SetTextBounds(t, box[0], box[1], box[2], box[3]);
    SetTextBounds(t, std::min(t->minX, box[0]), std::min(t->minY, box[1]),
                  std::max(t->maxX, box[2]), std::max(t->maxY, box[3]));
}

} // namespace

void AppendTextObject(int32_t x, int32_t y, int32_t x2, int32_t y2) {
    LayerRecord* layer = ActiveObjectLayer();
    auto* d = static_cast<TextData*>(AllocOrWarn(sizeof(TextData), 1));
    if (!d) return;
    d->origin = {x, y, x + 1, y + 1};
    ClearTextBounds(d);
    AppendVectorObject(layer, kObjectText, d, GrowRect(BoxOfPoints({x, y}, {x2, y2}), 1));
}

// On a null return neither `nextX` nor `box` has been written. Otherwise the caller owns the chain
// until it is appended.
GlyphNode* BuildGlyphPaths(const char* character, const LogFont& font, int32_t x, int32_t y,
                           uint32_t colour, int32_t* nextX, double box[4]) {
    FontHandle handle = CreateTextFont(font);
    if (!handle) return nullptr;
    ChainBuilder b;
    b.caretX = x, b.caretY = y;
    GlyphOutlineMetrics m;
    int outlined = GetGlyphOutline(handle, character, &m, TakeSegment, &b);
    DeleteObject(handle);
    if (outlined && !b.failed) {
        // The colour's four bytes are copied raw into the start of x, so a reader must copy them
        // out again and not take x as a number. If this node fails, the check below drops the
        // whole chain.
        if (GlyphNode* end = AddNode(&b, kGlyphEnd)) std::memcpy(&end->x, &colour, sizeof colour);
    }
    if (!outlined || b.failed) {
        FreeGlyphChain(b.first);
        return nullptr;
    }
    *nextX = x + int32_t(m.advance);
    box[0] = ImageX(&b, m.blackBoxX);
    box[1] = ImageY(&b, m.blackBoxY);
    box[2] = ImageX(&b, m.blackBoxX + m.blackBoxWidth) + 1;
    box[3] = ImageY(&b, m.blackBoxY - m.blackBoxHeight) + 1;
    return b.first;
}

void AppendCharacterPaths(TextData* text, GlyphNode* chain, const double box[4]) {
    WidenTextBounds(text, box);
    GlyphNode** link = &text->chain;
    while (*link)
        link = &(*link)->next;
    *link = chain;
}

// The table must still hold the removed entry, as `index` is counted against it. Line breaks have
// no run: for A, break, B and index 2 the ordinal is 1, so one end node is passed before unlinking
// starts.
void RemoveCharacterPaths(TextData* text, const TextCharEntry* table, int32_t count,
                          int32_t index) {
    int32_t ordinal = 0;
    for (int32_t i = 0; i < index; ++i)
        ordinal += table[i].text[0] != 0;
    // Skip the runs of the characters before it, then unlink its own run.
    GlyphNode** link = &text->chain;
    for (int32_t run = 0; run < ordinal && *link; link = &(*link)->next)
        run += (*link)->kind == kGlyphEnd;
    while (GlyphNode* n = *link) {
        *link = n->next;
        int end = n->kind == kGlyphEnd;
        FreeBlock(n);
        if (end) break;
    }
    // Bounds cannot be shrunk by one box, so they are emptied and widened anew; with no other
    // character left they stay empty at the origin.
    ClearTextBounds(text);
    for (int32_t i = 0; i < count; ++i)
        if (i != index && table[i].text[0]) WidenTextBounds(text, table[i].box);
}

void ClearTextPaths(TextData* text) {
    FreeGlyphChain(text->chain);
    text->chain = nullptr;
}
