// Where the frame goes on the printed pages: the page in image pixels, the pieces the frame
// is cut into, and the two layout dialogs (the span warning and the preview).
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <vector>

// The printer's printable area and dots per inch, and that area in image pixels at
// g_PrintResolution.
struct PrintPage {
    int32_t horzRes;
    int32_t vertRes;
    int32_t logX;
    int32_t logY;
    int32_t pageWidth;
    int32_t pageHeight;
};
PrintPage MeasurePrintPage(DcHandle printer);

// One page's piece: its place inside the frame and its printed size in printer pixels.
struct PrintPiece {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t printedWidth;
    int32_t printedHeight;
};
// Row by row from the top, each row from the left: full pages, the row's right rest, then
// the bottom row and its corner.
std::vector<PrintPiece> TilePrintPieces(const PrintPage& page, int32_t frameWidth,
                                        int32_t frameHeight);

// 1 when "Fit To One Page" was chosen in the span warning.
extern int32_t g_PrintFitToOnePage;

// 1 = print, 0 = cancelled. A frame larger than the page gets the span warning, any other
// the preview.
int ChoosePrintLayout(int32_t frameWidth, int32_t frameHeight);
intptr_t PrintSpanWarningDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                 LPARAM lParam);
intptr_t PrintPreviewDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);

// The preview's state in its client pixels; the picture relative to the page's corner.
struct PrintPreviewLayout {
    Rect page;
    double scale;
    Rect picture;
    Point cross; // x -1: no crosshair drawn yet
};
extern PrintPreviewLayout g_PrintPreview;

constexpr int kPreviewCentreButton = 50041;
constexpr int kPreviewStep = 3;
// The picture keeps its size and stays on the page.
void ClampPreviewPicture(PrintPreviewLayout* layout);
void CentrePreviewPicture(PrintPreviewLayout* layout);
// The picture centred on a client point, clamped.
void MovePreviewPictureTo(PrintPreviewLayout* layout, Point client);
void StepPreviewPicture(PrintPreviewLayout* layout, int dx, int dy);
// On the preview's context: the picture's outline in a colour, the crosshair through a point.
void DrawPreviewOutline(DcHandle dc, Colour colour);
void DrawPreviewCross(DcHandle dc, Point at, GdiHandle pen);
void LayOutPrintPreview(PrintPreviewLayout* layout, int clientWidth, int clientHeight,
                        const PrintPage& page, int32_t frameWidth, int32_t frameHeight);
