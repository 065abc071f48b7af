#include "imaging_magick.h"

#include <cstring>
#include <strings.h>

// The Read filter's types whose files may carry no signature that ImageMagick knows: a
// Targa has none at all, a PICT may lack its header or have an old opcode, and so on.
const char* CoderOfExtension(const char* path) {
    static const struct {
        const char* extension;
        const char* coder;
    } kCoders[] = {
        {".tga", "TGA"}, {".pct", "PICT"}, {".ico", "ICO"},
        {".mac", "MAC"}, {".wpg", "WPG"},  {".wmf", "WMF"},
    };
    if (!path) return nullptr;
    const char* dot = std::strrchr(path, '.');
    if (!dot || std::strchr(dot, '/')) return nullptr;
    for (const auto& c : kCoders)
        if (strcasecmp(dot, c.extension) == 0) return c.coder;
    return nullptr;
}
