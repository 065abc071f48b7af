// The GIMP pattern layout: a big-endian header (its size, version 1, width, height, 3 bytes
// a pixel, "GPAT"), a NUL-terminated name, then Red, Green, Blue rows top row first.
#include "encode_internal.h"
#include "platform/imaging.h"

namespace {

constexpr char kPatternName[] = "atelier";

} // namespace

int EncodePat(const SaveArea& area, std::string& out) {
    PutBe32(out, uint32_t(24 + sizeof kPatternName));
    PutBe32(out, 1);
    PutBe32(out, uint32_t(area.width));
    PutBe32(out, uint32_t(area.height));
    PutBe32(out, 3);
    out += "GPAT";
    out.append(kPatternName, sizeof kPatternName);
    out.reserve(out.size() + size_t(area.width) * size_t(area.height) * 3);
    for (int32_t y = 0; y < area.height; ++y)
        for (int32_t x = 0; x < area.width; ++x) {
            const uint8_t* bgr = AreaPixel(area, x, y);
            out.push_back(char(bgr[2]));
            out.push_back(char(bgr[1]));
            out.push_back(char(bgr[0]));
        }
    return IMAGING_OK;
}
