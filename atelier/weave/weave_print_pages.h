// The pictures of the weave printout: each page-sized tile of the cloth at the printer's
// resolution with its band extensions, and the structure, band details and comments drawn
// over it; and the name a band colour has on the colour cards.
#pragma once

#include "platform/types.h"

#include <cstdint>

// One tile: a 24-bit section, rows bottom-up, Blue, Green, Red.
struct WeavePrintTile {
    BitmapHandle bitmap;
    uint8_t* bits;
    int32_t width;
    int32_t height;
    int32_t stride;
};

// The band walk of the whole printout, across and down, done once and shared by its tiles;
// the cloth's columns and rows of g_WeavePrintLayout. 1 on success.
int BuildWeavePrintMaps();
void FreeWeavePrintMaps();
// Pixels of page columns [left, right) and rows [top, bottom) into rows `stride` bytes
// apart, the top row last in memory (bottom-up); nothing before the maps are built.
void WriteWeavePrintRows(uint8_t* bits, int32_t stride, int32_t left, int32_t top, int32_t right,
                         int32_t bottom);
// The tile of the page rectangle, right and bottom exclusive, with its texts; the maps are
// built first when they are not. 1 on success; the caller frees the tile.
int RenderWeavePrintTile(WeavePrintTile* tile, int32_t pageWidth, int32_t pageHeight,
                         int32_t horzRes, int32_t vertRes, int32_t left, int32_t top, int32_t right,
                         int32_t bottom);
void FreeWeavePrintTile(WeavePrintTile* tile);
// The structure, the band details and the comments, on a context over the tile.
void DrawWeaveBandDetails(int32_t tileLeft, int32_t tileTop, int32_t dpiX, int32_t dpiY,
                          int32_t horzRes, int32_t vertRes, DcHandle dc);
// The first colour-card entry of that screen colour (a colour reference) names it; "" when
// none does.
void GetBandColourName(uint32_t colour, char* out, int size);
