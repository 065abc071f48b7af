// Conversion of colours between two ICC profiles (RGB and CMYK, 8 bits a channel).
#pragma once

#include <cstdint>

enum ColourSpaceKind {
    COLOUR_SPACE_RGB = 0,  // red, green, blue
    COLOUR_SPACE_BGR = 1,  // an RGB profile's colours in the byte order of pixel buffers
    COLOUR_SPACE_CMYK = 2, // cyan, magenta, yellow, black; 255 is full ink
};

struct ColourTransform;

// Null when a profile cannot be read or does not describe its space.
ColourTransform* OpenColourTransform(const char* fromProfile, ColourSpaceKind from,
                                     const char* toProfile, ColourSpaceKind to);
// Converts one colour: 3 or 4 bytes in, 3 or 4 bytes out, as the two spaces say.
void ApplyColourTransform(ColourTransform* transform, const uint8_t* in, uint8_t* out);
// Converts count colours, packed one after the other.
void ApplyColourTransformRow(ColourTransform* transform, const uint8_t* in, uint8_t* out,
                             int32_t count);
// Null is ignored.
void CloseColourTransform(ColourTransform* transform);
