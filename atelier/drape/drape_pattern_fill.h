// Mapping the fill pattern onto the current part through its grid: each cell of the part's grid
// is paired with a cell of a regular flat grid (turned by the quarter turn), every pixel of the
// part is carried into the flat plane, and the pattern is tiled across that plane.
#pragma once

#include "drape/drape_fill_sample.h"
#include "drape/drape_state.h"

#include "platform/types.h"

#include <cstdint>

// Maps the pattern anchored at the rectangle onto the current part; 1, or 0 after a message.
int FillDrapePart(WindowHandle window, int32_t left, int32_t top, int32_t right, int32_t bottom);
// FillDrapePart at g_DrapeAnchorRect, the draped picture rebuilt and the view redrawn; 0 when no
// pattern was placed or the fill refused.
int RefillDrapePart();
// Ends the fill: the fill sampled again at the current scale, the working image shown, the fill
// window closed and the manager back at rest.
void ApplyDrapeFillScale();
// Rebuilds the draped picture with every part and copies it into the working image at the
// frame (Acquire).
void RefillAllDrapeParts();

// One part's fill composited into an output picture: picture + fill - base colour on the part's
// inside pixels; a black fill pixel leaves the output while "Turn Transparency On/Off" is on.
void CompositeDrapePart(uint8_t* output, const uint8_t* fill, const uint8_t* mask, int32_t left,
                        int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height,
                        int32_t part);
// A new 24-bit copy of a picture; an 8-bit one expanded through its palette (red, green, blue
// and a spare byte per entry).
uint8_t* CopyDrapePicture(const uint8_t* picture, int32_t width, int32_t height,
                          int32_t bytesPerPixel, const uint8_t* palette);

// Column (x) and row (y) of the current part's grid cell holding the point; x -1 when none.
// A point on a cell's border belongs to that cell; of two cells the first in scan order.
Point FindDrapeGridCell(int32_t x, int32_t y);
// The longest horizontal and vertical cell edge, swapped for orientations 1 and 3.
DrapePoint MeasureDrapeGridCells(int32_t e);
// Flat grid columns and rows for orientation e: the part grid's, swapped for 1 and 3.
Point DrapeFlatGridSize(int32_t e);
// The orientation of a quarter turn: 1 -> 0, 2 -> 3, 3 -> 2, 4 -> 1.
int32_t DrapeTurnOrientation(int32_t turn);
// A regular (columns + 1) x (rows + 1) grid whose cell (c, r) is centred on (x, y); the caller
// releases it with FreeBlock.
DrapePoint* BuildFlatGrid(int32_t columns, int32_t rows, double cellWidth, double cellHeight,
                          int32_t c, int32_t r, double x, double y);
// The four part-grid points paired with flat cell (row i, column j) under orientation e, in the
// order of the flat corners Q(i + 1, j), Q(i, j), Q(i, j + 1), Q(i + 1, j + 1).
void DrapeCellCorners(int32_t i, int32_t j, int32_t e, DrapePoint corners[4]);
// The point carried from its part cell into the flat grid, and the rectangle of the given size
// centred on it; where cells share an edge the last in scan order decides.
Rect PlaceTileInFlatPlane(int32_t columns, int32_t rows, int32_t x, int32_t y, Rect size, int32_t e,
                          const DrapePoint* flat);
// The cell's pixels inside the part carried into the flat plane: map entries and fill pixels.
void MapDrapeCell(const DrapeTile& tile, const DrapePoint flatCell[3], const DrapePoint quad[4],
                  Rect pixelBox);
// The fill sampled again from the texture map at the current tile over the part box.
void RemapDrapeFill(Rect partBox);
// The distance between the points one unit from (cx, cy) towards (ax, ay) and towards (bx, by).
double DirectionChordLength(double ax, double ay, double bx, double by, double cx, double cy);
