// Weave print: the woven design at real size on the printer, with band extensions, the
// structure, the band details and comment lines; its settings dialog, its layout in printer
// pixels, the big-print choice, the preview and the paging into page-sized tiles.
#pragma once

#include "platform/font.h"
#include "platform/types.h"

#include <cstdint>

constexpr int kWeavePrintCommentLines = 5;
constexpr int kWeavePrintCommentSlot = 300;
constexpr int kWeavePrintCommentLength = 200;

struct WeavePrintSettings {
    int32_t mode;     // 0 fill the page, 1 its top half, 2 repeat factors, 3 user size
    int32_t sizeUnit; // 1 cm, any other value inch
    double userWidth; // inches once confirmed
    double userHeight;
    int32_t bandExtensions;
    int32_t weaveStructure;
    int32_t bandDetails;
    int32_t comments;
    char commentLines[kWeavePrintCommentLines][kWeavePrintCommentSlot];
    FontSpec detailsFont;
    FontSpec titleFont;
};
extern WeavePrintSettings g_WeavePrint;

// The printer as the layout sees it.
struct WeavePrinterCaps {
    int32_t dpiX, dpiY;
    int32_t horzRes, vertRes;
};

// The measures of one printout in printer pixels.
struct WeavePrintLayout {
    int32_t k; // text scale, at least 1
    int32_t margin;
    int32_t extWidth, extHeight;
    int32_t gap;
    int32_t structWidth, structHeight;
    int32_t detailsWidth, detailsHeight;
    int32_t commentsWidth, commentsHeight;
    int32_t clothWidth, clothHeight;
    int32_t pageWidth, pageHeight;
    int32_t bandColumns;
    WeavePrinterCaps caps;
};
extern WeavePrintLayout g_WeavePrintLayout;

// Restores the settings of program start.
void ResetWeavePrintSettings();
WeavePrinterCaps GetWeavePrinterCaps(DcHandle printer);
// The layout for the printer; texts are measured on `measure`. 0 printing may go on, 1 the
// designer wants the settings again, 2 the print is cancelled, 3 the printout is too large
// to lay out (the dialog says so and stays).
int ComputeWeavePrintLayout(DcHandle printer, WindowHandle dialog);
int ComputeWeavePrintLayoutFor(const WeavePrinterCaps& caps, DcHandle measure, WindowHandle dialog);
// The "Warp Details:" or "Weft Details:" heading of a list, filled in.
void FormatWeaveDetailsHeading(int weft, char* out, int size);

LRESULT PrintWeaveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
intptr_t WeavePrintSettingDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);
intptr_t WvePrintBigSettingDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                   LPARAM lParam);
intptr_t WeavePrintPreviewDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);
// Non-zero when printing is to go on; sets the print offset.
int ConfirmWeavePrintSize(int32_t pageWidth, int32_t pageHeight);
// One copy; 1, or 0 when a page failed.
int PrintWeavePages(int32_t pageWidth, int32_t pageHeight);
