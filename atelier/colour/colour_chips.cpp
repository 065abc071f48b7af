/*
 * Gathers distinct colours into g_ChipList, from the current card or from the pixels inside the
 * frame, and renders the selected ones as a table of labelled cells. The colour array must have
 * its 40 slots before anything is collected, and the table size depends on how many chips are
 * selected, so collecting comes before sizing and sizing before drawing. The finished bitmap is
 * copied twice: one copy stays with the list, the other becomes the floating image that follows
 * the cursor. Column count, percentage, font and label flags are globals read afresh at each
 * build.
 */
#include "colour/colour_chips.h"

#include "colour/colour_cards.h"
#include "colour/colour_entry.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/floating_image.h"
#include "frame/frame_state.h"
#include "knit/knit_pattern_file.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/font.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

ColourChipList g_ChipList = {};
int32_t g_ChipColumns = 10;
int32_t g_ChipResizePercent = 100;
int32_t g_ChipShowName = 1;
int32_t g_ChipShowRgb = 1;
Rect g_ChipsFloatRect = {-1, 0, 0, 0};
Point g_ChipsCursorPoint = {0, 0};

FontSpec g_ChipFont = [] {
    FontSpec spec;
    spec.height = 18;
    spec.weight = FW_NORMAL;
    std::strcpy(spec.face, "Helv");
    return spec;
}();

namespace {

constexpr uint32_t kEmptyChip = 0x00E9E9E9; // RGB(233, 233, 233)
constexpr Colour kTextColour = MakeColour(0, 0, 1);

int SelectedCount() {
    int n = 0;
    for (int i = 0; i < g_ChipList.chipCount; ++i)
        n += g_ChipList.chipSelected[i] != 0;
    return n;
}

uint32_t PixelColourRef(const uint8_t* bgr) {
    return uint32_t(bgr[2]) | uint32_t(bgr[1]) << 8 | uint32_t(bgr[0]) << 16;
}

// Always answers 1: a card has 40 entries and the list 40 slots, so a list that starts empty
// cannot overflow here.
int CollectCardColours() {
    const ColourCard* card = GetColourCardNode(&g_ColourCards, g_ColourCards.currentCard);
    for (int i = 0; card && i < kEntriesPerCard; ++i) {
        uint32_t colour = EntryColourRef(card->entries[i].screen);
        if (colour != kEmptyChip)
            FindOrAppendChipColour(&g_ChipList, colour, &g_ChipList.chipCount);
    }
    return 1;
}

// Chips come out in the order their colours are first met, from the frame's last row up to its
// first, left to right. The 41st distinct colour makes it answer 0, with the 40 already found left
// in the list.
int CollectFrameColours() {
    const Rect& f = g_FrameRect;
    uint32_t last = 0xFFFFFFFF; // no COLORREF: the first pixel is always looked up
    for (int32_t y = f.bottom - 1; y >= f.top; --y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(f.left, y) * kBytesPerPixel;
        for (int32_t x = f.left; x < f.right; ++x, p += kBytesPerPixel) {
            uint32_t colour = PixelColourRef(p);
            // Runs of one colour skip the search through the list, which would otherwise be made
            // for each pixel of the frame.
            if (colour == last) continue;
            if (FindOrAppendChipColour(&g_ChipList, colour, &g_ChipList.chipCount) < 0) return 0;
            last = colour;
        }
    }
    return 1;
}

void CentreText(DcHandle dc, int x, int width, int y, const std::string& text) {
    Size extent;
    GetTextExtent(dc, text.c_str(), int(text.size()), &extent);
    // Text wider than the cell gives a negative offset and sticks out equally on both sides.
    TextOut(dc, x + (width - extent.cx) / 2, y, text.c_str(), int(text.size()));
}

// Labels go in the lower half of the cell. With both shown, the name is centred in the third
// quarter and the RGB line in the fourth; one alone is centred in the whole half. For a cell 135
// high and text 18 high, the name starts at 67 + 7 = 74 and the RGB line at 67 + 33 + 7 = 107,
// while a single label starts at 67 + 24 = 91.
void DrawChipTexts(DcHandle dc, int x, int y, int cw, int ch, uint32_t colour) {
    char rgb[32];
    std::snprintf(rgb, sizeof rgb, "RGB: %d,%d,%d", int(colour & 0xFF), int(colour >> 8 & 0xFF),
                  int(colour >> 16 & 0xFF));
    TextMetrics metrics;
    GetTextMetrics(dc, &metrics);
    int th = metrics.height;
    if (g_ChipShowName && g_ChipShowRgb) {
        CentreText(dc, x, cw, y + ch / 2 + ch / 4 + (ch / 4 - th) / 2, rgb);
        CentreText(dc, x, cw, y + ch / 2 + (ch / 4 - th) / 2, FindColourName(colour));
    } else if (g_ChipShowRgb) {
        CentreText(dc, x, cw, y + ch / 2 + (ch / 2 - th) / 2, rgb);
    } else if (g_ChipShowName) {
        CentreText(dc, x, cw, y + ch / 2 + (ch / 2 - th) / 2, FindColourName(colour));
    }
}

void FillBox(DcHandle dc, int left, int top, int right, int bottom, Colour colour) {
    BrushHandle brush = CreateSolidBrush(colour);
    FillRect(dc, {left, top, right, bottom}, brush);
    DeleteObject(brush);
}

void DrawChipLines(DcHandle dc, int x, int y, int cw, int ch) {
    MoveTo(dc, x + cw, y, nullptr);
    LineTo(dc, x + cw, y + ch);
    MoveTo(dc, x, y + ch / 2, nullptr);
    LineTo(dc, x + cw, y + ch / 2);
    MoveTo(dc, x, y + ch, nullptr);
    LineTo(dc, x + cw, y + ch);
}

void DrawChipCells(DcHandle dc, const ChipTableSize& s) {
    int cw = int(s.cellWidth), ch = int(s.cellHeight), c = int(s.columns);
    // Places in the last row that no chip fills keep this black.
    FillBox(dc, 0, 0, int(s.width), int(s.height), MakeColour(0, 0, 0));
    FontHandle font = CreateFontFromSpec(g_ChipFont);
    GdiHandle oldFont = SelectObject(dc, font);
    SetTextColour(dc, kTextColour);
    SetBackMode(dc, TRANSPARENT);
    // i walks the whole list and k counts selected chips, so deselected ones leave no gap. With 10
    // columns, k = 12 lands in row 1, column 2.
    for (int i = 0, k = 0; i < g_ChipList.chipCount; ++i) {
        if (!g_ChipList.chipSelected[i]) continue;
        int x = (k % c) * cw, y = (k / c) * ch;
        uint32_t colour = g_ChipList.chipColours[i];
        FillBox(dc, x, y, x + cw, y + ch, MakeColour(255, 255, 255));
        FillBox(dc, x, y, x + cw, y + ch / 2,
                MakeColour(uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)));
        DrawChipTexts(dc, x, y, cw, ch, colour);
        ++k;
    }
    // The lines need a pass of their own after the fills: a cell's right and bottom lines lie on
    // the first pixels of its neighbours, whose white boxes would paint over them.
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int k = 0, n = SelectedCount(); k < n; ++k)
        DrawChipLines(dc, (k % c) * cw, (k / c) * ch, cw, ch);
    SelectObject(dc, oldPen);
    // The font has to be out of the device context before it is deleted.
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

} // namespace

int ComputeChipTableSize(int32_t columns, int32_t percent, ChipTableSize* s) {
    int64_t b = SelectedCount(), c = columns;
    // Returns before touching *s, so a caller that zeroed it can tell an empty table (width still
    // 0) from one that is too large.
    if (b == 0 || c < 1 || percent < 1) return 0;
    // A cell at 100 percent is 0.9 by 0.45 inch at the image's resolution. At 300 with 13 chips,
    // 10 columns and 50 percent: the cell is 270 by 135, there are (13 + 9) / 10 = 2 rows, the
    // table is 1350 by 135 and the scaled cell 135 by 67. Table and cell are cut to whole pixels
    // separately, so two rows of 67 fall one short of 135.
    int64_t cellW = int64_t(g_Resolution * 0.9), cellH = int64_t(g_Resolution * 0.45);
    s->columns = c < b ? c : b;
    s->rows = c < b ? (b + c - 1) / c : 1;
    s->width = int64_t(double(percent) * double(s->columns * cellW) * 0.01);
    s->height = int64_t(double(percent) * double(s->rows * cellH) * 0.01);
    s->cellWidth = int64_t(double(percent) * double(cellW) * 0.01);
    s->cellHeight = int64_t(double(percent) * double(cellH) * 0.01);
    // The table bitmap is 8 pixels wider than the table and must stay a bitmap the layer makes.
    return s->width >= 1 && s->height >= 1 && s->width <= g_ImageWidth &&
           s->height <= g_ImageHeight && s->width + 8 <= kMaxBitmapSide &&
           s->height <= kMaxBitmapSide;
}

int CollectChipColours() {
    return g_ChipList.fromCard ? CollectCardColours() : CollectFrameColours();
}

// Gives the colour's index, appending it as a selected chip when it is new. The answer is -1 only
// when the colour is absent and all 40 slots are taken.
int FindOrAppendChipColour(ColourChipList* list, uint32_t colour, int32_t* count) {
    for (int32_t i = 0; i < *count; ++i)
        if (list->chipColours[i] == colour) return i;
    if (*count >= kMaxChips) return -1;
    list->chipColours[*count] = colour;
    list->chipSelected[*count] = 1;
    return (*count)++;
}

// Answers 1 when the list did not grow, because the colour was there already or the list is full,
// and 0 when a chip was added.
int AddChipColour(uint32_t colour) {
    int32_t before = g_ChipList.chipCount;
    FindOrAppendChipColour(&g_ChipList, colour, &g_ChipList.chipCount);
    return g_ChipList.chipCount == before;
}

std::string FindColourName(uint32_t colour) {
    const ColourCardSet& set = g_ColourCards;
    for (int n = 0; n < set.cardCount; ++n) {
        // The search starts at the current card and wraps, so its names win over those of other
        // cards: with card 2 of 4 current, the order is 2, 3, 0, 1.
        const ColourCard* card = GetColourCardNode(&set, (set.currentCard + n) % set.cardCount);
        for (int i = 0; card && i < kEntriesPerCard; ++i) {
            const ColourEntry& e = card->entries[i];
            if (EntryColourRef(e.screen) != colour) continue;
            // The first chip of this colour settles the answer, even when its name is blank. The
            // bounded length copes with a field that has no terminating zero.
            std::string name(e.name, strnlen(e.name, sizeof e.name));
            size_t code = strnlen(e.pantone, sizeof e.pantone);
            if (code) name += "(" + std::string(e.pantone, code) + ")";
            return name;
        }
    }
    return "";
}

Rect BuildColourChipsTable() {
    const Rect none = {-1, 0, 0, 0};
    ChipTableSize s = {};
    if (!ComputeChipTableSize(g_ChipColumns, g_ChipResizePercent, &s)) return none;
    // Rounds to a multiple of 8 that is always larger than the table: 1350 gives 1352, and 1352
    // gives 1360.
    int width = int(s.width / 8 * 8 + 8), height = int(s.height);
    uint8_t* bits = nullptr;
    BitmapHandle bitmap = CreateDibSection(width, height, 24, &bits);
    if (!bitmap) return none;
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle old = SelectObject(dc, bitmap);
    DrawChipCells(dc, s);
    SelectObject(dc, old);
    DeleteDc(dc);
    BitmapInfo info;
    GetBitmapInfo(bitmap, &info);
    size_t bytes = size_t(info.stride) * size_t(height);
    std::free(g_ChipList.tablePixels);
    g_ChipList.tablePixels = static_cast<uint8_t*>(std::malloc(bytes));
    // The list and the floating image each need their own block, since they are freed separately.
    // Both are filled while the bitmap still exists, because bits points into it.
    uint8_t* floating = static_cast<uint8_t*>(std::malloc(bytes));
    if (!g_ChipList.tablePixels || !floating) {
        std::free(floating);
        DeleteObject(bitmap);
        return none;
    }
    std::memcpy(g_ChipList.tablePixels, bits, bytes);
    std::memcpy(floating, bits, bytes);
    DeleteObject(bitmap);
    // The previous floating image goes only once the new pixels are ready, so a failure above
    // leaves it in place.
    FreeFloatingImage(0);
    g_FloatBitmap.width = width, g_FloatBitmap.height = height;
    g_FloatBitmap.bitsPerPixel = 24, g_FloatBitmap.stride = info.stride;
    g_FloatBitmap.bottomUp = 1, g_FloatBitmap.bits = floating;
    if (KnitWorkMode()) MakeEmptyReadKnitPattern();
    // The table's own width is returned, without the padding columns of the bitmap.
    return {0, 0, int(s.width), int(s.height)};
}
