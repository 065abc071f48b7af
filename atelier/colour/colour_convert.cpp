/*
 * Converts single colours between RGB and CMYK through a pair of ICC profiles, keeping one
 * transform for each direction. Both conversions clamp their inputs to bytes, fetch their
 * transform and run it over one pixel. The profile paths are filled in by the first conversion if
 * they are still empty.
 */
#include "colour/colour_convert.h"

#include "shell/user_settings.h"

#include "platform/colour_transform.h"

std::string g_CmykProfilePath;
std::string g_RgbProfilePath;

namespace {

// Opened on first use and kept: read-outs convert on every tooltip and lever move.
ColourTransform* s_RgbToCmyk = nullptr;
ColourTransform* s_CmykToRgb = nullptr;

ColourTransform* Transform(ColourSpaceKind from) {
    if (g_RgbProfilePath.empty()) GetIccProfilePaths();
    const char* rgb = g_RgbProfilePath.c_str();
    const char* cmyk = g_CmykProfilePath.c_str();
    if (from == COLOUR_SPACE_RGB) {
        // A failed open leaves the pointer null, so the next conversion tries to open the profiles
        // again.
        if (!s_RgbToCmyk) s_RgbToCmyk = OpenColourTransform(rgb, from, cmyk, COLOUR_SPACE_CMYK);
        return s_RgbToCmyk;
    }
    if (!s_CmykToRgb) s_CmykToRgb = OpenColourTransform(cmyk, from, rgb, COLOUR_SPACE_RGB);
    return s_CmykToRgb;
}

// Limits before narrowing: 300 gives 255 and -5 gives 0, where a bare cast would wrap them to 44
// and 251.
uint8_t Byte(int32_t v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace

void GetIccProfilePaths() {
    g_CmykProfilePath = g_ProgramDir + "colour profiles/USWebCoatedSWOP.ICC";
    g_RgbProfilePath = g_ProgramDir + "colour profiles/sRGB Color Space Profile.icm";
    // The open transforms belong to the old paths, so both are dropped here.
    CloseColourTransform(s_RgbToCmyk);
    CloseColourTransform(s_CmykToRgb);
    s_RgbToCmyk = s_CmykToRgb = nullptr;
}

int RgbToCmyk(int32_t red, int32_t green, int32_t blue, int32_t* cyan, int32_t* magenta,
              int32_t* yellow, int32_t* black) {
    // The zeros in out are what the caller receives when no transform could be opened.
    uint8_t in[3] = {Byte(red), Byte(green), Byte(blue)}, out[4] = {};
    ColourTransform* transform = Transform(COLOUR_SPACE_RGB);
    if (transform) ApplyColourTransform(transform, in, out);
    *cyan = out[0], *magenta = out[1], *yellow = out[2], *black = out[3];
    return transform != nullptr;
}

int CmykToRgb(int32_t cyan, int32_t magenta, int32_t yellow, int32_t black, int32_t* red,
              int32_t* green, int32_t* blue) {
    uint8_t in[4] = {Byte(cyan), Byte(magenta), Byte(yellow), Byte(black)}, out[3] = {};
    ColourTransform* transform = Transform(COLOUR_SPACE_CMYK);
    if (transform) ApplyColourTransform(transform, in, out);
    *red = out[0], *green = out[1], *blue = out[2];
    return transform != nullptr;
}
