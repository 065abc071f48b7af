#include "tools/text_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "knitedit/knit_painters.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/font.h"

#include <algorithm>
#include <cstring>

namespace {

// Every double-byte glyph is measured as wide as this one.
constexpr int kDoubleByteWidthCode = 0xE1B2;

struct GlyphLayout {
    Rect box; // right and bottom exclusive
    Point next;
    int32_t drawX; // the pen's column inside the glyph bitmap
    int32_t ascent;
};

// A memory context with the character's font selected.
struct GlyphDc {
    DcHandle dc;
    FontHandle font;
    GdiHandle previousFont;
};

struct GlyphBitmap {
    BitmapHandle bitmap;
    const uint8_t* bits; // bottom-up Blue, Green, Red rows
    int32_t stride;
};

int OpenGlyphDc(const LogFont& font, GlyphDc* g) {
    g->dc = CreateMemoryDc(nullptr);
    g->font = CreateTextFont(font);
    if (!g->dc || !g->font) {
        if (g->font) DeleteObject(g->font);
        if (g->dc) DeleteDc(g->dc);
        return 0;
    }
    g->previousFont = SelectObject(g->dc, g->font);
    return 1;
}

void CloseGlyphDc(GlyphDc* g) {
    SelectObject(g->dc, g->previousFont);
    DeleteObject(g->font);
    DeleteDc(g->dc);
}

int GlyphCode(const char* text, int ownWidths) {
    if (!text[1]) return uint8_t(text[0]);
    return ownWidths ? uint8_t(text[0]) << 8 | uint8_t(text[1]) : kDoubleByteWidthCode;
}

GlyphLayout MeasureGlyph(DcHandle dc, const char* text, Point pen, int ownWidths = 0) {
    TextMetrics tm;
    GetTextMetrics(dc, &tm);
    int code = GlyphCode(text, ownWidths);
    CharAbcWidths abc;
    GetCharAbcWidths(dc, code, code, &abc);
    int32_t ink = pen.x + abc.a, advance = ink + abc.b + abc.c;
    GlyphLayout g;
    g.box.left = std::min(ink, pen.x);
    g.box.right = std::max(ink + abc.b, advance);
    g.box.top = pen.y - tm.ascent;
    g.box.bottom = g.box.top + tm.height;
    g.next = {advance, pen.y};
    g.drawX = pen.x - g.box.left;
    g.ascent = tm.ascent;
    return g;
}

int BoxInsideImage(const Rect& box) {
    return box.left >= 0 && box.top >= 0 && box.right <= g_ImageWidth &&
           box.bottom <= g_ImageHeight && box.bottom > box.top;
}

// White on black, 1 to 8 pixels wider than the box so that a glyph reaching past its advance
// is not cut at the bitmap's edge.
int RenderGlyph(DcHandle dc, const GlyphLayout& g, const char* text, GlyphBitmap* out) {
    int32_t width = (g.box.right - g.box.left) / 8 * 8 + 8;
    int32_t height = g.box.bottom - g.box.top;
    uint8_t* bits = nullptr;
    out->bitmap = CreateDibSection(width, height, 24, &bits);
    if (!out->bitmap) return 0;
    GdiHandle previous = SelectObject(dc, out->bitmap);
    SetTextColour(dc, MakeColour(255, 255, 255));
    SetBackColour(dc, MakeColour(0, 0, 0));
    SetBackMode(dc, OPAQUE);
    SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    TextOut(dc, g.drawX, g.ascent, text, int(strlen(text)));
    SelectObject(dc, previous);
    out->bits = bits;
    out->stride = BitmapRowBytes(width, 24);
    return 1;
}

// The bitmap row under image row y of the box; column i of the box is at byte 3 i.
const uint8_t* GlyphRow(const GlyphBitmap& b, const Rect& box, int32_t y) {
    return b.bits + size_t(box.bottom - 1 - y) * size_t(b.stride);
}

// No blending: any pixel that is not black is ink.
bool Ink(const uint8_t* row, int32_t i) {
    const uint8_t* p = row + size_t(i) * 3;
    return p[0] | p[1] | p[2];
}

// The glyph measured at `pen` and rendered when its box lies inside the image; 0 otherwise.
int PrepareGlyph(const LogFont& font, const char* text, Point pen, GlyphLayout* layout,
                 GlyphBitmap* bitmap, int ownWidths = 0) {
    GlyphDc g;
    if (!OpenGlyphDc(font, &g)) {
        *layout = {{-1, 0, 0, 0}, pen, 0, 0};
        return 0;
    }
    *layout = MeasureGlyph(g.dc, text, pen, ownWidths);
    int ready = BoxInsideImage(layout->box) && RenderGlyph(g.dc, *layout, text, bitmap);
    CloseGlyphDc(&g);
    return ready;
}

} // namespace

int RenderTextGlyph(const LogFont& font, const char* text, Point pen, int ownWidths,
                    TextGlyphImage* out) {
    GlyphLayout g;
    GlyphBitmap bitmap;
    int ready = PrepareGlyph(font, text, pen, &g, &bitmap, ownWidths);
    *out = {g.box, g.next, nullptr, nullptr, 0};
    if (ready) out->bitmap = bitmap.bitmap, out->bits = bitmap.bits, out->stride = bitmap.stride;
    return ready;
}

int TextGlyphInk(const TextGlyphImage& glyph, int32_t y, int32_t i) {
    return Ink(GlyphRow({glyph.bitmap, glyph.bits, glyph.stride}, glyph.box, y), i);
}

Rect StampTextGlyph(WindowHandle window, const char* text, Point* next, LogFont font,
                    int32_t colour) {
    if (KnitWorkMode()) return KnitDrawText(window, text, next, font, colour);
    GlyphLayout g;
    GlyphBitmap bitmap;
    int ready = PrepareGlyph(font, text, g_TextPen, &g, &bitmap);
    *next = g.next;
    if (!ready) return {-1, 0, 0, 0};
    const uint8_t ink[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
    for (int32_t y = g.box.bottom - 1; y >= g.box.top; --y) {
        SaveUndoRowSpan(&g_UndoRowSpans[y], g.box.left, g.box.right - 1, y);
        const uint8_t* row = GlyphRow(bitmap, g.box, y);
        uint8_t* pixel = g_ImageBits + ImagePixelIndex(g.box.left, y) * kBytesPerPixel;
        for (int32_t i = 0; i < g.box.right - g.box.left; ++i, pixel += kBytesPerPixel)
            if (Ink(row, i)) std::copy(ink, ink + 3, pixel);
    }
    DeleteObject(bitmap.bitmap);
    return g.box;
}

Rect EraseTextGlyph(WindowHandle, LogFont font, const char* text, int32_t x, int32_t y) {
    GlyphLayout g;
    GlyphBitmap bitmap;
    // A box beside the image was never drawn and has nothing saved to put back.
    if (!PrepareGlyph(font, text, {x, y}, &g, &bitmap)) return {-1, 0, 0, 0};
    for (int32_t row = g.box.top; row < g.box.bottom; ++row) {
        const uint8_t* glyph = GlyphRow(bitmap, g.box, row);
        size_t at = ImagePixelIndex(g.box.left, row) * kBytesPerPixel;
        for (int32_t i = 0; i < g.box.right - g.box.left; ++i, at += kBytesPerPixel)
            if (Ink(glyph, i)) std::copy(g_UndoBits + at, g_UndoBits + at + 3, g_ImageBits + at);
    }
    DeleteObject(bitmap.bitmap);
    return g.box;
}

int32_t GetTextGlyphAdvance(WindowHandle, LogFont font, const char* text) {
    GlyphDc g;
    if (!OpenGlyphDc(font, &g)) return 0;
    GlyphLayout layout = MeasureGlyph(g.dc, text, {0, 0});
    CloseGlyphDc(&g);
    return layout.next.x;
}
