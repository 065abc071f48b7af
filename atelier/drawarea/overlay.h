// What the renderers show over or instead of the image: the overlay mode, the overlay picture,
// the overlay colours, and the rules that paint them at every scale.
#pragma once

#include "platform/types.h"

#include <cstdint>

// 0 the image alone (before the frame plane exists), 1 the standard overlays; the tools set the
// other modes while they run. Above kMaxOverlayMode nothing is drawn.
extern int32_t g_OverlayMode;
constexpr int32_t kMaxOverlayMode = 12;

// The overlay picture: rows bottom-up, width x bytes-per-pixel bytes a row; null = none.
extern uint8_t* g_OverlayBits;
// 3 Blue, Green, Red; 2 5-5-5 (red in bits 10-14); 1 an index into the palette.
extern int32_t g_OverlayBytesPerPixel;
// 256 entries of red, green, blue and a spare byte.
extern uint8_t* g_OverlayPalette;
extern int32_t g_OverlayWidth;
extern int32_t g_OverlayHeight;
// Where the picture's top-left corner sits (modes 4 and 7); the rectangle outlined in mode 8.
// Right and bottom exclusive, left -1 = none.
extern Rect g_OverlayRect;
// One byte per pixel: the picture's size and order in modes 5, 6 and 10, the image's in mode 9.
extern uint8_t* g_OverlayMask;
// Mask bits shown in the frame colour in modes 5 and 10.
extern uint8_t g_OverlayMaskBit;
// Outline colour of mode 8, guide-mask colour of mode 9.
extern Colour g_OverlayColour;
// Mode 2's region colour: Blue, Green, Red in the low three bytes; -1 = the current colour.
extern int32_t g_FrameRegionColour;

constexpr Colour g_AlignLineColour = MakeColour(0, 255, 0);
constexpr Colour g_PageGuideColour = MakeColour(255, 0, 0);
constexpr Colour g_RepeatOutlineColour = MakeColour(255, 0, 0);

// Fit and percentage views, after the image was sampled: the overlays of the mode for image
// columns firstColumn .. lastColumn and memory rows firstRow .. lastRow (inclusive), each
// painted on the window pixel the reverse tables give (unsampled lines on their left or lower
// sample). windowLeft and windowRow place the buffer in the tables' coordinates.
void RenderFitOverlay(uint8_t* buffer, const uint8_t* framePlane, int32_t firstColumn,
                      int32_t lastColumn, int32_t firstRow, int32_t lastRow, int32_t windowLeft,
                      int32_t windowRow, int32_t width, int32_t height, int32_t stride,
                      const uint32_t* reverseColumns, const uint32_t* reverseRows);

// Fit and percentage views of the picture modes (4 to 7): buffer row j shows the image row of
// rowTable[j], column i image column columnTable[i]. showRed 0 drops mode 5's 0x20 red.
void RenderFitPicture(uint8_t* buffer, int32_t width, int32_t height, int32_t stride,
                      const uint32_t* columnTable, const uint32_t* rowTable, int showRed);
// 1 for the modes whose fit view shows the overlay picture instead of the image.
int IsPictureMode(int32_t mode);
