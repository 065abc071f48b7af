// How bands are laid out along one direction of the cloth, and how the structure's cells follow
// the pixels: the maps every cloth renderer fills its rows from.
#pragma once

#include "weave/weave_document.h"

#include <cstdint>

// Band k covers pixels floor(C(k-1) / density * resolution + 0.5) up to, not including, the
// same of C(k), C the running sum of the yarns. Fills colours[0 .. length) with each pixel's band
// colour as Blue, Green, Red (blue in the low byte); repeat 1 runs the list again until the
// length is filled. Negative or non-finite yarns count as 0; a full pass that advances no pixel
// ends the fill, and pixels left over stay 0 (black).
void LayOutWeaveBands(const WeaveBand* bands, int32_t count, double density, double resolution,
                      int repeat, uint32_t* colours, int32_t length);
// The yarns of one band as the layouts count them: negative or non-finite ones are 0.
double LaidOutYarn(const WeaveBand& band);
// The sum of the yarns as the layouts count them.
double LaidOutYarns(const WeaveBand* bands, int32_t count);
// Pixels of one real-size structure cell, resolution / density rounded, at least 1.
int32_t WeaveCellPixels(double resolution, double density);
// cells[i] = (i / cellPixels) mod period for i in 0 .. length.
void FillStructureIndex(int32_t* cells, int32_t length, int32_t cellPixels, int32_t period);
