// The outline and solid variants of the vector box tools show their shapes: an outline leaves
// its middle empty, a solid one fills it, in the pictures of every screen-size class.
#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bgr; // top-down rows of BitmapRowBytes
    bool Ink(int x, int y) const {
        const uint8_t* corner = bgr.data();
        const uint8_t* p = bgr.data() + size_t(y) * BitmapRowBytes(width, 24) + size_t(x) * 3;
        return p[0] != corner[0] || p[1] != corner[1] || p[2] != corner[2];
    }
    // Inked pixels of the 5 x 5 block at the picture's centre.
    int CentreInk() const {
        int ink = 0;
        for (int y = height / 2 - 2; y <= height / 2 + 2; ++y)
            for (int x = width / 2 - 2; x <= width / 2 + 2; ++x)
                ink += Ink(x, y);
        return ink;
    }
};

bool LoadPicture(ModuleHandle module, const char* name, Picture* out) {
    BitmapHandle bitmap = LoadBitmapResource(module, name);
    BitmapInfo info;
    if (!bitmap || !GetBitmapInfo(bitmap, &info)) return false;
    out->width = info.width, out->height = info.height;
    out->bgr.resize(size_t(BitmapRowBytes(info.width, 24)) * size_t(info.height));
    bool read = GetBitmapPixels(bitmap, 24, false, out->bgr.data(), int64_t(out->bgr.size()));
    DeleteObject(bitmap);
    return read;
}

TEST(VariantPictures, OutlinesLeaveTheMiddleEmptyAndSolidsFillIt) {
    ModuleHandle textpack = LoadModule(TEXTPACK_PATH);
    ASSERT_TRUE(textpack);
    const char* const outlines[] = {"DRAWELLIPSEN", "DRAWCIRCLEN", "DRAWRECTN", "DRAWSQN"};
    const char* const solids[] = {"DRAWELLIPSES", "DRAWCIRCLES", "DRAWRECTS", "DRAWSQS"};
    for (int sizeClass = 1; sizeClass <= 3; ++sizeClass) {
        ModuleHandle module = sizeClass == 1 ? textpack : GetProgramModule();
        for (int i = 0; i < 4; ++i) {
            char outline[64], solid[64];
            std::snprintf(outline, sizeof outline, "%sM%dA", outlines[i], sizeClass);
            std::snprintf(solid, sizeof solid, "%sM%dA", solids[i], sizeClass);
            Picture a, b;
            ASSERT_TRUE(LoadPicture(module, outline, &a)) << outline;
            ASSERT_TRUE(LoadPicture(module, solid, &b)) << solid;
            EXPECT_EQ(a.CentreInk(), 0) << outline;
            EXPECT_EQ(b.CentreInk(), 25) << solid;
        }
    }
    FreeModule(textpack);
}

} // namespace
