// Text: types text into the image at a clicked point in the chosen font and the current colour,
// plain from a left margin or centred on the point, with Backspace, Enter and a caret at every
// zoom level. Each run (the characters typed since the last click) is one undo level; Backspace
// takes characters of the run back from the undo copy.
#pragma once

#include "platform/font.h"
#include "platform/types.h"
#include "shell/command_records.h"
#include "tools/tool_settings.h"

#include <cstdint>

// The characters of one run in typing order: where each was drawn (for a plain line break, the
// insertion point before it), with the font and colour it was typed with. A line break's text is
// a single carriage return.
struct TypedCharRecord {
    int32_t x;
    int32_t y;
    LogFont font;
    int32_t colour; // COLORREF, red in the low byte
    char text[4];   // one or two bytes and a terminating zero
};

extern SubCommandTable<2> TextSubCommands;
// The insertion point: pen x and baseline y in image pixels; x -1 for none.
extern Point g_TextPen;
// The run's left margin, or the centre point of centred text; x -1 for none.
extern Point g_TextAnchor;
extern TypedCharRecord* g_TypedChars;
extern int32_t g_TypedCharCount;
extern int32_t g_TextUndoTaken;
extern Point g_TextPressPoint;
extern int32_t g_TextCentred;
extern int32_t g_DbcsLeadPending;
extern char g_DbcsCharBuffer[3];

LRESULT TextProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void FillTextSubCommands(CommandRecord* table);
// "Center": switches centred text on or off; the next text needs a new click.
void SetTextCentrePositionCmd();
// "SelectFont" (key F1): the font dialog for g_TextFont.
void TextSelectFontCmd();
intptr_t FontDialogHookProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);

// The caret of g_TextFont at pen x, baseline y, in the current colour; nothing when x is -1.
void DrawTextCaret(WindowHandle window, int32_t x, int32_t y);
void EraseTextCaret(WindowHandle window, int32_t x, int32_t y);
// The caret's height (the font's ascent) and, for an italic font, its lean in columns.
void GetTextCaretMetrics(int32_t* ascent, int32_t* slant);
// The same on the normal geometry, which Knit S2 keeps for its fit and small percentage views.
void DrawTextCaretAtZoom(WindowHandle window, int32_t x, int32_t y);
void EraseTextCaretAtZoom(WindowHandle window, int32_t x, int32_t y);

// Draws the character's ink pixels at g_TextPen into the image in `colour`, saving its rows
// for undo; answers the glyph box (right and bottom exclusive), left -1 when the box crosses
// the image border and nothing was drawn. `next` gets the next pen position either way.
Rect StampTextGlyph(WindowHandle window, const char* text, Point* next, LogFont font,
                    int32_t colour);
// A character measured at a pen position and rendered white on black, rows bottom-up.
struct TextGlyphImage {
    Rect box; // in the image, right and bottom exclusive
    Point next;
    BitmapHandle bitmap;
    const uint8_t* bits;
    int32_t stride;
};
// 1 when the character's box lies inside the image and it was rendered (the caller deletes
// `bitmap`); `next` is set either way. `ownWidths` measures a double-byte character by its own
// glyph instead of the one glyph the stamp takes for all of them.
int RenderTextGlyph(const LogFont& font, const char* text, Point pen, int ownWidths,
                    TextGlyphImage* out);
// 1 when column i of the box in image row y is ink.
int TextGlyphInk(const TextGlyphImage& glyph, int32_t y, int32_t i);
// Puts the undo copy back under the ink pixels of a character drawn at (x, y).
Rect EraseTextGlyph(WindowHandle window, LogFont font, const char* text, int32_t x, int32_t y);
int32_t GetTextGlyphAdvance(WindowHandle window, LogFont font, const char* text);
// Collects the one or two bytes of a character; 1 with the character in `out` (3 bytes) when
// it is complete, 0 while a lead byte waits for its second byte.
int CollectDbcsCharacter(WindowHandle window, uint32_t code, char* out);

// The layer's font for a LogFont; the caller deletes it.
FontHandle CreateTextFont(const LogFont& font);
// The font dialog for g_TextFont, showing `colour` (COLORREF); 1 on OK.
int RunTextFontDialog(uint32_t colour);
// The text metrics of a LogFont's font; 0 when the font cannot be made.
int GetTextFontMetrics(const LogFont& font, TextMetrics* metrics);
