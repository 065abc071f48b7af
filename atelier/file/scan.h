// The Scan command: one picture from a scanner into the drawing at its top-left corner, where
// it becomes the frame; in the knit modes first resized to a size given in inches,
// centimetres or millimetres at the knit gauge.
#pragma once

#include "platform/imaging.h"
#include "platform/types.h"

#include <cstdint>

// The acquisition, held until it has been placed.
extern ImageBuffer g_ScanBitmap;
// The size in stitches and rows chosen in the Scan Size dialog.
extern int32_t g_ScanTargetWidth;
extern int32_t g_ScanTargetHeight;
// 1: "Scale Type 1" (whole pixels), 0: "Scale Type 2" (interpolated and averaged); for the run.
extern int32_t g_ScanScaleNearest;

LRESULT ScanAcqProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// The bitmap over the inclusive rectangle, one undo step, and the rectangle as the frame.
void PlaceScan(int32_t left, int32_t top, int32_t right, int32_t bottom, const ImageBuffer* bitmap);
void CopyScanIntoImage(const Rect& inclusive, const ImageBuffer* bitmap);

// 0 OK (g_ScanTargetWidth and g_ScanTargetHeight set), 1 Cancel. A size that gives no stitch
// or row, is not a number, or needs more memory than there is, beeps and the dialog stays.
intptr_t EnterScanSizeDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
// Stitches or rows of a typed length: gauge x length x unit factor, truncated; -1 for a
// length that is not a number.
int64_t ScanSizeInStitches(const char* length, double perInch, int unit);
void PlaceScanAtSize(WindowHandle window);

// Packed 24-bit rows, row 0 the bottom row; the target is tw x th.
void ScaleScanNearest(const uint8_t* source, uint8_t* target, int32_t sw, int32_t sh, int32_t tw,
                      int32_t th);
void ScaleScanSmooth(const uint8_t* source, uint8_t* target, int32_t sw, int32_t sh, int32_t tw,
                     int32_t th);
