// The grid file: the parts of one picture, kept beside the picture's image file. Its records
// hold picture-sized masks, so a grid file fits only the picture it was written for; it has no
// header, so every count and the total length are checked before any part is taken.
#pragma once

#include "drape/drape_state.h"
#include "file/byte_source.h"
#include "platform/imaging.h"

#include <cstdint>
#include <string>
#include <vector>

// shirt.bmp -> shirt_.bmp.grd; shirt -> shirt.grd, in the same folder.
std::string DrapeGridFileName(const std::string& imagePath);

// One part as read, before it is put into a slot; owns its mask and grid.
struct DrapeStagedPart {
    uint8_t* mask = nullptr;
    Rect spare = {};
    DrapeEdgeSet edges = {};
    DrapeSegmentSet segments = {};
    Rect box = {};
    uint8_t baseColours[DRAPE_MAX_PARTS][4] = {};
    int32_t columns = 0;
    int32_t rows = 0;
    DrapePoint* grid = nullptr;
};

// 1 when the source holds a whole, valid grid file for a width x height picture; the parts are
// then in `parts`. 0 leaves `parts` empty.
int StageDrapeGridFile(ByteSource* source, int32_t width, int32_t height,
                       std::vector<DrapeStagedPart>* parts);
void FreeDrapeStagedParts(std::vector<DrapeStagedPart>* parts);

// Makes the picture the Draping picture with the parts of its grid file, or one empty part when
// there is none. A grid file that does not fit is refused with a message and nothing changes
// (answer 0). The picture stays the caller's.
int ReadGridFile(const ImageBuffer& picture, const std::string& imagePath);
// Writes the parts to the grid file of the image file `path`; 1 when it is in place, 0 after a
// message (an old grid file is then whole).
int WriteGridFile(const std::string& path);
