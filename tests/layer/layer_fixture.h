// An image of its own size in memory, the layer table emptied around each test, and helpers
// that make objects the way the tools will.
#pragma once

#include "../support/layer_table.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_settings.h"
#include "layer/layer_table.h"
#include "layer/vector_mode.h"
#include "layer/vector_objects.h"
#include "shell/alloc.h"

#include <gtest/gtest.h>

#include <cstring>

// Gives layer tests a 40 x 30 image with a white background, pixel access in blue, green, red
// order, and builders for box, line and text objects. Each builder allocates the data its object
// type needs, fills it in and hands it to AppendVectorObject with its bounds. The image and layer
// table are globals, so TearDown empties them and puts the work mode and transparent colour back
// for the next test.
struct Bgr {
    uint8_t b, g, r;
    bool operator==(const Bgr&) const = default;
};

class LayerTest : public ::testing::Test {
  protected:
    void SetUpImage(int32_t width, int32_t height) {
        // The size is stored before the allocation and stays the one that ImagePixelIndex has to
        // agree with.
        g_ImageWidth = width;
        g_ImageHeight = height;
        g_BackgroundColour = 0xFFFFFF;
        AllocImageBuffers();
    }
    void SetUp() override {
        SetUpImage(40, 30);
        savedTransparent = g_TransparentColour;
    }
    void TearDown() override {
        ResetLayerTable();
        FreeImageBuffers();
        g_WorkMode = kWorkModeNormal;
        g_TransparentColour = savedTransparent;
    }

    static Bgr PixelAt(const uint8_t* bits, int32_t x, int32_t y) {
        // ImagePixelIndex counts pixels, hence the scaling to bytes. The coordinates are not
        // checked.
        const uint8_t* p = bits + ImagePixelIndex(x, y) * kBytesPerPixel;
        return {p[0], p[1], p[2]};
    }
    static void SetPixel(uint8_t* bits, int32_t x, int32_t y, Bgr c) {
        uint8_t* p = bits + ImagePixelIndex(x, y) * kBytesPerPixel;
        p[0] = c.b, p[1] = c.g, p[2] = c.r;
    }

    static VectorObject* AddBox(LayerRecord* layer, int32_t type, Rect box, uint32_t colour,
                                int32_t solid, int32_t penWidth = 1) {
        auto* d = static_cast<BoxData*>(AllocOrWarn(sizeof(BoxData), 1));
        d->box = box;
        d->colour = colour;
        d->solid = solid;
        d->penWidth = penWidth;
        return AppendVectorObject(layer, type, d, box);
    }
    static VectorObject* AddLine(LayerRecord* layer, Point a, Point b, uint32_t colour) {
        auto* d = static_cast<LineData*>(AllocOrWarn(sizeof(LineData), 1));
        d->colour = colour;
        d->points[0] = a;
        d->points[1] = b;
        d->pointCount = 2;
        d->penWidth = 1;
        // The bounds reach one pixel beyond the end points on every side, in whichever order they
        // come: (3, 8) to (10, 2) gives {2, 1, 11, 9}.
        d->bounds = {std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1,
                     std::max(a.y, b.y) + 1};
        return AppendVectorObject(layer, kObjectLine, d, d->bounds);
    }
    // A text object of `characters` squares, one glyph-path chain of 5 nodes each.
    static VectorObject* AddText(LayerRecord* layer, int32_t characters, uint32_t colour) {
        auto* d = static_cast<TextData*>(AllocOrWarn(sizeof(TextData), 1));
        // Points at the place where the next node belongs: first the chain's head, then the last
        // node's next field. Nodes are thus appended in order with no special case for the first.
        GlyphNode** link = &d->chain;
        auto node = [&](int32_t kind, double x, double y) {
            auto* n = static_cast<GlyphNode*>(AllocOrWarn(sizeof(GlyphNode), 1));
            n->kind = kind, n->x = x, n->y = y;
            *link = n;
            link = &n->next;
            return n;
        };
        for (int32_t c = 0; c < characters; ++c) {
            // Squares are 3 wide and start 4 apart: the second runs from x = 6 to 9.
            double x = 2.0 + c * 4;
            node(kGlyphStart, x, 2);
            node(kGlyphLine, x + 3, 2);
            node(kGlyphLine, x + 3, 5);
            node(kGlyphClose, x, 2);
            // The end node has no position; the first four bytes of its x hold the character's
            // colour as raw bits. Reading that x as a number would give nonsense.
            std::memcpy(&node(kGlyphEnd, 0, 0)->x, &colour, sizeof colour);
        }
        // For two characters maxX is 2 + 8 = 10, including the gap after the last square, so the
        // box below ends at 9.
        d->minX = 2, d->minY = 2, d->maxX = 2 + characters * 4, d->maxY = 5;
        d->box = {2, 2, int32_t(d->maxX) - 1, 4};
        return AppendVectorObject(layer, kObjectText, d, d->box);
    }

    Colour savedTransparent = 0;
};
