// The PANTONE library window: five pages of a colour library side by side as printed
// guide cards, with page jumps, code and name searches, the paper and cotton editions and
// printing. No command opens it: its creators, sub-command handlers and tool procedures
// are there for the command records that will name them.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kPantonePageColumns = 5;
constexpr int kPantoneFirstPageNumber = 1001;

extern int32_t g_PantoneLibraryKind; // 1 the PANTONE library, 2 the printer colour library
extern int32_t g_PantoneFirstPage;
extern int32_t g_PantoneRepeat; // 1 back 1, 2 on 1, 3 back 20, 4 on 20, 5 back 40, 6 on 40
extern int32_t g_PantoneLastKey;
extern int32_t g_PantoneKeyWatch; // 1 while the colour-number field has the focus
extern WindowHandle g_hPantoneLibraryWindow;
extern WindowHandle g_hBjcLibraryWindow;

// Null after UI text 84 when the library has fewer than five pages.
WindowHandle CreatePantoneLibraryWindow(WindowHandle owner);
WindowHandle CreateBjcLibraryWindow(WindowHandle owner);
void PantoneLibraryCmd();
void BjcLibraryCmd();
LRESULT PantoneLibraryProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT BjcLibraryProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT PantoneColourLibraryWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                    LPARAM lParam);

// Brings page `page` among the five shown; the first page stays in 0 .. count - 5.
void KeepPantonePageInView(int32_t page);
// Page, chip and screen rectangle of the chip under the client point; 0 when none.
int HitTestPantoneChip(Point p, int32_t* page, int* chip);

// Layout in client pixels, computed when the window is created.
struct PantoneLayout {
    Rect stepButtons[6]; // -1, +1, -20, +20, -40, +40: the repeat states 1 .. 6 less one
    Rect pageField, numberField, nameField, numberSearch, nameSearch, searchFrame;
    Rect print, exit;
    Point numberCaption, nameCaption;
};
extern PantoneLayout g_PantoneLayout;
Rect PantoneChipRect(int column, int chip);

// Painting and printing (pantone_window_paint.cpp, pantone_print.cpp).
void PaintPantoneLibrary(WindowHandle window, DcHandle dc);
void HighlightPantoneChip(WindowHandle window, int column, int chip);
// The circled C after a word ending at `right`, as high as the text row from `top`.
void DrawCircledC(DcHandle dc, int left, int top, int height);
void PrintPantonePages();
int PrintPantoneSheet(int32_t firstPage, int32_t count);
