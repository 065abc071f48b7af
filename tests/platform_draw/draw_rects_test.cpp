#include "canvas.h"

#include "platform/mirror.h"
#include "platform/region.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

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
    int width, height;
    BitmapHandle bitmap;
    DcHandle dc;
    GdiHandle previous;
    PlainCanvas(int w, int h, Colour ground) : width(w), height(h) {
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
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p.push_back(GetPixelColour(dc, x, y));
        return p;
    }
    // Every pixel unlike its neighbours, so that a copy from the wrong place shows.
    void PaintGradient(int xStep, int yStep, uint8_t blue) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetPixelColour(dc, x, y, MakeColour(uint8_t(x * xStep), uint8_t(y * yStep), blue));
    }
};

// What a mirror of the target owes while the batch runs: nothing, all of it, or only an area
// beyond every rectangle, which must still be owed, and copied, afterwards.
struct MirrorCase {
    const char* name;
    Rect owed;
};
const MirrorCase kMirrorCases[] = {{"no mirror", {0, 0, 0, 0}},
                                   {"whole mirror", {0, 0, 40, 30}},
                                   {"far mirror", {30, 20, 40, 30}}};

BrushHandle PatternBrush() {
    DcHandle dc = CreateMemoryDc(nullptr);
    BitmapHandle pattern = CreateCompatibleBitmap(dc, 8, 8);
    GdiHandle previous = SelectObject(dc, pattern);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            SetPixelColour(dc, x, y, (x + y) % 3 ? MakeColour(0, 200, 0) : kBlack);
    SelectObject(dc, previous);
    DeleteDc(dc);
    BrushHandle brush = CreatePatternBrush(pattern);
    DeleteObject(pattern);
    return brush;
}

} // namespace

// Whole-pixel mappings of plain bitmaps take the batch's own path: the rectangles land as one by
// one, and a mirror of the target still gets the target's pixels from before the batch, whether
// the batch's bounds owe it pixels or not, for solid and pattern fills.
TEST(DrawRects, PlainBitmapsAndMirroredTargetsLandAsTheirCallsOneByOne) {
    PlainCanvas source(16, 12, kRed);
    source.PaintGradient(16, 16, 99);
    // Reversed corners, a single column and a single row beside the others.
    const Rect extra[] = {{9, 8, 3, 6}, {12, 1, 13, 11}, {0, 11, 14, 12}, {4, 4, 4, 4}};
    std::vector<Rect> rects(std::begin(kRects), std::end(kRects));
    rects.insert(rects.end(), std::begin(extra), std::end(extra));
    for (const ContextSetup& setup : kSetups)
        for (const MirrorCase& mirror : kMirrorCases)
            for (int pattern : {0, 1}) {
                std::string name = std::string(setup.name) + ", " + mirror.name +
                                   (pattern ? ", pattern" : ", solid");
                PlainCanvas batch(40, 30, kBlue), single(40, 30, kBlue);
                PlainCanvas batchMirror(40, 30, kWhite), singleMirror(40, 30, kWhite);
                setup.apply(batch.dc);
                setup.apply(single.dc);
                if (mirror.owed.right > 0) {
                    MirrorArea(batch.dc, batchMirror.dc, mirror.owed);
                    MirrorArea(single.dc, singleMirror.dc, mirror.owed);
                }
                BrushHandle brush = pattern ? PatternBrush() : CreateSolidBrush(kRed);
                EXPECT_TRUE(CopyRects(batch.dc, source.dc, rects.data(), rects.size()));
                for (const Rect& r : rects)
                    BitBlt(single.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, source.dc,
                           r.left, r.top, SRCCOPY);
                // Over copied areas, and beyond them where a mirror may still be owed.
                const Rect fills[] = {kRects[0], kRects[3], kRects[4],        kRects[6],
                                      extra[0],  extra[1],  {20, 15, 26, 19}, {28, 18, 33, 23}};
                EXPECT_TRUE(FillRects(batch.dc, fills, std::size(fills), brush));
                for (const Rect& r : fills)
                    FillRect(single.dc, r, brush);
                // The mirrors first: reading the targets would bring them in step.
                EXPECT_EQ(batchMirror.Pixels(), singleMirror.Pixels()) << "mirror, " << name;
                EXPECT_EQ(batch.Pixels(), single.Pixels()) << name;
                DeleteObject(brush);
            }
}

// Batches of one-row rectangles, as span previews send them, are written row by row with wide
// stores: every width from none to past a few stores, at columns of every alignment, with
// corners reversed and beside the target, must land as the calls one by one, whether a mirror of
// the target owes nothing, pixels between the rows (inside the batch's bounds, on no rectangle)
// or pixels under some of them.
TEST(DrawRects, RowBatchesOfEveryWidthLandAsTheirCallsOneByOne) {
    constexpr int kWidth = 48, kHeight = 84;
    PlainCanvas source(kWidth, kHeight, kRed);
    source.PaintGradient(5, 3, 77);
    // Even rows only, so that the odd ones lie between the rectangles.
    std::vector<Rect> rows;
    for (int width = 0; width <= 37; ++width) {
        int left = (width * 7) % 11, y = 2 * width;
        rows.push_back(width % 5 == 4 ? Rect{left + width, y + 1, left, y}
                                      : Rect{left, y, left + width, y + 1});
    }
    rows.push_back({kWidth - 3, 78, kWidth + 9, 79});
    rows.push_back({-6, 80, 4, 81});
    rows.push_back({-9, 82, -2, 83});
    const MirrorCase mirrors[] = {{"no mirror", {0, 0, 0, 0}},
                                  {"mirror between the rows", {0, 9, kWidth, 10}},
                                  {"mirror under some rows", {0, 20, kWidth, 31}}};
    for (const MirrorCase& mirror : mirrors) {
        PlainCanvas batch(kWidth, kHeight, kBlue), single(kWidth, kHeight, kBlue);
        PlainCanvas batchMirror(kWidth, kHeight, kWhite), singleMirror(kWidth, kHeight, kWhite);
        if (mirror.owed.right > 0) {
            MirrorArea(batch.dc, batchMirror.dc, mirror.owed);
            MirrorArea(single.dc, singleMirror.dc, mirror.owed);
        }
        BrushHandle brush = CreateSolidBrush(kRed);
        EXPECT_TRUE(CopyRects(batch.dc, source.dc, rows.data(), rows.size()));
        for (const Rect& r : rows)
            BitBlt(single.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, source.dc, r.left,
                   r.top, SRCCOPY);
        EXPECT_EQ(batchMirror.Pixels(), singleMirror.Pixels()) << "copy mirror, " << mirror.name;
        EXPECT_EQ(batch.Pixels(), single.Pixels()) << "copy, " << mirror.name;
        // Fills one row lower, over copied pixels and the rows between.
        std::vector<Rect> fills = rows;
        for (Rect& r : fills)
            r.top += 1, r.bottom += 1;
        EXPECT_TRUE(FillRects(batch.dc, fills.data(), fills.size(), brush));
        for (const Rect& r : fills)
            FillRect(single.dc, r, brush);
        EXPECT_EQ(batchMirror.Pixels(), singleMirror.Pixels()) << "fill mirror, " << mirror.name;
        EXPECT_EQ(batch.Pixels(), single.Pixels()) << "fill, " << mirror.name;
        DeleteObject(brush);
    }
}

namespace {

// Columns one to five pixels wide and one to four high, as dotted previews send them.
std::vector<Rect> NarrowColumns() {
    std::vector<Rect> rects;
    for (int width = 1; width <= 5; ++width)
        for (int height = 1; height <= 4; ++height) {
            int left = 2 + 7 * (width - 1), top = 2 + 6 * (height - 1);
            rects.push_back({left, top, left + width, top + height});
        }
    return rects;
}

std::vector<Rect> NarrowColumnsAnd(std::initializer_list<Rect> more) {
    std::vector<Rect> rects = NarrowColumns();
    rects.insert(rects.end(), more);
    return rects;
}

struct NarrowBatch {
    const char* name;
    std::vector<Rect> rects;
};

// The drawn areas a context reports, gathered into their bounds.
struct DrawnReports {
    Rect bounds = {};
    int count = 0;
    static void Take(void* owner, const Rect& area) {
        auto* r = static_cast<DrawnReports*>(owner);
        Rect& b = r->bounds;
        b = r->count++ ? Rect{std::min(b.left, area.left), std::min(b.top, area.top),
                              std::max(b.right, area.right), std::max(b.bottom, area.bottom)}
                       : area;
    }
};

// A target and its mirror, for the batch and for the calls one by one, the mirror owing `owed`.
struct MirroredPair {
    PlainCanvas batch{40, 30, kBlue}, single{40, 30, kBlue};
    PlainCanvas batchMirror{40, 30, kWhite}, singleMirror{40, 30, kWhite};
    DrawnReports batchDrawn, singleDrawn;
    MirroredPair(const ContextSetup& setup, const Rect& owed) {
        setup.apply(batch.dc);
        setup.apply(single.dc);
        if (owed.right > 0) {
            MirrorArea(batch.dc, batchMirror.dc, owed);
            MirrorArea(single.dc, singleMirror.dc, owed);
        }
        Watch();
    }
    // Reports gathered afresh from here.
    void Watch() {
        batchDrawn = {}, singleDrawn = {};
        SetDrawnAreaProc(batch.dc, DrawnReports::Take, &batchDrawn);
        SetDrawnAreaProc(single.dc, DrawnReports::Take, &singleDrawn);
    }
    void Expect(const std::string& name) {
        SetDrawnAreaProc(batch.dc, nullptr, nullptr);
        SetDrawnAreaProc(single.dc, nullptr, nullptr);
        // The mirrors first: reading the targets would bring them in step.
        EXPECT_EQ(batchMirror.Pixels(), singleMirror.Pixels()) << "mirror, " << name;
        EXPECT_EQ(batch.Pixels(), single.Pixels()) << name;
        EXPECT_EQ(batchDrawn.bounds, singleDrawn.bounds) << "bounds, " << name;
        EXPECT_EQ(batchDrawn.count > 0, singleDrawn.count > 0) << "report, " << name;
    }
};

} // namespace

// Narrow rectangles are copied and filled pixel by pixel and their drawn bounds found without
// gathering each one: inside the target, across its edges, wholly outside it, empty, with
// reversed corners, under clips and mirrors, they must land and report as the calls one by one.
TEST(DrawRects, NarrowBatchesLandAndReportAsTheirCallsOneByOne) {
    PlainCanvas source(40, 30, kRed);
    source.PaintGradient(6, 8, 55);
    const NarrowBatch batches[] = {
        {"inside", NarrowColumns()},
        {"across the edges",
         NarrowColumnsAnd({{38, 5, 41, 8}, {10, 28, 11, 32}, {-1, 3, 1, 6}, {5, -2, 6, 1}})},
        {"one wholly outside", NarrowColumnsAnd({{45, 3, 46, 6}})},
        {"zero sizes", NarrowColumnsAnd({{6, 6, 6, 9}, {8, 7, 10, 7}})},
        {"reversed corners", NarrowColumnsAnd({{12, 9, 11, 6}, {20, 14, 16, 13}})},
        {"nothing drawn", {{4, 4, 4, 8}, {50, 50, 51, 51}}},
        {"no rectangles", {}},
    };
    for (const ContextSetup& setup : kSetups)
        for (const MirrorCase& mirror : kMirrorCases)
            for (const NarrowBatch& b : batches) {
                std::string name = std::string(setup.name) + ", " + mirror.name + ", " + b.name;
                MirroredPair p(setup, mirror.owed);
                EXPECT_TRUE(CopyRects(p.batch.dc, source.dc, b.rects.data(), b.rects.size()));
                for (const Rect& r : b.rects)
                    BitBlt(p.single.dc, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           source.dc, r.left, r.top, SRCCOPY);
                p.Expect("copy, " + name);
                // One row lower, over the copies and the pixels between them.
                std::vector<Rect> fills = b.rects;
                for (Rect& r : fills)
                    r.top += 1, r.bottom += 1;
                p.Watch();
                BrushHandle brush = CreateSolidBrush(kRed);
                EXPECT_TRUE(FillRects(p.batch.dc, fills.data(), fills.size(), brush));
                for (const Rect& r : fills)
                    FillRect(p.single.dc, r, brush);
                DeleteObject(brush);
                p.Expect("fill, " + name);
            }
}
