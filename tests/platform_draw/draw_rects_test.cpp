#include "canvas.h"

#include "platform/mirror.h"
#include "platform/region.h"

#include <functional>

namespace {

// Rectangles inside, overlapping, across every edge, wholly outside and empty.
const Rect kRects[] = {{1, 1, 4, 3},   {3, 2, 9, 5},     {-3, 6, 2, 9}, {10, -2, 14, 4},
                       {5, 9, 18, 13}, {20, 20, 25, 25}, {6, 6, 6, 10}, {7, 0, 8, 12}};

// The same context set-ups for the batch and for the calls one by one.
struct ContextSetup {
    const char* name;
    std::function<void(DcHandle)> apply;
};

const ContextSetup kSetups[] = {
    {"plain", [](DcHandle) {}},
    {"shifted origin", [](DcHandle dc) { SetViewportOrigin(dc, 2, -1, nullptr); }},
    {"one clip rectangle", [](DcHandle dc) { IntersectClipRect(dc, 2, 1, 11, 10); }},
    {"clip of two rectangles", [](DcHandle dc) { ExcludeClipRect(dc, 4, 0, 6, 16); }},
    {"scaled mapping",
     [](DcHandle dc) {
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtent(dc, 1, 1, nullptr);
         SetViewportExtent(dc, 2, 1, nullptr);
     }},
};

void PaintSource(Canvas& c) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            SetPixelColour(c.dc, x, y, MakeColour(uint8_t(x * 16), uint8_t(y * 16), 99));
}

} // namespace

TEST(DrawRects, FillRectsAndCopyRectsLandAsTheirCallsOneByOne) {
    Canvas source(16, 12);
    PaintSource(source);
    for (const ContextSetup& setup : kSetups) {
        Canvas batch(14, 12, kBlue), single(14, 12, kBlue);
        setup.apply(batch.dc);
        setup.apply(single.dc);
        BrushHandle brush = CreateSolidBrush(kRed);
        EXPECT_TRUE(CopyRects(batch.dc, source.dc, kRects, std::size(kRects)));
        for (const Rect& r : kRects)
            BitBlt(single.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, source.dc, r.left,
                   r.top, SRCCOPY);
        EXPECT_EQ(batch.Snapshot(), single.Snapshot()) << "copy, " << setup.name;
        const Rect fills[] = {kRects[0], kRects[3], kRects[4], kRects[6]};
        EXPECT_TRUE(FillRects(batch.dc, fills, std::size(fills), brush));
        for (const Rect& r : fills)
            FillRect(single.dc, r, brush);
        EXPECT_EQ(batch.Snapshot(), single.Snapshot()) << "fill, " << setup.name;
        DeleteObject(brush);
    }
}

TEST(DrawRects, CopyRectsWithinOneSurfaceAndDeadHandles) {
    Canvas batch(16, 12), single(16, 12);
    PaintSource(batch);
    PaintSource(single);
    const Rect moves[] = {{2, 2, 8, 6}};
    EXPECT_TRUE(CopyRects(batch.dc, batch.dc, moves, 1));
    BitBlt(single.dc, 2, 2, 6, 4, single.dc, 2, 2, SRCCOPY);
    EXPECT_EQ(batch.Snapshot(), single.Snapshot());
    EXPECT_FALSE(CopyRects(nullptr, batch.dc, moves, 1));
    EXPECT_FALSE(FillRects(batch.dc, moves, 1, nullptr));
}

namespace {

// A plain bitmap in a memory context: no section to keep in step.
struct PlainCanvas {
    BitmapHandle bitmap;
    DcHandle dc;
    GdiHandle previous;
    PlainCanvas(int w, int h, Colour ground) {
        dc = CreateMemoryDc(nullptr);
        bitmap = CreateCompatibleBitmap(dc, w, h);
        previous = SelectObject(dc, bitmap);
        BrushHandle brush = CreateSolidBrush(ground);
        FillRect(dc, {0, 0, w, h}, brush);
        DeleteObject(brush);
    }
    ~PlainCanvas() {
        SelectObject(dc, previous);
        DeleteDc(dc);
        DeleteObject(bitmap);
    }
    std::vector<Colour> Pixels() const {
        std::vector<Colour> p;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 14; ++x)
                p.push_back(GetPixelColour(dc, x, y));
        return p;
    }
};

} // namespace

// Whole-pixel mappings of plain bitmaps take the batch's own path: the rectangles land as one by
// one, and a mirror of the target still gets the target's pixels from before the batch.
TEST(DrawRects, PlainBitmapsAndMirroredTargetsLandAsTheirCallsOneByOne) {
    PlainCanvas source(16, 12, kRed);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            SetPixelColour(source.dc, x, y, MakeColour(uint8_t(x * 16), uint8_t(y * 16), 99));
    for (const ContextSetup& setup : kSetups) {
        PlainCanvas batch(14, 12, kBlue), single(14, 12, kBlue);
        PlainCanvas batchMirror(14, 12, kWhite), singleMirror(14, 12, kWhite);
        setup.apply(batch.dc);
        setup.apply(single.dc);
        MirrorArea(batch.dc, batchMirror.dc, {0, 0, 14, 12});
        MirrorArea(single.dc, singleMirror.dc, {0, 0, 14, 12});
        BrushHandle brush = CreateSolidBrush(kRed);
        EXPECT_TRUE(CopyRects(batch.dc, source.dc, kRects, std::size(kRects)));
        for (const Rect& r : kRects)
            BitBlt(single.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, source.dc, r.left,
                   r.top, SRCCOPY);
        EXPECT_EQ(batch.Pixels(), single.Pixels()) << "copy, " << setup.name;
        EXPECT_EQ(batchMirror.Pixels(), singleMirror.Pixels()) << "mirror, " << setup.name;
        const Rect fills[] = {kRects[0], kRects[3], kRects[4], kRects[6]};
        EXPECT_TRUE(FillRects(batch.dc, fills, std::size(fills), brush));
        for (const Rect& r : fills)
            FillRect(single.dc, r, brush);
        EXPECT_EQ(batch.Pixels(), single.Pixels()) << "fill, " << setup.name;
        DeleteObject(brush);
    }
}
