// A text object's glyph paths: each typed character's outline as a run of glyph-path nodes in
// image coordinates, ended by a node with the character's colour.
#pragma once

#include "layer/vector_objects.h"
#include "tools/tool_settings.h"

#include <cstdint>

constexpr int32_t kTextTableEntries = 1000;

// One typed character or line break (empty text) of the Text tool.
struct TextCharEntry {
    Point caret; // where it starts, on the baseline
    LogFont font;
    char text[4];  // one byte or a double-byte pair, then 0
    double box[4]; // left, top, right + 1, bottom + 1; unused for a line break
};

// Appends an empty text object whose typing starts at (x, y).
void AppendTextObject(int32_t x, int32_t y, int32_t x2, int32_t y2);
// The chain of one character at caret (x, y) in `colour`, with the next caret x and the glyph
// box; null when the font gives no outline.
GlyphNode* BuildGlyphPaths(const char* character, const LogFont& font, int32_t x, int32_t y,
                           uint32_t colour, int32_t* nextX, double box[4]);
// Adds the chain at the end of the text's chain and widens its bounds by the box.
void AppendCharacterPaths(TextData* text, GlyphNode* chain, const double box[4]);
// Removes the nodes of the entry `index` (a character) and rebuilds the bounds from the
// other characters of the table.
void RemoveCharacterPaths(TextData* text, const TextCharEntry* table, int32_t count, int32_t index);
void ClearTextPaths(TextData* text);
