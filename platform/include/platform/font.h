// Fonts and text. Texts are Windows-1252 bytes (Shift-JIS for character set 128 where the
// system can decode it); the layer converts them. Faces of the design map to installed
// fonts of the same pixel height: "Small Fonts" to DejaVu Sans, "MS Sans Serif", "Arial"
// and "Helv" to Liberation Sans, "Times New Roman" to Liberation Serif, "Courier" and
// "Courier New" to Liberation Mono; any other face is asked of the system.
#pragma once

#include "platform/types.h"

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int SHIFTJIS_CHARSET = 128;

struct FontSpec {
    int height = 0;     // < 0: character height in pixels; > 0: cell height; 0: default
    int width = 0;      // average character width; 0: the face's own
    int escapement = 0; // tenths of a degree, counter-clockwise
    int orientation = 0;
    int weight = 0; // 0: normal; 100..900
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = ANSI_CHARSET;
    char face[32] = {};
};
FontHandle CreateFontFromSpec(const FontSpec& spec);
FontHandle CreateSimpleFont(int height, const char* face);
bool GetFontSpec(FontHandle font, FontSpec* spec);

struct TextMetrics {
    int height = 0; // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
    int maxCharWidth = 0;
    int weight = 0;
    int charSet = 0;
};
bool GetTextMetrics(DcHandle dc, TextMetrics* metrics);

// Size in logical units of the text in the selected font: width of the line, the cell
// height.
bool GetTextExtent(DcHandle dc, const char* text, int length, Size* size);
// Advance widths of the character codes first..last (bytes of the text's encoding).
bool GetCharWidths(DcHandle dc, int first, int last, int* widths);
// a: left bearing, b: black box width, c: right bearing; a + b + c is the advance.
struct CharAbcWidths {
    int a = 0;
    int b = 0;
    int c = 0;
};
bool GetCharAbcWidths(DcHandle dc, int first, int last, CharAbcWidths* widths);

// Text alignment: one horizontal and one vertical choice.
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_CENTER = 6;
constexpr uint32_t TA_TOP = 0;
constexpr uint32_t TA_BOTTOM = 8;
constexpr uint32_t TA_BASELINE = 24;
constexpr uint32_t TA_UPDATECP = 1; // draw at the current position and advance it
uint32_t SetTextAlign(DcHandle dc, uint32_t align);
uint32_t GetTextAlign(DcHandle dc);

// Draws in the text colour; an opaque background mode first fills the text's cell box with
// the background colour. The raster operation does not apply to text.
bool TextOut(DcHandle dc, int x, int y, const char* text, int length);

constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;
constexpr uint32_t DT_NOPREFIX = 0x800;
constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
// Lays the text out in `rect`: lines split at '\n' unless DT_SINGLELINE (vertical
// centring and bottom alignment apply to single lines); '&' underlines the next character
// and "&&" is '&' unless DT_NOPREFIX; DT_END_ELLIPSIS ends a line that is too wide with
// "...". Clipped to the rectangle unless DT_NOCLIP. DT_CALCRECT only measures: it sets
// the rectangle's right and bottom. Answers the height of the text, 0 on failure.
// `length` < 0: up to the terminating zero.
int DrawText(DcHandle dc, const char* text, int length, Rect* rect, uint32_t format);

// Glyph outlines as the font stores them, in pixels with y growing upwards from the glyph's
// origin on the baseline: contours of straight and quadratic segments. A cubic (CFF) outline
// comes split into quadratic segments within 1/16 pixel.
constexpr int kOutlineMoveTo = 1;
constexpr int kOutlineLineTo = 2;
constexpr int kOutlineQuadTo = 3; // control (cx, cy), end (x, y)
constexpr int kOutlineClose = 4;  // back to the contour's start (x, y)
struct OutlineSegment {
    int kind = 0;
    double x = 0, y = 0;
    double cx = 0, cy = 0;
};
struct GlyphOutlineMetrics {
    double blackBoxX = 0, blackBoxY = 0; // the black box's top-left corner from the origin
    double blackBoxWidth = 0, blackBoxHeight = 0;
    double advance = 0; // the cell advance
};
using OutlineSink = void (*)(void* context, const OutlineSegment& segment);
// The outline of the character (its one or two bytes in the font's character set) in the
// font's face and pixel size; false, with nothing sent, when the face has no outlines.
bool GetGlyphOutline(FontHandle font, const char* character, GlyphOutlineMetrics* metrics,
                     OutlineSink sink, void* context);
