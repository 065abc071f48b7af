/*
 * Recolours text characters and layer objects by passing stored colours through a small function
 * that maps an old colour to a new one. The public calls differ in the function they build. Two
 * templates do the walking, and the object walk hands text objects over to the character walk.
 * Colours change in place, so no object is cloned or moved.
 */
#include "layer/object_colours.h"

#include "fill/colour_set.h"
#include "layer/object_transforms.h"
#include "shell/alloc.h"

#include <cstring>

namespace {

// The colour lies as raw bits in the first four bytes of x, hence memcpy and no numeric
// conversion.
uint32_t NodeColour(const GlyphNode* n) {
    uint32_t c;
    std::memcpy(&c, &n->x, sizeof c);
    return c;
}

void SetNodeColour(GlyphNode* n, uint32_t c) {
    std::memcpy(&n->x, &c, sizeof c);
}

// Each character's colour (its kind-5 node) through `change`.
template <typename Change> void ChangeCharacterColours(TextData* text, Change change) {
    for (GlyphNode* n = text->chain; n; n = n->next)
        if (n->kind == kGlyphEnd) SetNodeColour(n, change(NodeColour(n)));
}

// Each touching object's colour word, or its characters' colours, through `change`.
template <typename Change> void ChangeObjectColours(const Rect& rect, int32_t slot, Change change) {
    int32_t count = 0;
    VectorObject** objects = CollectObjects(rect, &g_LayerTable[slot], 1, &count);
    for (int32_t i = 0; i < count; ++i) {
        VectorObject* o = objects[i];
        if (o->type == kObjectText) {
            ChangeCharacterColours(static_cast<TextData*>(o->data), change);
            continue;
        }
        uint32_t* word = ObjectColourWord(o);
        *word = change(*word);
    }
    FreeBlock(objects);
}

auto Replacing(uint32_t from, uint32_t to) {
    return [from, to](uint32_t c) { return c == from ? to : c; };
}

// The lambda keeps the pointer, not a copy, so bits must outlive the walk.
auto ReplacingSet(const uint8_t* bits, uint32_t to) {
    return [bits, to](uint32_t c) { return TestSetBit(ColourSetKey(c), bits) ? to : c; };
}

// Both directions are decided in one pass; two replacements in a row would merge the two colours
// into one.
auto Swapping(uint32_t a, uint32_t b) {
    return [a, b](uint32_t c) { return c == a ? b : c == b ? a : c; };
}

} // namespace

void ReplaceTextColour(TextData* text, uint32_t from, uint32_t to) {
    ChangeCharacterColours(text, Replacing(from, to));
}

void ReplaceTextColourSet(TextData* text, const uint8_t* bits, uint32_t to) {
    ChangeCharacterColours(text, ReplacingSet(bits, to));
}

void SwapTextColours(TextData* text, uint32_t a, uint32_t b) {
    ChangeCharacterColours(text, Swapping(a, b));
}

void SetTextColour(TextData* text, uint32_t colour) {
    ChangeCharacterColours(text, [colour](uint32_t) { return colour; });
}

void MapTextColours(TextData* text, const uint8_t* bits, const uint8_t* red, const uint8_t* green,
                    const uint8_t* blue) {
    ChangeCharacterColours(text, [=](uint32_t c) {
        if (!TestSetBit(ColourSetKey(c), bits)) return c;
        // For 0x00302010 the result holds red[0x10], green[0x20] and blue[0x30] in the same
        // places, with the top byte zero.
        return uint32_t(red[c & 0xFF]) | uint32_t(green[c >> 8 & 0xFF]) << 8 |
               uint32_t(blue[c >> 16 & 0xFF]) << 16;
    });
}

void ReplaceObjectColour(const Rect& rect, uint32_t from, uint32_t to, int32_t slot) {
    ChangeObjectColours(rect, slot, Replacing(from, to));
}

void ReplaceObjectColourSet(const Rect& rect, int32_t n, const uint32_t* colours, uint32_t to,
                            int32_t slot) {
    uint8_t* bits = AllocColourSetBits();
    // The list is already in key order, R highest, so it skips ColourSetKey, and the mask keeps
    // the index within 2^24 bits. The new colour `to` is still 0x00BBGGRR.
    for (int32_t i = 0; i < n; ++i)
        SetSetBit(colours[i] & 0xFFFFFF, bits);
    ChangeObjectColours(rect, slot, ReplacingSet(bits, to));
    FreeBlock(bits);
}

void SwapObjectColours(const Rect& rect, uint32_t a, uint32_t b, int32_t slot) {
    ChangeObjectColours(rect, slot, Swapping(a, b));
}
