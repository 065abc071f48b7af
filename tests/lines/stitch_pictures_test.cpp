// The style pictures of the Stitch Line dialog, as the language module holds them: each shows
// the threads of its own style.
#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

struct PictureInk {
    int threads = 0;      // rows inked across nine tenths of the width or more
    bool topBand = false; // ink in the top third, where the far side of a band lies
};

PictureInk InkOf(ModuleHandle module, int style) {
    char name[32];
    std::snprintf(name, sizeof name, "stitchline%d", style + 1);
    BitmapHandle picture = LoadBitmapResource(module, name);
    PictureInk ink;
    EXPECT_NE(picture, nullptr) << name;
    if (!picture) return ink;
    BitmapInfo info;
    GetBitmapInfo(picture, &info);
    DcHandle memory = CreateMemoryDc(nullptr);
    GdiHandle previous = SelectObject(memory, picture);
    for (int y = 0; y < info.height; ++y) {
        int inked = 0;
        for (int x = 0; x < info.width; ++x) {
            Colour c = GetPixelColour(memory, x, y);
            inked += ColourRed(c) + ColourGreen(c) + ColourBlue(c) < 300;
        }
        ink.threads += inked * 10 >= info.width * 9;
        if (inked && y * 3 < info.height) ink.topBand = true;
    }
    SelectObject(memory, previous);
    DeleteDc(memory);
    DeleteObject(picture);
    return ink;
}

TEST(StitchPictures, EachStyleShowsItsOwnThreads) {
    ModuleHandle module = LoadModule(TEXTPACK_PATH);
    ASSERT_NE(module, nullptr);
    // A dotted line is one row of stitches; the other styles raise a band beside the line,
    // with the straight threads their style runs along it.
    struct Case {
        const char* style;
        int threads;
        bool topBand;
    } cases[] = {
        {"Dotted line", 0, false},
        {"Zigzag", 0, true},
        {"Interlock", 0, true},
        {"Overlock 3-Thread A", 2, true},
        {"Overlock 3-Thread B", 2, true},
        {"Overlock 4-Thread A", 3, true},
        {"Overlock 4-Thread B", 3, true},
        {"Overlock 5-Thread A", 0, true},
        {"Overlock 5-Thread B", 2, true},
        {"Flatlock", 1, true},
        {"Whip", 1, true},
        {"Picot Edge", 0, true},
    };
    for (int style = 0; style < 12; ++style) {
        const Case& c = cases[style];
        SCOPED_TRACE(c.style);
        PictureInk ink = InkOf(module, style);
        EXPECT_EQ(ink.threads, c.threads);
        EXPECT_EQ(ink.topBand, c.topBand);
    }
    FreeModule(module);
}

} // namespace
