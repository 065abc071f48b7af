// The per-pixel maps a cloth is written from, built once per render so that every row is
// plain lookups.
#pragma once

#include <cstdint>

struct ClothMaps {
    uint32_t* warpColours; // per column, Blue, Green, Red
    uint32_t* weftColours; // per row
    int32_t* columnCells;  // structure column of each column
    int32_t* rowCells;     // structure row of each row
    int32_t width;
    int32_t height;
};

// Lays the live design out over width x height pixels; 1 on success. realSize 0 gives a yarn a
// pixel, 1 its width at the image resolution; repeat runs the lists again until the size is
// filled; realCells 1 sizes a structure cell by resolution and density, 0 makes it one pixel.
int BuildClothMaps(ClothMaps* maps, int32_t width, int32_t height, int realSize, int repeat,
                   int realCells);
// Cloth row y as width Blue, Green, Red pixels.
void WriteClothRow(const ClothMaps& maps, int32_t y, uint8_t* out);
void FreeClothMaps(ClothMaps* maps);
