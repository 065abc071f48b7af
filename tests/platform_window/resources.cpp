// The test program's own resource directory: an accelerator table and cursors.
#include "platform/resource_data.h"

#include <cstring>

namespace {

const unsigned char kOnePixelPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
    0xDA, 0x63, 0x64, 0x60, 0xF8, 0x5F, 0x0F, 0x00, 0x02, 0x87, 0x01, 0x80, 0xEB, 0x47,
    0xBA, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

// Entry 101 offers these bytes as a cursor although they hold plain text, which gives the tests a
// cursor that is present but cannot be decoded.
const char kNotAnImage[] = "not an image";

// One string made of adjacent literals, so the line breaks inside the quotes are what separate the
// entries.
const char kAccelerators[] = "# commands of the test window\n"
                             "VK_F1, 40024, VIRTKEY, NOINVERT\n"
                             "VK_ESCAPE, 40015, VIRTKEY\n"
                             "\"A\", 40011, VIRTKEY, CONTROL\n"
                             "\"+\", 50040\n";

// The text sizes subtract 1 to leave out the terminating zero.
const ResourceEntry kEntries[] = {
    {kResourceCursor, 100, nullptr, kOnePixelPng, sizeof kOnePixelPng, 3, 18},
    {kResourceCursor, 101, nullptr, reinterpret_cast<const unsigned char*>(kNotAnImage),
     sizeof kNotAnImage - 1, 0, 0},
    {kResourceAccelerators, 104, nullptr, reinterpret_cast<const unsigned char*>(kAccelerators),
     sizeof kAccelerators - 1, 0, 0},
};

} // namespace

// A const at namespace scope is local to its file by default; extern gives this one external
// linkage.
extern "C" const ResourceDirectory g_ModuleResources = {sizeof kEntries / sizeof kEntries[0],
                                                        kEntries};
