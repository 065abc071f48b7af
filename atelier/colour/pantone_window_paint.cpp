/*
 * Paints the library window from g_PantoneFirstPage, g_PantoneLayout and the loaded pages.
 * PaintPantoneLibrary redraws everything, starting with the grey ground; HighlightPantoneChip
 * draws one frame straight onto the window between paints, so the next full paint removes it. The
 * small helpers work with the font, brush and pen selected at the time and may leave others
 * selected, which is why DrawPantonePages puts the old ones back before it deletes its fonts.
 * DrawCircledC also serves the printed cards.
 */
#include "colour/colour_library_file.h"
#include "colour/library_window.h"
#include "colour/pantone_window.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kTextPantone = 81, kTextNumberCaption = 82, kTextNameCaption = 83;
constexpr int kTextSearch = 1399, kTextPrint = 89, kTextExit = 88;
constexpr int kTextTrademark = 1400; // and the two lines after it
constexpr Colour kBlack = MakeColour(0, 0, 0);
constexpr Colour kWhite = MakeColour(255, 255, 255);
constexpr Colour kHighlight = MakeColour(150, 255, 60);
const char* const kStepCaptions[6] = {"-1", "+1", "-20", "+20", "-40", "+40"};

std::string Text(int number) {
    char text[256];
    GetUiString(number, text, sizeof text);
    return text;
}

// The width holds for the font selected at the time, so the font must be chosen before asking.
int TextWidth(DcHandle dc, const std::string& text) {
    Size extent = {};
    GetTextExtent(dc, text.c_str(), int(text.size()), &extent);
    return extent.cx;
}

void DrawCentred(DcHandle dc, const std::string& text, Rect r, Colour back, int opaque) {
    SetBackMode(dc, opaque ? OPAQUE : TRANSPARENT);
    SetBackColour(dc, back);
    SetTextColour(dc, kBlack);
    DrawText(dc, text.c_str(), int(text.size()), &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
}

void DrawHeading(DcHandle dc, const Rect& column) {
    std::string word = Text(kTextPantone);
    int width = TextWidth(dc, word);
    int height = ScaleY(13);
    // Only the word is centred; the circled C follows 6 pixels after it. A column from 26 to 142
    // and a word 60 wide give left 54 and the C at 120.
    int left = (column.left + column.right) / 2 - width / 2;
    int top = ScaleY(34);
    DrawCentred(dc, word, {left, top, left + width, top + height}, kWhite, 0);
    DrawCircledC(dc, left + width + 6, top, height);
}

void DrawChipTexts(DcHandle dc, const ColourLibraryChip& chip, const Rect& r, FontHandle normal,
                   FontHandle small) {
    std::string code(chip.code);
    // The last two characters of the code are not shown: nine characters appear as seven, and a
    // code of two or fewer as nothing.
    code = code.size() > 2 ? code.substr(0, code.size() - 2) : "";
    int line = ScaleY(13);
    // The chip before may have left the small font selected, so the normal one is set again for
    // each chip.
    SelectObject(dc, normal);
    DrawCentred(dc, code, {r.left, r.bottom, r.right, r.bottom + line}, kWhite, 1);
    std::string name = "PANTONE " + std::string(chip.name);
    // The name is measured in the normal font; a width equal to the chip's already moves it to the
    // small one.
    if (TextWidth(dc, name) >= r.right - r.left) SelectObject(dc, small);
    DrawCentred(dc, name, {r.left, r.bottom + line, r.right, r.bottom + 2 * line}, kWhite, 1);
}

void DrawPantonePage(DcHandle dc, int column, int32_t page, FontHandle normal, FontHandle small) {
    // The first chip gives the left and right edges for the card, the heading and the page number.
    // Before scaling, the card runs from 28 to 536, the texts of the seventh chip end at 494 and
    // the page number stands at 505 to 518.
    Rect first = PantoneChipRect(column, 0);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    RoundRect(dc, first.left - 1, ScaleY(28), first.right + 1, ScaleY(48 + 7 * 64 + 40), 15, 15);
    SelectObject(dc, normal);
    DrawHeading(dc, first);
    char number[16];
    snprintf(number, sizeof number, "%d", page + kPantoneFirstPageNumber);
    DrawCentred(dc, number, {first.left, ScaleY(48 + 457), first.right, ScaleY(48 + 457 + 13)},
                kWhite, 0);
    for (int k = 0; k < kChipsPerLibraryPage; ++k) {
        const ColourLibraryChip& chip = g_ColourLibraryPages[page]->chips[k];
        Rect r = PantoneChipRect(column, k);
        FillColourRect(dc, r, ColourOfBgr(chip.colour));
        DrawChipTexts(dc, chip, r, normal, small);
    }
}

void DrawPantonePages(DcHandle dc) {
    FontHandle normal = CreateSimpleFont(ScaleY(13), "MS Sans serif");
    FontHandle small = CreateSimpleFont(ScaleY(10), "MS Sans serif");
    GdiHandle oldFont = SelectObject(dc, normal);
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // Columns past the last page stay empty (a short cotton edition).
    for (int c = 0; c < kPantonePageColumns; ++c)
        if (g_PantoneFirstPage + c < g_ColourLibraryPageCount)
            DrawPantonePage(dc, c, g_PantoneFirstPage + c, normal, small);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(normal);
    DeleteObject(small);
}

void DrawPantonePageButtons(DcHandle dc) {
    FontHandle arial = CreateSimpleFont(ScaleY(16), "Arial");
    GdiHandle old = SelectObject(dc, arial);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, kBlack);
    for (int i = 0; i < 6; ++i) {
        const Rect& b = g_PantoneLayout.stepButtons[i];
        // Even indexes step back and carry their caption on the left, aligned towards the button;
        // odd ones step on and carry it on the right.
        int back = i % 2 == 0;
        DrawLibraryPicture(dc, back ? "PAGEDOWNM" : "PAGEUPM", b.left, b.top);
        Rect caption = back ? Rect{b.left - 60, b.top, b.left - 3, b.bottom}
                            : Rect{b.right + 3, b.top, b.right + 60, b.bottom};
        DrawText(dc, kStepCaptions[i], -1, &caption,
                 (back ? DT_RIGHT : 0) | DT_SINGLELINE | DT_VCENTER);
    }
    SelectObject(dc, old);
    DeleteObject(arial);
}

void DrawTextButton(DcHandle dc, const Rect& r, int text) {
    DrawButtonFace(dc, r, Text(text).c_str(), kBlack, 0);
}

// Answers the logo's top; logoRight stays 0 when there is no logo.
int DrawLogo(WindowHandle window, DcHandle dc, int* logoRight) {
    BitmapHandle logo = LoadBitmapResource(GetProgramModule(), "PANTONE_LOGO");
    if (!logo) return 0;
    BitmapInfo info;
    GetBitmapInfo(logo, &info);
    Rect client;
    GetClientRect(window, &client);
    // The logo keeps its own size in the bottom left corner, so its top follows the height of the
    // window.
    int top = client.bottom - info.height;
    DrawScaledBitmap(dc, {0, top, info.width, client.bottom}, logo, 0);
    *logoRight = info.width;
    return top;
}

void DrawTrademark(DcHandle dc, int left, int logoTop) {
    SelectObject(dc, g_hUiFont);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, kBlack);
    for (int i = 0; i < 3; ++i) {
        std::string line = Text(kTextTrademark + i);
        TextOut(dc, left + 4, logoTop + 20 + i * g_UiFontHeight, line.c_str(), int(line.size()));
    }
}

} // namespace

void DrawCircledC(DcHandle dc, int left, int top, int height) {
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, left, top, left + height, top + height);
    // With height 30 the inset is 7 and the C spans 7 to 23 in both directions. The two end points
    // lie at 45 degrees above and below the centre line, which leaves a quarter of the circle
    // open.
    int inset = height / 4;
    int cx = left + height / 2, cy = top + height / 2;
    // Counter-clockwise from the upper right to the lower right: open to the right.
    Arc(dc, left + inset, top + inset, left + height - inset, top + height - inset, cx + height,
        cy - height, cx + height, cy + height);
    SelectObject(dc, oldBrush);
}

void PaintPantoneLibrary(WindowHandle window, DcHandle dc) {
    Rect client;
    GetClientRect(window, &client);
    FillColourRect(dc, client, kLibraryGrey);
    int logoRight = 0;
    // With g_ColourLibraryNoEndMark set there is no logo, just as Create makes no tabs then;
    // logoRight stays 0, so the trademark lines are left out too.
    int logoTop = g_ColourLibraryNoEndMark ? 0 : DrawLogo(window, dc, &logoRight);
    DrawPantonePages(dc);
    const PantoneLayout& l = g_PantoneLayout;
    DrawTextButton(dc, l.print, kTextPrint);
    DrawTextButton(dc, l.exit, kTextExit);
    DrawTextButton(dc, l.numberSearch, kTextSearch);
    DrawTextButton(dc, l.nameSearch, kTextSearch);
    DrawPantonePageButtons(dc);
    DrawBevelRect(dc, l.searchFrame, 0);
    SelectObject(dc, g_hUiFont);
    SetBackMode(dc, TRANSPARENT);
    DrawUiStringAt(dc, l.numberCaption.x, l.numberCaption.y, kTextNumberCaption, g_UiFontHeight);
    DrawUiStringAt(dc, l.nameCaption.x, l.nameCaption.y, kTextNameCaption, g_UiFontHeight);
    if (logoRight) DrawTrademark(dc, logoRight, logoTop);
}

void HighlightPantoneChip(WindowHandle window, int column, int chip) {
    Rect r = PantoneChipRect(column, chip);
    DcHandle dc = GetWindowDc(window);
    PenHandle pen = CreatePen(PS_SOLID, 3, kHighlight);
    GdiHandle oldPen = SelectObject(dc, pen);
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The frame encloses the chip's whole cell, 8 pixels wider on each side: chip 3 gives 240 to
    // 304 before scaling, and its texts end at 302. The hollow brush keeps the chip visible.
    int top = ScaleY(48 + 64 * chip);
    Rectangle(dc, r.left - 8, top, r.right + 8, top + ScaleY(64));
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    ReleaseWindowDc(window, dc);
}
