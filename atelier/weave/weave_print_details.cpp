// The texts of the weave printout, drawn in units of k printer pixels: the structure with its
// name, the band details table of each list and the boxed comment lines.
#include "colour/colour_cards.h"
#include "drawarea/drawarea_settings.h"
#include "shell/ui_string.h"
#include "weave/weave_document.h"
#include "weave/weave_print.h"
#include "weave/weave_print_pages.h"

#include "platform/draw.h"
#include "platform/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kStructureCell = 5;

// Positions are worked out for the whole printout in units of k pixels; the origin shifts them
// into the tile being drawn, so every tile can run the same drawing code.
struct TextPlace {
    DcHandle dc;
    int32_t k;
    int32_t originX, originY; // u(tile left), u(tile top)
};

// Division drops the remainder: with k = 4, 250 pixels become 62 units. The caller keeps k at 1 or
// more.
int32_t U(const TextPlace& t, int32_t v) {
    return v / t.k;
}

// Takes printout coordinates. A text crossing a tile edge is drawn for both tiles, each showing
// its own part.
void Text(const TextPlace& t, int32_t x, int32_t y, const char* text) {
    TextOut(t.dc, x - t.originX, y - t.originY, text, int(std::strlen(text)));
}

Size Measure(DcHandle dc, const char* text) {
    Size s = {0, 0};
    GetTextExtent(dc, text, int(std::strlen(text)), &s);
    return s;
}

// The hollow brush keeps Rectangle from painting over what lies inside the frame.
void Outline(const TextPlace& t, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    GdiHandle old = SelectObject(t.dc, GetStockObject(NULL_BRUSH));
    Rectangle(t.dc, left - t.originX, top - t.originY, right - t.originX, bottom - t.originY);
    SelectObject(t.dc, old);
}

void DrawStructure(const TextPlace& t, int32_t dpiX, int32_t dpiY) {
    const WeaveDocument& d = g_WeaveDocument;
    const WeavePrintLayout& l = g_WeavePrintLayout;
    FontHandle font = CreateFontFromSpec(g_WeavePrint.titleFont);
    GdiHandle oldFont = SelectObject(t.dc, font);
    int32_t x = U(t, l.margin);
    // The parts are added in pixels and divided once, so only one remainder is lost.
    int32_t y = U(t, l.clothHeight + (3 * l.gap) / 2 + 2 * l.extHeight + l.margin);
    Text(t, x, y, d.structureName);
    y += Measure(t.dc, d.structureName).cy;
    // The font must be out of the device context before it is deleted.
    SelectObject(t.dc, oldFont);
    DeleteObject(font);
    // One inch each way on paper: 600 dots per inch with k = 4 is 150 units, room for 30 cells of
    // 5.
    int32_t w = U(t, dpiX), h = U(t, dpiY);
    Outline(t, x, y, x + w, y + h);
    // A design without a structure still gets its name and empty frame; the size test also keeps
    // the remainders below from dividing by zero.
    if (!d.structureGrid || d.structureWidth < 1 || d.structureHeight < 1) return;
    BrushHandle black = CreateSolidBrush(MakeColour(0, 0, 0));
    // The structure repeats to fill the frame: in one 8 cells wide, column 9 shows column 1 again.
    for (int32_t i = 0; i * kStructureCell < h; ++i)
        for (int32_t j = 0; j * kStructureCell < w; ++j) {
            uint8_t cell =
                d.structureGrid[size_t(i % d.structureHeight) * size_t(d.structureWidth) +
                                size_t(j % d.structureWidth)];
            // Cells holding 1 stay blank; any other value is painted black.
            if (cell == 1) continue;
            int32_t left = x + j * kStructureCell, top = y + i * kStructureCell;
            // The last cells are cut at the frame: in a width of 152, the cell starting at 150
            // ends at 152, not 155.
            Rect r = {left - t.originX, top - t.originY,
                      std::min(left + kStructureCell, x + w) - t.originX,
                      std::min(top + kStructureCell, y + h) - t.originY};
            FillRect(t.dc, r, black);
        }
    DeleteObject(black);
}

// Answers the caller's buffer so that the call can stand as a snprintf argument. The choice
// follows the same g_RulerUnit test as the widths in DrawBandList.
const char* UnitName(char* buffer, int size) {
    GetUiString(g_RulerUnit == 1 ? 94 : 270, buffer, size_t(size));
    return buffer;
}

// One list's heading, labels and bands; answers the y of its last band row's number line.
int32_t DrawBandList(const TextPlace& t, int weft, int32_t y, int32_t horzRes) {
    const WeaveDocument& d = g_WeaveDocument;
    const WeavePrintLayout& l = g_WeavePrintLayout;
    const WeaveBand* bands = weft ? d.weftBands : d.warpBands;
    int32_t count = weft ? d.weftCount : d.warpCount;
    double density = weft ? d.weftDensity : d.warpDensity;
    char heading[256], unit[64], widthLabel[96];
    FormatWeaveDetailsHeading(weft, heading, sizeof heading);
    int32_t x = U(t, l.margin) + 20;
    Text(t, x, y, heading);
    int32_t textHeight = Measure(t.dc, "A").cy, gap = U(t, l.gap);
    std::snprintf(widthLabel, sizeof widthLabel, "Width (%s):", UnitName(unit, sizeof unit));
    const char* labels[4] = {weft ? "Weft Band No.:    " : "Warp Band No.:    ", widthLabel,
                             "No. of Yarns:", "Colour Name:"};
    int32_t first = y + Measure(t.dc, heading).cy + U(t, 2 * l.gap), widest = 0;
    for (int i = 0; i < 4; ++i) {
        Text(t, x, first + i * (gap + textHeight), labels[i]);
        widest = std::max(widest, int32_t(Measure(t.dc, labels[i]).cx));
    }
    // At least one column, since n divides the width and the band index.
    int32_t n = std::max(l.bandColumns, 1);
    // What the margins, labels and padding leave is shared out: 1000 units less two margins of 50,
    // labels of 160 and 40 of padding leaves 700, or 140 for each of 5 columns.
    double column = double(U(t, horzRes) - 2 * U(t, l.margin) - widest - 40) / n;
    int32_t rowY = first;
    int cm = g_RulerUnit == 1;
    for (int32_t i = 0; i < count; ++i) {
        int32_t j = i % n;
        // With 5 columns the sixth band starts a new block four text lines lower. Moving down at
        // the start of a block, not at its end, leaves rowY on the last block when the count fills
        // it exactly.
        if (j == 0 && i != 0) rowY += 4 * (gap + textHeight);
        // Multiplied out from the exact column width for each band, so the dropped fractions do
        // not add up across the row.
        int32_t bx = int32_t(std::trunc(j * column)) + U(t, l.margin) + widest + 20;
        double yarns = bands[i].yarns;
        char lines[4][128];
        std::snprintf(lines[0], sizeof lines[0], "%d", int(i + 1));
        // Density counts yarns per inch: 120 yarns at 60 is 2.0000 inches or 5.0800 cm.
        std::snprintf(lines[1], sizeof lines[1], "%.4f",
                      cm ? yarns * 2.54 / density : yarns / density);
        // The fraction is dropped, 12.7 printing as 12. NaN and counts too large for an int print
        // 0, as converting them would be undefined.
        std::snprintf(lines[2], sizeof lines[2], "%d",
                      std::isfinite(yarns) && std::fabs(yarns) < 2e9 ? int(yarns) : 0);
        GetBandColourName(bands[i].colour, lines[3], sizeof lines[3]);
        for (int r = 0; r < 4; ++r)
            Text(t, bx, rowY + r * (gap + textHeight), lines[r]);
    }
    return rowY;
}

void DrawDetails(const TextPlace& t, int32_t horzRes) {
    const WeavePrintLayout& l = g_WeavePrintLayout;
    int32_t y = U(t, l.structHeight + 2 * l.extHeight + l.clothHeight + l.margin);
    int32_t last = DrawBandList(t, 0, y, horzRes);
    int32_t textHeight = Measure(t.dc, "A").cy;
    // Skips the four lines of the last warp block, each a gap plus a text height, so the weft
    // heading starts right below them.
    DrawBandList(t, 1, last + 4 * U(t, l.gap) + 4 * textHeight, horzRes);
}

void DrawComments(const TextPlace& t) {
    const WeavePrintLayout& l = g_WeavePrintLayout;
    int32_t x = U(t, l.margin) + 20;
    int32_t y =
        U(t, l.structHeight + l.detailsHeight + l.clothHeight + l.gap + l.extHeight + l.margin);
    // Empty comment lines take a step as well, so the box has the same height however many are
    // filled in.
    int32_t step = U(t, l.gap) + Measure(t.dc, "A").cy, widest = 0;
    for (int i = 0; i < kWeavePrintCommentLines; ++i) {
        const char* line = g_WeavePrint.commentLines[i];
        Text(t, x, y + i * step, line);
        widest = std::max(widest, int32_t(Measure(t.dc, line).cx));
    }
    // Half a gap above the first line leaves half a gap under the last: with a gap of 6, text 14
    // high and y = 100, the box runs from 97 to 197 and the last line ends at 194.
    int32_t top = y - int32_t(U(t, l.gap) * 0.5);
    Outline(t, x - 10, top, x + widest + 10, top + kWeavePrintCommentLines * step);
}

} // namespace

void DrawWeaveBandDetails(int32_t tileLeft, int32_t tileTop, int32_t dpiX, int32_t dpiY,
                          int32_t horzRes, int32_t, DcHandle dc) {
    const WeavePrintSettings& s = g_WeavePrint;
    if (!s.weaveStructure && !s.bandDetails && !s.comments) return;
    TextPlace t = {dc, std::max(g_WeavePrintLayout.k, 1), 0, 0};
    t.originX = U(t, tileLeft);
    t.originY = U(t, tileTop);
    // The extents take effect only in this mapping mode, so it is set first. One logical unit then
    // covers k pixels, which enlarges fonts and lines together and makes text measurements come
    // back in units.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtent(dc, 1, 1, nullptr);
    SetViewportExtent(dc, t.k, t.k, nullptr);
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetBackColour(dc, MakeColour(255, 255, 255));
    SetBackMode(dc, TRANSPARENT);
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    if (s.weaveStructure) DrawStructure(t, dpiX, dpiY);
    // Created after the structure is drawn, as DrawStructure selects and removes its own title
    // font; the details and the comments share this one.
    FontHandle font = CreateFontFromSpec(s.detailsFont);
    GdiHandle oldFont = SelectObject(dc, font);
    if (s.bandDetails) DrawDetails(t, horzRes);
    if (s.comments) DrawComments(t);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldPen);
    // Back to one unit per pixel for whatever draws on this context next.
    SetMapMode(dc, MM_TEXT);
}

// Searches the cards in order and takes the first entry of the same colour, so duplicates resolve
// to the earliest card. With no match the name is empty, and a size below 1 leaves the buffer
// untouched.
void GetBandColourName(uint32_t colour, char* out, int size) {
    if (size < 1) return;
    out[0] = 0;
    for (int c = 0; c < g_ColourCards.cardCount; ++c) {
        const ColourCard* card = GetColourCardNode(&g_ColourCards, c);
        if (!card || !card->entries) continue;
        for (int e = 0; e < kEntriesPerCard; ++e) {
            // Only the low 24 bits of the band's colour count: 0x01FF8040 is looked up as
            // 0xFF8040.
            if (EntryColourRef(card->entries[e].screen) != (colour & 0xFFFFFF)) continue;
            CopyCardText(out, size, card->entries[e].name);
            return;
        }
    }
}
