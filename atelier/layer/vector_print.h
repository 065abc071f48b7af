// Printing in Vector Mode: the frame cut into page-sized tiles, each rendered at the
// printer's resolution from the base raster (point-sampled) and the objects over it (drawn
// as vectors), then printed as one page.
#pragma once

#include <cstdint>

// One copy of the framed area. 1 when every page went out; 0 after UI text 1338 (or a
// cancel in the "Printing" dialog): the caller aborts the job.
int PrintVectorLayers();
// g_PrintBitmap becomes a bw x bh page holding the tile of tw x th image pixels at (x0, y0)
// from the frame's corner; the area is the printed area's size. 0 when it cannot be made.
int RenderVectorPrintTile(int32_t x0, int32_t y0, int32_t tw, int32_t th, int32_t areaWidth,
                          int32_t areaHeight, int32_t bw, int32_t bh);
// Frees the tile's page bitmap.
void FreeVectorPrintTile();
// Copies the raster slot's pixels of a part of the tile (tile coordinates; the same part in
// layer coordinates) into the page, the transparent colour left out; rowBytes limits each
// page row.
void CopyLayerIntoPrintTile(const int32_t tilePart[4], const int32_t layerPart[4], int32_t slot,
                            int32_t rowBytes);
