// The weave pattern file (.wve): the design alone (plain form), or a 48-byte block with the
// structure's name, the design and a closing trailer record (full form). Decoding checks the
// whole file in memory, so a refused file never touches the design.
#pragma once

#include "weave/weave_document.h"

#include <cstdint>
#include <vector>

constexpr char kWeavePatternMarker[] = "Weave Pattern Information";
constexpr int32_t kWeaveInfoBlockSize = 48;
constexpr int32_t kWeaveBodyHeadSize = 44;

// A checked file; the band and grid pointers point into the decoded bytes.
struct WeavePattern {
    int32_t hasName; // full form: structureName holds the file's name
    char structureName[32];
    int32_t unit;
    int32_t warpCount;
    int32_t weftCount;
    double totalWarpYarns;
    double totalWeftYarns;
    double warpDensity;
    double weftDensity;
    const uint8_t* warpBands; // 32 bytes a band
    const uint8_t* weftBands;
    int32_t structureWidth;
    int32_t structureHeight;
    const uint8_t* grid;
};

// 1 when the bytes are a sound file of either form.
int DecodeWeavePattern(const uint8_t* bytes, int64_t size, WeavePattern* pattern);
// The full form of the document.
std::vector<uint8_t> EncodeWeavePattern(const WeaveDocument& document);
// Copies a name of up to `size` bytes (stopping at a NUL) into 32 bytes, keeping at most 31
// and never splitting a UTF-8 character.
void CopyStructureName(char out[32], const char* name, size_t size);
