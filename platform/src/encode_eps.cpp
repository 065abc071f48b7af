// Encapsulated PostScript: one colorimage of the area's Red, Green, Blue bytes in hexadecimal,
// sized by the area's resolution (a pixel a point without one), behind the DOS EPS binary
// header. The header names the PostScript section's length, so that Ghostscript and page
// layout programs stop there and never run the program's blocks that a save appends, which
// are found from the end of the file.
#include "encode_internal.h"
#include "platform/imaging.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kHexBytesPerLine = 40;
constexpr uint32_t kBinaryHeaderSize = 30;

void PutHexPixels(std::string& out, const SaveArea& area) {
    static const char kDigits[] = "0123456789ABCDEF";
    int32_t onLine = 0;
    for (int32_t y = 0; y < area.height; ++y)
        for (int32_t x = 0; x < area.width; ++x) {
            const uint8_t* bgr = AreaPixel(area, x, y);
            for (int channel = 2; channel >= 0; --channel) {
                out.push_back(kDigits[bgr[channel] >> 4]);
                out.push_back(kDigits[bgr[channel] & 15]);
            }
            if (++onLine == kHexBytesPerLine) {
                out.push_back('\n');
                onLine = 0;
            }
        }
    out.push_back('\n');
}

} // namespace

int EncodeEps(const SaveArea& area, std::string& out) {
    double pointsPerPixel = area.resolution > 0 ? 72.0 / area.resolution : 1.0;
    double width = area.width * pointsPerPixel, height = area.height * pointsPerPixel;
    char head[640];
    std::snprintf(head, sizeof head,
                  "%%!PS-Adobe-3.0 EPSF-3.0\n%%%%Creator: atelier\n%%%%BoundingBox: 0 0 %ld %ld\n"
                  "%%%%HiResBoundingBox: 0 0 %.4f %.4f\n%%%%LanguageLevel: 1\n%%%%EndComments\n"
                  "gsave\n/picstr %d string def\n%.4f %.4f scale\n"
                  "%d %d 8 [%d 0 0 -%d 0 %d]\n"
                  "{currentfile picstr readhexstring pop} false 3 colorimage\n",
                  long(std::ceil(width)), long(std::ceil(height)), width, height, area.width * 3,
                  width, height, area.width, area.height, area.width, area.height, area.height);
    std::string postscript = head;
    postscript.reserve(postscript.size() + size_t(area.width) * size_t(area.height) * 6 + 64);
    PutHexPixels(postscript, area);
    postscript += "grestore\nshowpage\n%%EOF\n";
    if (postscript.size() > 0xFFFFFFFFu - kBinaryHeaderSize) return IMAGING_ERROR_TOO_LARGE;
    out.clear();
    PutLe32(out, 0xC6D3D0C5);
    PutLe32(out, kBinaryHeaderSize);
    PutLe32(out, uint32_t(postscript.size()));
    for (int i = 0; i < 4; ++i)
        PutLe32(out, 0);  // no metafile or TIFF preview
    PutLe16(out, 0xFFFF); // no checksum
    out += postscript;
    return IMAGING_OK;
}
