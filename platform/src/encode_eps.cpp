// Encapsulated PostScript, language level 2: one 8-bit image in an Indexed colour space of the
// area's palette (a true-colour area reduced to 256 colours first, as for every 8-bit format),
// its indices in hexadecimal, sized by the area's resolution (a pixel a point without one),
// behind the DOS EPS binary header. The header names the PostScript section's length, so that
// Ghostscript and page layout programs stop there and never run the program's blocks that a save
// appends, which are found from the end of the file.
#include "encode_internal.h"
#include "platform/imaging.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kHexBytesPerLine = 40;
constexpr uint32_t kBinaryHeaderSize = 30;

const char kDigits[] = "0123456789ABCDEF";

void PutHexByte(std::string& out, uint8_t value) {
    out.push_back(kDigits[value >> 4]);
    out.push_back(kDigits[value & 15]);
}

// Red, Green, Blue of each entry, a line every 16 entries.
void PutHexPalette(std::string& out, const SaveArea& area) {
    out.push_back('<');
    for (int32_t i = 0; i < area.paletteCount; ++i) {
        if (i % 16 == 0) out.push_back('\n');
        for (int channel = 2; channel >= 0; --channel)
            PutHexByte(out, area.palette[4 * i + channel]);
    }
    out += "\n>";
}

// The indices, top row first, ended by the ASCIIHex end mark.
void PutHexIndices(std::string& out, const SaveArea& area) {
    int32_t onLine = 0;
    for (uint8_t index : area.pixels) {
        PutHexByte(out, index);
        if (++onLine == kHexBytesPerLine) {
            out.push_back('\n');
            onLine = 0;
        }
    }
    out += ">\n";
}

} // namespace

int EncodeEps(const SaveArea& source, std::string& out) {
    SaveArea area = source;
    int result = QuantiseSaveArea(&area);
    if (result != IMAGING_OK) return result;
    double pointsPerPixel = area.resolution > 0 ? 72.0 / area.resolution : 1.0;
    double width = area.width * pointsPerPixel, height = area.height * pointsPerPixel;
    char head[640];
    std::snprintf(head, sizeof head,
                  "%%!PS-Adobe-3.0 EPSF-3.0\n%%%%Creator: atelier\n%%%%BoundingBox: 0 0 %ld %ld\n"
                  "%%%%HiResBoundingBox: 0 0 %.4f %.4f\n%%%%LanguageLevel: 2\n%%%%EndComments\n"
                  "gsave\n%.4f %.4f scale\n[/Indexed /DeviceRGB %d ",
                  long(std::ceil(width)), long(std::ceil(height)), width, height, width, height,
                  area.paletteCount - 1);
    std::string postscript = head;
    PutHexPalette(postscript, area);
    std::snprintf(head, sizeof head,
                  "] setcolorspace\n<< /ImageType 1 /Width %d /Height %d /BitsPerComponent 8 "
                  "/Decode [0 255] /ImageMatrix [%d 0 0 -%d 0 %d]\n"
                  "/DataSource currentfile /ASCIIHexDecode filter >> image\n",
                  area.width, area.height, area.width, area.height, area.height);
    postscript += head;
    postscript.reserve(postscript.size() + area.pixels.size() * 2 + area.pixels.size() / 20 + 64);
    PutHexIndices(postscript, area);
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
