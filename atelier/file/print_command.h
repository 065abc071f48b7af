// The Print command: the framed area on one page placed in the preview, over several pages,
// or fitted to one page, with copies; and the path for printers with a raster image
// processor.
#pragma once

#include "platform/imaging.h"
#include "platform/types.h"

#include <cstdint>

LRESULT PrintProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT PrintRipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// One copy of the framed area; 0 when a page failed (its message shown) or the job was
// cancelled.
int PrintFramePages();
// One copy on the raster image processor path.
void PrintBandedFramePages();
// The bitmap stretched to width x height at (x, y) on one page; the end-page result.
int PrintBandedPage(DcHandle printer, const ImageBuffer* bitmap, int32_t width, int32_t height,
                    int32_t x, int32_t y);
