/*
 * Converts 8-bit pixels between two colour profiles read from files, using Little CMS. A transform
 * is opened once, applied to single pixels or rows, and closed by its owner.
 */
#include "platform/colour_transform.h"

#include <lcms2.h>

struct ColourTransform {
    cmsHTRANSFORM handle;
};

namespace {

// Answers null when the file can't be opened or its colour space doesn't match; a mismatched
// profile is closed first. RGB and BGR both want an RGB profile, as they differ only in byte
// order.
cmsHPROFILE OpenProfile(const char* path, ColourSpaceKind space) {
    cmsHPROFILE profile = cmsOpenProfileFromFile(path, "r");
    if (!profile) return nullptr;
    cmsColorSpaceSignature wanted = space == COLOUR_SPACE_CMYK ? cmsSigCmykData : cmsSigRgbData;
    if (cmsGetColorSpace(profile) == wanted) return profile;
    cmsCloseProfile(profile);
    return nullptr;
}

cmsUInt32Number PixelType(ColourSpaceKind space) {
    if (space == COLOUR_SPACE_CMYK) return TYPE_CMYK_8;
    return space == COLOUR_SPACE_BGR ? TYPE_BGR_8 : TYPE_RGB_8;
}

} // namespace

ColourTransform* OpenColourTransform(const char* fromProfile, ColourSpaceKind from,
                                     const char* toProfile, ColourSpaceKind to) {
    cmsHPROFILE in = OpenProfile(fromProfile, from);
    cmsHPROFILE out = in ? OpenProfile(toProfile, to) : nullptr;
    cmsHTRANSFORM handle = nullptr;
    if (out)
        handle = cmsCreateTransform(in, PixelType(from), out, PixelType(to), INTENT_PERCEPTUAL, 0);
    // The finished transform doesn't need its profiles, so both are closed whether or not it was
    // created.
    if (in) cmsCloseProfile(in);
    if (out) cmsCloseProfile(out);
    if (!handle) return nullptr;
    return new ColourTransform{handle};
}

void ApplyColourTransform(ColourTransform* transform, const uint8_t* in, uint8_t* out) {
    cmsDoTransform(transform->handle, in, out, 1);
}

void ApplyColourTransformRow(ColourTransform* transform, const uint8_t* in, uint8_t* out,
                             int32_t count) {
    // A negative count would turn into a huge unsigned one.
    if (count > 0) cmsDoTransform(transform->handle, in, out, cmsUInt32Number(count));
}

void CloseColourTransform(ColourTransform* transform) {
    if (!transform) return;
    cmsDeleteTransform(transform->handle);
    delete transform;
}
