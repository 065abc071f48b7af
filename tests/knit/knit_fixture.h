// A small knit image of our own: pixels, knit planes and the stitch table, without windows.
#pragma once

#include "../support/filled_bitmap.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/stitch_table.h"
#include "shell/alloc.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

class KnitImage : public ::testing::Test {
  protected:
    void SetUp() override { UseImage(4, 3); }

    void UseImage(int32_t w, int32_t h) {
        ReleaseImage();
        savedBits = g_ImageBits;
        savedWidth = g_ImageWidth;
        savedHeight = g_ImageHeight;
        g_ImageWidth = w;
        g_ImageHeight = h;
        pixels.assign(size_t(w) * size_t(h + 1) * 3, 0);
        g_ImageBits = pixels.data();
        AllocKnitPlanes();
        BuildStitchTable();
        g_WorkMode = kWorkModeKnitS1;
        g_GridState = 0;
        g_ZoomLevel = 4;
        active = true;
    }

    void ReleaseImage() {
        if (!active) return;
        FreeStitchTable();
        FreeKnitPlanes();
        g_ImageBits = savedBits;
        g_ImageWidth = savedWidth;
        g_ImageHeight = savedHeight;
        g_WorkMode = kWorkModeNormal;
        g_GridState = 0;
        active = false;
    }

    void TearDown() override { ReleaseImage(); }

    // Image point (x, y) in Blue, Green, Red bytes.
    void SetPixel(int32_t x, int32_t y, uint32_t bgr) {
        uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
        p[0] = uint8_t(bgr);
        p[1] = uint8_t(bgr >> 8);
        p[2] = uint8_t(bgr >> 16);
    }

    std::vector<uint8_t> pixels;
    uint8_t* savedBits = nullptr;
    int32_t savedWidth = 0, savedHeight = 0;
    bool active = false;
};

// A library stitch of `stitches` x `rows` cells at the zoom-4 and zoom-5 sizes in slot `slot`,
// each cell a different grey, with an all-stitch mask.
// seeThroughRows > 0: the pictures' lowest rows are see-through (no library stitch has them, but
// a renderer must not rely on that).
inline void AddLibraryStitch(int32_t slot, int32_t stitches, int32_t rows, const char* name,
                             int32_t seeThroughRows = 0) {
    auto* record = static_cast<StitchRecord*>(AllocOrWarn(sizeof(StitchRecord), 1));
    record->state = kStitchLibrary;
    std::snprintf(record->name, sizeof record->name, "%s", name);
    record->stitches = stitches;
    record->rows = rows;
    int32_t count = stitches * rows;
    const int32_t sizes[2][2] = {{8, 5}, {20, 13}};
    StitchPicture*** grids[2] = {&record->smallPictures, &record->largePictures};
    for (int k = 0; k < 2; ++k) {
        int32_t w = sizes[k][0], h = sizes[k][1];
        BitmapHandle white = MakeBitmap(w, h, [h, seeThroughRows](int32_t, int32_t y) {
            return y >= h - seeThroughRows ? 0u : 0xFFFFFFu;
        });
        *grids[k] = static_cast<StitchPicture**>(AllocOrWarn(sizeof(void*) * size_t(count), 1));
        for (int32_t i = 0; i < count; ++i) {
            uint32_t grey = uint32_t(60 + 30 * i) * 0x010101u;
            BitmapHandle cell = MakeBitmap(w, h, [grey](int32_t, int32_t) { return grey; });
            auto* picture = static_cast<StitchPicture*>(AllocOrWarn(sizeof(StitchPicture), 1));
            *picture = BuildStitchPicture(cell, white, w, h, 0);
            (*grids[k])[i] = picture;
            DeleteObject(cell);
        }
        DeleteObject(white);
    }
    g_StitchTable[slot] = record;
}
