/*
 * Holds the paths of the CMYK and RGB colour profiles for the whole process and opens the
 * CMYK-to-BGR transform from whatever paths are set at that moment.
 */
#include "imaging_magick.h"

#include "platform/colour_transform.h"
#include "platform/module.h"

#include <string>

namespace {

std::string s_CmykProfile;
std::string s_RgbProfile;

} // namespace

void SetImagingColourProfiles(const char* cmykProfile, const char* rgbProfile) {
    s_CmykProfile = cmykProfile ? cmykProfile : "";
    s_RgbProfile = rgbProfile ? rgbProfile : "";
}

// Opened per load: a profile replaced on disk between two loads is taken up.
ColourTransform* OpenCmykToBgrTransform() {
    // Works on copies, so a default filled in below is not stored as the set path.
    std::string cmyk = s_CmykProfile, rgb = s_RgbProfile;
    if (cmyk.empty())
        cmyk = std::string(GetProgramFolder()) + "colour profiles/USWebCoatedSWOP.ICC";
    if (rgb.empty())
        rgb = std::string(GetProgramFolder()) + "colour profiles/sRGB Color Space Profile.icm";
    return OpenColourTransform(cmyk.c_str(), COLOUR_SPACE_CMYK, rgb.c_str(), COLOUR_SPACE_BGR);
}
