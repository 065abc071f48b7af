// Stored settings of the drawing tools.
#pragma once

#include <cstdint>

// Font description of the text tools, field for field as the Text section stores it.
struct LogFont {
    int32_t lfHeight;
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight;
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char lfFaceName[32];
};

constexpr int32_t kPenPresetCount = 4;

// Which of the four preset pen widths is current, 1 to 4.
extern int32_t g_PenType;
// Preset pen widths in image pixels, each 1 to 99.
extern int32_t g_PenWidthPresets[kPenPresetCount];
// 1 round line ends, 0 square.
extern int32_t g_LineEndsRounded;
extern int32_t g_AlignLinesOn;
// Font of the raster Text tool, Vector Mode text and the Knit S2 caret.
extern LogFont g_TextFont;

// Height of an 18-point font on a screen of that many pixels per inch, as a negative
// character height (-24 at 96).
int32_t TextFontDefaultHeight(int32_t pixelsPerInch);
// 1 when a font height in pixels is a size the font dialog offers: 1 point up to the smaller
// side of the image in points.
int TextFontHeightAcceptable(int32_t height, int32_t pixelsPerInch);
// The largest text size in points: the smaller side of the image, at least 1.
int32_t MaxTextFontPoints();

// Writes the current user's SystemSettings section after a tool changed one of its keys; a
// failed write is reported.
void SaveToolSystemSettings();
