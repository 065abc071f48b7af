// Helpers shared by the kit's own decoders.
#pragma once

#include "platform/own_decoders.h"

#include <cstddef>
#include <cstdint>

inline uint32_t Le16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
inline uint32_t Le32(const uint8_t* p) {
    return Le16(p) | Le16(p + 2) << 16;
}
inline uint32_t Be16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}
inline uint32_t Be32(const uint8_t* p) {
    return Be16(p) << 16 | Be16(p + 2);
}

// Records the reason and answers the code, so a refusal is one line.
int Refuse(OwnDecoded* out, int result, const char* reason);

// Checks the sides: at least 1, and a 24-bit buffer of them within the kit's limit.
int CheckBgr24Sides(OwnDecoded* out, int64_t width, int64_t height);

// Checks the sides and allocates a zeroed 24-bit bottom-up
// buffer into out->image.
int AllocBgr24(OwnDecoded* out, int64_t width, int64_t height);

// The start of the picture's row y counted from the top.
inline uint8_t* TopDownRow(const ImageBuffer& image, int64_t y) {
    return image.bits + (int64_t(image.height) - 1 - y) * image.stride;
}

struct Rgb {
    uint8_t r, g, b;
};

// Writes count pixels of palette indices as BGR.
inline void PutIndexedRow(uint8_t* row, const uint8_t* indices, int64_t count, const Rgb* palette) {
    for (int64_t x = 0; x < count; ++x) {
        const Rgb& c = palette[indices[x]];
        *row++ = c.b;
        *row++ = c.g;
        *row++ = c.r;
    }
}
